// The robber car's rules in Classic level 3 on a small stage: the car (its navigation agent
// without a mesh, so it drives straight, and a wheel), the two targets the bus carries, and a side
// of the bus to ram it with. The stored keys are set by the test; the stage's bus has no vehicle,
// so its own rule that writes "changeTarget" stays out of the way.

#include <gtest/gtest.h>

#include "RouteFixture.h"
#include "core/Prefs.h"
#include "platform/paths/NavAgent.h"
#include "route/EnemyAI.h"
#include "route/WheelRotation.h"

namespace vt {
namespace {

using testing::kStep;
using testing::RouteFixture;

const glm::vec3 kRobberAt{40, 0, 0};
const glm::vec3 kFollowAt{40, 0, -25};
const glm::vec3 kCatchAt{40, 0, 30};
const glm::vec3 kFarAway{300, 0, 300};

struct Chase : RouteFixture {
    GameObject* robber = nullptr;
    NavAgent* agent = nullptr;
    EnemyAI* ai = nullptr;
    WheelRotation* wheel = nullptr;
    GameObject* follow = nullptr;
    GameObject* catcher = nullptr;
    WheelRotation* catcherWheel = nullptr;

    Chase() : RouteFixture(1, 3) {
        engine.Build([&] {
            robber = MakeObject("RobberCar", nullptr, true);
            robber->SetTag("RobberCar");
            robber->SetPosition(kRobberAt);
            robber->AddComponent<BoxCollider>().size = {2, 1.5f, 4.4f};
            auto& reach = robber->AddComponent<BoxCollider>();
            reach.size = {2.6f, 2, 5.4f};
            reach.isTrigger = true;
            robber->AddComponent<Rigidbody>().SetIsKinematic(true);
            agent = &robber->AddComponent<NavAgent>();
            agent->speed = 0.0f;  // it stands: these rules choose, the driving is tested elsewhere
            ai = &robber->AddComponent<EnemyAI>();
            wheel = &MakeObject("Wheel", MakeObject("Wheels", robber, true), true)->AddComponent<WheelRotation>();

            follow = MakeObject("followtarget", nullptr, true);
            follow->SetTag("followtarget");
            follow->SetPosition(kFollowAt);
            catcher = MakeObject("newtarget", nullptr, true);
            catcher->SetTag("newtarget");
            catcher->SetPosition(kCatchAt);
            auto& box = catcher->AddComponent<BoxCollider>();
            box.size = {1, 1.2f, 2};
            box.isTrigger = true;
            catcher->AddComponent<Rigidbody>().SetIsKinematic(true);
            catcherWheel = &MakeObject("Mark", catcher, true)->AddComponent<WheelRotation>();
        });
        prefs.SetInt("StopRobberCar", 0);
        prefs.SetInt("changeTarget", 0);
        engine.Frame(kStep);
    }

    bool FailedShown() const { return gm->levelFailedPanel.Get()->ActiveSelf(); }

