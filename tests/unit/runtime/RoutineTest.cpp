/*
 * Runs coroutines on components and checks when they advance and what ends them. Timed registers
 * its routines by name, StartRoutine runs one up to its first wait, and the host's frames then
 * resume it once the wait is over. Steps and flags written between the waits show how far each one
 * came. A routine can end by finishing, by being stopped by name or with all others, by its object
 * being hidden or destroyed, or by throwing.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

namespace vt::test {
namespace {

// Routines written the way the game writes them: registered by name, steps with waits.
class Timed : public Component {
public:
    std::vector<std::string> steps;
    bool gameDone = false;
    bool realDone = false;

    // Each name maps to a function that makes a new routine, not to a running one, so a name can
    // be started again after it was stopped.
    Timed() {
        RegisterRoutine("GameWait", [this] { return GameWait(); });
        RegisterRoutine("RealWait", [this] { return RealWait(); });
        RegisterRoutine("Ticker", [this] { return Ticker(); });
        RegisterRoutine("StopsItself", [this] { return StopsItself(); });
        RegisterRoutine("Outer", [this] { return Outer(); });
    }

    Routine GameWait() {
        co_await WaitSeconds(3);
        gameDone = true;
    }
    Routine RealWait() {
        co_await WaitRealSeconds(3);
        realDone = true;
    }
    // Has no end of its own. It adds one step per resume, so the number of steps tells how many
    // times it ran.
    Routine Ticker() {
        for (int i = 0;; ++i) {
            steps.push_back("tick" + std::to_string(i));
            co_await WaitSeconds(0);
        }
    }
    Routine StopsItself() {
        steps.push_back("before");
        // Stopping cannot cut the code off in the middle: it goes on to the next co_await and is
        // not resumed from there.
        StopAllRoutines();
        steps.push_back("runs on to its wait");
        co_await NextFrame();
        steps.push_back("never");
    }
    // Not registered, since Outer awaits it directly and nothing starts it by name.
    Routine Inner() {
        steps.push_back("inner start");
        co_await WaitSeconds(0.5);
        steps.push_back("inner end");
    }
    Routine Outer() {
        steps.push_back("outer start");
        co_await Inner();
        steps.push_back("outer end");
    }
};

struct RoutineFixture : EngineFixture {
    // Must stay above `timed`, which is made from it; members are initialized in the order they
    // are declared.
    GameObject& object = engine.CreateObject("Clock");
    Timed& timed = object.AddComponent<Timed>();
};

TEST(Routines, RealTimeWaitsRunAtAnyTimeScaleGameTimeWaitsDoNot) {
    RoutineFixture f;
    // Small enough that game time all but stands still, yet not zero: 60 s of real time make
    // 0.00006 s of game time.
    f.engine.GetTime().SetTimeScale(0.000001);
    ASSERT_TRUE(f.timed.StartRoutine("GameWait"));
    ASSERT_TRUE(f.timed.StartRoutine("RealWait"));
    f.host.RunFor(2.9);
    EXPECT_FALSE(f.timed.realDone);
    f.host.RunFor(0.1);
    EXPECT_TRUE(f.timed.realDone) << "3 s of real time have passed";
    EXPECT_FALSE(f.timed.gameDone);
    f.host.RunFor(60);
    EXPECT_FALSE(f.timed.gameDone) << "a minute of real time is 60 microseconds of game time";
    EXPECT_TRUE(f.timed.IsRoutineRunning("GameWait"));
    EXPECT_FALSE(f.timed.IsRoutineRunning("RealWait"));

    f.engine.GetTime().SetTimeScale(1.0);
    // The game wait had used up about 63 s * 0.000001 = 0.000063 s of its 3 s, so nearly the full
    // 3 s are still to come at normal speed.
    f.host.RunFor(2.9);
    EXPECT_FALSE(f.timed.gameDone);
    f.host.RunFor(0.1);
    EXPECT_TRUE(f.timed.gameDone);
}

TEST(Routines, StartRunsToTheFirstWaitAndAZeroWaitResumesNextFrame) {
    RoutineFixture f;
    f.timed.StartRoutine("Ticker");
    EXPECT_EQ(f.timed.steps, (std::vector<std::string>{"tick0"}));
    f.host.RunFrames(3);
    // One step from the start itself and one for each of the three frames.
    EXPECT_EQ(f.timed.steps.size(), 4u);
}

TEST(Routines, StopByNameAndStopAll) {
    RoutineFixture f;
    f.timed.StartRoutine("Ticker");
    f.timed.StartRoutine("GameWait");
    f.timed.StartRoutine("RealWait");
    f.timed.StopRoutine("Ticker");
    EXPECT_FALSE(f.timed.IsRoutineRunning("Ticker"));
    EXPECT_TRUE(f.timed.IsRoutineRunning("GameWait"));
    f.host.RunFrames(2);
    EXPECT_EQ(f.timed.steps.size(), 1u);

    f.timed.StopAllRoutines();
    // Longer than both 3 s waits, so either flag would be set by now if its routine were still
    // alive.
    f.host.RunFor(4);
    EXPECT_FALSE(f.timed.gameDone);
    EXPECT_FALSE(f.timed.realDone);

    // Unknown names are refused with a line in the log.
    EXPECT_FALSE(f.timed.StartRoutine("NoSuchRoutine"));
    EXPECT_TRUE(f.log.Contains("NoSuchRoutine"));
}

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
    RoutineFixture f;
    f.timed.StartRoutine("StopsItself");
    // NextFrame would be over by the second frame, so the last step would show up if the routine
    // were resumed.
    f.host.RunFrames(2);
    EXPECT_EQ(f.timed.steps, (std::vector<std::string>{"before", "runs on to its wait"}));
    EXPECT_FALSE(f.timed.IsRoutineRunning("StopsItself"));
}

TEST(Routines, EndWhenTheObjectIsHiddenOrDestroyedAndCannotStartWhileHidden) {
    RoutineFixture f;
    f.timed.StartRoutine("Ticker");
    f.object.SetActive(false);
    EXPECT_FALSE(f.timed.IsRoutineRunning("Ticker"));
    f.object.SetActive(true);
    f.host.RunFrames(2);
    EXPECT_EQ(f.timed.steps.size(), 1u) << "showing the object again does not bring it back";

    f.object.SetActive(false);
    EXPECT_FALSE(f.timed.StartRoutine("Ticker"));

    // Hiding a parent hides the routine's object too.
    GameObject& parent = f.engine.CreateObject("Parent");
    GameObject& child = f.engine.CreateObject("Child", &parent);
    auto& t = child.AddComponent<Timed>();
    t.StartRoutine("Ticker");
    parent.SetActive(false);
    EXPECT_FALSE(t.IsRoutineRunning("Ticker"));

    parent.SetActive(true);
    t.StartRoutine("Ticker");
    Handle<Timed> handle(t);
    f.engine.Destroy(child);
    // The handle is checked after these frames, not right after Destroy, so the test does not say
    // at which moment it empties.
    f.host.RunFrames(3);
    EXPECT_FALSE(handle);
}

TEST(Routines, AwaitingARoutineRunsItToItsEndFirst) {
    RoutineFixture f;
    f.timed.StartRoutine("Outer");
    // Inner starts within the same call: awaiting a routine costs no frame before its first step.
    EXPECT_EQ(f.timed.steps, (std::vector<std::string>{"outer start", "inner start"}));
    // Inner's wait is the only one, so the resume that ends it also carries Outer to its end.
    f.host.RunFor(0.5);
    EXPECT_EQ(f.timed.steps.back(), "outer end");
    EXPECT_FALSE(f.timed.IsRoutineRunning("Outer"));
}

class Failing : public Component {
public:
    Routine Explode() {
        // Puts the throw inside a later frame, where the engine is running the routine and
        // StartRoutine has already returned.
        co_await NextFrame();
        throw std::runtime_error("gear box");
    }
};

TEST(Routines, AFailingRoutineIsLoggedAndEnds) {
    EngineFixture f;
    auto& c = f.engine.CreateObject("Bus").AddComponent<Failing>();
    // Passes the routine itself, so no registration is needed; the name is what IsRoutineRunning
    // asks for.
    c.StartRoutine("Explode", c.Explode());
    f.host.RunFrames(2);
    EXPECT_FALSE(c.IsRoutineRunning("Explode"));
    EXPECT_TRUE(f.log.Contains("gear box"));
}

}  // namespace
}  // namespace vt::test
