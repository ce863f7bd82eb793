#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace vt {

class Object;
class TweenSystem;

namespace detail {

// The clock of one tween, shared by every kind; a kind says what is read at the start and written
// as it goes. Only the tween system and the handles touch it, on the frame thread.
class TweenState {
public:
    virtual ~TweenState() = default;

    // Reads the start values from the target; once, when the delay is over.
    virtual void Begin() = 0;
    // Writes the value at share `e` of the way from the start to the end of a play.
    virtual void Apply(float e) = 0;
    // Additive tweens move their start on by one play when a restart loop comes round.
    virtual bool Additive() const { return false; }
    virtual void Rebase() {}
    // False once the object the tween is bound to (its target or owner) has been destroyed.
    virtual bool TargetAlive() const = 0;
    virtual bool BoundTo(const Object& object) const = 0;
    // For the log.
    virtual std::string Describe() const = 0;
    // Drops the callbacks once the tween is over: they often hold a handle to the tween itself,
    // which would keep it alive for ever.
    virtual void Release() { onComplete = nullptr; }

    // Runs the tween on by `dt` seconds. While it goes on: nullopt. Once its last play has ended:
    // what is left of `dt`, for whatever follows it in the same frame.
    std::optional<double> Advance(double dt);
    // Puts the target where the last play ends.
    void JumpToEnd();

    TweenSystem* system = nullptr;
    std::function<void()> onComplete;
    double duration = 0.0;
    double delayLeft = 0.0;
    double position = 0.0;  // seconds into the current play
    int loops = 1;          // plays in all; negative for ever
    int played = 0;         // plays finished
    std::uint64_t waitFrame = 0;  // made in this frame before the tweens ran: first step next frame
    double carry = 0.0;           // share of the frame left by the tween whose completion made it
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool paused = false;
    bool started = false;
    bool dead = false;

private:
    void Show();
    void NextPlay();
};

}  // namespace detail
}  // namespace vt
