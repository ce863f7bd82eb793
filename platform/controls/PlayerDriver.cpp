/*
 * Turns the driving controls into one step's vehicle inputs.
 */
#include "platform/controls/PlayerDriver.h"

#include "platform/controls/DrivingControls.h"
#include "platform/physics/VehicleController.h"

namespace vt {

VehicleInputs PlayerDriver::Drive(const VehicleController& vehicle) {
    VehicleInputs in;
    in.gas = controls_.Gas();
    in.brake = controls_.Brake();
    in.handbrake = controls_.Handbrake();
    in.steer = controls_.Steer();
    // Gas up to 0.1 asks for no start; 0.2 does, if the bus allows it.
    in.startEngine = vehicle.autoStartEngine && in.gas > 0.1f;
    return in;
}

}  // namespace vt
