/*
 * Checks how a NavAgent drives its object when the engine offers no mesh: it turns at a limited
 * rate, moves at its set speed and halts short of the destination. The tests set a destination,
 * run host frames of a sixtieth of a second and read the object's position and rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/paths/NavAgent.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {
namespace {

struct AgentFixture : EngineFixture {
    GameObject& car = engine.CreateObject("car");
    NavAgent& agent = car.AddComponent<NavAgent>();
    AgentFixture() {
        agent.speed = 10.0f;
        agent.angularSpeed = 90.0f;
        agent.stoppingDistance = 1.0f;
    }
};

TEST(NavAgent, TurnsAtItsRateAndStopsShortOfTheDestination) {
    AgentFixture f;
    f.agent.SetDestination({20.0f, 0.0f, 0.0f});  // 90 degrees to the right of +z
    f.host.RunFrames(30);  // half a second: 45 degrees of turn
    const glm::vec3 forward = f.car.Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 45.0f, 1.0f);
    // Ten more seconds are ample for 20 units at 10 units per second, even with the wide turn at
    // the start.
    f.host.RunFrames(600);
    EXPECT_TRUE(f.agent.Arrived());
    EXPECT_NEAR(glm::length(f.car.Position() - glm::vec3(20, 0, 0)), 1.0f, 0.05f) << "stops at the stopping distance";
    EXPECT_FLOAT_EQ(f.car.Position().y, 0.0f) << "stays on the ground";
}

TEST(NavAgent, StandsStillWhenDisabledOrWithoutADestinationOrTime) {
    AgentFixture f;
    f.host.RunFrames(10);
    EXPECT_EQ(f.car.Position(), glm::vec3(0.0f)) << "no destination";
    f.agent.SetDestination({0.0f, 0.0f, 50.0f});
    f.agent.SetEnabled(false);
    f.host.RunFrames(10);
    EXPECT_EQ(f.car.Position(), glm::vec3(0.0f)) << "disabled";
    f.agent.SetEnabled(true);
    f.engine.GetTime().SetTimeScale(0.0);
    f.host.RunFrames(10);
    EXPECT_EQ(f.car.Position(), glm::vec3(0.0f)) << "game time stands still";
    f.engine.GetTime().SetTimeScale(1.0);
    // The destination was set only once, before the agent was disabled, so this movement shows
    // that it outlasted both halts.
    f.host.RunFrames(60);
    EXPECT_NEAR(f.car.Position().z, 10.0f, 0.2f) << "one second at 10 units per second, keeping its destination";
}

}  // namespace
}  // namespace vt::test
