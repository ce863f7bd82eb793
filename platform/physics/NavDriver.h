#pragma once

#include <glm/glm.hpp>

#include "platform/physics/VehicleDriver.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class NavAgent;
class VehicleController;

// Drives the vehicle controller on its object along the way its navigation agent (NavAgent, on
// the same object) has planned: gas, brake and steering towards the agent's next corner, slowing
// for a sharp corner ahead and for the destination, where it pulls up within the agent's
// stopping distance. The car is moved by its wheels alone; the agent only plans.
//
// While the agent is disabled, has nowhere to go, has arrived or cannot reach its destination,
// the car stands on its hand brake. Overturned (rolled by a ram), it stands its vehicle back on
// its wheels after a moment, as a driver would get out and push. A destination that moves (a place behind a chased bus) is
// closed on at the speed it moves away: the car pulls up to it, not short of where it was. With no navigation mesh in play it heads straight for the
// destination, as the agent itself would.
class NavDriver : public Component, public VehicleDriver {
public:
    float cruiseSpeed = 60.0f;      // km/h on a straight (never above the vehicle's own top speed)
    float cornerSpeed = 18.0f;      // km/h through a right-angle corner
    float deceleration = 4.0f;      // m/s² its braking is planned with
    float fullLockAngle = 35.0f;    // degrees off its heading that take the wheel to full lock

    VehicleInputs Drive(const VehicleController& vehicle) override;

    // The point it steers for at its last step (the agent's next corner, or its destination).
    const glm::vec3& Aim() const { return aim_; }
    // The speed it aimed for at its last step, km/h; 0 while it stands.
    float TargetSpeed() const { return targetSpeed_; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Stand(float forwardKmh, bool startEngine);
    void TrackDestination(const NavAgent* agent);

    Handle<VehicleController> vehicle_;
    Handle<NavAgent> agent_;
    VehicleInputs decision_;  // made in its own step, taken by the vehicle at its next one
    glm::vec3 aim_{0.0f};
    float targetSpeed_ = 0.0f;
    // How fast its destination moves (a chased car's does), km/h, from one step to the next.
    glm::vec3 lastDestination_{0.0f};
    bool hadDestination_ = false;
    float destinationSpeed_ = 0.0f;
    double overturned_ = 0.0;  // seconds it has lain on its side or roof
};

}  // namespace vt
