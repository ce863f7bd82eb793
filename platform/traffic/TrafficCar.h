#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class TrafficSystem;

// A car of the traffic: its size, how fast it may go, and the brake flag a game rule sets to stop
// it where it is (a car braking for the bus beside it). The traffic system drives it: it sets the
// pose of the car's object every physics step, and a kinematic body on the object follows, so the
// bus meets a solid car. Its brake lights are shown while it slows down or stands.
class TrafficCar : public Component {
public:
    float length = 4.4f;     // metres
    float width = 1.9f;      // metres
    float topSpeed = 13.0f;  // m/s
    bool brake = false;      // set by a game rule: brake to a standstill and stay until cleared
    std::vector<Handle<GameObject>> brakeLights;

    // What the system made of it: on a lane (driving), its lane and the speed it goes.
    bool OnRoad() const { return lane_ >= 0; }
    int Lane() const { return lane_; }
    float Along() const { return along_; }
    float Speed() const { return speed_; }
    bool Braking() const { return braking_; }

private:
    friend class TrafficSystem;
    void ShowBraking(bool braking);
    int lane_ = -1;
    float along_ = 0.0f;
    float speed_ = 0.0f;
    bool braking_ = false;
    signed char lightsShown_ = -1;  // not yet set by the system
};

}  // namespace vt
