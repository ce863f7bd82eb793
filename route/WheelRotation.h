#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace vt {

// Spins a scripted vehicle's wheel about its axle while enabled; halting the vehicle disables it
// so the wheels stop with the car.
class WheelRotation : public Component {
public:
    float speed = 360.0f;  // degrees per second of game time, about the local x axis

    void Update() override {
        const float angle = glm::radians(speed * static_cast<float>(GetTime().DeltaTime()));
        Owner().SetLocalRotation(Owner().LocalRotation() * glm::angleAxis(angle, glm::vec3(1, 0, 0)));
    }

    // Every WheelRotation under `root` (itself included) switched on or off.
    static void SetAllEnabled(GameObject& root, bool enabled) {
        for (WheelRotation* w : root.GetComponentsInChildren<WheelRotation>(true)) w->SetEnabled(enabled);
    }
};

}  // namespace vt
