#pragma once

namespace vt {

class Collider;
class GameObject;
class PathFollower;

// The one way the road's rules stop a scripted vehicle and let it go again: its waypoint
// follower paused and the wheel spinners under it switched off, so that it stands with its
// wheels still; released, both come back. Every zone and keeper goes through these, so a car
// stopped by one rule and let go by another is left exactly as it set off.
//
// The follower is looked for on the vehicle's object and then up its parents: a vehicle is met
// through one of its colliders, which may sit on a child.
PathFollower* FollowerOf(GameObject& vehicle);
void HaltVehicle(GameObject& vehicle);
void ReleaseVehicle(GameObject& vehicle);
// The object a collider belongs to as a vehicle: the one carrying its follower, or else the
// collider's own object.
GameObject& VehicleOf(Collider& part);

}  // namespace vt
