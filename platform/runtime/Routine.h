#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/runtime/Time.h"

namespace vt {

// A timed routine: a coroutine owned by a component, stepped once per frame by the engine after
// the delayed calls. It is written with the waits below:
//
//     Routine CountDown() {
//         co_await WaitSeconds(1);      // game time: stands still while the game is paused
//         co_await WaitRealSeconds(1);  // real time: runs at any time scale
//         co_await NextFrame();
//         co_await Blink();             // another routine, run to its end
//     }
//
// Starting a routine runs it at once up to its first wait; no wait ends in the frame it began.
class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    enum class Wait : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        std::uint64_t frame = 0;  // frame in which the current wait began
        std::function<bool()> condition;
        CoHandle child;  // the routine this one awaits, owned here
        const Time* time = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    // Runs the routine from its start up to its first wait. Returns true when it has finished.
    bool Begin(const Time& time);
    // Resumes the routine if its wait is over. Returns true when it has finished.
    bool Step(const Time& time);
    // The exception that ended the routine, if one did.
    std::exception_ptr Error() const { return handle_ ? handle_.promise().error : nullptr; }

    // Awaiting a routine runs it to its end before the awaiting one goes on.
    bool await_ready() const noexcept { return Done(); }
    bool await_suspend(CoHandle parent);
    void await_resume() const noexcept {}

private:
    explicit Routine(CoHandle h) : handle_(h) {}
    static bool StepHandle(CoHandle h, const Time& time);
    static bool Due(const promise_type& p, const Time& time);

    CoHandle handle_;
};

namespace detail {
template <Routine::Wait Kind>
struct TimedWait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const noexcept {
        auto& p = h.promise();
        p.wait = Kind;
        p.frame = p.time->FrameCount();
        p.until = (Kind == Routine::Wait::RealSeconds ? p.time->RealTime() : p.time->GameTime()) + seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Wait this many seconds of game time.
inline detail::TimedWait<Routine::Wait::GameSeconds> WaitSeconds(double seconds) { return {seconds}; }
// Wait this many seconds of real time, whatever the time scale.
inline detail::TimedWait<Routine::Wait::RealSeconds> WaitRealSeconds(double seconds) { return {seconds}; }

// Wait until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const noexcept {
        auto& p = h.promise();
        p.wait = Routine::Wait::NextFrame;
        p.frame = p.time->FrameCount();
    }
    void await_resume() const noexcept {}
};

// Wait until the condition holds; it is tested once per frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::CoHandle h) {
        auto& p = h.promise();
        p.wait = Routine::Wait::Until;
        p.frame = p.time->FrameCount();
        p.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace vt
