#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {

constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
// Objects that never move with a body (static colliders and free-standing triggers). Two of them
// never make a pair: the broadphase drops the pair before any narrow-phase work is spent on it.
constexpr int kStaticGroup = 2;
constexpr int kMovingGroup = 1;
// A pair is new only once its shapes really touch; Bullet keeps contact points a little apart
// as well, which then keep a pair alive without making one.
constexpr float kTouch = 0.001f;

btTransform PoseOf(const GameObject& o) { return btTransform(Bt(o.Rotation()), Bt(o.Position())); }

// A collider's own pose: its object's, moved by its centre offset.
btTransform ColliderPose(const Collider& c) {
    const GameObject& o = c.Owner();
    const glm::vec3 offset = o.Rotation() * (c.center * o.LossyScale());
    return btTransform(Bt(o.Rotation()), Bt(o.Position() + offset));
}

struct StaticPairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & kStaticGroup) && (b->m_collisionFilterGroup & kStaticGroup)) return false;
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask);
    }
};

// Ray hits on solid shapes only, remembering which child of a compound was hit.
struct SolidRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

// The part of a body's state that is not a finite number (null when every part is): a pose as
// the simulation sees it (a kinematic body's is the one the game gave it), its motion, and the
// pushes waiting for the next step.
const char* NonFinitePart(const btRigidBody& body, const btTransform& pose) {
    // The rotation first: a broken one breaks the position too (the centre of mass is turned by it).
    const btMatrix3x3& basis = pose.getBasis();
    if (!IsFinite(basis[0]) || !IsFinite(basis[1]) || !IsFinite(basis[2])) return "rotation";
    if (!IsFinite(pose.getOrigin())) return "position";
    if (!IsFinite(body.getLinearVelocity())) return "velocity";
    if (!IsFinite(body.getAngularVelocity())) return "angular velocity";
    if (!IsFinite(body.getTotalForce())) return "force";
    if (!IsFinite(body.getTotalTorque())) return "torque";
    return nullptr;
}

bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-10f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

ColliderRecord* Resolve(const btCollisionObject* obj, int index) {
    if (obj->getUserIndex() == kColliderTag) return static_cast<ColliderRecord*>(obj->getUserPointer());
    if (obj->getUserIndex() == kBodyTag) {
        auto* b = static_cast<BodyRecord*>(obj->getUserPointer());
        if (index >= 0 && static_cast<std::size_t>(index) < b->solids.size()) return b->solids[static_cast<std::size_t>(index)];
        if (b->solids.size() == 1) return b->solids[0];
    }
    return nullptr;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<StaticPairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Static shapes move only when the game moves them; their boxes are refreshed then, not
    // every step for every one of thousands.
    world_->setForceUpdateAllAabbs(false);
    hookId_ = engine_.AddHook(FramePhase::PhysicsStep, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveHook(hookId_);
    for (auto& r : colliders_) {
        if (r->collider) {
            r->collider->record_ = nullptr;
            r->collider->world_ = nullptr;
        }
        if (r->object) world_->removeCollisionObject(r->object.get());
    }
    for (auto& b : bodies_) {
        if (b->rb) {
            b->rb->record_ = nullptr;
            b->rb->world_ = nullptr;
        }
        if (b->inWorld) world_->removeRigidBody(b->body.get());
    }
    if (engine_.FindService<PhysicsWorld>() == this) engine_.Provide<PhysicsWorld>(nullptr);
}

glm::vec3 PhysicsWorld::Gravity() const { return Glm(world_->getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    world_->setGravity(Bt(g));
    for (auto& b : bodies_)
        if (b->body) ApplySettings(*b);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->id = nextColliderId_++;
    c.record_ = r.get();
    c.world_ = this;
    c.id_ = r->id;
    colliders_.push_back(std::move(r));
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderRecord* r = c.record_;
    c.record_ = nullptr;
    c.world_ = nullptr;
    if (!r) return;
    EndPairsOf(*r);
    Unwatch(*r);
    r->collider = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    auto b = std::make_unique<BodyRecord>();
    b->rb = &rb;
    rb.record_ = b.get();
    rb.world_ = this;
    bodies_.push_back(std::move(b));
    structureDirty_ = bodiesChanged_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    rb.record_ = nullptr;
    rb.world_ = nullptr;
    if (!b) return;
    b->rb = nullptr;
    structureDirty_ = bodiesChanged_ = true;
}

btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& body) {
    Refresh();
    return body.record_ ? body.record_->body.get() : nullptr;
}

btRigidBody* PhysicsWorld::BulletBodyNow(const Rigidbody& body) const {
    return body.record_ ? body.record_->body.get() : nullptr;
}

// ---------------------------------------------------------------- structure

void PhysicsWorld::Refresh() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    RemoveDeadColliders();
    RemoveDeadBodies();

    const bool recheckAll = bodiesChanged_;
    bodiesChanged_ = false;
    for (auto& r : colliders_) {
        if (r->placed && !recheckAll) continue;
        Rigidbody* rb = r->collider->AttachedRigidbody();
        BodyRecord* want = rb ? rb->record_ : nullptr;
        if (r->placed && r->body == want) continue;
        if (r->placed) Unplace(*r);
        r->body = want;
        Place(*r);
    }
    for (auto& b : bodies_)
        if (b->dirty) RebuildBody(*b);
}

