#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace vt {

class Collider;
class GameObject;
class Rigidbody;

enum class ForceMode {
    Force,           // continuous, over the next physics step (newtons)
    Acceleration,    // continuous, ignoring mass
    Impulse,         // at once (newton-seconds)
    VelocityChange,  // at once, ignoring mass
};

struct ContactPoint {
    glm::vec3 point{0.0f};   // world position on the far side's surface
    glm::vec3 normal{0.0f};  // world normal pointing from the far side towards this one
    float separation = 0.0f; // negative when the two overlap
};

// What a collision callback is told about the far side.
struct Collision {
    Collider* collider = nullptr;    // the far side's collider
    Rigidbody* rigidbody = nullptr;  // the body it belongs to, if any
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;

    GameObject& gameObject() const;
};

}  // namespace vt
