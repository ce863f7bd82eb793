/*
 * Runs a controller's state machine for one object, holding the current state's index, its time
 * and the parameter values. State changes go through Enter, which sets the index and zeroes the
 * time; -1 means no state, and Update then does nothing. parameters_ runs parallel to the
 * controller's parameter list, so an index found by name there is used directly here.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

namespace {
const std::string kNoState;
}

// Rebuilding parameters_ with the controller keeps the two lists the same length, which SetBool
// and GetBool rely on when indexing.
void Animator::SetController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    parameters_.clear();
    if (controller_)
        for (const auto& p : controller_->parameters) parameters_.push_back(p.defaultValue);
    Restart();
}

bool Animator::SetBool(std::string_view name, bool value) {
    const int index = controller_ ? controller_->ParameterIndex(name) : -1;
    if (index < 0) {
        GetEngine().GetLog().Write("Animator on " + Owner().Name() + ": no parameter \"" + std::string(name) + "\"");
        return false;
    }
    parameters_[static_cast<std::size_t>(index)] = value;
    return true;
}

bool Animator::GetBool(std::string_view name) const {
    const int index = controller_ ? controller_->ParameterIndex(name) : -1;
    return index >= 0 && parameters_[static_cast<std::size_t>(index)];
}

void Animator::Play(const std::string& state) {
    const int index = controller_ ? controller_->StateIndex(state) : -1;
    if (index < 0) {
        GetEngine().GetLog().Write("Animator on " + Owner().Name() + ": no state \"" + state + "\"");
        return;
    }
    Enter(index);
}

void Animator::Restart() { Enter(controller_ ? controller_->EntryIndex() : -1); }

void Animator::Enter(int state) {
    state_ = state;
    time_ = 0.0;
}

const std::string& Animator::CurrentState() const {
    return state_ >= 0 ? controller_->states[static_cast<std::size_t>(state_)].name : kNoState;
}

const std::string& Animator::CurrentClip() const {
    return state_ >= 0 ? controller_->states[static_cast<std::size_t>(state_)].clip : kNoState;
}

double Animator::NormalizedTime() const {
    if (state_ < 0) return 0.0;
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
    // With no length to divide by, a state that plays once counts as finished and a loop as at its
    // start.
    if (!(s.length > 0.0)) return s.loop ? 0.0 : 1.0;
    const double t = time_ / s.length;
    // At 0.5 s into a length of 0.4, t is 1.25: a loop gives 0.25, a single play gives 1.
    return s.loop ? t - std::floor(t) : std::min(t, 1.0);
}

// Needs a current state. time_ is not wrapped for loops, so a looping state counts as ended from
// its first full round onwards.
bool Animator::StateEnded() const {
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
    return !(time_ < s.length);
}

void Animator::OnEnable() { Restart(); }

void Animator::Update() {
    if (state_ < 0) return;
    const double step = unscaledTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    // An infinite or NaN speed holds the time still, but transitions are still tested.
    if (std::isfinite(speed)) time_ += step * std::max(0.0f, speed);

    const std::string& current = CurrentState();
    for (const AnimatorTransition& t : controller_->transitions) {
        // Without a `from`, only the current state is refused as target; a transition that names
        // the same state in `from` and `to` does restart it.
        if (t.from.empty() ? t.to == current : t.from != current) continue;
        if (!t.parameter.empty() && GetBool(t.parameter) != t.value) continue;
        if (t.atEnd && !StateEnded()) continue;
        const int to = controller_->StateIndex(t.to);
        if (to < 0) continue;  // a controller made in code that was never checked
        Enter(to);
        return;
    }
}

}  // namespace vt