void PhysicsWorld::RemoveDeadColliders() {
    for (auto& r : colliders_)
        if (!r->collider && r->placed) Unplace(*r);
    std::erase_if(colliders_, [](const auto& r) { return !r->collider; });
}

void PhysicsWorld::RemoveDeadBodies() {
    for (auto& b : bodies_) {
        if (b->rb) continue;
        if (b->inWorld) RemoveBodyFromWorld(*b);
        // Its colliders stay; they find their new place (static, or another body) below.
        for (auto& r : colliders_)
            if (r->body == b.get()) {
                if (r->placed) Unplace(*r);
                r->body = nullptr;
            }
    }
    std::erase_if(bodies_, [](const auto& b) { return !b->rb; });
}

void PhysicsWorld::Place(ColliderRecord& r) {
    r.placed = true;
    // Made here, at the first step after the collider was enabled, so that the fields set right
    // after adding it are the ones used.
    if (!r.shape) r.shape = r.collider->MakeShape(r.collider->Owner().LossyScale());
    if (r.body && !r.collider->isTrigger) {
        r.body->solids.push_back(&r);
        r.body->dirty = true;
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    obj->setUserPointer(&r);
    obj->setUserIndex(kColliderTag);
    int flags = obj->getCollisionFlags();
    if (r.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // A free-standing shape sleeps: Bullet then leaves its bounding box alone every step (we
    // refresh it ourselves when the game moves it), and it still meets every awake body. One that
    // rides on a body stays awake, or it would never meet other sleeping shapes.
    obj->setActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setWorldTransform(ColliderPose(*r.collider));
    Watch(r);
    world_->addCollisionObject(obj.get(), r.body ? kMovingGroup : kStaticGroup, -1);
    r.object = std::move(obj);
}

void PhysicsWorld::Watch(ColliderRecord& r) {
    if (r.watched) return;
    GameObject& o = r.collider->Owner();
    engine_.WatchTransform(o);
    watched_[&o].push_back(&r);
    r.watched = true;
}

void PhysicsWorld::Unwatch(ColliderRecord& r) {
    // Only while the collider (and so its object) is still alive.
    if (!r.watched || !r.collider) return;
    GameObject& o = r.collider->Owner();
    engine_.UnwatchTransform(o);
    if (auto it = watched_.find(&o); it != watched_.end()) {
        std::erase(it->second, &r);
        if (it->second.empty()) watched_.erase(it);
    }
    r.watched = false;
}

void PhysicsWorld::Unplace(ColliderRecord& r) {
    Unwatch(r);
    if (r.object) {
        world_->removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.body) {
        auto& solids = r.body->solids;
        if (auto it = std::find(solids.begin(), solids.end(), &r); it != solids.end()) {
            solids.erase(it);
            r.body->dirty = true;
        }
    }
    r.placed = false;
    r.childIndex = -1;
}

void PhysicsWorld::MarkBodyDirty(BodyRecord& b) {
    b.dirty = true;
    structureDirty_ = true;
}

void PhysicsWorld::RebuildBody(BodyRecord& b) {
    b.dirty = false;
    btVector3 velocity(0, 0, 0), spin(0, 0, 0);
    if (b.body) {
        velocity = b.body->getLinearVelocity();
        spin = b.body->getAngularVelocity();
    }
    if (b.inWorld) RemoveBodyFromWorld(b);
    b.body.reset();

    Rigidbody& rb = *b.rb;
    GameObject& o = rb.Owner();
    const btTransform com(btQuaternion::getIdentity(), Bt(rb.CenterOfMass()));
    const btTransform bodyPose = PoseOf(o) * com;
    b.version = o.TransformVersion();

    btCollisionShape* shape;
    b.empty.reset();
    if (b.solids.empty()) {
        // A body with no solid collider still falls and can be pushed by forces; it just touches
        // nothing.
        b.compound.reset();
        b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
        b.inertia = btVector3(1, 1, 1) * rb.Mass();
    } else if (const btTransform only = bodyPose.inverse() * ColliderPose(*b.solids[0]->collider);
               b.solids.size() == 1 && IsIdentity(only)) {
        // One collider right at the body: its shape serves as it is, without the compound's
        // extra pass in every contact test.
        b.compound.reset();
        shape = b.solids[0]->shape.get();
        b.solids[0]->childIndex = 0;
        shape->calculateLocalInertia(rb.Mass(), b.inertia);
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        const btTransform toBody = bodyPose.inverse();
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord& r = *b.solids[i];
            b.compound->addChildShape(toBody * ColliderPose(*r.collider), r.shape.get());
            r.childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
        shape->calculateLocalInertia(rb.Mass(), b.inertia);
    }
    b.motion = std::make_unique<BodyMotion>();
    b.motion->pose = bodyPose;
    btRigidBody::btRigidBodyConstructionInfo info(rb.Mass(), b.motion.get(), shape, b.inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setWorldTransform(bodyPose);
    b.body->setInterpolationWorldTransform(bodyPose);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyTag);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    ApplySettings(b);
    if (!rb.IsKinematic()) {
        b.body->setLinearVelocity(velocity);
        b.body->setAngularVelocity(spin);
    }
    // Triggers riding on this body must not report the body itself.
    for (auto& r : colliders_)
        if (r->body == &b && r->object) r->object->setIgnoreCollisionCheck(b.body.get(), true);
}

void PhysicsWorld::AddBodyToWorld(BodyRecord& b) {
    world_->addRigidBody(b.body.get(), kMovingGroup, -1);
    b.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRecord& b) {
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::ApplySettings(BodyRecord& b) {
    if (!b.rb || !b.body) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Bullet keeps its lists by kind of body, so a change of kind goes out and back in.
    if (b.inWorld) RemoveBodyFromWorld(b);
    int flags = body.getCollisionFlags();
    if (rb.IsKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        btVector3 inertia = btVector3(1, 1, 1) * rb.Mass();
        if (!b.solids.empty()) body.getCollisionShape()->calculateLocalInertia(rb.Mass(), inertia);
        b.inertia = inertia;
        body.setMassProps(rb.Mass(), inertia);
    }
    body.updateInertiaTensor();
    // Per-step drag: the velocity keeps 1 / (1 + drag * dt) of itself each step.
    const double dt = Time::kFixedDeltaTime;
    auto damping = [dt](float drag) {
        return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + dt * drag), 1.0 / dt));
    };
    body.setDamping(damping(rb.Drag()), damping(rb.AngularDrag()));
    const std::uint8_t c = rb.Constraints();
    body.setLinearFactor(btVector3(c & Rigidbody::FreezePositionX ? 0 : 1, c & Rigidbody::FreezePositionY ? 0 : 1,
                                   c & Rigidbody::FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & Rigidbody::FreezeRotationX ? 0 : 1, c & Rigidbody::FreezeRotationY ? 0 : 1,
                                    c & Rigidbody::FreezeRotationZ ? 0 : 1));
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    AddBodyToWorld(b);
    body.setGravity(rb.UseGravity() ? world_->getGravity() : btVector3(0, 0, 0));
    body.activate(true);
}

