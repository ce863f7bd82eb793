#pragma once

#include <cstddef>

#include "platform/paths/WaypointPath.h"
#include "platform/physics/VehicleDriver.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class VehicleController;

// Drives the vehicle controller on its object round a closed loop of waypoints: the children of
// `waypoints`, in order (or, with `loop` off, along them once, stopping at the last: the
// autopilot that plays a level's route through). It steers for the next waypoint, holds the speed the next bend allows
// (never above the vehicle's top speed) and counts laps. It is the vehicle's driver while it is
// enabled, so it drives only once the engine runs: a race's countdown starts it (StartRace), the
// autopilot turns the key itself (startsEngine). Enabling it is all a race needs.
class ComputerDriver : public Component, public VehicleDriver {
public:
    Handle<GameObject> waypoints;
    float reachRadius = 8.0f;        // metres: a waypoint this close counts as reached
    float bendSlowdown = 0.55f;      // the share of the top speed given up for a right-angle bend
    float minimumCornerSpeed = 25.0f;  // km/h
    bool loop = true;
    // Whether to start at the first waypoint (a route) or the nearest one ahead (a race lap).
    bool fromFirstWaypoint = false;
    bool startsEngine = false;  // turns the key of a stopped engine (the autopilot)

    bool Arrived() const { return arrived_; }

    std::size_t CurrentWaypoint() const { return current_; }
    int Laps() const { return laps_; }
    const WaypointPath& Path() const { return path_; }

    // The race is on: the engine runs at once, warm, in `gear` unless it is in one. False when
    // this driver is not at its vehicle's wheel.
    bool StartRace(int gear);

    VehicleInputs Drive(const VehicleController& vehicle) override;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void TakePath();
    bool started_ = false;
    Handle<VehicleController> vehicle_;
    VehicleInputs decision_;  // made in its own step, taken by the vehicle at its next one
    WaypointPath path_;
    std::size_t current_ = 0;
    int laps_ = 0;
    bool arrived_ = false;
};

}  // namespace vt
