#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// On the trigger volume of a car of the traffic: while the player's bus is in it the car's two
// headlights come on and the car brakes (the brake flag of its TrafficCar, on its object or
// above); when the bus leaves, the lights go off and the car drives on.
class TrafficCarHorn : public Component {
public:
    std::vector<Handle<GameObject>> HeadLights;
    bool IsBus = false;   // scene data that no rule reads
    bool isHorn = false;  // scene data that no rule reads

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Lights(bool on, bool brake);
};

}  // namespace vt
