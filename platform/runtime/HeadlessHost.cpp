/*
 * Steps the engine by a fixed amount per frame, looking at the quit request before each one, so a
 * quit asked for mid-frame takes effect once that frame is done.
 */
#include "platform/runtime/HeadlessHost.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace vt {

void HeadlessHost::OneFrame() {
    const auto begin = std::chrono::steady_clock::now();
    if (before_) before_();
    engine_.Frame(step_);
    // Counted from the frame's start: a frame that overruns the step goes on at once, and later
    // ones do not catch up.
    if (paced_) std::this_thread::sleep_until(begin + std::chrono::duration<double>(step_));
}

void HeadlessHost::RunFrames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count && !engine_.QuitRequested(); ++i) OneFrame();
}

void HeadlessHost::RunFor(double seconds) {
    if (seconds <= 0.0) return;
    // The slack keeps 10.5 s at 1/60 s from rounding up to a 631st frame.
    RunFrames(static_cast<std::uint64_t>(std::ceil(seconds / step_ - 1e-6)));
}

bool HeadlessHost::RunUntil(const std::function<bool()>& condition, double limitSeconds) {
    const double end = engine_.GetTime().RealTime() + limitSeconds;
    while (!condition()) {
        // Tested after the condition, which wins if both come true in one frame.
        if (engine_.GetTime().RealTime() + 1e-9 >= end || engine_.QuitRequested()) return false;
        OneFrame();
    }
    return true;
}

void HeadlessHost::RunUntilQuit() {
    while (!engine_.QuitRequested()) OneFrame();
}

}  // namespace vt
