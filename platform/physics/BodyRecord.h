#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace vt {

class Rigidbody;
struct ColliderRecord;

// The body's pose as the rest of Bullet sees it. A kinematic body's is written by us, for Bullet
// to follow (it works out the velocity from the move, so a kinematic bus still shoves the cars it
// drives into); a dynamic body's is written by Bullet after every step. The raycast vehicle casts
// its wheels from here, so it must never go stale.
struct BodyMotion final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& in) override { pose = in; }
};

// The world's copy of a Rigidbody: one Bullet body whose compound shape holds the solid colliders
// that move with it.
struct BodyRecord {
    Rigidbody* rb = nullptr;  // null once the Rigidbody has left
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;  // the shape of a body with no solid collider
    std::unique_ptr<BodyMotion> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> solids;  // in compound order
    btVector3 inertia{1, 1, 1};
    bool inWorld = false;
    bool dirty = true;  // the shape needs building again
    std::uint32_t version = ~0u;
    // Where the body last was with every number of its state finite: where it goes back to if
    // they stop being so. Its start pose until a step has moved it.
    btTransform lastFinite = btTransform::getIdentity();
    bool toldNonFinite = false;  // the log has said so once for this body
};

}  // namespace vt
