// The bus's trigger and collision rules, met by stepping the engine: fines and their latches, the
// refuel points and fuel cans, the collection tasks, pickups, hits on the health bar, the robber
// car, and the message box the rules share.

#include <gtest/gtest.h>

#include "BusFixture.h"
#include "platform/anim/Animator.h"
#include "platform/controls/DrivingControls.h"
#include "platform/paths/NavAgent.h"
#include "platform/paths/PathFollower.h"
#include "route/WheelRotation.h"

namespace vt::test {
namespace {

// ---------------------------------------------------------------- fines

struct FineCase {
    const char* name;
    const char* tag;
    int level;
    float kmh;
    int cash;
    // Equal to cash when no fine is due; the loop tells fined rows from unfined ones by that
    // difference alone.
    int cashAfter;
};

// Both limits are strict and a fine is 300. With 301 the bus pays and keeps 1, with 300 it pays
// nothing; 55.0 passes the speed check and 55.1 does not. The poor rows of the speed check show
// that speeding alone is not enough: the cash condition must hold too.
TEST(BusFines, CashAboveThreeHundredAndSpeedAboveFiftyFiveAreFined) {
    const FineCase cases[] = {
        {"signal at 300", "signalbreaker", 1, 0.0f, 300, 300},
        {"signal at 301", "signalbreaker", 1, 0.0f, 301, 1},
        {"check at 55 exactly", "speedcheck", 1, 55.0f, 1000, 1000},
        {"check at 55.1", "speedcheck", 1, 55.1f, 1000, 700},
        {"check at 55.1 with 300", "speedcheck", 1, 55.1f, 300, 300},
        {"check at 55.1 with 301", "speedcheck", 1, 55.1f, 301, 1},
        {"level 7 check at 55 exactly", "speedcheck", 7, 55.0f, 1000, 1000},
        {"level 7 check at 60", "speedcheck", 7, 60.0f, 1000, 700},
    };
    for (const FineCase& c : cases) {
        SCOPED_TRACE(c.name);
        BusFixture f(c.level);
        f.SetCash(c.cash);
        f.Speed(c.kmh);
        // The boundary rows mean something only if the vehicle reports exactly 55. A rounding
        // error on the way in would test the wrong side of the limit, so the test stops here
        // instead of giving a misleading result.
        if (c.kmh == 55.0f) {
            ASSERT_EQ(f.vehicle->Speed(), 55.0f);
        }
        f.Enter(c.tag);
        EXPECT_EQ(f.Cash(), c.cashAfter);
        const bool fined = c.cashAfter != c.cash;
        // StoredCash reads -1 while nothing has been saved, so an unfined entry must also leave
        // the store untouched.
        EXPECT_EQ(f.StoredCash(), fined ? c.cashAfter : -1) << "a fine is stored at once";
        // Outside level 7 cashDeductCounter is true while a fine can still be taken and turns
        // false with the first one. Level 7 rearms by time, which has its own test below.
        if (c.level != 7) {
            EXPECT_EQ(f.trigger->cashDeductCounter, !fined) << "an unfined entry keeps the latch armed";
        }
    }
}

TEST(BusFines, SignalFineShowsItsMessageButNotTheNewCash) {
    BusFixture f;
    f.SetCash(1000);
    // The label is given the old amount first, so that a label left alone ("1000") can be told
    // from one rewritten with the new cash ("700").
    f.totalScore->text = "1000";
    f.Enter("signalbreaker");
    EXPECT_EQ(f.Cash(), 700);
    EXPECT_EQ(f.totalScore->text, "1000");
    EXPECT_TRUE(f.BoxShown());
    EXPECT_EQ(f.Message(), "Cash amount deducted due to signal breaking");
}

TEST(BusFines, SpeedingFineShowsTheNewCashAndTheOverSpeedNoticeForThreeSeconds) {
    BusFixture f;
    f.SetCash(1000);
    f.Speed(80.0f);
    f.Enter("speedcheck");
    EXPECT_EQ(f.totalScore->text, "700");
    GameObject* notice = f.trigger->OverSpeedText.Get();
    EXPECT_TRUE(notice->ActiveSelf());
    // 2.9 s and then 0.2 s more bracket the three-second end: still up at 2.9, gone by 3.1.
    f.Seconds(2.9);
    EXPECT_TRUE(notice->ActiveSelf());
    f.Seconds(0.2);
    EXPECT_FALSE(notice->ActiveSelf());
}

TEST(BusFines, TheOverSpeedNoticeIsNotRestartedWhileANoticeShows) {
    BusFixture f(7);
    f.SetCash(1000);
    // The other notice is put up by hand before the entry. The fine must still be taken, 1000 to
    // 700; only the start of the notice routine is held back.
    f.trigger->SpeedLimitText.Get()->SetActive(true);
    f.Speed(80.0f);
    f.Enter("speedcheck");
    EXPECT_EQ(f.Cash(), 700);
    EXPECT_FALSE(f.trigger->IsRoutineRunning("ShowOverSpeedText"));
}

// Signals and speed checks share one latch here. The first signal takes 2000 to 1700; after that
// neither a check at 90 nor a second signal five seconds later takes more, so time does not rearm
// it.
TEST(BusFines, OutsideLevelSevenOnlyTheFirstFineOfTheSessionIsTaken) {
    BusFixture f;
    f.SetCash(2000);
    // Leaving after each entry makes the next one a fresh contact, so a missing fine comes from
    // the latch and not from a trigger that was still being touched.
    f.Leave(f.Enter("signalbreaker"));
    EXPECT_EQ(f.Cash(), 1700);
    f.Speed(90.0f);
    f.Leave(f.Enter("speedcheck"));
    f.Seconds(5.0);
    f.Leave(f.Enter("signalbreaker"));
    EXPECT_EQ(f.Cash(), 1700);
}

TEST(BusFines, LevelSevenFinesSpeedAgainTwoSecondsAfterEachFineButSignalsOnce) {
    BusFixture f(7);
    f.SetCash(3000);
    // The speed is set anew before each check, because time is stepped in between and an entry at
    // 55 or less would go unfined for the wrong reason.
    f.Speed(70.0f);
    f.Leave(f.Enter("speedcheck"));
    EXPECT_EQ(f.Cash(), 2700);
    f.Seconds(1.5);
    f.Speed(70.0f);
    f.Leave(f.Enter("speedcheck"));
    EXPECT_EQ(f.Cash(), 2700) << "within two seconds of a fine";
    // 1.5 + 0.6 = 2.1 s since the first fine, just past the two-second wait, so 2700 drops to
    // 2400. The blocked entry at 1.5 s did not restart the wait.
    f.Seconds(0.6);
    f.Speed(70.0f);
    f.Leave(f.Enter("speedcheck"));
    EXPECT_EQ(f.Cash(), 2400);

    // Two signal entries cost a single 300, 2400 to 2100: in level 7 the signal latch still closes
    // after its first fine.
    f.Leave(f.Enter("signalbreaker"));
    f.Leave(f.Enter("signalbreaker"));
    EXPECT_EQ(f.Cash(), 2100);
    // Lets the wait from the last speeding fine run out, so the next check depends only on whether
    // the signal closed the speed latch as well.
    f.Seconds(2.1);
    f.Speed(70.0f);
    f.Enter("speedcheck");
    EXPECT_EQ(f.Cash(), 1800) << "the signal's latch is not the speed check's";
}

// ---------------------------------------------------------------- fuel

TEST(BusFuel, AFuelCanFillsTheTankTurnsItGreenAndGoes) {
    BusFixture f;
    // A handle is kept instead of a reference because the can is destroyed during the next frame;
    // the handle then reads null, where a reference would dangle.
    const Handle<GameObject> can(&f.Volume("fuelTank"));
    f.engine.Frame(BusFixture::kStep);
    EXPECT_EQ(f.fuel->FillAmount(), 1.0f);
    EXPECT_EQ(f.fuel->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(can.Get(), nullptr) << "the can is used up";
    GameObject* done = f.trigger->RefuelCompleted.Get();
    EXPECT_TRUE(done->ActiveSelf());
    // Game time: the paused game keeps the notice up.
    f.engine.GetTime().SetTimeScale(0.000001);
    // Four real seconds at this scale add only 0.000004 s of game time, so the notice has nearly
    // its whole three seconds left when the scale goes back to 1.
    f.Seconds(4.0);
    EXPECT_TRUE(done->ActiveSelf());
    f.engine.GetTime().SetTimeScale(1.0);
    f.Seconds(3.1);
    EXPECT_FALSE(done->ActiveSelf());
}

TEST(BusFuel, AFuelCanTouchedAtARefuelPointIsIgnoredAndStays) {
    BusFixture f;
    GameObject& point = f.Enter("refuelpoint");
    // Two states are kept apart: RefuelBool says the bus stands at a refuel point, Refueling that
    // the gauge has also been found full there.
    EXPECT_TRUE(PassengerTrigger::RefuelBool);
    EXPECT_FALSE(PassengerTrigger::Refueling) << "the gauge is not full yet";
    f.Enter("fuelTank");
    f.engine.Frame(BusFixture::kStep);
    // The gauge keeps its half fill and the can can still be found by its tag, so RefuelBool
    // blocks both the filling and the using up of the can.
    EXPECT_EQ(f.fuel->FillAmount(), 0.5f);
    EXPECT_NE(f.engine.FindWithTag("fuelTank"), nullptr);

    // Full at the point: coloured once.
    f.fuel->SetFillAmount(1.0f);
    f.engine.Frame(BusFixture::kStep);
    EXPECT_TRUE(PassengerTrigger::Refueling);
    EXPECT_EQ(f.fuel->color, glm::vec4(0, 1, 0, 1));

    // Leaving the point clears both flags, which also ends the block on fuel cans.
    f.Leave(point);
    EXPECT_FALSE(PassengerTrigger::RefuelBool);
    EXPECT_FALSE(PassengerTrigger::Refueling);
}

// ---------------------------------------------------------------- collection tasks

struct TaskCase {
    const char* name;
    int level;
    int coins, cash, checkposts;
    float levelTime;
    // Written to the EndStand setting. With 1 a met task wins at once and writes no flag; with 0
    // it only writes its flag.
    int endStand;
    bool failedUp;
    const char* flag;  // the flag written, or null
    bool won;
};

// Each level reads its own counter: 50 coins in level 9, 50 cash notes in level 14, 5 checkposts
// in level 18. Coins and cash also need time left on the clock, while checkposts count at a
// levelTime of 0. A failed panel that is already up blocks the win.
TEST(BusTasks, ATaskMetWritesItsFlagOrWinsAtTheEndStand) {
    const TaskCase cases[] = {
        {"coins 49", 9, 49, 0, 0, 60.0f, 0, false, nullptr, false},
        {"coins 50", 9, 50, 0, 0, 60.0f, 0, false, "CoinsTask", false},
        {"coins 50 out of time", 9, 50, 0, 0, 0.0f, 0, false, nullptr, false},
        {"coins 50 at the end stand", 9, 50, 0, 0, 60.0f, 1, false, nullptr, true},
        {"coins 50 after failing", 9, 50, 0, 0, 60.0f, 1, true, nullptr, false},
        {"cash notes in level 9", 9, 0, 50, 0, 60.0f, 0, false, nullptr, false},
        {"cash 50", 14, 0, 50, 0, 60.0f, 0, false, "CashTask", false},
        {"cash 50 out of time", 14, 0, 50, 0, 0.0f, 0, false, nullptr, false},
        {"checkposts 4", 18, 0, 0, 4, 0.0f, 0, false, nullptr, false},
        {"checkposts 5 without a clock", 18, 0, 0, 5, 0.0f, 0, false, "checkpostTask", false},
        {"checkposts 5 at the end stand", 18, 0, 0, 5, 0.0f, 1, false, nullptr, true},
        {"coins in level 14", 14, 50, 0, 0, 60.0f, 0, false, nullptr, false},
    };
    for (const TaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        BusFixture f(c.level);
        f.session->levelTime = c.levelTime;
        f.prefs.SetInt("EndStand", c.endStand);
        f.session->objects["levelFailedPanel"].Get()->SetActive(c.failedUp);
        // The counters are statics, so they can be set straight to the limit without driving
        // through fifty pickups.
        PassengerTrigger::CoinsCount = c.coins;
        PassengerTrigger::cashcount = c.cash;
        PassengerTrigger::CheckpostCount = c.checkposts;
        f.engine.Frame(BusFixture::kStep);
        // The three flags are all read in each row, so a task that writes another task's flag is
        // caught. A null flag expects 0 for each of them.
        for (const char* flag : {"CoinsTask", "CashTask", "checkpostTask"})
            EXPECT_EQ(f.prefs.GetInt(flag), c.flag && std::string_view(flag) == c.flag ? 1 : 0) << flag;
        EXPECT_EQ(f.session->completed, c.won ? 1 : 0);
        EXPECT_EQ(f.session->rewards, c.won ? 1 : 0);
        if (c.won) {
            // Winning uses up the end-stand mark, so it cannot count towards a later task.
            EXPECT_EQ(f.prefs.GetInt("EndStand"), 0);
        }
    }
}

TEST(BusTasks, TheTaskFlagIsWrittenOnceASession) {
    BusFixture f(14);
    f.session->levelTime = 30.0f;
    PassengerTrigger::cashcount = 50;
    f.engine.Frame(BusFixture::kStep);
    // Without this stop the test could pass for nothing: a flag that was never written would also
    // read 0 at the end.
    ASSERT_EQ(f.prefs.GetInt("CashTask"), 1);
    f.prefs.SetInt("CashTask", 0);  // the end stand took it
    // The count of 50 and the time left still meet the task during this second, so only a
    // once-a-session latch keeps the flag from being written again.
    f.Seconds(1.0);
    EXPECT_EQ(f.prefs.GetInt("CashTask"), 0);
    EXPECT_FALSE(f.trigger->CompletedLevel);
}

// Starts at 48 so that the two coins fall on either side of the limit: 49 wins nothing, 50 wins.
TEST(BusTasks, TheFiftiethCoinWinsLevelNineWhenTheBusWaitsAtTheEndStand) {
    BusFixture f(9);
    f.session->levelTime = 10.0f;
    f.prefs.SetInt("EndStand", 1);
    PassengerTrigger::CoinsCount = 48;
    f.Leave(f.Enter("coin"));
    EXPECT_EQ(f.session->completed, 0);
    f.Enter("coin");
    EXPECT_EQ(PassengerTrigger::CoinsCount, 50);
    EXPECT_EQ(f.trigger->coinsCountText.Get()->text, "50");
    // One more frame lets the task check see the count of 50, even if it ran before the pickup in
    // the frame of the contact.
    f.engine.Frame(BusFixture::kStep);
    EXPECT_EQ(f.session->completed, 1);
    EXPECT_EQ(f.session->rewards, 1);
    EXPECT_EQ(f.prefs.GetInt("EndStand"), 0);
    // Won, the task leaves no flag that would have the end stand win the level a second time.
    f.Seconds(1.0);
    EXPECT_EQ(f.prefs.GetInt("CoinsTask"), 0);
    EXPECT_EQ(f.session->completed, 1);
}

// ---------------------------------------------------------------- pickups

// A pickup with its child layout: a closed and an opened look, and a few more parts.
GameObject& Pickup(BusFixture& f, const char* tag, int children) {
    GameObject& o = f.Volume(tag);
    // Child 0 starts hidden and the others shown, the look of an unopened gift. A collected gift
    // must therefore flip each child, and an ignored one must keep this exact pattern.
    for (int i = 0; i < children; ++i) f.engine.CreateObject(tag + std::to_string(i), &o).SetActive(i == 0 ? false : true);
    return o;
}

TEST(BusPickups, GiftsPayOnlyInLevelFive) {
    for (int level : {5, 4, 14}) {
        SCOPED_TRACE(level);
        BusFixture f(level);
        f.SetCash(50);
        GameObject& gift = Pickup(f, "gift", 5);
        // The volume is stepped here rather than through Enter, because the children have to be
        // attached before the bus makes contact.
        f.engine.Frame(BusFixture::kStep);
        const bool pays = level == 5;
        // 50 + 300 = 350 in level 5. In the other levels the cash, label, children and collider
        // must all stay as they were.
        EXPECT_EQ(f.Cash(), pays ? 350 : 50);
        EXPECT_EQ(f.totalScore->text, pays ? "350" : "");
        EXPECT_EQ(gift.Child(0)->ActiveSelf(), pays);
        for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(gift.Child(i)->ActiveSelf(), !pays);
        // The collider goes off once the gift has paid, so a bus still standing on it cannot be
        // paid again.
        EXPECT_EQ(gift.GetComponent<BoxCollider>()->Enabled(), !pays);
        EXPECT_EQ(f.trigger->CoinBonusText.Get()->text, pays ? "+300" : "");
        if (pays) {
            EXPECT_EQ(f.StoredCash(), 350);
            // Real time: the bonus goes even under a paused game.
            f.engine.GetTime().SetTimeScale(0.000001);
            f.Seconds(1.1);
            EXPECT_EQ(f.trigger->CoinBonusText.Get()->text, "");
        }
    }
}

TEST(BusPickups, CoinsCountInEveryLevelAndPayNothing) {
    BusFixture f(1);
    f.SetCash(10);
    GameObject& coin = Pickup(f, "coin", 2);
    // A coin works the other way round from a gift: child 0 is the look before the pickup and
    // child 1 the one after, so the helper's pattern is reversed.
    coin.Child(0)->SetActive(true);
    coin.Child(1)->SetActive(false);
    f.engine.Frame(BusFixture::kStep);
    EXPECT_EQ(PassengerTrigger::CoinsCount, 1);
    EXPECT_EQ(f.trigger->coinsCountText.Get()->text, "1");
    EXPECT_FALSE(coin.Child(0)->ActiveSelf());
    EXPECT_TRUE(coin.Child(1)->ActiveSelf());
    EXPECT_FALSE(coin.GetComponent<BoxCollider>()->Enabled());
    EXPECT_EQ(f.Cash(), 10);
}

TEST(BusPickups, CashNotesPayOnlyInLevelsFourteenAndSeventeen) {
    for (int level : {14, 17, 9}) {
        SCOPED_TRACE(level);
        BusFixture f(level);
        f.SetCash(0);
        GameObject& note = f.Enter("cash");
        // Level 9 stands for the levels without cash notes. There the note must stay in the scene
        // and the counter, cash, text and logo must not react.
        const bool pays = level != 9;
        EXPECT_EQ(PassengerTrigger::cashcount, pays ? 1 : 0);
        EXPECT_EQ(f.Cash(), pays ? 100 : 0);
        EXPECT_EQ(note.ActiveSelf(), !pays);
        EXPECT_EQ(f.trigger->CashCountText.Get()->text, pays ? "1" : "");
        GameObject* logo = f.trigger->DollarLogo.Get();
        EXPECT_EQ(logo->ActiveSelf(), pays);
        f.Seconds(1.1);
        // Holds in level 9 too, where the logo was never shown; in the paying levels it shows that
        // the logo goes after about a second.
        EXPECT_FALSE(logo->ActiveSelf());
    }
}

TEST(BusPickups, LevelEighteenCheckpostsOpenAndCountWithACoolDown) {
    BusFixture f(18);
    // Builds a checkpost with the barrier as child 0 and the sign as child 1, then steps one frame
    // to make the contact. The barrier's animator starts disabled, so finding it enabled proves
    // that the checkpost opened.
    auto checkpost = [&] {
        GameObject& post = f.Volume("checkpoint");
        GameObject& barrier = f.engine.CreateObject("barrier", &post);
        barrier.AddComponent<Animator>().SetEnabled(false);
        f.engine.CreateObject("sign", &post);
        f.engine.Frame(BusFixture::kStep);
        return &post;
    };
    GameObject* first = checkpost();
    EXPECT_TRUE(first->Child(0)->GetComponent<Animator>()->Enabled());
    EXPECT_FALSE(first->Child(1)->ActiveSelf());
    EXPECT_FALSE(first->GetComponent<BoxCollider>()->Enabled());
    EXPECT_EQ(PassengerTrigger::CheckpostCount, 1);
    EXPECT_EQ(f.trigger->CheckpointsCounter.Get()->text, "1");

    // Opening and counting are separate steps: the cool-down holds back only the count, so the bus
    // is never stopped by a closed barrier.
    GameObject* second = checkpost();
    EXPECT_TRUE(second->Child(0)->GetComponent<Animator>()->Enabled()) << "opens during the cool-down";
    EXPECT_EQ(PassengerTrigger::CheckpostCount, 1) << "but is not counted";
    f.Seconds(3.0);
    // The third checkpost brings the count to 2, not 3: the one opened during the cool-down is not
    // made up for later.
    checkpost();
    EXPECT_EQ(PassengerTrigger::CheckpostCount, 2);
}

// ---------------------------------------------------------------- hits

TEST(BusHits, TheTenthCountedHitEmptiesTheBarAndFailsTheLevel) {
    BusFixture f(2);
    for (int hit = 1; hit <= 9; ++hit) {
        f.Hit("hur");
        // Just longer than the two-second cool-down of this tag, so each of the nine hits is
        // counted.
        f.Seconds(2.1);
    }
    // Nine hits of 0.1 leave about 0.1. The loose bound allows for the rounding that builds up in
    // float subtraction.
    EXPECT_GT(f.health->FillAmount(), 0.05f);
    EXPECT_TRUE(f.session->objects["GamePlayPanel"].Get()->ActiveSelf());
    f.Hit("hur");
    // Exact zero is demanded although ten float steps of 0.1 need not land on it, so a tiny
    // remainder has to be treated as empty.
    EXPECT_EQ(f.health->FillAmount(), 0.0f);
    EXPECT_FALSE(f.session->objects["GamePlayPanel"].Get()->ActiveSelf());
    // The driving screen goes at once but the failure is reported three seconds later: none at 2.9
    // s, one at 3.1 s.
    f.Seconds(2.9);
    EXPECT_EQ(f.session->failed, 0);
    f.Seconds(0.2);
    EXPECT_EQ(f.session->failed, 1);

    // Hit again while empty (in the cool-down, so not counted): the failure comes again.
    f.Hit("hur");
    f.Hit("hur");
    f.Seconds(3.1);
    // One failure from before plus one for each of the two new hits. Each hit on an empty bar
    // starts its own three-second wait, and they do not merge.
    EXPECT_EQ(f.session->failed, 3);
}

// The number of hits is the starting fill times ten: 0.3 takes 3, 0.7 takes 7. These fills have no
// exact float form, so the last hit must still reach exactly 0 and not leave a sliver that needs
// one hit more.
TEST(BusHits, ABarSetLowerInTheSceneEmptiesOnItsLastTenth) {
    for (const auto& [start, hits] : {std::pair{0.3f, 3}, {0.7f, 7}, {0.6f, 6}}) {
        SCOPED_TRACE(start);
        BusFixture f(8);
        f.health->SetFillAmount(start);
        for (int hit = 1; hit < hits; ++hit) {
            f.Hit("TrafficCar");
            // Traffic cars have a three-second cool-down, so this wait makes the next hit count.
            f.Seconds(3.0);
        }
        EXPECT_GT(f.health->FillAmount(), 0.05f);
        f.Hit("TrafficCar");
        EXPECT_EQ(f.health->FillAmount(), 0.0f);
        f.Seconds(3.1);
        EXPECT_EQ(f.session->failed, 1);
    }
}

struct HitCase {
    const char* tag;
    int level;
    bool counts;
    // Seconds before the same tag counts again. It is read only when counts is true, hence the 0
    // in the other rows.
    double coolDown;
};

// A counted hit takes a tenth: 1.0 to 0.9, then no change until the cool-down is over, then 0.8.
// Rows with counts false must leave the bar full after both hits.
TEST(BusHits, EachKindOfHitCountsInItsLevelsWithItsCoolDown) {
    const HitCase cases[] = {
        {"prop", 2, true, 3.0},       {"prop", 10, true, 3.0},      {"prop", 8, false, 0},
        {"TrafficCar", 8, true, 3.0}, {"TrafficCar", 9, true, 3.0}, {"TrafficCar", 2, false, 0},
        {"hur", 10, true, 2.0},       {"hur", 9, false, 0},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " in level " + std::to_string(c.level));
        BusFixture f(c.level);
        f.Hit(c.tag);
        const float once = c.counts ? 0.9f : 1.0f;
        EXPECT_NEAR(f.health->FillAmount(), once, 1e-5);
        f.Hit(c.tag);
        EXPECT_NEAR(f.health->FillAmount(), once, 1e-5) << "a second hit in the cool-down";
        if (!c.counts) continue;
        // For a three-second cool-down this hit comes at 2.9 s and the next at 3.1 s. The next one
        // counts, so an ignored hit does not start the wait over.
        f.Seconds(c.coolDown - 0.1);
        f.Hit(c.tag);
        EXPECT_NEAR(f.health->FillAmount(), 0.9f, 1e-5);
        f.Seconds(0.2);
        f.Hit(c.tag);
        EXPECT_NEAR(f.health->FillAmount(), 0.8f, 1e-5);
    }
}

TEST(BusHits, AKnockedPropFallsOver) {
    BusFixture f(10);
    GameObject& prop = f.Touch("prop");
    // A kinematic body is not moved by forces, so the flag must be cleared before the prop can
    // topple.
    EXPECT_FALSE(prop.GetComponent<Rigidbody>()->IsKinematic());
}

TEST(BusHits, InARaceThePathCarsGiveWay) {
    // Level 8 of the Classic count stays set in the other modes: only the mode decides here.
    for (int mode : {3, 1, 2}) {
        SCOPED_TRACE(mode);
        BusFixture f(8, mode);
        GameObject* car = nullptr;
        f.engine.Build([&] {
            car = &f.engine.CreateObject("car");
            car->SetTag("car1");
            // Placed close beside the bus so that the single frame below brings the two into
            // contact.
            car->SetPosition(f.bus->Position() + glm::vec3(1.6f, 0, 0));
            car->AddComponent<BoxCollider>();
            car->AddComponent<Rigidbody>().SetMass(900.0f);
            car->AddComponent<PathFollower>();
        });
        f.engine.Frame(BusFixture::kStep);
        const bool race = mode == 3;
        auto* follower = car->GetComponent<PathFollower>();
        // In mode 3 the mass falls from 900 to almost nothing and the follower is both paused and
        // disabled, so the car neither blocks the bus nor drives on along its path. In modes 1 and
        // 2 it stays as built.
        EXPECT_EQ(car->GetComponent<Rigidbody>()->Mass() < 0.01f, race);
        EXPECT_EQ(follower->IsPaused(), race);
        EXPECT_EQ(follower->Enabled(), !race);
        EXPECT_NEAR(f.health->FillAmount(), 1.0f, 1e-6) << "a path car is no traffic car";
    }
}

// ---------------------------------------------------------------- water, robbers, roads

TEST(BusRoad, WaterHidesTheDrivingScreenAndFailsTheLevelASecondLater) {
    BusFixture f;
    f.Enter("water");
    EXPECT_FALSE(f.session->objects["GamePlayPanel"].Get()->ActiveSelf());
    // 0.9 s and 1.1 s bracket the one-second delay, while the screen was already hidden on
    // contact.
    f.Seconds(0.9);
    EXPECT_EQ(f.session->failed, 0);
    f.Seconds(0.2);
    EXPECT_EQ(f.session->failed, 1);
}

// With trigger set the car is a volume the bus can touch; otherwise it is a plain object to be
// found by its tag. The wheel is child 0 in both cases, which the tests rely on.
GameObject& RobberCar(BusFixture& f, bool trigger) {
    GameObject& car = trigger ? f.Volume("RobberCar") : f.engine.CreateObject("Robber");
    car.SetTag("RobberCar");
    car.AddComponent<NavAgent>();
    f.engine.CreateObject("wheel", &car).AddComponent<WheelRotation>();
    return car;
}

TEST(BusRoad, TheRobberCarTrapsTheBusAndLetsItGo) {
    BusFixture f;
    GameObject& car = RobberCar(f, true);
    // Switched off beforehand so that the release at the end has something visible to undo.
    car.GetComponent<NavAgent>()->SetEnabled(false);
    f.engine.Frame(BusFixture::kStep);
    EXPECT_EQ(f.Message(), "Robbers have trapped you");
    EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), 1);
    // The trap works through the bus's mass, 5000 raised to 8000. It wears off by itself within
    // 1.6 s, while the bus is still in contact with the car.
    EXPECT_EQ(f.body->Mass(), 8000.0f);
    f.Seconds(1.6);
    EXPECT_EQ(f.body->Mass(), 5000.0f);

