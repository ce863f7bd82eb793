// The small pieces around a stop: figures that walk, the door that takes them in, the volume
// that stands them idle, the signal that steps the waiting figures on, and the animators.

#include <gtest/gtest.h>

#include "RouteFixture.h"

namespace vt {
namespace {

using testing::kStep;
using testing::RouteFixture;

// Pace and heading are read from the outcome: 0.8 units along x after one second means 0.8 units a
// second, and a dot product of 1 with +x means the figure looks straight at the door. At that pace
// the 10 units take 12.5 s, so the further 20 s leave time to overshoot if the figure did not
// stop.
TEST(Companions, PassengersWalkAtTheirPaceFacingTheirTarget) {
    RouteFixture r(1, 2);
    GameObject* figure = nullptr;
    GameObject* target = nullptr;
    r.engine.Build([&] {
        target = r.MakeObject("Door", nullptr, true);
        target->SetPosition({10, 0, 0});
        figure = r.MakeObject("Figure", nullptr, true);
        figure->AddComponent<Passengers>().des = target;
    });
    r.Run(1.0);
    EXPECT_NEAR(figure->Position().x, 0.8f, 0.03f);
    EXPECT_NEAR(glm::dot(figure->Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    r.Run(20.0);
    EXPECT_NEAR(figure->Position().x, 10.0f, 1e-4f) << "it stops at the target";
    EXPECT_TRUE(Passengers::isFirstPoint);
}

// The figures stand 50 and 60 units off to the side and their target is 100 units behind, so
// neither can arrive during the test and a change of position can only come from the signal.
TEST(Companions, ABusAtTheTriggerStepsOneWaitingFigureOnFiveSecondsLater) {
    RouteFixture r(1, 2);
    GameObject* volume = nullptr;
    std::vector<GameObject*> figures;
    r.engine.Build([&] {
        volume = r.MakeObject("trigg", nullptr, true);
        volume->SetPosition({0, 0, 20});
        auto& box = volume->AddComponent<BoxCollider>();
        box.size = {6, 4, 6};
        box.isTrigger = true;
        volume->AddComponent<trigg>();
        GameObject* target = r.MakeObject("Target", nullptr, true);
        target->SetPosition({0, 0, -100});
        for (int k = 0; k < 2; ++k) {
            figures.push_back(r.MakeObject("Waiting", nullptr, true));
            figures.back()->SetPosition({50.0f + 10.0f * static_cast<float>(k), 0, 0});
            figures.back()->AddComponent<EnableWalking>().des = target;
        }
    });
    r.Run(kStep);
    r.Drive(10);
    // The wait ends at the first sign that the bus has reached the volume, whose near face is at z
    // = 17 (20 less half of 6). That moment is only roughly the entry, so the five seconds are
    // bracketed loosely: nothing has moved after 4.8 s, and the step is done by 5.2 s.
    ASSERT_TRUE(r.RunUntil([&] { return r.parking->FillAmount() > 0 || r.bus->Position().z > 16; }, 3.0));
    const glm::vec3 a = figures[0]->Position(), b = figures[1]->Position();
    r.Run(4.8);
    EXPECT_EQ(figures[0]->Position(), a);
    EXPECT_EQ(r.prefs.GetInt("standing"), 0);
    r.Run(0.4);
    // One signal, one step of up to a unit, taken by one figure only.
    const float moved = glm::length(figures[0]->Position() - a) + glm::length(figures[1]->Position() - b);
    // The two distances are added because the test does not care which figure goes. One step is
    // one unit a second for one frame; if both figures had moved, or one had moved twice, the sum
    // would be double and fail.
    EXPECT_NEAR(moved, static_cast<float>(kStep), 1e-3f);
    EXPECT_EQ(r.prefs.GetInt("standing"), 0);
}

// The two walkers are built alike except for their tag, so whatever the door does differently to
// them comes from the tag alone.
TEST(Companions, TheDoorTakesInPassengersAndTheStandingVolumeStandsThemIdle) {
    RouteFixture r(1, 2);
    GameObject* door = nullptr;
    GameObject* passenger = nullptr;
    GameObject* bystander = nullptr;
    GameObject* idleSpot = nullptr;
    r.engine.Build([&] {
        door = r.MakeObject("Door", nullptr, true);
        door->SetPosition({0, 0, 40});
        auto& box = door->AddComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        door->AddComponent<PassengerDestroy>();
        idleSpot = r.MakeObject("Idle", nullptr, true);
        idleSpot->SetPosition({0, 0, 60});
        idleSpot->SetTag("AnimChanger");
        idleSpot->AddComponent<BoxCollider>().isTrigger = true;
        // The loop runs over the addresses of the two outer pointers, so that it can both fill
        // them in and tell by address which walker gets the passenger's tag.
        for (GameObject** who : {&passenger, &bystander}) {
            *who = r.MakeObject("Walker", nullptr, true);
            (*who)->SetTag(who == &passenger ? "station1" : "Untagged");
            (*who)->AddComponent<BoxCollider>().size = {0.5f, 1.8f, 0.5f};
            (*who)->AddComponent<Rigidbody>().SetIsKinematic(true);
            auto& animation = (*who)->AddComponent<Animation>();
            animation.clips = {{"maleWalk", 1.0, WrapMode::Loop}, {"idle", 1.0, WrapMode::Loop}};
            (*who)->AddComponent<ChangeAnim>();
        }
    });
    // Handles are taken while both objects exist, because the door destroys the passenger and its
    // raw pointer must not be used afterwards. The bystander's handle is asserted before its raw
    // pointer is used again for the same reason.
    Handle<GameObject> boarded(passenger), other(bystander);
    for (GameObject* who : {passenger, bystander}) who->SetPosition({0, 0, 40});
    r.Run(0.1);
    EXPECT_FALSE(boarded) << "a passenger at the door has boarded";
    ASSERT_TRUE(other);
    bystander->SetPosition({0, 0, 60});
    r.Run(0.1);
    EXPECT_EQ(bystander->GetComponent<Animation>()->CurrentClip(), "idle");
}

// Each door has its own controller and its own parameter. The right door is also checked for the
// left door's parameter, which would catch the two being mixed up. After the calls only the
// parameters are read, not whether the animators were switched on.
TEST(Companions, DoorAnimatorsCloseTheirDoors) {
    RouteFixture r(1, 2);
    r.Run(kStep);
    Animator* right = r.rightDoor->GetComponent<Animator>();
    Animator* left = r.leftDoor->GetComponent<Animator>();
    EXPECT_FALSE(right->Enabled()) << "a door stands shut until a stand opens it";
    EXPECT_FALSE(left->Enabled());
    // Both statics are asserted first because the lines below call through them, and an empty one
    // would end the whole run instead of failing this test.
    ASSERT_TRUE(AnimController::instance);
    ASSERT_TRUE(AnimController1::instance);
    AnimController::instance->SetReverseRight();
    EXPECT_TRUE(right->GetBool("DoorOpenAnim"));
    EXPECT_FALSE(right->GetBool("DoorOpenLeft"));
    AnimController1::instance->SetReverseLeft();
    EXPECT_TRUE(left->GetBool("DoorOpenLeft"));
}

TEST(Companions, AnimControlEndsEverySecondPlayInReverse) {
    RouteFixture r(1, 2);
    AnimControl* control = nullptr;
    Animator* machine = nullptr;
    r.engine.Build([&] {
        GameObject* o = r.MakeObject("Barrier", nullptr, true);
        machine = &o->AddComponent<Animator>();
        machine->SetController(testing::DoorMachine());
        control = &o->AddComponent<AnimControl>();
    });
    r.Run(kStep);
    EXPECT_FALSE(machine->Enabled());
    // The flag alternates, starting with a forward play: false, true, false, true. Four plays are
    // needed to see it go back to false and then repeat; two would also pass if it stayed true for
    // good.
    const bool expected[] = {false, true, false, true};
    for (int k = 0; k < 4; ++k) {
        control->AnimPLay();
        EXPECT_TRUE(machine->Enabled());
        EXPECT_EQ(machine->GetBool("reverseAnim"), expected[k]) << "play " << k + 1;
    }
}

TEST(Companions, AnimHandlerHandsTheAnimationOver) {
    RouteFixture r(1, 2);
    AnimHandler* handler = nullptr;
    Animator* own = nullptr;
    Animator* target = nullptr;
    r.engine.Build([&] {
        GameObject* o = r.MakeObject("Figure", nullptr, true);
        own = &o->AddComponent<Animator>();
        handler = &o->AddComponent<AnimHandler>();
        target = &r.MakeObject("Other", nullptr, true)->AddComponent<Animator>();
        // Switched off beforehand, since otherwise the check that the hand-over enables it would
        // pass without any hand-over.
        target->SetEnabled(false);
        handler->target = target;
    });
    // The method is reached by its name as a string, so renaming it still compiles and shows up
    // only here, when the call does not succeed.
    ASSERT_TRUE(handler->Call("AnimHandler1"));
    EXPECT_FALSE(own->Enabled());
    EXPECT_TRUE(target->Enabled());
}

}  // namespace
}  // namespace vt
