/*
 * Maps the handlers' public members to string names in the type registry, so that they can be read
 * and set by name.
 */
#include "platform/controls/ControlsTypes.h"

#include <algorithm>

#include "platform/controls/DrivingControls.h"
#include "platform/runtime/Reflection.h"

namespace vt {

void RegisterControlsTypes(TypeRegistry& types) {
    // The role travels as an int clamped to the enum's range: 7 becomes 4, SteerRight, and -1
    // becomes 0, Gas. A new Role needs the 4 raised.
    types.Add<PedalHandler>("PedalHandler")
        .Property(
            "role", [](const PedalHandler& p) { return static_cast<int>(p.role); },
            [](PedalHandler& p, int role) { p.role = static_cast<PedalHandler::Role>(std::clamp(role, 0, 4)); })
        .Field("pressing", &PedalHandler::pressing)
        .Field("amount", &PedalHandler::amount);
    types.Add<SteeringWheelHandler>("SteeringWheelHandler")
        .Field("pressed", &SteeringWheelHandler::pressed)
        .Field("angle", &SteeringWheelHandler::angle)
        .Field("returnSpeed", &SteeringWheelHandler::returnSpeed);
}

}  // namespace vt
