#include "platform/tween/TweenState.h"

#include <algorithm>

namespace vt::detail {

namespace {
// Frame steps are sums of binary fractions: sixty steps of 1/60 can add up to a hair under 1,
// and a 1 s tween must still end in its sixtieth frame, as the engine's own waits do.
constexpr double kTimeSlack = 1e-7;
}  // namespace

std::optional<double> TweenState::Advance(double dt) {
    if (delayLeft > 0.0) {
        if (dt + kTimeSlack < delayLeft) {
            delayLeft -= dt;
            return std::nullopt;
        }
        dt = std::max(0.0, dt - delayLeft);
        delayLeft = 0.0;
    }
    if (!started) {
        Begin();
        started = true;
    }
    for (;;) {
        const double left = duration - position;
        if (dt + kTimeSlack < left) {
            position += dt;
            Show();
            return std::nullopt;
        }
        dt = std::max(0.0, dt - left);
        position = duration;
        Show();
        // A setter may have killed or completed the tween; it must not go on writing.
        if (dead) return std::nullopt;
        ++played;
        if (loops >= 0 && played >= loops) return dt;
        NextPlay();
        // An endless tween of no length would take every play it could in one step, for ever.
        if (duration <= 0.0) return std::nullopt;
    }
}

void TweenState::JumpToEnd() {
    if (!started) {
        Begin();
        started = true;
    }
    delayLeft = 0.0;
    const int last = std::max(loops, 1) - 1;
    if (loopType == LoopType::Restart && Additive())
        for (; played < last; ++played) Rebase();
    played = last;
    position = duration;
    Show();
    played = last + 1;
}

void TweenState::Show() {
    float t = duration > 0.0 ? static_cast<float>(position / duration) : 1.0f;
    if (loopType == LoopType::Yoyo && played % 2 == 1) t = 1.0f - t;
    Apply(ApplyEase(ease, t));
}

void TweenState::NextPlay() {
    position = 0.0;
    if (loopType == LoopType::Restart && Additive()) Rebase();
}

}  // namespace vt::detail
