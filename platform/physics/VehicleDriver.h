#pragma once

#include <functional>

#include "platform/runtime/Handle.h"

namespace vt {

class VehicleController;

// One physics step's worth of a driver's hands and feet.
struct VehicleInputs {
    float gas = 0.0f;          // 0 .. 1
    float brake = 0.0f;        // 0 .. 1
    float handbrake = 0.0f;    // 0 .. 1
    float steer = 0.0f;        // -1 full left .. 1 full right
    bool startEngine = false;  // turns the key of a stopped engine (it runs engineStartSeconds later)
};

// Whoever sits at a vehicle's wheel: the player's controls, a computer driver on waypoints, the
// autopilot, a navigation agent, a traffic car's lane follower. Each physics step a vehicle takes
// one set of inputs from its one driver, and nothing else works its pedals.
//
// A driver is a component on the vehicle's own object that also derives from this (the first
// enabled one drives), or, for a vehicle the player may drive and that has none of its own, the
// player's seat below.
class VehicleDriver {
public:
    // This step's inputs for the vehicle it drives.
    virtual VehicleInputs Drive(const VehicleController& vehicle) = 0;

protected:
    ~VehicleDriver() = default;

    // What a rule of the game has the vehicle do at once rather than at its next step. The vehicle
    // takes it only from the driver at its wheel now, and says whether it did.
    bool SetSpeedOf(VehicleController& vehicle, float kmh) const;
    // The engine running now, without the key's wait, on a full tank, in `gear` unless it is in one.
    bool WarmStartOf(VehicleController& vehicle, int gear) const;
};

// The seat the player drives from. The controls, which live above the physics, provide one per
// engine as a service: the driver of every vehicle the player may drive (canControl) while it
// has no driver of its own. It also knows the bus the player drives, and is told whenever an
// engine has started (the game records it).
class PlayerSeat : public VehicleDriver {
public:
    VehicleController* Vehicle() const;
    void SetVehicle(VehicleController* vehicle);

    std::function<void(VehicleController&)> onEngineStarted;

protected:
    ~PlayerSeat() = default;

private:
    Handle<VehicleController> vehicle_;
};

}  // namespace vt