    // Moving the car far off ends the contact. That is what resets the setting and restarts the
    // agent; the mass was already back by then.
    car.SetPosition(car.Position() + glm::vec3(500, 0, 0));
    f.engine.Frame(BusFixture::kStep);
    f.engine.Frame(BusFixture::kStep);
    EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), 0);
    EXPECT_TRUE(car.GetComponent<NavAgent>()->Enabled());
}

TEST(BusRoad, TheRobberStopHoldsTheRobberCarInLevelThreeOnly) {
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        BusFixture f(level);
        GameObject& car = RobberCar(f, false);
        // Far from the bus, so the changes to the car can come only from the stop and not from
        // touching it.
        car.SetPosition({0, 0, 900});
        GameObject& stop = f.Enter("RobberStop");
        f.engine.Frame(BusFixture::kStep);
        const bool holds = level == 3;
        EXPECT_EQ(car.GetComponent<NavAgent>()->Enabled(), !holds);
        EXPECT_EQ(car.Child(0)->GetComponent<WheelRotation>()->Enabled(), !holds);
        EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), holds ? 1 : 0);
        // Leaving must restore the agent, the wheel and the setting together, or the robber car
        // would stand still for the rest of the level.
        f.Leave(stop);
        EXPECT_TRUE(car.GetComponent<NavAgent>()->Enabled());
        EXPECT_TRUE(car.Child(0)->GetComponent<WheelRotation>()->Enabled());
        EXPECT_EQ(f.prefs.GetInt("StopRobberCar"), 0);
    }
}