void PhysicsWorld::PlaceBodyAtRest(BodyRecord& b) {
    if (!b.body || !b.rb) return;
    const btTransform pose = PoseOf(b.rb->Owner()) * btTransform(btQuaternion::getIdentity(), Bt(b.rb->CenterOfMass()));
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.motion->pose = pose;
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
    b.version = b.rb->Owner().TransformVersion();
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Step() {
    Refresh();
    SyncToBullet();
    KeepBodiesFinite();  // what the game gave the bodies since the last step
    world_->stepSimulation(static_cast<btScalar>(Time::kFixedDeltaTime), 0);
    KeepBodiesFinite();  // what the step made of them
    SyncFromBullet();
    ++steps_;
    GatherEvents();
}

void PhysicsWorld::SyncToBullet() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.rb || !b.body) continue;
        GameObject& o = b.rb->Owner();
        if (o.TransformVersion() == b.version) continue;
        // Moved by the game (or a kinematic body's rule) since the last step.
        const btTransform pose = PoseOf(o) * btTransform(btQuaternion::getIdentity(), Bt(b.rb->CenterOfMass()));
        b.motion->pose = pose;
        if (!b.rb->IsKinematic()) {
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            world_->updateSingleAabb(b.body.get());
        }
        b.version = o.TransformVersion();
    }
    // Free-standing and riding shapes: only those whose objects moved (reading the pose here is
    // what lets the next move be listed).
    engine_.TakeMovedTransforms(moved_);
    for (GameObject* o : moved_) {
        auto it = watched_.find(o);
        if (it == watched_.end()) continue;
        for (ColliderRecord* r : it->second) {
            if (!r->object || !r->collider) continue;
            r->object->setWorldTransform(ColliderPose(*r->collider));
            world_->updateSingleAabb(r->object.get());
        }
    }
}

