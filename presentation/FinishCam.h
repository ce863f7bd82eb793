#pragma once

#include "platform/runtime/Component.h"

namespace vt {

// Marks the pose the camera flies to when a race is won. It rides on the player's bus, so the
// view is the same wherever the race ends; only the bus that is driven is shown, and with it its
// marker.
class FinishCam : public Component {};

}  // namespace vt