TEST(BusRoad, LevelThreeTellsTheRobberWhenTheBusIsSlow) {
    // The limit of 10 is inclusive: 10.0 still counts as slow and writes 1, while 10.5 writes 0.
    const std::pair<float, int> cases[] = {{0.0f, 1}, {10.0f, 1}, {10.5f, 0}, {40.0f, 0}};
    for (auto [kmh, target] : cases) {
        SCOPED_TRACE(kmh);
        BusFixture f(3);
        f.Speed(kmh);
        if (kmh == 10.0f) {
            ASSERT_EQ(f.vehicle->Speed(), 10.0f);
        }
        f.engine.Frame(BusFixture::kStep);
        // The default of -1 tells a setting that was never written from a written 0.
        EXPECT_EQ(f.prefs.GetInt("changeTarget", -1), target);
    }
    BusFixture other(4);
    other.engine.Frame(BusFixture::kStep);
    EXPECT_FALSE(other.prefs.HasKey("changeTarget"));
}

TEST(BusRoad, ASpeedReducerTakesTwentyOff) {
    BusFixture f;
    f.Speed(50.0f);
    f.Enter("speedReducer");
    EXPECT_NEAR(f.vehicle->Speed(), 30.0f, 0.01f);
}

TEST(BusRoad, TollPlazasLiftTheirBarriersAFifthOfASecondLater) {
    BusFixture f;
    // The animators start disabled and are wired to the two trigger fields. Each entry must enable
    // its own after the delay: not yet at 0.1 s, done by 0.3 s, with the second still closed after
    // the first entry.
    Animator* gates[2];
    for (int i = 0; i < 2; ++i) {
        GameObject& barrier = f.engine.CreateObject("TollPlaza" + std::to_string(i));
        gates[i] = &barrier.AddComponent<Animator>();
        gates[i]->SetEnabled(false);
        (i == 0 ? f.trigger->TollPlaza : f.trigger->TollPlaza2) = &barrier;
    }
    f.Enter("tollplaza");
    f.Seconds(0.1);
    EXPECT_FALSE(gates[0]->Enabled());
    f.Seconds(0.2);
    EXPECT_TRUE(gates[0]->Enabled());
    EXPECT_FALSE(gates[1]->Enabled());
    f.Enter("tollplaza2");
    f.Seconds(0.3);
    EXPECT_TRUE(gates[1]->Enabled());
}

