// The short messages the route components start by name on the controller. They are started
// from stops and end stands the gameplay scenes do not hold yet, so they are started here directly.

#include <gtest/gtest.h>

#include "SessionFixture.h"

namespace vt::loop_messages_test {
namespace {

// Starts the controller's routines by name and checks which message object each one shows and for
// how long. Messages builds a controller whose message objects are all hidden, Run feeds it frames
// of fixed length, and the tables name the expected object by a pointer to the controller's field.
// Each wait is checked shortly before and shortly after its end, and again under a nearly stopped
// clock to tell real time from game time.
constexpr double kStep = 1.0 / 60.0;
constexpr double kFrozen = 0.000001;

struct Messages : testing::SessionFixture {
    // The classic level stays what it is in every mode: a task message must go by the mode too.
    Messages(int mode, int classicLevel) {
        // The mode and levels are set before the controller is created and gets its first frame.
        RunValues::CurrentModeSelected = mode;
        RunValues::currentLevel = classicLevel;
        RunValues::currentLevelHighwayMode = 1;
        engine.Build([&] {
            gm = &engine.CreateObject("GameManager").AddComponent<GameManagerU>();
            for (ObjectRef* field : {&gm->CountDownTimer, &gm->BrakeFailedNotify, &gm->RobbersAlert, &gm->RefuelText,
                                     &gm->checkpostTaskMsg, &gm->CashTaskCompleteMsg, &gm->CoinsTaskCompleteMsg})
                *field = MakeObject("Message", nullptr, false);
        });
        engine.Frame(kStep);
    }

    void Run(double seconds) {
        // The small slack absorbs rounding in the summed steps, so 0.2 seconds is 12 frames and
        // not 13.
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }
};

bool Shown(const ObjectRef& o) { return o.Get()->ActiveSelf(); }

struct TimedCase {
    const char* routine;
    ObjectRef GameManagerU::*shows;
    double seconds;
    bool realTime;
};

const TimedCase kTimed[] = {
    {"CountDown", &GameManagerU::CountDownTimer, 4.0, true},
    {"BrakeFailedNotify1", &GameManagerU::BrakeFailedNotify, 4.0, true},
    {"RobberAlertMsg", &GameManagerU::RobbersAlert, 4.0, true},
    {"showRefuelMsg", &GameManagerU::RefuelText, 3.0, false},
};

TEST(LoopMessages, EachShowsItsObjectForItsTime) {
    for (const TimedCase& c : kTimed) {
        SCOPED_TRACE(c.routine);
        Messages m(1, 5);
        ASSERT_TRUE(m.gm->StartRoutine(c.routine));
        const ObjectRef& shown = m.gm->*c.shows;
        // No frame has run since the start, so the routine must show its object within
        // StartRoutine itself.
        EXPECT_TRUE(Shown(shown));
        m.Run(c.seconds - 0.1);
        EXPECT_TRUE(Shown(shown));
        m.Run(0.2);
        EXPECT_FALSE(Shown(shown));
        EXPECT_FALSE(m.gm->IsRoutineRunning(c.routine));
    }
}

TEST(LoopMessages, RealTimeMessagesGoAwayUnderAFrozenGameOnly) {
    for (const TimedCase& c : kTimed) {
        SCOPED_TRACE(c.routine);
        Messages m(1, 5);
        m.engine.GetTime().SetTimeScale(kFrozen);
        m.engine.Frame(kStep);
        m.gm->StartRoutine(c.routine);
        m.Run(c.seconds + 0.5);
        // The refuel message is the one row on game time: 3.5 seconds of frames give it about
        // 0.0000035 of its 3 seconds, so it is still up.
        EXPECT_EQ(Shown(m.gm->*c.shows), !c.realTime);
    }
}

TEST(LoopMessages, TheTaskMessageBelongsToTheLevel) {
    struct Case {
        int mode;
        int level;
        ObjectRef GameManagerU::*shows;  // null: nothing shows
    };
    // The last row repeats level 9, which shows the coins message in mode 1, but under mode 2,
    // where nothing may show.
    const Case cases[] = {
        {1, 9, &GameManagerU::CoinsTaskCompleteMsg},
        {1, 14, &GameManagerU::CashTaskCompleteMsg},
        {1, 18, &GameManagerU::checkpostTaskMsg},
        {1, 10, nullptr},
        {2, 9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level));
        Messages m(c.mode, c.level);
        m.engine.GetTime().SetTimeScale(kFrozen);  // six seconds of real time, whatever the scale
        m.gm->StartRoutine("CoinsTaskRoutine");
        for (auto field : {&GameManagerU::CoinsTaskCompleteMsg, &GameManagerU::CashTaskCompleteMsg,
                           &GameManagerU::checkpostTaskMsg})
            EXPECT_EQ(Shown(m.gm->*field), field == c.shows);
        // Where no message belongs to the level, the routine has to end at once, not wait six
        // seconds unseen.
        EXPECT_EQ(m.gm->IsRoutineRunning("CoinsTaskRoutine"), c.shows != nullptr);
        if (!c.shows) continue;
        m.Run(5.9);
        EXPECT_TRUE(Shown(m.gm->*c.shows));
        m.Run(0.2);
        EXPECT_FALSE(Shown(m.gm->*c.shows));
    }
}

}  // namespace
}  // namespace vt::loop_messages_test
