#include "route/landmines.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"
#include "route/LevelSession.h"

namespace vt {

landmines::landmines() {
    RegisterRoutine("SetExplosionFalse", [this] { return SetExplosionFalse(); });
}

void landmines::OnTriggerEnter(Collider& other) {
    if (other.Owner().Tag().find("Player") == std::string::npos) return;
    // A mine goes off under something that rolls onto it, not at the edge of a sensor: the bus
    // carries wide volumes of its own ("PlayerTrafic", which traffic keeps its distance from),
    // and one of them would set off a mine metres away from the wheels.
    if (other.isTrigger) return;
    // Every part of the bus that touches it gets its own blast.
    StartRoutine("SetExplosionFalse");
    LevelSession* session = LevelSession::Current();
    GameObject* sound = session ? session->SessionObject("ExplosionSound") : nullptr;
    if (AudioSource* source = sound ? sound->GetComponent<AudioSource>() : nullptr) source->Play();
}

Routine landmines::SetExplosionFalse() {
    if (GameObject* effect = ExplosionEffect.Get()) effect->SetActive(true);
    co_await WaitSeconds(kExplosionSeconds);
    if (GameObject* effect = ExplosionEffect.Get()) effect->SetActive(false);
    // Two parts of the bus on the mine in the same moment blow it up once: the level is lost
    // once, not twice over with two failed screens' worth of ads and events.
    if (Owner().DestroyQueued()) co_return;
    if (LevelSession* session = LevelSession::Current()) session->showLevelFailed();
    GetEngine().Destroy(Owner());
}

}  // namespace vt
