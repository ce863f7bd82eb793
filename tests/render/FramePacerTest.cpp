/*
 * Runs the frame pacer on a clock the tests move, so no real time passes and the sleeps can be
 * measured exactly. Each loop adds a frame's work to the clock and then calls EndFrame, whose
 * sleeps are recorded and push the same clock forward.
 */
#include "platform/render/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A clock the test moves: by the frame's own work, and by whatever the pacer sleeps.
struct FakeTime {
    Clock::time_point now{};
    std::vector<Clock::duration> slept;
    FramePacer Pacer(double hz) {
        // Both callbacks capture this, so the FakeTime must outlive its pacer and stay where it
        // is.
        return FramePacer(
            hz, [this] { return now; },
            [this](Clock::duration d) {
                slept.push_back(d);
                now += d;
            });
    }
};

TEST(FramePacer, FastFramesSleepOutTheirIntervalAndSlowOnesDoNot) {
    struct Case {
        const char* what;
        double hz;
        Clock::duration work;
        double framesPerSecond;  // what the loop then runs at
    };
    for (const Case& c : {Case{"a 2 ms frame at 60 Hz", 60.0, 2ms, 60.0},
                          Case{"a 2 ms frame at 144 Hz", 144.0, 2ms, 144.0},
                          Case{"a display that does not say counts as 60", 0.0, 2ms, 60.0},
                          Case{"a 25 ms frame is never held back", 60.0, 25ms, 40.0}}) {
        SCOPED_TRACE(c.what);
        FakeTime t;
        FramePacer pacer = t.Pacer(c.hz);
        const Clock::time_point start = t.now;
        constexpr int kFrames = 600;
        for (int i = 0; i < kFrames; ++i) {
            t.now += c.work;
            pacer.EndFrame();
        }
        const double seconds = std::chrono::duration<double>(t.now - start).count();
        // The first frame's work is taken off, leaving the 599 intervals between 600 EndFrame
        // calls. For 25 ms frames that is 599 / 14.975 s = 40 per second.
        EXPECT_NEAR((kFrames - 1) / (seconds - std::chrono::duration<double>(c.work).count()), c.framesPerSecond,
                    c.framesPerSecond * 0.01);
    }
}

TEST(FramePacer, AStallIsNotMadeUpForByABurst) {
    FakeTime t;
    FramePacer pacer = t.Pacer(60.0);
    for (int i = 0; i < 10; ++i) {
        t.now += 2ms;
        pacer.EndFrame();
    }
    t.now += 500ms;  // a scene load
    pacer.EndFrame();
    // Only the sleeps after the stall count. A pacer still chasing its old schedule would skip
    // them until the 500 ms were made up; here each must be 16.67 - 2 = 14.67 ms.
    t.slept.clear();
    for (int i = 0; i < 5; ++i) {
        t.now += 2ms;
        pacer.EndFrame();
    }
    ASSERT_EQ(t.slept.size(), 5u);
    const double rest = 1000.0 / 60 - 2;  // ms: each frame sleeps out only its own interval
    for (Clock::duration d : t.slept) EXPECT_NEAR(Millis(d), rest, 0.01);
}

}  // namespace
}  // namespace vt
