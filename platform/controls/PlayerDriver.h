#pragma once

#include "platform/physics/VehicleDriver.h"

namespace vt {

class DrivingControls;

// The player's hands: the on-screen controls, read by the bus the player drives at each of its
// physics steps. On a bus that allows it (autoStartEngine) the gas turns the key of a stopped
// engine. One per engine, beside the controls, provided as the engine's PlayerSeat.
class PlayerDriver final : public PlayerSeat {
public:
    explicit PlayerDriver(const DrivingControls& controls) : controls_(controls) {}

    VehicleInputs Drive(const VehicleController& vehicle) override;

    // A rule of the game that sets the speed of a bus the player drives, at once (level 12's
    // automatic drive); false when the player is not at its wheel (the autopilot is).
    bool SetSpeed(VehicleController& vehicle, float kmh) const { return SetSpeedOf(vehicle, kmh); }

private:
    const DrivingControls& controls_;
};

}  // namespace vt
