#include "platform/render/FramePacer.h"

#include <thread>
#include <utility>

namespace vt {

FramePacer::FramePacer(double hz, Now now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {
    if (!sleep_) sleep_ = [](Clock::duration d) { std::this_thread::sleep_for(d); };
    SetRate(hz);
}

void FramePacer::SetRate(double hz) {
    if (!(hz > 0.0)) hz = 60.0;
    interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

void FramePacer::EndFrame() {
    const Clock::time_point now = now_();
    if (!started_ || now >= next_) {
        // The first frame, or one that took its whole interval or more: nothing to wait out, and
        // the next frame's interval counts from here.
        started_ = true;
        next_ = now + interval_;
        return;
    }
    sleep_(next_ - now);
    next_ += interval_;
}

}  // namespace vt
