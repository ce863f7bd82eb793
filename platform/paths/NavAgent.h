#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace vt {

class NavMesh;

// Drives its object towards a destination over the ground: it turns towards it at a limited rate
// and moves forward at its speed in game time, and stops within `stoppingDistance`. With a built
// navigation mesh among the engine's services (NavMesh) it follows the mesh's path corner by
// corner, slowing where it must turn so it keeps to the road; a destination the mesh cannot reach
// is written to the log once and the agent stands still. Without one the way is the straight
// one. A disabled agent stands still and keeps its destination.
//
// On a vehicle the agent does not move its object: a driver at the vehicle's wheel (NavDriver,
// in the physics) takes the steering over, and the agent only plans the way and keeps its place
// on it, so the car is moved by its wheels like any other.
class NavAgent : public Component {
public:
    float speed = 8.0f;            // world units per second
    float angularSpeed = 120.0f;   // degrees per second
    float stoppingDistance = 2.0f;
    // The path is planned again once the destination has moved this far from where it was
    // planned to; a chased car moves every frame, and a search each frame would be wasted.
    float replanDistance = 5.0f;
    // Within this of a path corner the agent heads for the next.
    float cornerRadius = 1.0f;

    void SetDestination(const glm::vec3& destination);
    const glm::vec3& Destination() const { return destination_; }
    bool HasDestination() const { return hasDestination_; }
    // Within the stopping distance of the destination (or none set).
    bool Arrived() const;

    // The corners it is following (empty on the straight way); the first is the next one ahead.
    std::vector<glm::vec3> PathCorners() const;
    // Set while the destination cannot be reached over the mesh: what the path search said.
    const std::string& Unreachable() const { return unreachable_; }

    // Whether a driver steers the object along the agent's corners (SetSteered by that driver
    // while it is enabled); the agent then never moves its transform.
    bool Steered() const { return steered_; }
    void SetSteered(bool steered) { steered_ = steered; }

    void Update() override;

private:
    // One step towards `target`, ending `stopShort` before it; `keepOnLine` slows the agent while
    // it is not yet facing the target, so a turn is made on the spot rather than across a kerb.
    void StepTowards(const glm::vec3& target, float stopShort, bool keepOnLine);
    void Plan(const NavMesh& mesh);

    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool planned_ = false;
    glm::vec3 plannedFor_{0.0f};
    std::vector<glm::vec3> corners_;
    std::size_t next_ = 0;
    std::string unreachable_;
    bool steered_ = false;
};

}  // namespace vt
