#include "route/StopZones.h"

#include "core/RunValues.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "route/ScriptedVehicle.h"

namespace vt {

namespace {
// The rival bus races only in Classic 4, and the rule reads the Classic level alone, whatever
// the mode: the stored level, not where it is played.
constexpr int kRivalLevel = 4;
}  // namespace

bool trigger::Holds(const GameObject& body) const {
    return body.CompareTag("car1") || (body.CompareTag("bus1") && RunValues::currentLevel == kRivalLevel);
}

void trigger::OnTriggerStay(Collider& other) {
    // Every step it stays: a car let go by a release that came due while it was still inside
    // stands again at once.
    if (Holds(other.Owner())) HaltVehicle(VehicleOf(other));
}

void trigger::OnTriggerExit(Collider& other) {
    if (!Holds(other.Owner())) return;
    StartRoutine("ResumeMover", ResumeMover(Handle<GameObject>(VehicleOf(other))));
}

Routine trigger::ResumeMover(Handle<GameObject> other) {
    co_await WaitRealSeconds(kReleaseAfter);
    // Gone meanwhile (a car destroyed with its level): nothing to let go.
    if (GameObject* vehicle = other.Get()) ReleaseVehicle(*vehicle);
}

void Trig::OnTriggerEnter(Collider& other) {
    if (other.Owner().CompareTag("car1")) HaltVehicle(VehicleOf(other));
}

void BackTrigger::OnTriggerStay(Collider& other) {
    if (other.Owner().CompareTag("car1")) HaltVehicle(VehicleOf(other));
}

void BackTrigger::OnTriggerExit(Collider& other) {
    if (other.Owner().CompareTag("car1")) ReleaseVehicle(VehicleOf(other));
}

}  // namespace vt
