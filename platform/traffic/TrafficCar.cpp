/*
 * Shows a car's braking state on its lamp objects.
 */
#include "platform/traffic/TrafficCar.h"

namespace vt {

void TrafficCar::ShowBraking(bool braking) {
    braking_ = braking;
    // Starts at -1, matching neither 0 nor 1, so the first call sets the lamps.
    if (lightsShown_ == static_cast<signed char>(braking)) return;
    lightsShown_ = static_cast<signed char>(braking);
    for (const Handle<GameObject>& h : brakeLights)
        if (GameObject* lamp = h.Get()) lamp->SetActive(braking);
}

}  // namespace vt
