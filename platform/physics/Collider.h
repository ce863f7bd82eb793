#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

class btCollisionShape;

namespace vt {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;

// A collider gives its object a shape in the physics world. Solid colliders under a Rigidbody
// (on the same object or a parent) move with that body; the rest are static. A trigger reports
// overlaps and pushes nothing. Disabling the component (or hiding its object) takes the shape
// out of the world, which ends its overlaps.
//
// Shape parameters (and the object's scale) are read at the first physics step after the
// collider is enabled; changing them later takes effect the next time it is enabled.
class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset in the object's own space

    // The body this collider moves with, if any: the nearest Rigidbody on this object or above.
    Rigidbody* AttachedRigidbody() const;
    // The order in which colliders entered the world, for repeatable event order.
    std::uint64_t Id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

    // Builds the shape at the object's current scale; the world owns it from then on.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;

private:
    friend class PhysicsWorld;
    ColliderRecord* record_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::uint64_t id_ = 0;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // the axis it lies along: 0 x, 1 y, 2 z
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

// A static triangle mesh (roads, ground). Under a moving body it still works as a shape, but
// Bullet treats concave meshes as static only, so it should not sit under a dynamic body.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

}  // namespace vt
