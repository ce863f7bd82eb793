/*
 * Registers the presentation components under string names, with the fields and operations that
 * can be reached by name, and binds some of their static values. RegisterPresentationTypes is the
 * entry point: it adds the chase camera, the HUD and the barrier itself, then calls the camera and
 * the sound registration. ResetCameraStatics stands apart and puts the cameras' static state back
 * to its starting values. The names are plain strings, so renaming a C++ member does not rename
 * what is registered.
 */
#include "presentation/PresentationTypes.h"

#include "platform/audio/AudioTypes.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/runtime/Reflection.h"
#include "presentation/BarrierLift.h"
#include "presentation/Blinkers.h"
#include "presentation/Camera_Manager.h"
#include "presentation/CustomCamOrbit.h"
#include "presentation/FinishCam.h"
#include "presentation/MusicHandler.h"
#include "presentation/Rotators.h"
#include "presentation/SceneEffects.h"
#include "presentation/GearDisplay.h"
#include "presentation/SmoothFollow.h"
#include "presentation/SoundController.h"
#include "presentation/StartingCamAnimationHandler.h"
#include "presentation/miniMap.h"

namespace vt {

// Calls both of the other registration functions, so a caller that also called them would add
// their types twice. The statics go on to the cameras alone, as the sound types bind none.
void RegisterPresentationTypes(TypeRegistry& types, StaticFields& statics) {
    // Rates below zero would push the camera away from the bus faster every frame.
    types.Add<SmoothFollow>("SmoothFollow")
        .Field("targets", &SmoothFollow::targets)
        .Field("isStore", &SmoothFollow::isStore)
        .Field("playerRigid", &SmoothFollow::playerRigid)
        .Field("target", &SmoothFollow::target)
        .Field("distance", &SmoothFollow::distance).Range(0, 1e4)
        .Field("height", &SmoothFollow::height).Range(-1e4, 1e4)
        .Field("speed", &SmoothFollow::speed)
        .Field("rotationDamping", &SmoothFollow::rotationDamping).Range(0, 1e3)
        .Field("heightDamping", &SmoothFollow::heightDamping).Range(0, 1e3)
        .Operation("find_target", &SmoothFollow::find_target);
    // The type has no members; its object's pose is all it contributes, so the name is enough.
    types.Add<FinishCam>("FinishCam");
    // The order of gearSprites matters, because GearDisplay indexes it by its enum. The lower
    // limit on standingSpeed keeps a standing bus in neutral: with a threshold of -1, a speed of 0
    // would pass the forward test, as 0 > -1. The gear last shown is not listed, since every
    // Update works it out again.
    types.Add<GearDisplay>("GearDisplay")
        .Field("gearImage", &GearDisplay::gearImage)
        .Field("speedText", &GearDisplay::speedText)
        .Field("gearSprites", &GearDisplay::gearSprites)
        .Field("standingSpeed", &GearDisplay::standingSpeed).Range(0, 100);
    types.Add<BarrierLift>("BarrierLift").Field("liftDegrees", &BarrierLift::liftDegrees).Range(-180, 180);
    RegisterCameraTypes(types, statics);
    RegisterSoundTypes(types);
}

// Two of the three values that ResetCameraStatics restores are bound here by name, camera_NO and
// RotateIt. The third, the intro handler's instance, is not bound.
void RegisterCameraTypes(TypeRegistry& types, StaticFields& statics) {
    types.Add<miniMap>("miniMap").Field("Player", &miniMap::Player);
    types.Add<moveWithbus>("moveWithbus").Field("bus", &moveWithbus::bus);

    types.Add<Camera_Manager>("Camera_Manager")
        .Field("player_Cameras", &Camera_Manager::player_Cameras)
        .Field("PlayerG", &Camera_Manager::PlayerG)
        .Operation("switch_camera", &Camera_Manager::switch_camera);
    // A static belongs to no single object, so it is bound under a dotted "Type.member" name
    // instead of being listed as a field. Code that knows only such a name can then read and write
    // the value, the way testScript1 handles its talking flag.
    statics.Bind("Camera_Manager.camera_NO", &Camera_Manager::camera_NO);
    // The button's operation is switch_Camera and the manager's is switch_camera; they differ only
    // in one capital, so take care which one a name refers to.
    types.Add<SwithCamras>("SwithCamras")
        .Field("current_car", &SwithCamras::current_car)
        .Field("gamemanger", &SwithCamras::gamemanger)
        .Field("respCount", &SwithCamras::respCount)
        .Field("respunbool", &SwithCamras::respunbool)
        .Operation("switch_Camera", &SwithCamras::switch_Camera)
        .Operation("FindPlayer", &SwithCamras::FindPlayer)
        .Operation("truebool", &SwithCamras::truebool)
        .Operation("AgainTrue", &SwithCamras::AgainTrue);

    // A negative distance would put the orbit's camera through the bus.
    types.Add<CustomCamOrbit>("CustomCamOrbit")
        .Field("mouseX", &CustomCamOrbit::mouseX)
        .Field("mouseY", &CustomCamOrbit::mouseY)
        .Field("smoothfollow", &CustomCamOrbit::smoothfollow)
        .Field("target", &CustomCamOrbit::target)
        .Field("distance", &CustomCamOrbit::distance).Range(0, 1e4)
        .Field("xSpeed", &CustomCamOrbit::xSpeed)
        .Field("ySpeed", &CustomCamOrbit::ySpeed)
        .Field("yMinLimit", &CustomCamOrbit::yMinLimit).Range(-90, 90)
        .Field("yMaxLimit", &CustomCamOrbit::yMaxLimit).Range(-90, 90)
        .Field("x", &CustomCamOrbit::x)
        .Field("y", &CustomCamOrbit::y)
        .Field("xAxis", &CustomCamOrbit::xAxis)
        .Field("yAxis", &CustomCamOrbit::yAxis)
        .Field("OurVehicleCam", &CustomCamOrbit::OurVehicleCam)
        .Field("FrwdDirection", &CustomCamOrbit::FrwdDirection)
        .Field("lookBackButton", &CustomCamOrbit::lookBackButton)
        .Operation("ChangeCamDirection", &CustomCamOrbit::ChangeCamDirection)
        .Operation("ToggleCamDirection", &CustomCamOrbit::ToggleCamDirection);
    // One value for all the orbit views: while it is true, LateUpdate returns before it touches
    // either camera.
    statics.Bind("CustomCamOrbit.RotateIt", &CustomCamOrbit::RotateIt);

    // The GO pictures stay up for a moment, not for the rest of the level.
    types.Add<StartingCamAnimationHandler>("StartingCamAnimationHandler")
        .Field("animateTransforms", &StartingCamAnimationHandler::animateTransforms)
        .Field("jumpTransforms", &StartingCamAnimationHandler::jumpTransforms)
        .Field("target", &StartingCamAnimationHandler::target)
        .Field("fadeHandlerImage", &StartingCamAnimationHandler::fadeHandlerImage)
        .Field("InitialPos", &StartingCamAnimationHandler::InitialPos)
        .Field("GO_object", &StartingCamAnimationHandler::GO_object)
        .Field("Stewardess", &StartingCamAnimationHandler::Stewardess)
        .Field("CountDowns", &StartingCamAnimationHandler::CountDowns)
        .Field("goShownFor", &StartingCamAnimationHandler::goShownFor).Range(0, 60);
}

// Statics outlive the scene and its components, so without this a second run in the same process
// would begin with the view number the last one left. The first two values repeat the initializers
// in the headers and have to change together with them.
void ResetCameraStatics() {
    Camera_Manager::camera_NO = 1;
    CustomCamOrbit::RotateIt = false;
    // The handler of the finished run must not be taken for that of the next.
    StartingCamAnimationHandler::instance = nullptr;
}

// ---------------------------------------------------------------- sound and effects

void RegisterSoundTypes(TypeRegistry& types) {
    // The particle effects: the platform's, declared here as the effects below are their only users.
    RegisterFxTypes(types);
    // Only the clip can be set by name; the list of levels it applies to is a compile-time
    // constant in the class.
    types.Add<MusicHandler>("MusicHandler").Field("GameplayMusicChanged", &MusicHandler::GameplayMusicChanged);
    // Names that differ only by a trailing digit, such as typingSound and typingSound1, are
    // separate members and need a line each.
    types.Add<SoundController>("SoundController")
        .Field("countDownAudioSource", &SoundController::countDownAudioSource)
        .Field("pickUpSound", &SoundController::pickUpSound)
        .Field("OpponentEliminated", &SoundController::OpponentEliminated)
        .Field("CheckpointCollected", &SoundController::CheckpointCollected)
        .Field("typingSound", &SoundController::typingSound)
        .Field("CounterSound", &SoundController::CounterSound)
        .Field("countDown", &SoundController::countDown)
        .Field("fireworksSounds", &SoundController::fireworksSounds)
        .Field("main_", &SoundController::main_)
        .Field("typingSound1", &SoundController::typingSound1)
        .Field("CounterSound1", &SoundController::CounterSound1)
        .Field("ExplosionSound", &SoundController::ExplosionSound)
        .Field("audioSources", &SoundController::audioSources)
        .Field("boostAudioControl", &SoundController::boostAudioControl)
        .Field("BgSoundsObj", &SoundController::BgSoundsObj)
        .Operation("PlayNamed", &SoundController::PlayNamed)
        .Operation("playExplosionSound", &SoundController::playExplosionSound)
        .Operation("playTypingSound", &SoundController::playTypingSound)
        .Operation("playCounterSound", &SoundController::playCounterSound)
        .Operation("playFireWorksSound", &SoundController::playFireWorksSound)
        .Operation("playCountDownSound", &SoundController::playCountDownSound)
        .Operation("playChkPointCollectedSound", &SoundController::playChkPointCollectedSound)
        .Operation("playOpponentEliminatedSound", &SoundController::playOpponentEliminatedSound)
        .Operation("PlayCoinPickUp", &SoundController::PlayCoinPickUp);

    types.Add<DotsAnim>("DotsAnim")
        .Field("Dot1", &DotsAnim::Dot1)
        .Field("Dot2", &DotsAnim::Dot2)
        .Field("Dot3", &DotsAnim::Dot3)
        .Field("Dot4", &DotsAnim::Dot4);
    types.Add<FlareAnim1>("FlareAnim1").Field("Flares", &FlareAnim1::Flares);
    types.Add<FlareHandler>("FlareHandler").Field("otherFlare", &FlareHandler::otherFlare);
    types.Add<spark>("spark").Operation("DisAbleAnim", &spark::DisAbleAnim).Operation("EnableAnim", &spark::EnableAnim);
    // Shares the operation name DisAbleAnim with spark, but its counterpart is Enable, not
    // EnableAnim.
    types.Add<flareAnim>("flareAnim")
        .Operation("DisAbleAnim", &flareAnim::DisAbleAnim)
        .Operation("Enable", &flareAnim::Enable);
    // This type and the next two have their speeds fixed in their DegreesPerFrame overrides, so
    // there is nothing to set; csRotate takes its speeds from fields.
    types.Add<RotateBus>("RotateBus");
    types.Add<RotateLayer>("RotateLayer");
    types.Add<rot>("rot");
    // Degrees per reference frame; beyond ten turns a frame a prop is a blur either way.
    types.Add<csRotate>("csRotate")
        .Field("XRotateSpeed", &csRotate::XRotateSpeed).Range(-3600, 3600)
        .Field("YRotateSpeed", &csRotate::YRotateSpeed).Range(-3600, 3600)
        .Field("ZRotateSpeed", &csRotate::ZRotateSpeed).Range(-3600, 3600);
    // The handles are used by position: the first flare takes 2.5 s a turn and the second 4.5 s
    // the other way, so swapping them swaps the motions.
    types.Add<RotateFlare>("RotateFlare").Field("flares", &RotateFlare::flares);
    // Either handle may be left empty, as Start checks the wheel and the sign separately.
    types.Add<RotateWheel>("RotateWheel")
        .Field("offerwheel", &RotateWheel::offerwheel)
        .Field("PromoSign", &RotateWheel::PromoSign);
    // ConfetObj is a list, but Burst switches on its first entry alone.
    types.Add<EnableConfet>("EnableConfet")
        .Field("ConfetObj", &EnableConfet::ConfetObj)
        .Field("ControlsCanvasObj", &EnableConfet::ControlsCanvasObj)
        .Field("CelebraionSound", &EnableConfet::CelebraionSound);
    // The registered spelling is EnabelFadeCam, and a caller going by name has to use it as it
    // stands.
    types.Add<EnableFade>("EnableFade")
        .Field("FadeCam", &EnableFade::FadeCam)
        .Field("PassengerEnable", &EnableFade::PassengerEnable)
        .Operation("EnabelFadeCam", &EnableFade::EnabelFadeCam)
        .Operation("DisableFadeCam", &EnableFade::DisableFadeCam);
    // Awake overwrites randomNum with the index it draws, so a value set before then is lost;
    // afterwards it tells which intro was picked.
    types.Add<start_Ani>("start_Ani").Field("StartAni", &start_Ani::StartAni).Field("randomNum", &start_Ani::randomNum);
    // The drawn look is an index into materials, so a look's place in the list decides when it is
    // used. The colour goes to the first passenger entry.
    types.Add<MaterialAssign>("MaterialAssign")
        .Field("materials", &MaterialAssign::materials)
        .Field("passengers", &MaterialAssign::passengers);
    // Tied by its second argument to MaterialAssign, added just above; it lists no fields of its
    // own.
    types.Add<MaterialAssign1>("MaterialAssign1", "MaterialAssign");
    // Playthis is registered a second time in the constructor, through RegisterCall, for the
    // delayed Invoke. The two serve different ways of calling, so neither replaces the other.
    types.Add<testScript1>("testScript1").Field("des", &testScript1::des).Operation("Playthis", &testScript1::Playthis);
    // Called by name, Up loads the scene at once, without the three seconds that Start waits.
    types.Add<AAA>("AAA").Operation("Up", &AAA::Up);
    // From here on the types are registered by name alone, with neither fields nor operations.
    types.Add<GameResolutionManager>("GameResolutionManager");
    types.Add<box>("box");
    types.Add<Sensor>("Sensor");
    types.Add<DoChangeMaterial>("DoChangeMaterial");
    types.Add<um_LevelManager>("um_LevelManager");
}

}  // namespace vt