    // The catcher into the robber car's reach, or out of it again (the physics sees it at its
    // next step).
    void Catch(bool inside) {
        catcher->GetComponent<Rigidbody>()->Teleport(inside ? kRobberAt + glm::vec3(0, 0, 2) : kCatchAt,
                                                     glm::quat(1, 0, 0, 0));
        Run(3 * kStep);
    }
};

TEST(EnemyAI, StartsAfterTheBusAndThenChoosesItsTargetEveryFrameByTheTwoKeys) {
    struct Case {
        const char* what;
        int stop, change;
        bool agentOnBefore;
        glm::vec3 destination;  // kFarAway: the one it had
        bool agentOnAfter;
        const char* chasing;    // the tag of `player` after the frame; nullptr: as before
    };
    const Case cases[] = {
        {"a slow bus: after newtarget, agent on", 0, 1, false, kCatchAt, true, "newtarget"},
        {"a fast bus: after followtarget, agent as it was", 0, 0, false, kFollowAt, false, "followtarget"},
        {"a fast bus, agent on", 0, 0, true, kFollowAt, true, "followtarget"},
        {"halted: nothing chosen", 1, 1, false, kFarAway, false, nullptr},
        {"halted while driving: keeps going where it was", 1, 0, true, kFarAway, true, nullptr},
        {"a key it does not know: nothing", 0, 2, false, kFarAway, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chase f;
        // Started: the bus was its target before any key said otherwise.
        f.prefs.SetInt("StopRobberCar", 1);
        f.ai->player = f.bus;
        f.agent->SetDestination(kFarAway);
        f.agent->SetEnabled(c.agentOnBefore);
        f.prefs.SetInt("StopRobberCar", c.stop);
        f.prefs.SetInt("changeTarget", c.change);
        f.engine.Frame(kStep);
        EXPECT_EQ(f.agent->Destination(), c.destination);
        EXPECT_EQ(f.agent->Enabled(), c.agentOnAfter);
        ASSERT_TRUE(f.ai->player.Get());
        EXPECT_EQ(f.ai->player.Get()->Tag(), c.chasing ? c.chasing : "Player");
    }
}

TEST(EnemyAI, TheBusItChasesWhenItStartsIsThePlayer) {
    Chase f;
    GameObject* first = f.ai->player.Get();
    ASSERT_TRUE(first);
    // The first frame already chose the followtarget; the start itself took the bus.
    EXPECT_EQ(first->Tag(), "followtarget");
    Chase g;
    g.prefs.SetInt("StopRobberCar", 1);
    EnemyAI* fresh = nullptr;
    g.engine.Build([&] { fresh = &g.MakeObject("Late", nullptr, true)->AddComponent<EnemyAI>(); });
    g.engine.Frame(kStep);
    ASSERT_TRUE(fresh->player.Get());
    EXPECT_EQ(fresh->player.Get()->Tag(), "Player");
}

TEST(EnemyAI, ASlowBusThatSpeedsUpAgainSendsItBackAfterTheFollowTargetAtOnce) {
    Chase f;
    f.prefs.SetInt("changeTarget", 1);
    f.Run(0.5);
    ASSERT_EQ(f.agent->Destination(), kCatchAt);
    f.prefs.SetInt("changeTarget", 0);
    f.engine.Frame(kStep);
    EXPECT_EQ(f.agent->Destination(), kFollowAt);
    EXPECT_TRUE(f.agent->Enabled()) << "the agent stays on";
    // The followtarget moves with the bus: the destination goes with it every frame.
    f.follow->SetPosition(kFollowAt + glm::vec3(0, 0, 7));
    f.engine.Frame(kStep);
    EXPECT_EQ(f.agent->Destination(), kFollowAt + glm::vec3(0, 0, 7));
}

TEST(EnemyAI, CaughtTwiceTheLevelIsLostOnceTwoSecondsAfterTheFirstCapture) {
    Chase f;
    f.prefs.SetInt("StopRobberCar", 1);  // it stands where it is
    f.Catch(true);
    EXPECT_TRUE(f.ai->FailBool);
    EXPECT_FALSE(f.wheel->Enabled()) << "its wheels stop as it catches the bus";
    EXPECT_TRUE(f.ai->IsInvoking("Fail"));
    f.Catch(false);
    EXPECT_TRUE(f.catcherWheel->Enabled()) << "the leaving object's wheels spin";
    EXPECT_FALSE(f.wheel->Enabled()) << "the robbers' own stay as they were";
    f.Run(0.5);
    f.Catch(true);
    f.Run(2.0 - 0.5 - 6 * kStep - 0.1);
    EXPECT_FALSE(f.FailedShown()) << "not before 2 s";
    f.Run(0.2);
    ASSERT_TRUE(f.FailedShown()) << "2 s after the first capture";
    // Whatever brings the world back to speed (a revive), the second capture fails nothing more.
    f.gm->levelFailedPanel.Get()->SetActive(false);
    f.engine.GetTime().SetTimeScale(1.0);
    f.Run(3.0);
    EXPECT_FALSE(f.FailedShown());
    EXPECT_FALSE(f.ai->IsInvoking("Fail"));
}

TEST(EnemyAI, RammedOnASideOfTheBusItIsHeldForOneAndAHalfSecondsFromTheFirstRam) {
    struct Case {
        const char* tag;
        bool holds;
    };
    for (const Case c : {Case{"PlayerLeft", true}, Case{"PLayerRight", true}, Case{"Player", false},
                         Case{"car1", false}}) {
        SCOPED_TRACE(c.tag);
        Chase f;
        GameObject* side = nullptr;
        f.engine.Build([&] {
            GameObject* s = side = f.MakeObject("Side", nullptr, true);
            s->SetTag(c.tag);
            s->SetPosition(kRobberAt + glm::vec3(-5, 0.5f, 0));
            s->AddComponent<BoxCollider>().size = {0.2f, 1.6f, 8};
            auto& body = s->AddComponent<Rigidbody>();
            body.SetUseGravity(false);
        });
        auto ram = [&] {
            side->GetComponent<Rigidbody>()->Teleport(kRobberAt + glm::vec3(-1.05f, 0.5f, 0), glm::quat(1, 0, 0, 0));
            side->GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
            f.Run(3 * kStep);
            side->GetComponent<Rigidbody>()->Teleport(kRobberAt + glm::vec3(-8, 0.5f, 0), glm::quat(1, 0, 0, 0));
            side->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
            f.Run(2 * kStep);
        };
        ram();
        if (!c.holds) {
            EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), 0);
            EXPECT_TRUE(f.agent->Enabled());
            EXPECT_TRUE(f.wheel->Enabled());
            continue;
        }
        EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), 1);
        EXPECT_FALSE(f.agent->Enabled());
        EXPECT_FALSE(f.wheel->Enabled());
        // Rammed again within the hold: a second release is scheduled, the first still lets go.
        f.Run(0.8);
        ram();
        EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), 1);
        f.Run(1.5 - 0.8 - 10 * kStep + 0.3);
        EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), 0) << "1.5 s after the first ram";
        EXPECT_TRUE(f.agent->Enabled());
        EXPECT_TRUE(f.wheel->Enabled());
        EXPECT_TRUE(f.ai->IsInvoking("EnableAgain")) << "the second is still to come";
    }
}

TEST(EnemyAI, HaltingAndReleasingTheCarSwitchesItsAgentAndEveryWheelUnderIt) {
    Chase f;
    WheelRotation& own = f.robber->AddComponent<WheelRotation>();
    EnemyAI::SetCarMoving(*f.robber, false);
    EXPECT_FALSE(f.agent->Enabled());
    EXPECT_FALSE(f.wheel->Enabled());
    EXPECT_FALSE(own.Enabled());
    EnemyAI::SetCarMoving(*f.robber, true);
    EXPECT_TRUE(f.agent->Enabled());
    EXPECT_TRUE(f.wheel->Enabled());
    EXPECT_TRUE(own.Enabled());
    // A car without an agent says so rather than pass for halted.
    EnemyAI::SetCarMoving(*f.follow, false);
    const auto lines = f.app.GetLog().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"followtarget\" has no navigation agent to stop"), std::string::npos);
}

}  // namespace
}  // namespace vt
