// The end of a level: when the end stand wins it, when it waits for the level's collection
// task, and the scares levels 19 and 20 arm when their end stand comes into play.

#include <gtest/gtest.h>

#include "RouteFixture.h"

namespace vt {
namespace {

using testing::kStep;
using testing::RouteFixture;

// A level with its end stand already shown and one step old, ready for the bus to drive in. Arrive
// must succeed before RunTo is used: it records the moment of the freeze, and until then arrived
// is -1 and the times would count from the wrong point.
struct Arrival : RouteFixture {
    Stand s;
    double arrived = -1;

    Arrival(int mode, int level, const char* name = "endstand") : RouteFixture(mode, level) {
        s = AddEndStand(name, 20);
        Run(kStep);
    }

    // Arrival is recognised by the game freezing the bus. False means that did not happen within 3
    // s, so callers assert the result before they check any times.
    bool Arrive() {
        Drive(10);
        if (!RunUntil([&] { return Frozen(); }, 3.0)) return false;
        arrived = Now();
        return true;
    }

    // The time is counted from the arrival and not from the previous call, so successive calls do
    // not add up: RunTo(5.95) followed by RunTo(6.05) runs only another 0.1 s.
    void RunTo(double sinceArrival) {
        RunUntil([&] { return Now() >= arrived + sinceArrival; });
    }
};

TEST(EndStand, WhenTheLevelIsWon) {
    struct Case {
        int mode;
        int level;
        const char* task;  // a stored key the bus's rules wrote on the way, or null
        double wonAfter;   // 0: the task is still open
        bool parkingHidden;
    };
    // In mode 1 the win comes 11 s after arrival, or 8 s when the cash task is done; modes 2 and 3
    // take 10 s. Levels 9, 14 and 18 appear twice, with their task's key stored and without it,
    // and without it the level stays open. Only level 18 then keeps the parking indicator in view.
    const Case cases[] = {
        {1, 2, nullptr, 11, false},
        {1, 5, nullptr, 11, false},  // every fifth level: no reward screen first
        {1, 9, "CoinsTask", 11, false},
        {1, 9, nullptr, 0, true},
        {1, 14, "CashTask", 8, false},
        {1, 14, nullptr, 0, true},
        {1, 18, "checkpostTask", 11, false},
        {1, 18, nullptr, 0, false},
        {1, 20, nullptr, 11, false},
        {2, 3, nullptr, 10, false},
        {3, 2, nullptr, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level) + (c.task ? c.task : ""));
        Arrival a(c.mode, c.level);
        // Written after the stand has run its first step but before the bus sets off, as the key
        // would be during play.
        if (c.task) a.prefs.SetInt(c.task, 1);
        ASSERT_TRUE(a.Arrive());
        EXPECT_FALSE(a.gas->Enabled());
        EXPECT_FALSE(a.s.arrow->ActiveSelf());
        EXPECT_FALSE(a.pause->interactable);
        // Held for 6 s while the passengers get off, whatever follows.
        a.RunTo(5.95);
        EXPECT_TRUE(a.Frozen());
        a.RunTo(6.05);
        EXPECT_FALSE(a.Frozen());
        if (c.wonAfter > 0) {
            // A row without a task checks EndStand itself, which must not be left set once the
            // level is on its way to being won.
            EXPECT_EQ(a.prefs.GetInt(c.task ? c.task : "EndStand"), 0) << "the done task is used up";
            // The win is bracketed by 0.05 s on each side: for 11, not yet at 10.95 and done by
            // 11.05. The margin leaves room for the arrival being noticed only at a frame's end.
            a.RunTo(c.wonAfter - 0.05);
            EXPECT_FALSE(a.Won());
            a.RunTo(c.wonAfter + 0.05);
            EXPECT_TRUE(a.Won());
        } else {
            EXPECT_EQ(a.prefs.GetInt("EndStand"), 1);
            EXPECT_EQ(a.parking->Owner().ActiveSelf(), !c.parkingHidden);
            // Well past the longest winning time in the table, 11 s, so a win that was merely late
            // would show.
            a.RunTo(20);
            EXPECT_FALSE(a.Won());
        }
    }
}

TEST(EndStand, PendingTaskRemindsAndHandsTheCameraBackAfterEightRealSeconds) {
    Arrival a(1, 9);
    ASSERT_TRUE(a.Arrive());
    EXPECT_TRUE(a.gm->CoinsTaskCompleteMsg->ActiveSelf());
    // Real time: the hand-back comes also while the game is held still.
    a.engine.GetTime().SetTimeScale(0.000001);
    // At this time scale the 8 s of frames add only about 8 millionths of a second of game time,
    // so a hand-back that waited on game time could not come due. The two loops bracket it between
    // 7.9 and 8.1 s.
    for (int i = 0; i < 7.9 / kStep; ++i) a.engine.Frame(kStep);
    EXPECT_FALSE(a.pause->interactable);
    EXPECT_FALSE(a.gas->Enabled());
    for (int i = 0; i < 0.2 / kStep; ++i) a.engine.Frame(kStep);
    EXPECT_TRUE(a.pause->interactable);
    EXPECT_TRUE(a.leftDoor->GetComponent<Animator>()->GetBool("DoorOpenLeft"));
    // Sent off to finish the task, the player drives on.
    EXPECT_TRUE(a.gas->Enabled());
    EXPECT_TRUE(a.brake->Enabled());
}

// Only the bus's tag is changed, so the same drive that wins for the player must stop short of an
// arrival. Arrive is not used because it waits for a freeze that must not come here.
TEST(EndStand, TheRivalFillsTheIndicatorButDoesNotArrive) {
    Arrival a(1, 4);
    a.bus->SetTag("bus1");
    a.Drive(10);
    a.Run(1.0);
    EXPECT_GT(a.parking->FillAmount(), 0.0f);
    EXPECT_FALSE(a.Frozen());
    EXPECT_TRUE(a.s.arrow->ActiveSelf());
}

TEST(EndStand, LateArrivalFineShowsWhenLevelFourIsWon) {
    for (const int late : {0, 1}) {
        Arrival a(1, 4);
        a.prefs.SetInt("lateArrival", late);
        ASSERT_TRUE(a.Arrive());
        a.RunTo(11.05);
        EXPECT_TRUE(a.Won());
        EXPECT_EQ(a.s.fine->ActiveSelf(), late == 1);
        EXPECT_EQ(a.prefs.GetInt("lateArrival"), late) << "the reward reads it later";
    }
}

TEST(EndStand, LevelNineteensBrakesFailTenSecondsAfterItsEndStandShows) {
    struct Case {
        int level;
        const char* name;
        bool fails;
    };
    // Both the level and the stand's name count: each of the last two rows changes one of them and
    // must leave the brake working.
    for (const Case c : {Case{19, "endstand", true}, Case{19, "stand", false}, Case{18, "endstand", false}}) {
        SCOPED_TRACE(std::to_string(c.level) + c.name);
        RouteFixture r(1, c.level);
        RouteFixture::Stand s = r.AddEndStand(c.name, 200, false);
        r.Run(kStep);
        s.object->SetActive(true);
        // The ten seconds run from the moment the stand is shown, not from the level's start. The
        // bus is never driven, so no arrival 200 units on can interfere.
        r.Run(9.9);
        EXPECT_TRUE(r.brake->Enabled());
        r.Run(0.2);
        EXPECT_EQ(r.brake->Enabled(), !c.fails);
        EXPECT_EQ(s.scream->IsPlaying(), c.fails);
        EXPECT_EQ(r.gm->BrakeFailedNotify->ActiveSelf(), c.fails);
        // A stop shown later gives the pedals back, but the brake stays dead only by the stand's rule.
        EXPECT_TRUE(r.gas->Enabled());
    }
}

TEST(EndStand, LevelTwentysTimeBombStartsWhenItsEndStandShows) {
    struct Case {
        int mode;
        int level;
        const char* name;
        bool arms;
    };
    // Each row after the first changes one condition, so mode, level and stand name are each shown
    // to be needed.
    const Case cases[] = {{1, 20, "endstand", true}, {1, 20, "stand", false}, {1, 19, "endstand", false},
                          {2, 20, "endstand", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level) + c.name);
        RouteFixture r(c.mode, c.level);
        if (c.mode != 1) RunValues::currentLevel = c.level;  // the stored Classic number alone does not arm it
        PassengerTrigger* trigger = PassengerTrigger::instance.Get();
        ASSERT_TRUE(trigger);
        trigger->MainBG = r.MakeObject("MainBG", nullptr, false);
        trigger->TimerBG = r.MakeObject("TimerBG", nullptr, false);
        RouteFixture::Stand s = r.AddEndStand(c.name, 200, false);
        r.Run(kStep);
        s.object->SetActive(true);
        // No frame runs between showing the stand and these checks, so the bomb must be armed
        // during SetActive itself. That is also why the trigger's two panels are assigned
        // beforehand.
        EXPECT_EQ(r.prefs.GetInt("TimeBomb"), c.arms ? 1 : 0);
        EXPECT_EQ(s.alert->ActiveSelf(), c.arms);
        EXPECT_EQ(trigger->MainBG->ActiveSelf(), c.arms);
        EXPECT_EQ(trigger->TimerBG->ActiveSelf(), c.arms);
        EXPECT_EQ(s.scream->IsPlaying(), c.arms);
        if (c.arms) {
            EXPECT_FLOAT_EQ(s.scream->volume, 0.5f);
        }
    }
}

