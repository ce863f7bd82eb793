/*
 * Halts or releases a whole vehicle given any object of it, by finding its follower up the parents
 * and keeping follower and wheel spinners in the same state.
 */
#include "route/ScriptedVehicle.h"

#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "route/WheelRotation.h"

namespace vt {

namespace {
void SetMoving(GameObject& vehicle, bool moving) {
    PathFollower* follower = FollowerOf(vehicle);
    // Wheels are switched from the follower's object, since the given one may be a child without
    // them; with no follower, the given object serves.
    GameObject& body = follower ? follower->Owner() : vehicle;
    if (follower) {
        if (moving)
            follower->Resume();
        else
            follower->Pause();
    }
    WheelRotation::SetAllEnabled(body, moving);
}
}  // namespace

PathFollower* FollowerOf(GameObject& vehicle) { return vehicle.GetComponentInParent<PathFollower>(); }

void HaltVehicle(GameObject& vehicle) { SetMoving(vehicle, false); }

void ReleaseVehicle(GameObject& vehicle) { SetMoving(vehicle, true); }

GameObject& VehicleOf(Collider& part) {
    PathFollower* follower = FollowerOf(part.Owner());
    return follower ? follower->Owner() : part.Owner();
}

}  // namespace vt