// The order matters: each entry sets a state that a later one clears, so the false results show a
// real change and not just the starting value.
TEST(BusRoad, MotorwayAndWrongParkingMarks) {
    BusFixture f;
    f.Enter("speedLimit");
    EXPECT_TRUE(f.trigger->MotorWayStarted);
    f.Enter("motorwayExit");
    EXPECT_FALSE(f.trigger->MotorWayStarted);
    EXPECT_TRUE(PassengerTrigger::IsCamToAnimate);
    f.Enter("WrongPark");
    EXPECT_FALSE(PassengerTrigger::IsCamToAnimate);
}

TEST(BusRoad, LevelTwelvesAutomaticDriveStopsAtTheSignalAndEndsLeavingAStandBeforeIt) {
    BusFixture f(12);
    // Puts a pedal into the named field and gives it the role by which a press on the driving
    // controls finds it.
    auto pedal = [&](const char* field, PedalHandler::Role role) {
        auto& p = f.Ui<PedalHandler>(field);
        p.role = role;
        return &p;
    };
    PedalHandler* handBrake = pedal("HandBrake", PedalHandler::Role::Handbrake);
    PedalHandler* gas = pedal("GasBtn", PedalHandler::Role::Gas);
    f.engine.Frame(BusFixture::kStep);
    f.prefs.SetInt("automode", 1);
    f.app.GetControls().Press(PedalHandler::Role::Gas, 1.0f, ControlSource::Game);
    ASSERT_TRUE(gas->pressing);

    f.trigger->ParkingImage.Get()->SetFillAmount(0.7f);
    // No signal has been met yet, so leaving the stand ends the automatic drive: the parking gauge
    // empties, the setting goes to 0 and the gas is let go on both the button and the controls.
    f.Leave(f.Enter("stand"));
    EXPECT_EQ(f.trigger->ParkingImage.Get()->FillAmount(), 0.0f);
    EXPECT_EQ(f.prefs.GetInt("automode"), 0);
    EXPECT_FALSE(gas->pressing);
    EXPECT_EQ(f.app.GetControls().Gas(), 0.0f);

    // The stand has just switched the drive off, so it is set again before the signal is tried.
    f.prefs.SetInt("automode", 1);
    f.Enter("signal1");
    EXPECT_TRUE(f.trigger->HandBrakeBool);
    EXPECT_TRUE(handBrake->pressing);
    EXPECT_EQ(f.app.GetControls().Handbrake(), 1.0f) << "the bus feels it";
    // After the signal, leaving a stand keeps the drive on.
    f.Leave(f.Enter("stand"));
    EXPECT_EQ(f.prefs.GetInt("automode"), 1);
}

