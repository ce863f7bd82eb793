#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace vt::test {
namespace {

using Journal = std::vector<std::string>;

// A stop volume and a kinematic "bus" carried through it step by step.
struct Crossing : PhysicsFixture {
    Journal j;
    GameObject& stop = Box("Stop", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& bus = Box("Bus", {-5, 0, 0}, {1, 1, 1});
    Rigidbody* body = nullptr;

    Crossing() {
        stop.AddComponent<Listener>(j);
        bus.AddComponent<Listener>(j);
        body = &bus.AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
    }
    // One step at a time, half a metre a step.
    void Drive(int steps) {
        for (int i = 0; i < steps; ++i) {
            bus.SetPosition(bus.Position() + glm::vec3(0.5f, 0, 0));
            Steps(1);
        }
    }
};

TEST(Triggers, EnterOnceStayEachStepLeaveOnceOnBothSides) {
    Crossing f;
    f.Drive(4);  // x = -3: still a metre and a half short
    EXPECT_TRUE(f.j.empty());
    f.Drive(20);  // through and out the far side
    EXPECT_EQ(Count(f.j, "Stop:TriggerEnter:Bus"), 1);
    EXPECT_EQ(Count(f.j, "Bus:TriggerEnter:Stop"), 1);
    EXPECT_EQ(Count(f.j, "Stop:TriggerExit:Bus"), 1);
    EXPECT_EQ(Count(f.j, "Bus:TriggerExit:Stop"), 1);
    // Overlapping while |x| < 1.5: six positions of the half-metre walk (-1 .. 1.5 exclusive ends).
    const int stays = Count(f.j, "Stop:TriggerStay:Bus");
    EXPECT_GE(stays, 5);
    EXPECT_LE(stays, 7);
    EXPECT_EQ(Count(f.j, "Bus:TriggerStay:Stop"), stays);
    // Enter comes before every stay, and the leave after them.
    EXPECT_EQ(f.j.front(), "Stop:TriggerEnter:Bus");
    EXPECT_EQ(f.j.back(), "Bus:TriggerExit:Stop");

    // Driving back in is a new entry.
    f.bus.SetPosition({0, 0, 0});
    f.Steps(1);
    EXPECT_EQ(Count(f.j, "Stop:TriggerEnter:Bus"), 2);
}

TEST(Triggers, NothingHappensWhileTheGameIsPaused) {
    Crossing f;
    f.engine.GetTime().SetTimeScale(0.000001);
    f.host.SetStep(1.0 / 60.0);
    f.bus.SetPosition({0, 0, 0});
    f.host.RunFor(30);
    EXPECT_TRUE(f.j.empty());
    EXPECT_EQ(f.physics->StepCount(), 0u);
    f.engine.GetTime().SetTimeScale(1.0);
    f.host.RunFrames(3);
    EXPECT_EQ(Count(f.j, "Stop:TriggerEnter:Bus"), 1);
}

TEST(Triggers, LeaveWhenOneSideIsDisabledHiddenOrDestroyed) {
    struct Case {
        const char* what;
        void (*end)(Crossing&);
    };
    const Case cases[] = {
        {"collider disabled", [](Crossing& f) { f.bus.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"object hidden", [](Crossing& f) { f.bus.SetActive(false); }},
        {"object destroyed", [](Crossing& f) { f.engine.Destroy(f.bus); }},
        {"trigger hidden", [](Crossing& f) { f.stop.SetActive(false); }},
    };
    for (const Case& c : cases) {
        Crossing f;
        f.bus.SetPosition({0, 0, 0});
        f.Steps(2);
        ASSERT_EQ(Count(f.j, "Stop:TriggerEnter:Bus"), 1) << c.what;
        c.end(f);
        f.Steps(3);
        const bool stopStillThere = std::string(c.what) != "trigger hidden";
        EXPECT_EQ(Count(f.j, "Stop:TriggerExit:Bus"), stopStillThere ? 1 : 0) << c.what;
        // The bus hears it only while it is still in play (a disabled collider's object is).
        const bool busInPlay = std::string(c.what) == "collider disabled" || !stopStillThere;
        EXPECT_EQ(Count(f.j, "Bus:TriggerExit:Stop"), busInPlay ? 1 : 0) << c.what;
        EXPECT_EQ(Count(f.j, "Stop:TriggerEnter:Bus"), 1) << c.what << ": no second entry";
    }
}

// Destroys whatever enters it, as a fuel can or a coin rule does.
class Eater : public Component {
public:
    void OnTriggerEnter(Collider& other) override {
        GetEngine().Destroy(other.Owner());
        other.Owner().SetActive(false);
    }
};

TEST(Triggers, ACallbackThatDestroysTheOtherSideIsSafe) {
    PhysicsFixture f;
    GameObject& coin = f.Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
    coin.AddComponent<Eater>();
    for (int i = 0; i < 3; ++i) {
        GameObject& car = f.Box("Car" + std::to_string(i), {0, 0.2f * static_cast<float>(i), 0}, {1, 1, 1});
        car.AddComponent<Rigidbody>().SetIsKinematic(true);
    }
    f.Steps(5);
    EXPECT_EQ(f.engine.Find("Car0", true), nullptr);
    EXPECT_EQ(f.engine.Find("Car2", true), nullptr);
    EXPECT_EQ(f.physics->ColliderCount(), 1u);
}

TEST(Triggers, TwoStaticShapesNeverPairAndABodyDoesNotMeetItself) {
    PhysicsFixture f;
    Journal j;
    GameObject& a = f.Box("ZoneA", {0, 0, 0}, {2, 2, 2}, true);
    a.AddComponent<Listener>(j);
    f.Box("Wall", {0, 0, 0}, {1, 1, 1}).AddComponent<Listener>(j);
    GameObject& bus = f.Box("Bus", {10, 0, 0}, {2, 2, 2});
    bus.AddComponent<Listener>(j);
    bus.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& side = f.engine.CreateObject("PlayerLeft", &bus);
    side.AddComponent<BoxCollider>().isTrigger = true;
    f.Steps(5);
    EXPECT_TRUE(j.empty()) << j.front();
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

TEST(Triggers, FreeStandingShapesFollowTheirObjectsWhenTheGameMovesThem) {
    Crossing f;
    f.bus.SetPosition({20, 0, 0});
    f.Steps(2);
    // A barrier arm swung onto the bus: the shape moves with its object, or a parent of it.
    GameObject& gate = f.engine.CreateObject("Gate");
    f.stop.SetParent(&gate);
    gate.SetPosition({20, 0, 0});
    f.Steps(2);
    EXPECT_EQ(Count(f.j, "Stop:TriggerEnter:Bus"), 1);
    f.stop.SetLocalPosition({0, 10, 0});
    f.Steps(2);
    EXPECT_EQ(Count(f.j, "Stop:TriggerExit:Bus"), 1);
    RaycastHit hit;
    EXPECT_FALSE(f.physics->Raycast({20, 12, -5}, {0, 0, 1}, 10, hit)) << "triggers do not stop rays";
}

}  // namespace
}  // namespace vt::test