TEST(EndStand, LevelTwentysScreamsStopOnArrival) {
    Arrival a(1, 20);
    // Confirms that the scream is playing before the drive, without which the silence after
    // arrival would prove nothing.
    EXPECT_TRUE(a.s.scream->IsPlaying());
    ASSERT_TRUE(a.Arrive());
    EXPECT_FALSE(a.s.scream->IsPlaying());
}

TEST(EndStand, LevelTwelveSwitchesToAutomaticDrivingWhenChosen) {
    for (const int chosen : {0, 1}) {
        RouteFixture r(1, 12);
        r.prefs.SetInt("AutoSelected", chosen);
        // A plain stand is enough here, unlike the scares of levels 19 and 20, which need the end
        // stand's name.
        RouteFixture::Stand s = r.AddEndStand("stand", 200, false);
        r.Run(kStep);
        s.object->SetActive(true);
        EXPECT_EQ(r.prefs.GetInt("automode"), chosen);
        EXPECT_EQ(r.gas->pressing, chosen == 1);
    }
}

TEST(EndStand, ClosesTheLeftDoorsMachineSevenSecondsAfterItStarts) {
    RouteFixture r(1, 2);
    // Switched on by hand so that the later switch-off can be seen. The stand is in play from the
    // first frame and the bus does not move, so the seven seconds count from the stand's start and
    // need no arrival.
    r.leftDoor->GetComponent<Animator>()->SetEnabled(true);
    r.AddEndStand("stand", 200);
    r.Run(6.9);
    EXPECT_TRUE(r.leftDoor->GetComponent<Animator>()->Enabled());
    r.Run(0.2);
    EXPECT_FALSE(r.leftDoor->GetComponent<Animator>()->Enabled());
}

}  // namespace
}  // namespace vt
