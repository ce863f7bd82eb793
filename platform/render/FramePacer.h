#pragma once

#include <chrono>
#include <functional>

namespace vt {

// Holds the window's loop to the display's refresh rate where the swap does not (vsync not
// honoured, as on a virtual X server or with a driver that ignores it): a frame drawn faster than
// the display shows frames sleeps out the rest of its interval. Where the swap already waits, the
// rest is nothing and nothing sleeps. A frame that ran late starts the count afresh, so a stall is
// never made up for by a burst of unslept frames.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Sleep = std::function<void(Clock::duration)>;
    using Now = std::function<Clock::time_point()>;

    // `hz` of 0 or less (a display that does not say) counts as 60.
    explicit FramePacer(double hz, Now now = Clock::now, Sleep sleep = nullptr);

    void SetRate(double hz);
    Clock::duration Interval() const { return interval_; }

    // At the end of each frame, after the swap.
    void EndFrame();

private:
    Clock::duration interval_{};
    Now now_;
    Sleep sleep_;
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace vt
