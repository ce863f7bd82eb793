#include "route/HandleTraffic.h"

#include "platform/controls/DrivingControls.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "route/ScriptedVehicle.h"

namespace vt {

void HandleTraffic::OnTriggerEnter(Collider& other) {
    if (other.Owner().Name() != "Finish") return;
    PullHandbrake();
    if (GameObject* opponent = GetEngine().FindWithTag("AI"))
        if (auto* body = opponent->GetComponent<Rigidbody>()) body->SetVelocity(body->Velocity() * kOpponentSlowdown);
}

// Only the driver at the wheel works the pedals, so the rule asks whoever sits there: a computer
// driver stands on its hand brake; for the player, the game presses the on-screen hand brake, as
// level 12's signal does, and the press ends with the scene.
void HandleTraffic::PullHandbrake() {
    VehicleController* vehicle = GetComponent<VehicleController>();
    VehicleDriver* driver = vehicle ? vehicle->Driver() : nullptr;
    if (!driver) return;
    if (auto* computer = dynamic_cast<ComputerDriver*>(driver)) {
        computer->HoldHandbrake();
        return;
    }
    Engine& engine = GetEngine();
    if (driver != engine.FindService<PlayerSeat>()) return;
    if (auto* controls = engine.FindService<DrivingControls>())
        for (PedalHandler* pedal : controls->Pedals(PedalHandler::Role::Handbrake)) pedal->pressing = true;
}

void HandleTraffic::OnCollisionEnter(const Collision& collision) {
    GameObject& hit = collision.gameObject();
    if (!hit.CompareTag("car1")) return;
    // A body of no mass is a fixed one to the physics; what the car is to do is stop dead and be
    // pushed about no more, which a kinematic body at rest does (and a weightless moving one
    // would not: the bus would fling it away).
    if (Rigidbody* body = collision.rigidbody ? collision.rigidbody : hit.GetComponent<Rigidbody>()) {
        body->SetIsKinematic(true);
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    GameObject& car = collision.collider ? VehicleOf(*collision.collider) : hit;
    HaltVehicle(car);
    if (PathFollower* follower = FollowerOf(car)) follower->SetEnabled(false);
}

}  // namespace vt
