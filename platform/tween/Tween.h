#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/Ease.h"

namespace vt {

namespace detail {
class TweenState;
}

// What happens when a play ends and another follows.
enum class LoopType : std::uint8_t {
    // Each play starts over from the start value. An additive rotation starts over from where the
    // last play left it instead, so a wheel turned by a full turn per play keeps turning.
    Restart,
    // Every second play runs backwards, so an even number of plays ends where it began.
    Yoyo,
};

// How a rotation tween reaches its angles.
enum class RotateMode : std::uint8_t {
    // To the target angles by the shortest way; a target of 360 ends where 0 would.
    Fast,
    // The Euler angles themselves run from the start to the target, so 0 to -360 is a full turn.
    FastBeyond360,
    // The angles are added to the start rotation about the axes the rotation is measured in: the
    // world's for Rotate, the parent's for LocalRotate.
    WorldAxisAdd,
    // The angles are added about the object's own axes, as a wheel turns about its axle.
    LocalAxisAdd,
};

// Plays for ever (SetLoops).
inline constexpr int kEndlessLoops = -1;

// A handle to a running tween. It reads inactive once the tween has ended, been killed, or lost
// the object it is bound to, and every call on an inactive handle (or a default-made one) does
// nothing, so game code can keep a handle around without checking it first.
//
// The setters return the handle so a tween can be set up where it is made; they belong right
// after making it (the delay, for one, means nothing once the tween has started).
class Tween {
public:
    Tween() = default;

    // Not ended, killed or orphaned. A paused tween, or one still waiting out its delay, is active.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;

    Tween& SetEase(Ease ease);
    // Seconds (in the tween's own time) before the first play; the start values are read when it
    // is over, so the tween starts from wherever its target stands by then.
    Tween& SetDelay(double seconds);
    // The number of plays in all; kEndlessLoops (or any negative) for ever, 0 counts as 1.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Real time instead of game time: the tween runs on while the game is held at a near-zero time
    // scale (pause menus, the result screen).
    Tween& SetRealTime(bool realTime = true);
    // Called once, when the last play ends (or by Complete); never for an endless tween, nor for
    // one that is killed or loses its object. It may start, kill or complete tweens and destroy
    // objects. A tween it starts takes up the rest of the frame's time, so chains keep exact time.
    Tween& OnComplete(std::function<void()> call);

    void Pause();
    void Play();
    // Jumps to where the last play ends and calls the completion. An endless tween has no end, so
    // it is left running.
    void Complete();
    // Stops where it stands; with complete, finishes as Complete does first. An endless tween is
    // stopped either way, without a completion.
    void Kill(bool complete = false);

    friend bool operator==(const Tween& a, const Tween& b) { return a.state_ == b.state_; }

private:
    friend class TweenSystem;
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::TweenState> state_;
};

}  // namespace vt
