#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collision.h"
#include "platform/runtime/Handle.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
struct btOverlapFilterCallback;

namespace vt {

class Collider;
class Engine;
class GameObject;
class Rigidbody;
struct BodyRecord;

// The world's copy of a collider. It lives on after its collider leaves (until the next step
// takes its shape out of the simulation), so nothing in the world ever points at a dead component.
struct ColliderRecord {
    Collider* collider = nullptr;  // null once the collider has left
    std::uint64_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // its own, when static or a trigger
    BodyRecord* body = nullptr;                 // the body it moves with, if any
    int childIndex = -1;                        // its place in the body's compound shape
    bool placed = false;
    bool watched = false;  // its object's moves are listed for us (own objects only)
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Bullet, stepped once per engine physics step (0.02 s of game time), with the engine's objects
// mirrored into it: bodies and colliders are read from their objects before the step and dynamic
// bodies written back after it. Trigger and collision events are gathered after the step and
// handed out once it is over, in a fixed order, so a callback that hides or destroys objects
// cannot upset the step. Frame thread only.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& GetEngine() const { return engine_; }
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& g);

    // The nearest solid collider along the ray (triggers are passed through).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit);

    // One simulation step; the engine calls it at every physics step.
    void Step();
    std::uint64_t StepCount() const { return steps_; }

    // For facilities built on Bullet directly (the vehicle controller).
    btDiscreteDynamicsWorld& Bullet() { return *world_; }
    btRigidBody* BulletBody(const Rigidbody& body);
    // The same as it stands, without bringing the structure up to date: safe inside a step, where
    // a body may have been rebuilt (or let go) since a facility last asked for it.
    btRigidBody* BulletBodyNow(const Rigidbody& body) const;
    // Brings the simulation up to date with colliders and bodies added or removed since the last
    // step (done by every step on its own).
    void Refresh();

    std::size_t ColliderCount() const { return colliders_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend struct ColliderPlacement;

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);

    void RemoveDeadColliders();
    void RemoveDeadBodies();
    void Place(ColliderRecord& r);
    void Unplace(ColliderRecord& r);
    void RebuildBody(BodyRecord& b);
    void AddBodyToWorld(BodyRecord& b);
    void RemoveBodyFromWorld(BodyRecord& b);
    void ApplySettings(BodyRecord& b);
    void MarkBodyDirty(BodyRecord& b);
    void PlaceBodyAtRest(BodyRecord& b);
    void SyncToBullet();
    void SyncFromBullet();
    void KeepBodiesFinite();
    void PutBackFinite(BodyRecord& b, const char* part);
    void GatherEvents();
    void EndPairsOf(ColliderRecord& r);
    void Watch(ColliderRecord& r);
    void Unwatch(ColliderRecord& r);

    struct PairKey {
        std::uint64_t a, b;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct Pair {
        ColliderRecord* a;
        ColliderRecord* b;
        bool trigger;
        bool seen;
        bool fresh;
    };
    enum class EventKind : std::uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool trigger;
        Handle<Collider> a, b;
        Collision toA, toB;  // for collisions: what each side is told
    };
    void Deliver(const Event& e);
    void Tell(Collider& self, Collider& other, EventKind kind, bool trigger, const Collision& collision);

    Engine& engine_;
    int hookId_ = 0;
    std::uint64_t steps_ = 0;
    std::uint64_t nextColliderId_ = 1;

    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // in order of arrival
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    bool structureDirty_ = false;
    bool bodiesChanged_ = false;
    std::map<PairKey, Pair> pairs_;
    std::unordered_map<const GameObject*, std::vector<ColliderRecord*>> watched_;
    std::vector<GameObject*> moved_;
    bool dispatching_ = false;
};

}  // namespace vt
