#include "platform/physics/ComputerDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"

namespace vt {

void ComputerDriver::OnEnable() {
    vehicle_ = GetComponent<VehicleController>();
    if (started_) TakePath();
}

// At the start, not when added, so that a driver added by code has its waypoints set by then.
void ComputerDriver::Start() {
    started_ = true;
    TakePath();
}

void ComputerDriver::TakePath() {
    if (vehicle_) {
        vehicle_->canControl = false;  // the driver's hands, not the player's
        // Nor does it turn the key: the race's countdown starts the engine.
        vehicle_->autoStartEngine = false;
    }
    if (GameObject* container = waypoints.Get()) {
        path_ = WaypointPath::FromChildren(*container, loop);
        arrived_ = false;
        current_ = 0;
        // Start at the waypoint ahead of the vehicle, not behind it.
        const glm::vec3 at = Owner().Position();
        const glm::vec3 forward = Owner().Forward();
        float best = 1e30f;
        for (std::size_t i = 0; i < path_.PointCount() && !fromFirstWaypoint; ++i) {
            const glm::vec3 to = path_.Point(i) - at;
            const float d = glm::length(to);
            if (glm::dot(to, forward) > 0.0f && d < best) {
                best = d;
                current_ = i;
            }
        }
    }
    if (!vehicle_ || path_.Empty())
        GetEngine().GetLog().Write("computer driver on \"" + Owner().Name() + "\" has no vehicle or no waypoints");
}

void ComputerDriver::OnDisable() {
    if (!vehicle_) return;
    // Parked on the hand brake: the foot brake at a standstill would select reverse.
    vehicle_->gasInput = 0.0f;
    vehicle_->steerInput = 0.0f;
    vehicle_->brakeInput = 0.0f;
    vehicle_->handbrakeInput = 1.0f;
}

void ComputerDriver::FixedUpdate() {
    if (!vehicle_ || path_.Empty()) return;
    const std::size_t n = path_.PointCount();
    const glm::vec3 at = Owner().Position();
    glm::vec3 to = path_.Point(current_) - at;
    to.y = 0.0f;
    if (arrived_) {
        vehicle_->gasInput = 0.0f;
        vehicle_->steerInput = 0.0f;
        vehicle_->brakeInput = 0.0f;
        vehicle_->handbrakeInput = 1.0f;
        return;
    }
    if (glm::length(to) < reachRadius) {
        if (!loop && current_ + 1 == n) {
            arrived_ = true;
            return;
        }
        current_ = (current_ + 1) % n;
        if (current_ == 0) ++laps_;
        to = path_.Point(current_) - at;
        to.y = 0.0f;
    }

    // Steer: the signed angle from the heading to the waypoint, full lock at 35 degrees.
    glm::vec3 forward = Owner().Forward();
    forward.y = 0.0f;
    const float heading = std::atan2(forward.x, forward.z);
    const float wanted = std::atan2(to.x, to.z);
    float turn = wanted - heading;
    while (turn > glm::pi<float>()) turn -= glm::two_pi<float>();
    while (turn < -glm::pi<float>()) turn += glm::two_pi<float>();
    vehicle_->steerInput = std::clamp(turn / glm::radians(35.0f), -1.0f, 1.0f);

    // Speed: slow for the bend at the coming waypoint and for a big heading error now.
    const glm::vec3 next = path_.Point((current_ + 1) % n) - path_.Point(current_);
    float bend = 0.0f;
    if (glm::length(next) > 1e-3f && glm::length(to) > 1e-3f)
        bend = std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(next)), -1.0f, 1.0f));
    const float sharpness = std::clamp(std::max(bend, std::abs(turn)) / glm::half_pi<float>(), 0.0f, 1.0f);
    const float target =
        std::max(minimumCornerSpeed, vehicle_->topSpeed * (1.0f - bendSlowdown * sharpness));
    const float speed = vehicle_->ForwardSpeed();
    vehicle_->gasInput = speed < target ? 1.0f : 0.0f;
    vehicle_->brakeInput = speed > target + 8.0f ? 0.6f : 0.0f;
    vehicle_->handbrakeInput = 0.0f;
}

}  // namespace vt
