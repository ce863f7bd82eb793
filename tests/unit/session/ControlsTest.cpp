// The bus buttons of the driving HUD on small hand-built scenes, where the physics can be read
// exactly: the push away from the robber car, and the reset of an overturned bus.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "SessionFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace vt::controls_test {
namespace {

constexpr double kPhysicsStep = 0.02;  // one frame of this length runs exactly one physics step
constexpr float kBusMass = 9000.0f;
constexpr float kPush = 500000.0f;

struct Session : testing::SessionFixture {
    Session() { ChooseLevel(1, 3); }

    void Steps(int n) { Frames(n, kPhysicsStep); }
};

struct PushCase {
    const char* name;
    std::optional<glm::vec3> robberOffset;  // from the bus; empty: no robber car at all
    bool robberShown;
    bool busHasBody;
    glm::vec3 expectedDirection;  // of the bus's velocity after one step; zero: no push
};

const PushCase kPushCases[] = {
    {"robber behind pushes forward", glm::vec3(0, 0, -20), true, true, {0, 0, 1}},
    {"robber at a slant pushes along the slant", glm::vec3(-3, 0, 4), true, true, {0.6f, 0, -0.8f}},
    {"robber above pushes down", glm::vec3(0, 10, 0), true, true, {0, -1, 0}},
    {"robber on the very spot gives no direction", glm::vec3(0), true, true, {0, 0, 0}},
    {"a hidden robber car is not found", glm::vec3(0, 0, -20), false, true, {0, 0, 0}},
    {"no robber car", std::nullopt, true, true, {0, 0, 0}},
    {"a bus with no body", glm::vec3(0, 0, -20), true, false, {0, 0, 0}},
};

TEST(ControlsPush, PushesTheBusStraightAwayFromTheRobberCarForOneStep) {
    const glm::vec3 busAt{10, 5, 30};
    for (const PushCase& c : kPushCases) {
        SCOPED_TRACE(c.name);
        Session s;
        Rigidbody* body = nullptr;
        s.engine.Build([&] {
            GameObject& bus = s.engine.CreateObject("Bus");
            bus.SetTag("Player");
            bus.SetPosition(busAt);
            if (c.busHasBody) {
                bus.AddComponent<BoxCollider>().size = {2.5f, 2.8f, 12.0f};
                body = &bus.AddComponent<Rigidbody>();
                body->SetMass(kBusMass);
                body->SetUseGravity(false);
            }
            if (c.robberOffset) {
                GameObject& robber = s.engine.CreateObject("Robber");
                robber.SetTag("RobberCar");
                robber.SetPosition(busAt + *c.robberOffset);
                robber.SetActive(c.robberShown);
            }
        });
        s.AddSession();
        s.Steps(1);
        s.gm->AddForceToBus();
        s.Steps(1);
        if (!body) continue;  // nothing to push, and nothing broke
        const glm::vec3 v = body->Velocity();
        ASSERT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
        // A force, not an impulse: it acts over one physics step, force × step / mass.
        const glm::vec3 expected = c.expectedDirection * (kPush * static_cast<float>(kPhysicsStep) / kBusMass);
        EXPECT_NEAR(v.x, expected.x, 0.01f);
        EXPECT_NEAR(v.y, expected.y, 0.01f);
        EXPECT_NEAR(v.z, expected.z, 0.01f);
        // Continuous force means the next step adds nothing more.
        s.Steps(1);
        EXPECT_NEAR(glm::length(body->Velocity()), glm::length(expected), 0.01f);
    }
}

// A coach on a flat road, as the levels have them, and the session driving it.
struct RoadSession : Session {
    GameObject* bus = nullptr;
    VehicleController* vehicle = nullptr;

    RoadSession() {
        engine.Build([&] {
            auto& road = engine.CreateObject("Road").AddComponent<MeshCollider>();
            road.vertices = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
            road.indices = {0, 2, 1, 0, 3, 2};
            bus = &engine.CreateObject("BUS");
            bus->SetTag("Player");
            bus->SetPosition({5, 4, 5});
            bus->SetEulerAngles({0, 40, 180});
            auto& chassis = bus->AddComponent<BoxCollider>();
            chassis.size = {2.5f, 2.8f, 12.0f};
            chassis.center = {0, 2.0f, 0};
            auto& rb = bus->AddComponent<Rigidbody>();
            rb.SetMass(kBusMass);
            rb.SetCenterOfMass({0, 0.9f, 0});
            vehicle = &bus->AddComponent<VehicleController>();
        });
        AddSession();
    }
};

TEST(ControlsReset, PutsTheOverturnedPlayerBusBackOnItsWheels) {
    RoadSession s;
    s.Steps(100);
    ASSERT_TRUE(s.vehicle->IsOverturned());
    ASSERT_EQ(s.gm->playerNew.Get(), s.bus) << "start-up takes the bus tagged Player";
    s.gm->ResetBus();
    s.Steps(100);
    EXPECT_FALSE(s.vehicle->IsOverturned());
    EXPECT_EQ(s.vehicle->WheelsOnGround(), 4);
}

}  // namespace
}  // namespace vt::controls_test
