#pragma once

#include <cstddef>

#include "platform/paths/WaypointPath.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class VehicleController;

// Drives the vehicle controller on its object round a closed loop of waypoints: the children of
// `waypoints`, in order (or, with `loop` off, along them once, stopping at the last: the
// autopilot that plays a level's route through). It steers for the next waypoint, holds the speed the next bend allows
// (never above the vehicle's top speed) and counts laps. It gives the controller its inputs, so
// it drives only once the controller's engine runs; enabling it is all a race needs.
class ComputerDriver : public Component {
public:
    Handle<GameObject> waypoints;
    float reachRadius = 8.0f;        // metres: a waypoint this close counts as reached
    float bendSlowdown = 0.55f;      // the share of the top speed given up for a right-angle bend
    float minimumCornerSpeed = 25.0f;  // km/h
    bool loop = true;
    // Whether to start at the first waypoint (a route) or the nearest one ahead (a race lap).
    bool fromFirstWaypoint = false;

    bool Arrived() const { return arrived_; }

    std::size_t CurrentWaypoint() const { return current_; }
    int Laps() const { return laps_; }
    const WaypointPath& Path() const { return path_; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void TakePath();
    bool started_ = false;
    VehicleController* vehicle_ = nullptr;
    WaypointPath path_;
    std::size_t current_ = 0;
    int laps_ = 0;
    bool arrived_ = false;
};

}  // namespace vt
