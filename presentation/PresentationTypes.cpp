#include "presentation/PresentationTypes.h"

#include "platform/audio/AudioTypes.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/runtime/Reflection.h"
#include "presentation/BarrierLift.h"
#include "presentation/Blinkers.h"
#include "presentation/FinishCam.h"
#include "presentation/MusicHandler.h"
#include "presentation/Rotators.h"
#include "presentation/SceneEffects.h"
#include "presentation/SmoothFollow.h"
#include "presentation/SoundController.h"

namespace vt {

void RegisterPresentationTypes(TypeRegistry& types) {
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
    RegisterSoundTypes(types);
}

// ---------------------------------------------------------------- sound and effects

void RegisterSoundTypes(TypeRegistry& types) {
    // The particle effects: the platform's, declared here as the effects below are their only users.
    RegisterFxTypes(types);
    types.Add<MusicHandler>("MusicHandler").Field("GameplayMusicChanged", &MusicHandler::GameplayMusicChanged);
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
}

}  // namespace vt