// One NaN in a body (a force or a speed of NaN, a wheel of radius 0 forced into a vehicle) spreads
// through the solver to everything it touches, and a NaN pose draws nothing at all. Such a body
// goes back to where it last was whole, at rest, before it can do either; the log says so once.
void PhysicsWorld::KeepBodiesFinite() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.rb || !b.body) continue;
        const btTransform& pose = b.rb->IsKinematic() ? b.motion->pose : b.body->getWorldTransform();
        if (const char* part = NonFinitePart(*b.body, pose))
            PutBackFinite(b, part);
        else
            b.lastFinite = pose;
    }
}

void PhysicsWorld::PutBackFinite(BodyRecord& b, const char* part) {
    Rigidbody& rb = *b.rb;
    GameObject& o = rb.Owner();
    if (!b.toldNonFinite) {
        b.toldNonFinite = true;
        engine_.GetLog().Write("\"" + o.Name() + "\": its body's " + part +
                               " is not a finite number; it is put back where it last was, at rest");
    }
    const btTransform& pose = b.lastFinite;
    const btVector3 zero(0, 0, 0);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.motion->pose = pose;
    b.body->setLinearVelocity(zero);
    b.body->setAngularVelocity(zero);
    b.body->setInterpolationLinearVelocity(zero);
    b.body->setInterpolationAngularVelocity(zero);
    b.body->clearForces();
    if (b.inWorld) {
        // Its contacts were worked out from the broken pose; they would bring the NaN straight back.
        if (btBroadphaseProxy* proxy = b.body->getBroadphaseHandle())
            world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        world_->updateSingleAabb(b.body.get());
    }
    const btTransform objectPose = pose * btTransform(btQuaternion::getIdentity(), -Bt(rb.CenterOfMass()));
    o.SetPositionAndRotation(Glm(objectPose.getOrigin()), Glm(objectPose.getRotation()));
    (void)o.LocalToWorld();
    b.version = o.TransformVersion();
}

void PhysicsWorld::SyncFromBullet() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.rb || !b.body || b.rb->IsKinematic()) continue;
        const btTransform pose =
            b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -Bt(b.rb->CenterOfMass()));
        GameObject& o = b.rb->Owner();
        o.SetPositionAndRotation(Glm(pose.getOrigin()), Glm(pose.getRotation()));
        (void)o.LocalToWorld();  // settle it, so the next move by the game shows in its version
        b.version = o.TransformVersion();
    }
}

void PhysicsWorld::GatherEvents() {
    for (auto& [key, pair] : pairs_) pair.seen = pair.fresh = false;
    std::map<PairKey, std::vector<ContactPoint>> contacts;  // solid pairs: what each touches, as seen by a

    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            ColliderRecord* r0 = Resolve(m->getBody0(), cp.m_index0);
            ColliderRecord* r1 = Resolve(m->getBody1(), cp.m_index1);
            if (!r0 || !r1 || !r0->collider || !r1->collider || r0 == r1) continue;
            if (r0->body && r0->body == r1->body) continue;
            const bool trigger = r0->collider->isTrigger || r1->collider->isTrigger;
            if (trigger && !r0->body && !r1->body) continue;
            const bool swap = r1->id < r0->id;
            ColliderRecord* a = swap ? r1 : r0;
            ColliderRecord* b = swap ? r0 : r1;
            const PairKey key{a->id, b->id};
            auto it = pairs_.find(key);
            if (it == pairs_.end()) {
                if (cp.getDistance() > kTouch) continue;
                it = pairs_.emplace(key, Pair{a, b, trigger, true, true}).first;
            }
            it->second.seen = true;
            if (!trigger) {
                // Bullet's normal points from body 1 to body 0; a is told about b.
                const btVector3 normal = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
                const btVector3 onFar = swap ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
                contacts[key].push_back(ContactPoint{Glm(onFar), Glm(normal), cp.getDistance()});
            }
        }
    }

    std::vector<Event> events;
    auto collisionFor = [&](ColliderRecord& self, ColliderRecord& far, const PairKey& key, bool selfIsA) {
        Collision c;
        c.collider = far.collider;
        c.rigidbody = far.body ? far.body->rb : nullptr;
        const glm::vec3 vSelf = self.body && self.body->rb ? self.body->rb->Velocity() : glm::vec3(0.0f);
        const glm::vec3 vFar = far.body && far.body->rb ? far.body->rb->Velocity() : glm::vec3(0.0f);
        c.relativeVelocity = vSelf - vFar;
        if (auto it = contacts.find(key); it != contacts.end()) {
            c.contacts = it->second;
            if (!selfIsA)
                for (auto& p : c.contacts) p.normal = -p.normal;
        }
        return c;
    };
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        const bool isNew = p.fresh;
        auto add = [&](EventKind kind) {
            Event e{kind, p.trigger, Handle<Collider>(p.a->collider), Handle<Collider>(p.b->collider), {}, {}};
            if (!p.trigger) {
                e.toA = collisionFor(*p.a, *p.b, it->first, true);
                e.toB = collisionFor(*p.b, *p.a, it->first, false);
            }
            events.push_back(std::move(e));
        };
        if (!p.seen) {
            add(EventKind::Exit);
            it = pairs_.erase(it);
            continue;
        }
        if (isNew) add(EventKind::Enter);
        if (p.trigger || !isNew) add(EventKind::Stay);
        ++it;
    }

    dispatching_ = true;
    for (const Event& e : events) Deliver(e);
    dispatching_ = false;
}

