#include "platform/paths/NavAgent.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace vt {

void NavAgent::SetDestination(const glm::vec3& destination) {
    destination_ = destination;
    hasDestination_ = true;
}

bool NavAgent::Arrived() const {
    if (!hasDestination_) return true;
    glm::vec3 to = destination_ - Owner().Position();
    to.y = 0.0f;
    return glm::length(to) <= stoppingDistance;
}

void NavAgent::Update() {
    if (!hasDestination_ || Arrived()) return;
    const float dt = static_cast<float>(GetTime().DeltaTime());
    if (!(dt > 0.0f) || !(speed > 0.0f)) return;
    GameObject& o = Owner();
    glm::vec3 to = destination_ - o.Position();
    to.y = 0.0f;
    const float distance = glm::length(to);
    // Yaw only: the agent stays upright on slopes.
    const float wanted = std::atan2(to.x, to.z);
    const glm::vec3 forward = o.Rotation() * glm::vec3(0, 0, 1);
    const float heading = std::atan2(forward.x, forward.z);
    float turn = wanted - heading;
    while (turn > glm::pi<float>()) turn -= glm::two_pi<float>();
    while (turn < -glm::pi<float>()) turn += glm::two_pi<float>();
    const float maxTurn = glm::radians(angularSpeed) * dt;
    turn = std::clamp(turn, -maxTurn, maxTurn);
    const float yaw = heading + turn;
    o.SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    const float step = std::min(speed * dt, distance - stoppingDistance);
    if (step > 0.0f) o.SetPosition(o.Position() + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * step);
}

}  // namespace vt
