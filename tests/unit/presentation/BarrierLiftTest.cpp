#include "presentation/BarrierLift.h"

#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animator.h"
#include "platform/runtime/GameObject.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {
namespace {

// A toll plaza as the scenes lay it out: the state machine on the plaza, switched off until the
// barrier is to open; the arm a child pivoting at the booth end, the bar itself along its +x.
struct Plaza : EngineFixture {
    GameObject& plaza = engine.CreateObject("TollPlaza");
    Animator& machine = plaza.AddComponent<Animator>();
    GameObject& arm = engine.CreateObject("Barrier");
    BarrierLift& lift = arm.AddComponent<BarrierLift>();
    GameObject& tip = engine.CreateObject("Tip");

    Plaza() {
        host.SetStep(0.25);
        auto c = std::make_shared<AnimatorController>();
        c->states = {{"Lift", "BarrierUp", 1.5, false}};
        c->entry = "Lift";
        machine.SetController(c);
        machine.SetEnabled(false);
        arm.SetParent(&plaza);
        arm.SetLocalPosition({-7.0f, 1.2f, 0.0f});
        tip.SetParent(&arm);
        tip.SetLocalPosition({14.0f, 0.0f, 0.0f});
    }
    float TipHeight() const { return tip.Position().y; }
};

TEST(BarrierLift, StaysDownUntilItsMachineIsOnThenRisesThroughTheStateAndStaysUp) {
    Plaza p;
    p.host.RunFrames(4);
    EXPECT_NEAR(p.TipHeight(), 1.2f, 1e-4f) << "down while the machine is off";
    EXPECT_EQ(p.lift.Raised(), 0.0f);

    p.machine.SetEnabled(true);
    float last = p.TipHeight();
    bool between = false;
    for (int frame = 0; frame < 6; ++frame) {
        p.host.RunFrames(1);
        EXPECT_GE(p.TipHeight(), last - 1e-4f) << "frame " << frame << ": it never dips on the way up";
        between = between || (p.lift.Raised() > 0.1f && p.lift.Raised() < 0.9f);
        last = p.TipHeight();
    }
    EXPECT_TRUE(between) << "it swings up over the state's length, not in one go";

    p.host.RunFrames(8);
    // Up by 80 degrees about the road's direction: the far end of a 14 m arm is 13.8 m higher.
    EXPECT_FLOAT_EQ(p.lift.Raised(), 1.0f);
    EXPECT_NEAR(p.TipHeight(), 1.2f + 14.0f * std::sin(glm::radians(80.0f)), 1e-3f);
    EXPECT_NEAR(p.tip.Position().x, -7.0f + 14.0f * std::cos(glm::radians(80.0f)), 1e-3f);
    EXPECT_NEAR(p.tip.Position().z, 0.0f, 1e-4f) << "it turns across the road, not along it";

    // A new session switches the machine off again: the barrier is down for the next bus.
    p.machine.SetEnabled(false);
    p.host.RunFrames(1);
    EXPECT_NEAR(p.TipHeight(), 1.2f, 1e-4f);
}

TEST(BarrierLift, LiftsFromThePoseItWasLaidOutIn) {
    // A plaza on a road running east: the arm's own pose is kept and the lift comes on top of it.
    Plaza p;
    p.plaza.SetLocalRotation(QuatFromEuler({0.0f, 90.0f, 0.0f}));
    p.arm.SetLocalRotation(QuatFromEuler({0.0f, 0.0f, -5.0f}));
    p.host.RunFrames(2);
    const glm::vec3 down = p.tip.Position();
    p.machine.SetEnabled(true);
    p.host.RunFrames(20);
    const glm::vec3 up = p.tip.Position();
    EXPECT_NEAR(up.y - 1.2f, 14.0f * std::sin(glm::radians(75.0f)), 1e-3f) << "from 5 degrees down, 80 up";
    // Seen from above the arm still lies where it lay, only foreshortened.
    const glm::vec2 flatDown{down.x, down.z}, flatUp{up.x, up.z};
    const glm::vec2 pivot{p.arm.Position().x, p.arm.Position().z};
    EXPECT_NEAR(glm::dot(glm::normalize(flatDown - pivot), glm::normalize(flatUp - pivot)), 1.0f, 1e-4f);
}

TEST(BarrierLift, WithoutAMachineItStaysDown) {
    EngineFixture f;
    GameObject& arm = f.engine.CreateObject("Boom");
    arm.SetLocalRotation(QuatFromEuler({0.0f, 30.0f, 0.0f}));
    const glm::quat laid = arm.LocalRotation();
    BarrierLift& lift = arm.AddComponent<BarrierLift>();
    f.host.RunFrames(10);
    EXPECT_EQ(lift.Raised(), 0.0f);
    EXPECT_NEAR(glm::dot(arm.LocalRotation(), laid), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace vt::test
