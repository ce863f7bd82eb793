/*
 * Repeats the lights and brake call on each step a "Player" collider stays inside, and undoes both
 * when one leaves.
 */
#include "route/TrafficCarHorn.h"

#include "platform/physics/Collider.h"
#include "platform/traffic/TrafficCar.h"

namespace vt {

void TrafficCarHorn::OnTriggerStay(Collider& other) {
    if (other.Owner().CompareTag("Player")) Lights(true, true);
}

void TrafficCarHorn::OnTriggerExit(Collider& other) {
    if (other.Owner().CompareTag("Player")) Lights(false, false);
}

// Empty light handles are skipped, and the brake is set even with no lights.
void TrafficCarHorn::Lights(bool on, bool brake) {
    for (const Handle<GameObject>& h : HeadLights)
        if (GameObject* light = h.Get()) light->SetActive(on);
    if (TrafficCar* car = Owner().GetComponentInParent<TrafficCar>()) car->brake = brake;
}

}  // namespace vt