void PhysicsWorld::Deliver(const Event& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    // Enter and stay need both sides in play; a leave is told to whichever side still is.
    if (e.kind != EventKind::Exit && (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled())) return;
    Tell(*a, *b, e.kind, e.trigger, e.toA);
    if (Collider* b2 = e.b.Get(); b2 && (e.kind == EventKind::Exit || (a->IsActiveAndEnabled() && b2->IsActiveAndEnabled())))
        Tell(*b2, *a, e.kind, e.trigger, e.toB);
}

void PhysicsWorld::Tell(Collider& self, Collider& other, EventKind kind, bool trigger, const Collision& collision) {
    std::vector<Handle<Component>> listeners;
    auto gather = [&](GameObject& o) {
        for (std::size_t i = 0; i < o.ComponentCount(); ++i) listeners.emplace_back(o.ComponentAt(i));
    };
    gather(self.Owner());
    if (Rigidbody* rb = self.AttachedRigidbody(); rb && &rb->Owner() != &self.Owner()) gather(rb->Owner());
    Handle<Collider> otherHandle(other);
    for (auto& h : listeners) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled() || !otherHandle) continue;
        try {
            if (trigger) {
                switch (kind) {
                    case EventKind::Enter: c->OnTriggerEnter(other); break;
                    case EventKind::Stay: c->OnTriggerStay(other); break;
                    case EventKind::Exit: c->OnTriggerExit(other); break;
                }
            } else {
                switch (kind) {
                    case EventKind::Enter: c->OnCollisionEnter(collision); break;
                    case EventKind::Stay: c->OnCollisionStay(collision); break;
                    case EventKind::Exit: c->OnCollisionExit(collision); break;
                }
            }
        } catch (const std::exception& ex) {
            engine_.GetLog().Write("a physics callback on \"" + c->Owner().Name() + "\" failed: " + ex.what());
        }
    }
}

void PhysicsWorld::EndPairsOf(ColliderRecord& r) {
    // The pair ends now; both sides hear of it at once, while the leaving collider still exists.
    std::vector<Pair> ended;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a == &r || it->second.b == &r) {
            ended.push_back(it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pair& p : ended) {
        ColliderRecord* far = p.a == &r ? p.b : p.a;
        if (!far->collider || !r.collider) continue;
        Collision toFar, toSelf;
        toFar.collider = r.collider;
        toFar.rigidbody = r.body ? r.body->rb : nullptr;
        toSelf.collider = far->collider;
        toSelf.rigidbody = far->body ? far->body->rb : nullptr;
        Handle<Collider> leaving(r.collider);
        Tell(*far->collider, *r.collider, EventKind::Exit, p.trigger, toFar);
        if (Collider* self = leaving.Get(); self && far->collider) Tell(*self, *far->collider, EventKind::Exit, p.trigger, toSelf);
    }
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit) {
    Refresh();
    const glm::vec3 dir = glm::normalize(direction);
    const btVector3 from = Bt(origin), to = Bt(origin + dir * maxDistance);
    SolidRayCallback cb(from, to);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderRecord* r = Resolve(cb.m_collisionObject, cb.childIndex);
    hit.collider = r ? r->collider : nullptr;
    hit.point = Glm(cb.m_hitPointWorld);
    hit.normal = Glm(cb.m_hitNormalWorld);
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

}  // namespace vt
