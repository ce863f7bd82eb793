#pragma once

#include <cstdint>

namespace vt {

// The frame clock. Game time is real time multiplied by the time scale, so at the scale 0.000001
// game time (and with it physics, game-time waits and delayed calls) practically stands still
// while real-time waits run on.
class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;
    // Frame steps are sums of binary fractions; without a little slack a 3 s wait at 60 frames
    // per second could end one frame late because 180 steps of 1/60 add up to a hair under 3.
    // The routines' waits, the delayed calls and the physics steps all compare with it.
    static constexpr double kSlack = 1e-7;

    // Game-time step of this frame; inside a physics step, the physics step itself.
    double DeltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double FixedDeltaTime() const { return kFixedDeltaTime; }

    double TimeScale() const { return timeScale_; }
    // Takes effect from the next frame on, as the current frame's steps are already measured.
    void SetTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }

    // Game time since the app started; inside a physics step, the time of that step.
    double GameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    double RealTime() const { return realTime_; }
    double FixedTime() const { return fixedTime_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;

    void BeginFrame(double realStep) {
        ++frameCount_;
        unscaledDeltaTime_ = realStep;
        deltaTime_ = realStep * timeScale_;
        realTime_ += realStep;
        gameTime_ += deltaTime_;
    }

    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double timeScale_ = 1.0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double fixedTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace vt
