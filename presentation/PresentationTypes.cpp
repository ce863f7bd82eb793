#include "presentation/PresentationTypes.h"

#include "platform/runtime/Reflection.h"
#include "presentation/BarrierLift.h"
#include "presentation/Camera_Manager.h"
#include "presentation/CustomCamOrbit.h"
#include "presentation/FinishCam.h"
#include "presentation/SmoothFollow.h"
#include "presentation/StartingCamAnimationHandler.h"
#include "presentation/miniMap.h"

namespace vt {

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
    types.Add<FinishCam>("FinishCam");
    types.Add<BarrierLift>("BarrierLift").Field("liftDegrees", &BarrierLift::liftDegrees).Range(-180, 180);
    RegisterCameraTypes(types, statics);
}

void RegisterCameraTypes(TypeRegistry& types, StaticFields& statics) {
    types.Add<miniMap>("miniMap").Field("Player", &miniMap::Player);
    types.Add<moveWithbus>("moveWithbus").Field("bus", &moveWithbus::bus);

    types.Add<Camera_Manager>("Camera_Manager")
        .Field("player_Cameras", &Camera_Manager::player_Cameras)
        .Field("PlayerG", &Camera_Manager::PlayerG)
        .Operation("switch_camera", &Camera_Manager::switch_camera);
    statics.Bind("Camera_Manager.camera_NO", &Camera_Manager::camera_NO);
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

void ResetCameraStatics() {
    Camera_Manager::camera_NO = 1;
    CustomCamOrbit::RotateIt = false;
    StartingCamAnimationHandler::instance = nullptr;
}

}  // namespace vt
