/*
 * Moves an object over the ground towards a stored destination, along a path from the NavMesh
 * service when one is ready and in a straight line otherwise. SetDestination only records the
 * goal; Update does the work: Plan refills corners_ when there is no plan or the goal has drifted,
 * next_ moves past the corners already reached, and StepTowards turns and moves the object. With
 * steered_ set, progress along the corners is still kept but StepTowards is not called. Distances
 * ignore height.
 */
#include "platform/paths/NavAgent.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "platform/paths/NavMesh.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace vt {

namespace {

float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = b - a;
    d.y = 0.0f;
    return glm::length(d);
}

std::string PointText(const glm::vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

}  // namespace

void NavAgent::SetDestination(const glm::vec3& destination) {
    destination_ = destination;
    hasDestination_ = true;
}

bool NavAgent::Arrived() const {
    if (!hasDestination_) return true;
    const glm::vec3 at = Owner().Position();
    if (GroundDistance(at, destination_) <= stoppingDistance) return true;
    // A destination a little beside the road is reached at the road's nearest point to it.
    return planned_ && !corners_.empty() && GroundDistance(at, corners_.back()) <= stoppingDistance;
}

std::vector<glm::vec3> NavAgent::PathCorners() const {
    if (next_ >= corners_.size()) return {};
    return {corners_.begin() + static_cast<std::ptrdiff_t>(next_), corners_.end()};
}

void NavAgent::Plan(const NavMesh& mesh) {
    planned_ = true;
    // Recorded even when the search fails, so an unreachable goal is not searched for again until
    // it moves more than replanDistance or the mesh goes away.
    plannedFor_ = destination_;
    NavPath path = mesh.FindPath(Owner().Position(), destination_);
    corners_.clear();
    next_ = 0;
    if (!path.Found()) {
        // A chased target off the road stays off it for many plans; the log hears of it once.
        const bool already = !unreachable_.empty();
        unreachable_ = std::string(NavPathStatusName(path.status));
        if (!already)
            GetEngine().GetLog().Write("NavAgent on \"" + Owner().Name() + "\": cannot reach " +
                                       PointText(destination_) + ": " + unreachable_ + "; standing still");
        return;
    }
    // Emptied on success so that the next failure is logged again.
    unreachable_.clear();
    corners_ = std::move(path.corners);
    // The first corner is where the agent stands.
    next_ = corners_.size() > 1 ? 1 : 0;
}

void NavAgent::Update() {
    if (!hasDestination_) return;
    const NavMesh* mesh = GetEngine().FindService<NavMesh>();
    if (!mesh || !mesh->Ready()) {
        // Forgetting the plan means a mesh that becomes ready later is searched at once, and
        // Arrived judges by the destination alone.
        planned_ = false;
        corners_.clear();
        unreachable_.clear();
        if (!Arrived() && !steered_) StepTowards(destination_, stoppingDistance, false);
        return;
    }
    if (!planned_ || GroundDistance(plannedFor_, destination_) > replanDistance) Plan(*mesh);
    if (!unreachable_.empty() || corners_.empty() || Arrived()) return;
    const glm::vec3 at = Owner().Position();
    while (next_ + 1 < corners_.size() && GroundDistance(at, corners_[next_]) <= cornerRadius) ++next_;
    if (steered_) {
        // A car swings wide of a corner rather than through it: once it is past the corner along
        // the next leg, the corner is behind it.
        while (next_ + 1 < corners_.size()) {
            glm::vec3 leg = corners_[next_ + 1] - corners_[next_];
            glm::vec3 from = at - corners_[next_];
            leg.y = from.y = 0.0f;
            // In x and z, with the corner at (0, 0), the next at (10, 0) and the agent at (1, 4),
            // the product is 10, so the corner counts as passed although it is over 4 units away.
            if (glm::dot(leg, from) <= 0.0f) break;
            ++next_;
        }
        return;
    }
    const bool last = next_ + 1 == corners_.size();
    StepTowards(corners_[next_], last ? stoppingDistance : 0.0f, true);
}

void NavAgent::StepTowards(const glm::vec3& target, float stopShort, bool keepOnLine) {
    const float dt = static_cast<float>(GetTime().DeltaTime());
    if (!(dt > 0.0f) || !(speed > 0.0f)) return;
    GameObject& o = Owner();
    glm::vec3 to = target - o.Position();
    to.y = 0.0f;
    const float distance = glm::length(to);
    // Yaw only: the agent stays upright on slopes.
    const float wanted = std::atan2(to.x, to.z);
    const glm::vec3 forward = o.Rotation() * glm::vec3(0, 0, 1);
    const float heading = std::atan2(forward.x, forward.z);
    // Angles wrap: wanted 170 and heading -170 degrees give 340, which the loops bring to -20, the
    // short way round.
    float turn = wanted - heading;
    while (turn > glm::pi<float>()) turn -= glm::two_pi<float>();
    while (turn < -glm::pi<float>()) turn += glm::two_pi<float>();
    const float maxTurn = glm::radians(angularSpeed) * dt;
    const float made = std::clamp(turn, -maxTurn, maxTurn);
    const float yaw = heading + made;
    o.SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    // Negative once inside stopShort; the check before SetPosition turns that into no move.
    float step = std::min(speed * dt, distance - stopShort);
    // Slows by the turn still left: 90 degrees wanted at 120 per second over 0.1 s turns 12,
    // leaves 78, and cuts a step of 0.8 to about 0.17.
    if (keepOnLine) step *= std::max(0.0f, std::cos(turn - made));
    if (step > 0.0f) o.SetPosition(o.Position() + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * step);
}

}  // namespace vt
