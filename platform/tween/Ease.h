#pragma once

#include <cstdint>

namespace vt {

// How the time through a play maps to the share of the way covered. Out-quad is what a tween
// gets unless told otherwise: a quick start that settles onto the target reads as responsive,
// whether it is a door swinging shut or a panel sliding in.
enum class Ease : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad };

// The share of the way at time share t; t is clamped to [0, 1], and 0 and 1 give exactly 0 and 1,
// so a tween starts and ends on its values without rounding.
float ApplyEase(Ease ease, float t);

}  // namespace vt
