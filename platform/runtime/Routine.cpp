/*
 * Drives coroutines frame by frame: Begin runs one to its first wait, and Step resumes it once
 * that wait is over. The awaitables record each wait in the coroutine's promise, where Due reads
 * it. An awaited routine hangs off its parent's promise, so a step reaches the innermost one
 * first.
 */
#include "platform/runtime/Routine.h"

namespace vt {

bool Routine::Begin(const Time& time) {
    if (!handle_ || handle_.done()) return true;
    // Only the address is kept, so time must outlive the routine.
    handle_.promise().time = &time;
    handle_.resume();
    return handle_.done();
}

bool Routine::Step(const Time& time) { return !handle_ || StepHandle(handle_, time); }

bool Routine::Due(const promise_type& p, const Time& time) {
    // A wait begun in frame 10 is first tested in frame 11, even WaitSeconds(0).
    if (time.FrameCount() <= p.frame) return false;
    switch (p.wait) {
        case Wait::None:
        case Wait::NextFrame: return true;
        case Wait::GameSeconds: return time.GameTime() + Time::kSlack >= p.until;
        case Wait::RealSeconds: return time.RealTime() + Time::kSlack >= p.until;
        case Wait::Until: return p.condition && p.condition();
        case Wait::Child: return false;
    }
    return false;
}

bool Routine::StepHandle(CoHandle h, const Time& time) {
    if (h.done()) return true;
    auto& p = h.promise();
    if (p.wait == Wait::Child) {
        if (!StepHandle(p.child, time)) return false;
        // The child's failure ends the parent too, so the owner hears of it once.
        if (p.child.promise().error) p.error = p.child.promise().error;
        p.child.destroy();
        p.child = {};
        p.wait = Wait::None;
        if (p.error) return true;
    } else if (!Due(p, time)) {
        return false;
    }
    // Cleared before resuming, because the body may record its next wait during resume.
    p.wait = Wait::None;
    p.condition = nullptr;
    h.resume();
    return h.done();
}

bool Routine::await_suspend(CoHandle parent) {
    auto& pp = parent.promise();
    CoHandle child = std::exchange(handle_, {});
    child.promise().time = pp.time;
    child.resume();
    // A child that failed at once stays attached, so the next step passes its error to the parent.
    if (child.done() && !child.promise().error) {
        child.destroy();
        return false;  // finished at once: the parent goes straight on
    }
    pp.child = child;
    pp.wait = Wait::Child;
    pp.frame = pp.time->FrameCount();
    return true;
}

}  // namespace vt
