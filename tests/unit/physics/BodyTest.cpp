#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"

namespace vt::test {
namespace {

using Journal = std::vector<std::string>;

TEST(Bodies, FallUnderGravityAndLandOnTheGroundWithOneCollisionEnter) {
    PhysicsFixture f;
    Journal j;
    GameObject& ground = f.Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    ground.AddComponent<Listener>(j);
    GameObject& crate = f.Box("Crate", {0, 20, 0}, {1, 1, 1});
    crate.AddComponent<Listener>(j);
    crate.AddComponent<Rigidbody>().SetMass(10);

    f.Steps(50);  // one second: s = g t^2 / 2
    EXPECT_NEAR(crate.Position().y, 20.0f - 4.905f, 0.15f);
    EXPECT_TRUE(j.empty());

    f.Steps(200);
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.06f) << "resting on the ground";
    EXPECT_EQ(Count(j, "Crate:CollisionEnter:Ground"), 1);
    EXPECT_EQ(Count(j, "Ground:CollisionEnter:Crate"), 1);
    EXPECT_EQ(Count(j, "Crate:CollisionExit:Ground"), 0) << "resting contact is one contact";
}

TEST(Bodies, KinematicBodiesIgnoreForcesDynamicOnesDoNot) {
    PhysicsFixture f;
    f.physics->SetGravity({0, 0, 0});
    GameObject& a = f.Box("Kinematic", {0, 0, 0}, {1, 1, 1});
    auto& ka = a.AddComponent<Rigidbody>();
    ka.SetIsKinematic(true);
    GameObject& b = f.Box("Dynamic", {10, 0, 0}, {1, 1, 1});
    auto& db = b.AddComponent<Rigidbody>();
    f.Steps(1);
    for (int i = 0; i < 25; ++i) {
        ka.AddForce({1000, 0, 0});
        // 10 N on 1 kg for 25 steps of 0.02 s; the velocity is updated before the position
        // each step, so the body covers 10 * 0.02^2 * (1 + 2 + ... + 25) = 1.3 m.
        db.AddForce({10, 0, 0});
        f.Steps(1);
    }
    EXPECT_EQ(a.Position(), glm::vec3(0, 0, 0));
    EXPECT_NEAR(b.Position().x, 11.3f, 1e-3f);

    // Switching to kinematic stops it where it is; back to dynamic it falls again.
    db.SetIsKinematic(true);
    const glm::vec3 held = b.Position();
    f.Steps(10);
    EXPECT_EQ(b.Position(), held);
    f.physics->SetGravity({0, -9.81f, 0});
    db.SetIsKinematic(false);
    f.Steps(10);
    EXPECT_LT(b.Position().y, held.y - 0.1f);

    // Moving a kinematic body's object moves the body.
    a.SetPosition({0, 5, 0});
    f.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(f.physics->Raycast({0, 20, 0}, {0, -1, 0}, 50, hit));
    EXPECT_EQ(hit.collider, a.GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 5.5f, 0.05f);
}

TEST(Bodies, ChildCollidersMoveWithTheirBodyAndTheBodyCanComeLater) {
    PhysicsFixture f;
    f.Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    GameObject& bus = f.engine.CreateObject("Bus");
    bus.SetPosition({0, 3, 0});
    for (float z : {-2.0f, 2.0f}) {
        GameObject& part = f.engine.CreateObject(z < 0 ? "Rear" : "Front", &bus);
        part.SetLocalPosition({0, 0, z});
        part.AddComponent<BoxCollider>().size = {2, 1, 2};
    }
    f.Steps(2);  // the parts stand alone as static colliders first
    EXPECT_NEAR(bus.Position().y, 3.0f, 1e-5f);
    bus.AddComponent<Rigidbody>().SetMass(100);
    f.Steps(150);
    EXPECT_NEAR(bus.Position().y, 0.5f, 0.06f);
    EXPECT_NEAR(bus.Child(1)->Position().z, 2.0f, 0.05f);
    EXPECT_NEAR(bus.EulerAngles().x, 0.0f, 1.0f) << "a level landing";

    // A trigger riding on the bus hits things; the ray passes through it.
    GameObject& side = f.engine.CreateObject("PlayerLeft", &bus);
    side.SetLocalPosition({0, 3, 0});
    side.AddComponent<SphereCollider>().isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(f.physics->Raycast({0, 10, -2}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(&hit.collider->Owner(), bus.Child(0));
}

TEST(Bodies, TeleportPutsABodyAtRestAndVelocityCanBeSet) {
    PhysicsFixture f;
    f.physics->SetGravity({0, 0, 0});
    GameObject& o = f.Box("Car", {0, 0, 0}, {1, 1, 1});
    auto& rb = o.AddComponent<Rigidbody>();
    f.Steps(1);
    rb.SetVelocity({5, 0, 0});
    f.Steps(50);
    EXPECT_NEAR(o.Position().x, 5.0f, 0.01f);
    rb.Teleport({100, 0, 0}, glm::quat(1, 0, 0, 0));
    f.Steps(10);
    EXPECT_NEAR(o.Position().x, 100.0f, 1e-4f);
    EXPECT_EQ(rb.Velocity(), glm::vec3(0.0f));

    // A plain move of the object carries the body along too.
    o.SetPosition({-50, 0, 0});
    f.Steps(1);
    EXPECT_NEAR(o.Position().x, -50.0f, 1e-4f);
}

// A pile of boxes and spheres falling onto a ramp, run twice from scratch.
std::vector<float> RunPile() {
    PhysicsFixture f;
    GameObject& ramp = f.Box("Ramp", {0, 0, 0}, {20, 1, 20});
    ramp.SetEulerAngles({10, 0, 5});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 12; ++i) {
        const glm::vec3 p{static_cast<float>(i % 4) * 0.7f, 3.0f + static_cast<float>(i), static_cast<float>(i / 4) * 0.6f};
        GameObject& o = f.engine.CreateObject("Body" + std::to_string(i));
        o.SetPosition(p);
        if (i % 2)
            o.AddComponent<SphereCollider>().radius = 0.4f;
        else
            o.AddComponent<BoxCollider>().size = {0.8f, 0.5f, 0.9f};
        o.AddComponent<Rigidbody>().SetMass(1.0f + static_cast<float>(i));
        bodies.push_back(&o);
    }
    f.Steps(300);
    std::vector<float> out;
    for (GameObject* o : bodies) {
        const glm::vec3 p = o->Position();
        const glm::quat q = o->Rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(Bodies, TwoRunsAreBitIdentical) {
    const auto first = RunPile();
    const auto second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST(Bodies, AStaticMeshHoldsABodyUp) {
    PhysicsFixture f;
    GameObject& road = f.engine.CreateObject("Road");
    auto& mesh = road.AddComponent<MeshCollider>();
    mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    mesh.indices = {0, 2, 1, 0, 3, 2};
    GameObject& ball = f.engine.CreateObject("Ball");
    ball.SetPosition({0, 2, 0});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.AddComponent<Rigidbody>();
    f.Steps(150);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.06f);

    // A mesh with an index past its vertices is refused with a log line, not read out of bounds.
    GameObject& bad = f.engine.CreateObject("Broken");
    auto& badMesh = bad.AddComponent<MeshCollider>();
    badMesh.vertices = {{0, 0, 0}};
    badMesh.indices = {0, 1, 2};
    f.Steps(1);
    EXPECT_TRUE(f.log.Contains("no usable triangles"));
}

}  // namespace
}  // namespace vt::test
