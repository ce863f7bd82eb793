#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/runtime/Engine.h"

namespace vt {

// Drives the engine without a window: every frame is the same real-time step, so a run is
// repeatable. With pacing on, frames also keep to the wall clock (a demo that a person watches).
class HeadlessHost {
public:
    explicit HeadlessHost(Engine& engine, double step = 1.0 / 60.0) : engine_(engine), step_(step) {}

    double Step() const { return step_; }
    void SetStep(double step) { step_ = step > 0.0 ? step : step_; }
    void SetPaced(bool paced) { paced_ = paced; }
    // Runs before every frame, outside it, where a window hands over its input events.
    void SetBeforeFrame(std::function<void()> before) { before_ = std::move(before); }

    void RunFrames(std::uint64_t count);
    // Frames until that much real time has passed (at least one when seconds > 0).
    void RunFor(double seconds);
    // Frames until the condition holds or the limit of real time has passed; true if it held.
    bool RunUntil(const std::function<bool()>& condition, double limitSeconds);
    // Frames until the engine is asked to quit.
    void RunUntilQuit();

private:
    void OneFrame();

    Engine& engine_;
    double step_;
    bool paced_ = false;
    std::function<void()> before_;
};

}  // namespace vt
