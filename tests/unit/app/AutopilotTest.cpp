// The autopilot on a level of its own making: a straight road, one stop and the end stand after
// it. It makes the stops as a player does, and the watch says how the level ended.

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "app/LevelOutcome.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "platform/traffic/TrafficLightGroup.h"
#include "tests/unit/route/RouteFixture.h"

namespace vt {
namespace {

using testing::kStep;

// Classic level 2 (a stop, then the end stand; 8000 for the level and the 5000 every win pays)
// on a straight road north: the stop at z = 120, the end stand at z = 260, the route's last
// waypoint beyond it.
struct StopRoad : testing::RouteFixture {
    Stop stop;
    Stand end;
    VehicleController* vehicle = nullptr;
    ComputerDriver* driver = nullptr;

    explicit StopRoad(int mode = 1, int level = 2, float stopX = 0.0f) : RouteFixture(mode, level) {
        engine.Build([&] {
            auto& road = engine.CreateObject("Road").AddComponent<MeshCollider>();
            road.vertices = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 800}, {-500, 0, 800}};
            road.indices = {0, 2, 1, 0, 3, 2};
            GameObject& route = engine.CreateObject("Route");
            route.SetTag("Route");
            for (float z : {40.0f, 150.0f, 250.0f, 262.0f}) engine.CreateObject("Waypoint", &route).SetPosition({0, 0, z});
        });
        end = AddEndStand("endstand", 260, false);
        stop = AddStop("stand 1", 120, level - 1, true, end.object);
        stop.object->SetPosition({stopX, 0, 120});
        // The coach of the game: 12 m long, on its wheels, under gravity.
        auto* body = bus->GetComponent<Rigidbody>();
        auto* box = bus->GetComponent<BoxCollider>();
        box->size = {2.5f, 2.8f, 12.0f};
        box->center = {0, 2.0f, 0};
        box->SetEnabled(false);
        box->SetEnabled(true);
        body->SetUseGravity(true);
        body->SetMass(5000);
        body->SetCenterOfMass({0, 0.9f, 0});
        body->Teleport({0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
        engine.Build([&] { vehicle = &bus->AddComponent<VehicleController>(); });
        Run(1.0);  // settled on its springs
    }

    bool Engage() {
        std::string error;
        driver = EngageAutopilot(engine, error);
        EXPECT_TRUE(driver) << error;
        return driver != nullptr;
    }

    float Speed() const { return vehicle->Speed(); }
    // How far the nose of the bus is into a stand's volume (negative: short of it), along the road.
    float NoseIn(const GameObject& stand) const { return bus->Position().z + 6.0f - (stand.Position().z - 3.0f); }
};

TEST(Autopilot, StopsInsideTheStopWaitsWhileHeldAndParksAtTheEndStand) {
    StopRoad road;
    ASSERT_TRUE(road.Engage());
    const double engaged = road.Now();
    OutcomeWatch watch(road.engine);
    auto step = [&] {
        road.engine.Frame(kStep);
        watch.Look();
    };

    // Up to speed on the way, then braked for the stop: the stop takes hold of the bus all but
    // stopped, its nose inside the volume.
    float fastest = 0.0f, lastSpeed = 0.0f;
    for (double t = 0; t < 60 && !road.Frozen(); t += kStep) {
        lastSpeed = road.Speed();
        fastest = std::max(fastest, lastSpeed);
        step();
    }
    ASSERT_TRUE(road.Frozen()) << "never held; the bus is at z=" << road.bus->Position().z;
    EXPECT_GT(fastest, 40.0f) << "it drives, not creeps, between the stops";
    EXPECT_LT(lastSpeed, 12.0f) << "it drove into the stop at speed";
    EXPECT_GE(road.NoseIn(*road.stop.object), 0.0f);
    EXPECT_EQ(road.driver->StopAhead(), road.stop.object);
    const double arrived = road.Now();

    // Held for the stop's 12 s: it keeps off the gas, and is still there when let go.
    while (road.Now() < arrived + 11.9) {
        step();
        ASSERT_FLOAT_EQ(road.vehicle->Inputs().gas, 0.0f) << "at " << road.Now() - arrived << " s";
    }
    EXPECT_TRUE(road.Frozen());
    EXPECT_TRUE(road.end.object->ActiveSelf()) << "the stop has shown the end stand";
    const float heldAt = road.bus->Position().z;

    // Let go, it drives on to the end stand and stops inside it as well.
    while (road.Now() < arrived + 12.5) step();
    EXPECT_FALSE(road.Frozen());
    EXPECT_EQ(road.driver->StopsMade(), 1);
    while (road.Now() < arrived + 60 && !road.Frozen()) {
        lastSpeed = road.Speed();
        step();
    }
    ASSERT_TRUE(road.Frozen()) << "never held at the end stand; the bus is at z=" << road.bus->Position().z;
    EXPECT_GT(road.bus->Position().z, heldAt + 100.0f);
    EXPECT_LT(lastSpeed, 12.0f);
    EXPECT_GE(road.NoseIn(*road.end.object), 0.0f);
    const double atEnd = road.Now();
    const float parkedAt = road.bus->Position().z;

    // Let go after 6 s, it stays parked: the drive ends at the end stand, and the level is won.
    while (road.Now() < atEnd + 20 && !watch.Settled()) step();
    EXPECT_FALSE(road.Frozen());
    EXPECT_TRUE(road.driver->Arrived());
    EXPECT_EQ(road.driver->StopsMade(), 2);
    EXPECT_LT(road.Speed(), 1.0f);
    EXPECT_NEAR(road.bus->Position().z, parkedAt, 0.5f);
    ASSERT_TRUE(watch.Settled());
    const LevelOutcome outcome = watch.Outcome(0);
    EXPECT_EQ(outcome.result, LevelOutcome::Result::Won);
    EXPECT_EQ(outcome.paid, 13000);
    // Won 11 s after the arrival at the end stand, on the game clock from the engagement.
    EXPECT_NEAR(outcome.seconds, atEnd + 11.0 - engaged, 0.1);
}

// A traffic light on the road before the stop, its stop line at z = 60 across the way north. Red
// for the first 20 s after the autopilot is engaged (then green), or green all along.
struct LightCase {
    const char* what;
    bool redFirst;
};

class AutopilotAtALight : public ::testing::TestWithParam<LightCase> {};

TEST_P(AutopilotAtALight, WaitsAtRedAndDrivesOnAtGreen) {
    StopRoad road;
    TrafficLightGroup* light = nullptr;
    road.engine.Build([&] {
        GameObject& o = road.engine.CreateObject("Lights");
        light = &o.AddComponent<TrafficLightGroup>();
        GameObject& line = road.engine.CreateObject("StopLine", &o);
        line.SetPosition({0, 0, 60});
        light->stopLines = {&line};
        light->green = GetParam().redFirst ? 10.0f : 1000.0f;
        light->yellow = 2.0f;
        light->red = 20.0f;
    });
    // Red begins at once: the cycle is 12 s past its start now.
    light->offset = GetParam().redFirst ? static_cast<float>(12.0 - road.Now()) : 0.0f;
    ASSERT_TRUE(road.Engage());
    const double engaged = road.Now();
    float slowestNearLine = 1e9f, furthestOnRed = -1e9f;
    while (road.Now() < engaged + 60 && !road.Frozen()) {
        road.engine.Frame(kStep);
        const float nose = road.bus->Position().z + 6.0f;
        if (light->Current() != TrafficLightGroup::Light::Green) furthestOnRed = std::max(furthestOnRed, nose);
        if (nose > 40.0f && nose < 62.0f) slowestNearLine = std::min(slowestNearLine, road.Speed());
    }
    ASSERT_TRUE(road.Frozen()) << "never reached the stop; the bus is at z=" << road.bus->Position().z;
    if (GetParam().redFirst) {
        EXPECT_LT(slowestNearLine, 1.0f) << "it did not stop at the light";
        EXPECT_LE(furthestOnRed, 61.0f) << "its nose went over the line on red";
        EXPECT_GT(furthestOnRed, 50.0f) << "it stopped far short of the line";
        EXPECT_GT(road.Now(), engaged + 20.0) << "at the stop before the light turned green";
    } else {
        EXPECT_GT(slowestNearLine, 20.0f) << "it slowed for a green light";
    }
}

INSTANTIATE_TEST_SUITE_P(Lights, AutopilotAtALight,
                         ::testing::Values(LightCase{"red first", true}, LightCase{"green", false}),
                         [](const auto& info) { return std::string(info.param.redFirst ? "RedFirst" : "Green"); });

}  // namespace
}  // namespace vt
