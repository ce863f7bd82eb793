#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/paths/WaypointPath.h"
#include "platform/physics/VehicleDriver.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class VehicleController;

// A place on the way where a driver brakes to a standstill and waits, as a bus does at its
// stops. The physics knows no stops: the game above names them (DriverStops).
struct DriverStop {
    Handle<GameObject> place;  // the stop itself, to know it again from one step to the next
    glm::vec3 at{0.0f};        // where to stand: the middle of its volume
    float radius = 2.0f;       // metres across the ground from `at` that are still inside it
    bool last = false;         // the end of the drive: the driver parks there for good
};

// What a driver is told of the stops on its way, asked at every physics step it drives.
class DriverStops {
public:
    virtual ~DriverStops() = default;
    // The stops in play now, in any order; the driver picks the ones its path passes.
    virtual void Collect(std::vector<DriverStop>& stops) const = 0;
    // Whether the vehicle is held where it stands (a stop keeps it while its passengers board):
    // the driver stays on the hand brake until it is let go.
    virtual bool Holds(const VehicleController& vehicle) const = 0;
};

// Drives the vehicle controller on its object round a closed loop of waypoints: the children of
// `waypoints`, in order (or, with `loop` off, along them once, stopping at the last: the
// autopilot that plays a level's route through). It steers for the next waypoint, holds the speed the next bend allows
// (never above the vehicle's top speed) and counts laps. It is the vehicle's driver while it is
// enabled, so it drives only once the engine runs: a race's countdown starts it (StartRace), the
// autopilot turns the key itself (startsEngine). Enabling it is all a race needs.
//
// Told of stops (`stops`), it brakes to a standstill inside each one its path passes, waits
// while the stop holds the vehicle, and drives on when it is let go; at the last it parks, as at
// the end of its path. A stop that does not take hold of it within a few seconds is left behind.
//
// It keeps an eye on its lane: a few rays along its way ahead find the nearest vehicle in it (a
// car, a bus, a robber car: a body heavy enough that a bus does not shove it aside), and it slows
// to keep its distance, stands behind one that stands, and drives on when that moves. This is how
// the autopilot waits behind traffic. A game rule that must stop it for good (a race's finish
// line) asks it to stand on its hand brake (HoldHandbrake).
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
    // The stops to make on the way (the autopilot's); none for a race's laps.
    std::shared_ptr<const DriverStops> stops;
    // How far along its way it looks for a vehicle in its lane (0: it does not look), and the
    // room it leaves between its nose and one it stands behind.
    float lookAhead = 60.0f;  // metres
    float followGap = 6.0f;   // metres

    bool Arrived() const { return arrived_; }
    // The next stop on its way (the one it is braking for or standing at), if any.
    GameObject* StopAhead() const { return stopAhead_.Get(); }
    // Whether a stop holds it now.
    bool Held() const { return held_; }
    // The stops it has stood at and left (or parked at, for the last).
    int StopsMade() const { return stopsMade_; }

    std::size_t CurrentWaypoint() const { return current_; }
    int Laps() const { return laps_; }
    const WaypointPath& Path() const { return path_; }

    // The vehicle in its lane it is slowing for or standing behind now, if any.
    GameObject* Following() const { return following_.Get(); }
    // Metres of its way ahead that are clear, as it last looked (lookAhead when nothing is there).
    float ClearAhead() const { return clearAhead_; }

    // From now on it stands on its hand brake, until it takes a path again (enabled anew).
    void HoldHandbrake() { handbrakeHeld_ = true; }
    bool HandbrakeHeld() const { return handbrakeHeld_; }

    // The race is on: the engine runs at once, warm, in `gear` unless it is in one. False when
    // this driver is not at its vehicle's wheel.
    bool StartRace(int gear);

    VehicleInputs Drive(const VehicleController& vehicle) override;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void TakePath();
    void AimAhead();
    glm::vec3 Nose() const;
    // The stop its way passes first, with the distance to it along the way; false for none.
    bool NextStop(DriverStop& stop, float& along) const;
    void LeaveStop(bool made);
    bool Served(const GameObject* place) const;
    // Looks along its way for the nearest vehicle in its lane.
    void LookAhead();
    bool started_ = false;
    Handle<VehicleController> vehicle_;
    VehicleInputs decision_;  // made in its own step, taken by the vehicle at its next one
    WaypointPath path_;
    std::size_t current_ = 0;
    int laps_ = 0;
    bool arrived_ = false;
    Handle<GameObject> stopAhead_;
    glm::vec3 stopAt_{0.0f};  // the stop ahead, as it was last told
    float stopRadius_ = 0.0f;
    bool stopLast_ = false;
    std::vector<Handle<GameObject>> served_;  // stops made or left behind, not braked for again
    bool held_ = false;
    bool heldAtStop_ = false;  // the hold began with the bus at the stop ahead
    double standing_ = 0.0;    // seconds stood inside the stop ahead without being held
    int stopsMade_ = 0;
    float reach_ = 0.0f;  // metres from its middle to its nose
    float halfWidth_ = 0.0f;
    bool handbrakeHeld_ = false;
    Handle<GameObject> following_;
    float clearAhead_ = 0.0f;
    unsigned lookSteps_ = 0;  // physics steps since it last looked
};

}  // namespace vt
