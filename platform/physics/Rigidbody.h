#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/Collision.h"
#include "platform/runtime/Component.h"

class btRigidBody;

namespace vt {

class PhysicsWorld;
struct BodyRecord;

// A moving body. Its shape is the solid colliders on its object and on children that have no
// body of their own. A dynamic body is moved by the simulation, which writes its pose back to
// the object after every step; a kinematic body follows its object and pushes dynamic ones
// aside, but forces do not move it.
class Rigidbody : public Component {
public:
    enum Constraint : std::uint8_t {
        FreezePositionX = 1,
        FreezePositionY = 2,
        FreezePositionZ = 4,
        FreezeRotationX = 8,
        FreezeRotationY = 16,
        FreezeRotationZ = 32,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    };

    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool IsKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    float Drag() const { return drag_; }
    float AngularDrag() const { return angularDrag_; }
    void SetDrag(float linear, float angular);
    std::uint8_t Constraints() const { return constraints_; }
    void SetConstraints(std::uint8_t constraints);
    // The centre of mass in the object's own space (a low one keeps a tall bus on its wheels).
    glm::vec3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const glm::vec3& local);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const glm::vec3& w);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Puts the body (and its object) at a pose at once, at rest.
    void Teleport(const glm::vec3& position, const glm::quat& rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Apply();  // pushes the settings above to the simulation
    btRigidBody* Body() const;

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    std::uint8_t constraints_ = 0;
    glm::vec3 centerOfMass_{0.0f};

    BodyRecord* record_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace vt