// ---------------------------------------------------------------- the message box

TEST(BusMessages, ALaterMessageTakesTheBoxAndTheFirstOnesEndClearsIt) {
    BusFixture f;
    f.Enter("PassengerMissNotify");
    EXPECT_EQ(f.Message(), "Please pick up the passengers first and then move forward");
    // Real time: the frozen game of a paused screen does not hold the box.
    f.engine.GetTime().SetTimeScale(0.000001);
    f.Seconds(2.0);
    f.trigger->showWrongParkingMsg();
    EXPECT_EQ(f.Message(), "Please try to Park in right direction");
    // The first message began at 0 s and the second at 2.0 s. The box is still up at 4.9 s and
    // gone at 5.1 s, five seconds after the first, when the second has run for only 3.1 s and its
    // routine is still alive.
    f.Seconds(2.9);
    EXPECT_TRUE(f.BoxShown());
    f.Seconds(0.2);
    EXPECT_FALSE(f.BoxShown()) << "the first message's end hides the box early";
    EXPECT_EQ(f.Message(), "");
    EXPECT_TRUE(f.trigger->IsRoutineRunning("showWrongParkingMsg"));
}

// ---------------------------------------------------------------- the start and the scene's operations

TEST(BusStart, TheTaskHudOfTheLevelIsLaidOut) {
    struct Case {
        int level;
        bool mainBg, timerBg, healthBar;
        // Name of the object whose place the health bar must take, or null if it must stay where
        // it was. In level 9 the bar is moved although it stays hidden.
        const char* healthAt;
    };
    const Case cases[] = {{2, true, false, true, "CoinsBG"}, {8, true, false, true, "CoinsBG"},
                          {9, false, true, false, "CheckpointsCounterObj"}, {14, false, true, false, nullptr},
                          {1, false, false, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The scene is built by hand here instead of through the fixture, so that the fields are
        // wired and the level is set before the trigger's first frame.
        ScratchApp app;
        RunValues::currentLevel = c.level;
        PassengerTrigger* t = nullptr;
        app.engine.Build([&] {
            GameObject& b = app.engine.CreateObject("Bus");
            b.AddComponent<Rigidbody>().SetMass(4321.0f);
            t = &b.AddComponent<PassengerTrigger>();
            for (auto [field, name] : {std::pair{&PassengerTrigger::MainBG, "MainBG"},
                                       {&PassengerTrigger::TimerBG, "TimerBG"},
                                       {&PassengerTrigger::HealthBar, "HealthBar"},
                                       {&PassengerTrigger::CoinsBG, "CoinsBG"},
                                       {&PassengerTrigger::CheckpointsCounterObj, "CheckpointsCounterObj"}}) {
                GameObject& o = app.engine.CreateObject(name);
                o.SetActive(false);
                // The x is the character code of the first letter, so the health bar starts at 72
                // ('H') and a bar moved to one of its two targets ends at 67 ('C').
                o.SetPosition({static_cast<float>(name[0]), 2, 3});
                t->*field = &o;
            }
        });
        // Set to 7 after the build so that the 0 below proves the first frame resets the count.
        PassengerTrigger::CoinsCount = 7;
        app.engine.Frame(BusFixture::kStep);
        EXPECT_EQ(t->massBus, 4321.0f);
        EXPECT_EQ(PassengerTrigger::CoinsCount, 0);
        EXPECT_EQ(t->MainBG.Get()->ActiveSelf(), c.mainBg);
        EXPECT_EQ(t->TimerBG.Get()->ActiveSelf(), c.timerBg);
        EXPECT_EQ(t->HealthBar.Get()->ActiveSelf(), c.healthBar);
        const glm::vec3 expected = c.healthAt ? app.engine.Find(c.healthAt, true)->Position() : glm::vec3('H', 2, 3);
        EXPECT_EQ(t->HealthBar.Get()->Position(), expected);
        // The statics outlive the app, so without this the next level's case would start from this
        // one's values.
        RunValues::ResetForNewRun();
        ResetRouteStatics();
    }
}

TEST(BusOperations, TheScenesOwnOperations) {
    BusFixture f(1);
    GameObject& post = f.engine.CreateObject("post");
    post.SetTag("checkpoint");
    f.engine.CreateObject("barrier", &post).AddComponent<Animator>().SetEnabled(false);
    f.engine.CreateObject("sign", &post);
    post.AddComponent<BoxCollider>();
    // Called directly, this opens the post in level 1 as well, and unlike the contact in level 18
    // it leaves the collider on.
    f.trigger->OpenCheckpost1();
    EXPECT_TRUE(post.Child(0)->GetComponent<Animator>()->Enabled());
    EXPECT_FALSE(post.Child(1)->ActiveSelf());
    EXPECT_TRUE(post.GetComponent<BoxCollider>()->Enabled());
    EXPECT_EQ(PassengerTrigger::CheckpostCount, 1);
    f.trigger->OpenCheckpost1();
    EXPECT_EQ(PassengerTrigger::CheckpostCount, 1);
    // The direct call obeys a cool-down too: the repeat at once is not counted, the one 3.1 s
    // later makes it 2.
    f.Seconds(3.1);
    f.trigger->OpenCheckpost1();
    EXPECT_EQ(PassengerTrigger::CheckpostCount, 2);
    EXPECT_EQ(f.trigger->CheckpointsCounter.Get()->text, "") << "the counter text is left alone";

    GameObject& gift = f.engine.CreateObject("gift");
    gift.SetTag("gift");
    GameObject& coin = f.engine.CreateObject("coin");
    coin.SetTag("coin");
    f.trigger->DisAbleGiftParent();
    // The coin is only hidden, not destroyed, so the reference is still good for the check below.
    f.trigger->DestroyCoin();
    EXPECT_FALSE(gift.ActiveSelf());
    EXPECT_FALSE(coin.ActiveSelf());

    f.prefs.SetInt("UsingSteer", 1);
    auto& wheel = f.Hud<SteeringWheelHandler>("wheel");
    wheel.pressed = true;
    // Clears the setting and also lets go of the wheel, which would otherwise still read as held.
    f.trigger->SetUsingSteerZero();
    EXPECT_EQ(f.prefs.GetInt("UsingSteer"), 1 - 1);
    EXPECT_FALSE(wheel.pressed);

    f.trigger->SetIsKinematic();
    EXPECT_TRUE(f.body->IsKinematic());
    f.engine.GetTime().SetTimeScale(0.000001);
    // The body is freed after about a second of real time, even though the game clock is almost
    // stopped.
    f.Seconds(1.1);
    EXPECT_FALSE(f.body->IsKinematic());

    f.trigger->StopAMinute();
    EXPECT_TRUE(f.trigger->waitASecond.Get()->ActiveSelf());
    // The time scale is still near zero, so this notice runs on real time as well and is gone
    // within 5.1 s.
    f.Seconds(5.1);
    EXPECT_FALSE(f.trigger->waitASecond.Get()->ActiveSelf());
}

}  // namespace
}  // namespace vt::test
