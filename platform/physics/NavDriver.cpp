#include "platform/physics/NavDriver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/paths/NavAgent.h"
#include "platform/paths/NavMesh.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace vt {

namespace {

float GroundLength(glm::vec3 v) {
    v.y = 0.0f;
    return glm::length(v);
}

// The signed angle on the ground from `from` to `to`, radians; positive turns right.
float TurnBetween(glm::vec3 from, glm::vec3 to) {
    float turn = std::atan2(to.x, to.z) - std::atan2(from.x, from.z);
    while (turn > glm::pi<float>()) turn -= glm::two_pi<float>();
    while (turn < -glm::pi<float>()) turn += glm::two_pi<float>();
    return turn;
}

// The speed, km/h, from which braking at `deceleration` ends at `endKmh` within `metres`.
float SpeedToBrakeWithin(float metres, float endKmh, float deceleration) {
    const float end = endKmh / 3.6f;
    return 3.6f * std::sqrt(end * end + 2.0f * deceleration * std::max(0.0f, metres));
}

// How long it lies overturned before it is put back on its wheels: long enough to be seen.
constexpr double kRightingSeconds = 2.0;

// Below this it counts as standing: the foot brake then would only put it into reverse.
constexpr float kStillKmh = 1.5f;

}  // namespace

void NavDriver::OnEnable() {
    vehicle_ = GetComponent<VehicleController>();
    agent_ = GetComponent<NavAgent>();
    if (NavAgent* agent = agent_.Get()) agent->SetSteered(true);
    decision_ = VehicleInputs{.handbrake = 1.0f};
    if (!vehicle_ || !agent_)
        GetEngine().GetLog().Write("NavDriver on \"" + Owner().Name() + "\" has no vehicle or no navigation agent");
}

void NavDriver::OnDisable() {
    // The agent moves its object itself again, should it be left without a driver.
    if (NavAgent* agent = agent_.Get()) agent->SetSteered(false);
}

VehicleInputs NavDriver::Drive(const VehicleController&) { return decision_; }

void NavDriver::Stand(float forwardKmh, bool startEngine) {
    targetSpeed_ = 0.0f;
    decision_ = VehicleInputs{.brake = forwardKmh > kStillKmh ? 1.0f : 0.0f, .handbrake = 1.0f,
                              .startEngine = startEngine};
}

void NavDriver::TrackDestination(const NavAgent* agent) {
    const double dt = GetEngine().GetTime().DeltaTime();
    if (!agent || !agent->HasDestination() || !(dt > 0.0)) {
        hadDestination_ = false;
        destinationSpeed_ = 0.0f;
        return;
    }
    if (hadDestination_) {
        const float moved = 3.6f * GroundLength(agent->Destination() - lastDestination_) / static_cast<float>(dt);
        // Smoothed over a few steps: the destination is set once a frame, not once a step. A jump
        // (a new target) is no speed at all.
        if (moved < 300.0f) destinationSpeed_ += (moved - destinationSpeed_) * 0.1f;
    }
    lastDestination_ = agent->Destination();
    hadDestination_ = true;
}

void NavDriver::FixedUpdate() {
    VehicleController* vehicle = vehicle_.Get();
    if (!vehicle) return;
    if (vehicle->IsOverturned()) {
        overturned_ += GetEngine().GetTime().DeltaTime();
        if (overturned_ >= kRightingSeconds) {
            vehicle->ResetVehicle();
            overturned_ = 0.0;
        }
    } else {
        overturned_ = 0.0;
    }
    const float speed = vehicle->ForwardSpeed();
    const bool key = !vehicle->engineRunning && !vehicle->engineStarting;
    const NavAgent* agent = agent_.Get();
    TrackDestination(agent);
    if (!agent || !agent->IsActiveAndEnabled() || !agent->HasDestination() || !agent->Unreachable().empty()) {
        Stand(speed, key);
        return;
    }
    // At a destination that moves on, it keeps up rather than stops.
    const bool keepingUp = destinationSpeed_ > 2.0f * kStillKmh;
    const bool arrived = agent->Arrived();
    if (arrived && !keepingUp) {
        Stand(speed, key);
        return;
    }
    // The way ahead: the agent's corners over the mesh, or the straight way without one.
    std::vector<glm::vec3> way = arrived ? std::vector<glm::vec3>{} : agent->PathCorners();
    if (way.empty()) {
        const NavMesh* mesh = GetEngine().FindService<NavMesh>();
        if (!arrived && mesh && mesh->Ready()) {
            Stand(speed, key);  // not planned yet: the agent plans in its next frame
            return;
        }
        way.push_back(agent->Destination());
    }
    const glm::vec3 at = Owner().Position();
    const glm::vec3 forward = Owner().Forward();
    aim_ = way.front();

    const float turn = TurnBetween(forward, aim_ - at);
    const float lock = glm::radians(std::max(1.0f, fullLockAngle));
    decision_.steer = std::clamp(turn / lock, -1.0f, 1.0f);
    decision_.startEngine = key;

    const float cruise = std::min(cruiseSpeed, vehicle->topSpeed);
    // Facing away from where it must go: round at a crawl on full lock.
    const float facing = std::clamp(std::abs(turn) / glm::half_pi<float>(), 0.0f, 1.0f);
    float target = std::max(cornerSpeed * 0.5f, cruise - (cruise - cornerSpeed) * facing);
    // The corner ahead: slow enough, by the time it is reached, to take its bend.
    const float toCorner = GroundLength(aim_ - at);
    if (way.size() > 1) {
        const float bend =
            std::clamp(std::abs(TurnBetween(aim_ - at, way[1] - aim_)) / glm::half_pi<float>(), 0.0f, 1.0f);
        const float through = cruise - (cruise - cornerSpeed) * bend;
        target = std::min(target, SpeedToBrakeWithin(toCorner, through, deceleration));
    }
    // The destination: within the stopping distance of it, at the speed it moves away.
    float left = toCorner;
    for (std::size_t i = 0; i + 1 < way.size(); ++i) left += GroundLength(way[i + 1] - way[i]);
    const float away = std::min(destinationSpeed_, cruise);
    target = std::min(target, SpeedToBrakeWithin(left - agent->stoppingDistance, away, deceleration));
    targetSpeed_ = target;

    if (target < 2.0f && std::abs(speed) < 2.0f) {
        Stand(speed, key);
        return;
    }
    decision_.handbrake = 0.0f;
    decision_.gas = speed < target ? std::clamp((target - speed) / 5.0f, 0.3f, 1.0f) : 0.0f;
    decision_.brake = speed > target + 2.0f ? std::clamp((speed - target) / 8.0f, 0.2f, 1.0f) : 0.0f;
}

}  // namespace vt
