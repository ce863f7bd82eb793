/*
 * Keeps a body's settings in its own fields and carries them, along with velocities and forces,
 * over to the Bullet body that the physics world holds for it. Enabling registers it with the
 * world and disabling unregisters it. Setters store first and push afterwards, so a setting made
 * while there is no Bullet body stays in the fields. Velocities and forces have no such store:
 * without a body, reads give zero and writes are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"

namespace vt {

void Rigidbody::OnEnable() {
    if (auto* world = GetEngine().FindService<PhysicsWorld>()) world->Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::Apply() {
    if (world_ && record_ && record_->body) world_->ApplySettings(*record_);
}

void Rigidbody::SetMass(float mass) {
    // Zero, negative and NaN all fail the comparison and become 0.001, so a dynamic body never
    // asks for mass 0, which Bullet takes to mean static.
    mass_ = mass > 0.0f ? mass : 1e-3f;
    Apply();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    Apply();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    Apply();
}

void Rigidbody::SetDrag(float linear, float angular) {
    drag_ = std::max(0.0f, linear);
    angularDrag_ = std::max(0.0f, angular);
    Apply();
}

void Rigidbody::SetConstraints(std::uint8_t constraints) {
    constraints_ = constraints;
    Apply();
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    centerOfMass_ = local;
    // Bullet's body frame sits at the centre of mass, so moving it shifts the shapes too; the body
    // is marked dirty instead of going through Apply.
    if (world_ && record_) world_->MarkBodyDirty(*record_);
}

btRigidBody* Rigidbody::Body() const { return record_ ? record_->body.get() : nullptr; }

glm::vec3 Rigidbody::Velocity() const {
    btRigidBody* b = Body();
    return b ? Glm(b->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (btRigidBody* b = Body(); b && !kinematic_) b->setLinearVelocity(Bt(v));
}

glm::vec3 Rigidbody::AngularVelocity() const {
    btRigidBody* b = Body();
    return b ? Glm(b->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (btRigidBody* b = Body(); b && !kinematic_) b->setAngularVelocity(Bt(w));
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || kinematic_) return;  // a kinematic body goes only where its object is put
    // Forces add up until the next step, while impulses and velocity changes act at once. With
    // mass 2, a Force of 10 adds 0.1 m/s over a 0.02 s step, an Impulse of 10 adds 5 m/s and a
    // VelocityChange of 10 adds 10 m/s.
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(Bt(force)); break;
        case ForceMode::Acceleration: b->applyCentralForce(Bt(force * mass_)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(Bt(force)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + Bt(force)); break;
    }
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    AddForce(Owner().Rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || kinematic_) return;
    switch (mode) {
        case ForceMode::Force: b->applyTorque(Bt(torque)); break;
        case ForceMode::Acceleration:
            // Inverting the inverse gives the world-space inertia, which turns the wanted angular
            // acceleration into a torque.
            b->applyTorque(b->getInvInertiaTensorWorld().inverse() * Bt(torque));
            break;
        case ForceMode::Impulse: b->applyTorqueImpulse(Bt(torque)); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + Bt(torque)); break;
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || kinematic_) return;
    // Bullet wants the lever arm from the centre of mass, in world axes.
    const btVector3 rel = Bt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(Bt(force), rel); break;
        case ForceMode::Acceleration: b->applyForce(Bt(force * mass_), rel); break;
        case ForceMode::Impulse: b->applyImpulse(Bt(force), rel); break;
        // Scaling by mass cancels Bullet's division by it; an off-centre point also adds spin.
        case ForceMode::VelocityChange: b->applyImpulse(Bt(force * mass_), rel); break;
    }
}

void Rigidbody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
    Owner().SetPositionAndRotation(position, rotation);
    // This call is handed no pose, so the object is moved first.
    if (world_ && record_) world_->PlaceBodyAtRest(*record_);
}

}  // namespace vt
