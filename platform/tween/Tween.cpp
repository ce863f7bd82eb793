/*
 * Handles change the shared state directly, behind a check that the tween is still active, and go
 * to the tween system only to finish one early.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/tween/TweenState.h"
#include "platform/tween/TweenSystem.h"

namespace vt {

// The system marks its tweens dead before clearing their system pointer, so passing this check
// also guards the calls through state_->system.
bool Tween::IsActive() const { return state_ && !state_->dead && state_->TargetAlive(); }

bool Tween::IsPlaying() const { return IsActive() && !state_->paused; }

Tween& Tween::SetEase(Ease ease) {
    if (IsActive()) state_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    // The comparison turns a negative or NaN delay into 0.
    if (IsActive() && !state_->started) state_->delayLeft = seconds > 0.0 ? seconds : 0.0;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (IsActive()) {
        state_->loops = count < 0 ? kEndlessLoops : std::max(count, 1);
        state_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (IsActive()) state_->realTime = realTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
    if (IsActive()) state_->onComplete = std::move(call);
    return *this;
}

void Tween::Pause() {
    if (IsActive()) state_->paused = true;
}

void Tween::Play() {
    if (IsActive()) state_->paused = false;
}

// The completion may destroy whatever holds this handle, so the state is held here meanwhile.
void Tween::Complete() {
    if (!IsActive()) return;
    const auto state = state_;
    state->system->CompleteNow(*state);
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    const auto state = state_;
    if (complete) state->system->CompleteNow(*state);
    // Reached through the local copy, as the completion may have destroyed this handle. It also
    // stops an endless tween, which CompleteNow leaves running.
    state->dead = true;
}

}  // namespace vt
