#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace vt {

// Drives its object towards a destination over the ground: it turns towards it at a limited rate
// and moves forward at its speed in game time, and stops within `stoppingDistance`. There is no
// walkable-area map: the roads are open ground, so the way is the straight one. A disabled agent
// stands still and keeps its destination.
class NavAgent : public Component {
public:
    float speed = 8.0f;            // world units per second
    float angularSpeed = 120.0f;   // degrees per second
    float stoppingDistance = 2.0f;

    void SetDestination(const glm::vec3& destination);
    const glm::vec3& Destination() const { return destination_; }
    bool HasDestination() const { return hasDestination_; }
    // Within the stopping distance of the destination (or none set).
    bool Arrived() const;

    void Update() override;

private:
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
};

}  // namespace vt
