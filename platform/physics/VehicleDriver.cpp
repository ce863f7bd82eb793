/*
 * Hands a driver's direct orders to the vehicle, passing itself along so the vehicle can check who
 * asks, and keeps the player's bus as a handle.
 */
#include "platform/physics/VehicleDriver.h"

#include "platform/physics/VehicleController.h"

namespace vt {

bool VehicleDriver::SetSpeedOf(VehicleController& vehicle, float kmh) const { return vehicle.TakeSpeed(*this, kmh); }

bool VehicleDriver::WarmStartOf(VehicleController& vehicle, int gear) const { return vehicle.TakeWarmStart(*this, gear); }

VehicleController* PlayerSeat::Vehicle() const { return vehicle_.Get(); }

void PlayerSeat::SetVehicle(VehicleController* vehicle) { vehicle_ = vehicle; }

}  // namespace vt
