#include "platform/physics/ComputerDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {
// Stopped at the end of its route: the foot brake at a standstill would select reverse.
constexpr VehicleInputs kParked{.handbrake = 1.0f};
}  // namespace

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
    // A fresh pair of hands: nothing held over from the last drive, the key turned at once if it
    // is ours to turn.
    decision_ = VehicleInputs{.startEngine = startsEngine};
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

VehicleInputs ComputerDriver::Drive(const VehicleController&) { return decision_; }

bool ComputerDriver::StartRace(int gear) {
    VehicleController* vehicle = vehicle_.Get();
    return vehicle && WarmStartOf(*vehicle, gear);
}

void ComputerDriver::FixedUpdate() {
    // The vehicle may have gone (destroyed): nothing to drive, the step is skipped.
    const VehicleController* vehicle = vehicle_.Get();
    if (!vehicle || path_.Empty()) return;
    decision_.startEngine = startsEngine && !vehicle->engineRunning && !vehicle->engineStarting;
    const std::size_t n = path_.PointCount();
    const glm::vec3 at = Owner().Position();
    glm::vec3 to = path_.Point(current_) - at;
    to.y = 0.0f;
    if (arrived_) {
        decision_ = kParked;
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
    decision_.steer = std::clamp(turn / glm::radians(35.0f), -1.0f, 1.0f);

    // Speed: slow for the bend at the coming waypoint and for a big heading error now.
    const glm::vec3 next = path_.Point((current_ + 1) % n) - path_.Point(current_);
    float bend = 0.0f;
    if (glm::length(next) > 1e-3f && glm::length(to) > 1e-3f)
        bend = std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(next)), -1.0f, 1.0f));
    const float sharpness = std::clamp(std::max(bend, std::abs(turn)) / glm::half_pi<float>(), 0.0f, 1.0f);
    const float target =
        std::max(minimumCornerSpeed, vehicle->topSpeed * (1.0f - bendSlowdown * sharpness));
    const float speed = vehicle->ForwardSpeed();
    decision_.gas = speed < target ? 1.0f : 0.0f;
    decision_.brake = speed > target + 8.0f ? 0.6f : 0.0f;
    decision_.handbrake = 0.0f;
}

}  // namespace vt
