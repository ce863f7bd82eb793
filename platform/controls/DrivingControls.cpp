#include "platform/controls/DrivingControls.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

namespace {
// Handlers stay listed while switched off, so their flags can still be set (the player's finger
// is on a greyed-out pedal); they only give nothing. A destroyed one drops out of the list.
template <class T>
void Enlist(std::vector<Handle<T>>& list, T* handler) {
    std::erase_if(list, [](const Handle<T>& h) { return !h; });
    for (const auto& h : list)
        if (h.Get() == handler) return;
    list.emplace_back(handler);
}

// The one pushed further wins; on a tie the first.
std::optional<float> Stronger(std::optional<float> a, std::optional<float> b) {
    if (!a) return b;
    if (!b) return a;
    return std::abs(*a) >= std::abs(*b) ? a : b;
}

std::optional<float> Pressed(float amount) { return amount > 0.0f ? std::optional<float>(amount) : std::nullopt; }
}  // namespace

float PedalHandler::Input() const {
    return pressing && IsActiveAndEnabled() ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void PedalHandler::Awake() {
    if (auto* controls = GetEngine().FindService<DrivingControls>()) Enlist(controls->pedals_, this);
}

float SteeringWheelHandler::Input() const { return IsActiveAndEnabled() ? std::clamp(angle, -1.0f, 1.0f) : 0.0f; }

void SteeringWheelHandler::Awake() {
    if (auto* controls = GetEngine().FindService<DrivingControls>()) Enlist(controls->wheels_, this);
}

void SteeringWheelHandler::Update() {
    if (pressed || angle == 0.0f) return;
    const float step = returnSpeed * static_cast<float>(GetTime().UnscaledDeltaTime());
    angle = std::abs(angle) <= step ? 0.0f : angle - std::copysign(step, angle);
}

float DrivingControls::Strongest(PedalHandler::Role role) const {
    float best = 0.0f;
    for (const auto& h : pedals_)
        if (const PedalHandler* p = h.Get(); p && p->role == role) best = std::max(best, p->Input());
    return best;
}

float DrivingControls::Steer() const {
    if (steerByWheel) {
        const SteeringWheelHandler* w = Wheel();
        return w ? w->Input() : 0.0f;
    }
    if (steerByTilt) return std::clamp(tilt, -1.0f, 1.0f);
    return Strongest(PedalHandler::Role::SteerRight) - Strongest(PedalHandler::Role::SteerLeft);
}

// The first wheel in play; failing that, the first one listed (its flags can still be set).
SteeringWheelHandler* DrivingControls::Wheel() const {
    SteeringWheelHandler* fallback = nullptr;
    for (const auto& h : wheels_) {
        SteeringWheelHandler* w = h.Get();
        if (w && w->IsActiveAndEnabled()) return w;
        if (w && !fallback) fallback = w;
    }
    return fallback;
}

std::vector<PedalHandler*> DrivingControls::Pedals(PedalHandler::Role role) const {
    std::vector<PedalHandler*> out;
    for (const auto& h : pedals_)
        if (PedalHandler* p = h.Get(); p && p->role == role) out.push_back(p);
    return out;
}

// What every source together holds of one control now.
std::optional<float> DrivingControls::Want(std::size_t target) const {
    std::optional<float> scheme, wheel;
    for (const Held& h : held_) {
        std::optional<float>& into = h.through == SteerThrough::Wheel ? wheel : scheme;
        into = Stronger(into, h.steer);
    }
    if (target == kWheel) return steerByWheel ? Stronger(scheme, wheel) : wheel;
    if (target == kTilt) return steerByTilt && !steerByWheel ? scheme : std::nullopt;
    float amount = 0.0f;
    for (const Held& h : held_) amount = std::max(amount, h.pedals[target]);
    // The same order of schemes as Steer reads them: the arrows only when neither of the others.
    const bool arrows = !steerByWheel && !steerByTilt && scheme;
    if (arrows && target == static_cast<std::size_t>(PedalHandler::Role::SteerLeft)) amount = std::max(amount, -*scheme);
    if (arrows && target == static_cast<std::size_t>(PedalHandler::Role::SteerRight)) amount = std::max(amount, *scheme);
    return Pressed(amount);
}

// Held: pressed again. Let go: released once, then left to anyone else.
void DrivingControls::Update(std::size_t target) {
    const std::optional<float> want = Want(target);
    if (!want && !written_[target]) return;
    written_[target] = want;
    if (target == kTilt) {
        tilt = want.value_or(0.0f);
    } else if (target == kWheel) {
        // Let go, the wheel turns back to the middle by itself, as it does under a finger.
        if (SteeringWheelHandler* w = Wheel()) {
            w->pressed = want.has_value();
            if (want) w->angle = *want;
        }
    } else {
        for (PedalHandler* p : Pedals(static_cast<PedalHandler::Role>(target))) {
            p->pressing = want.has_value();
            p->amount = want.value_or(1.0f);
        }
    }
}

void DrivingControls::Press(PedalHandler::Role role, float amount, ControlSource source) {
    const auto r = static_cast<std::size_t>(role);
    float& held = held_[static_cast<std::size_t>(source)].pedals[r];
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == 0.0f && held == 0.0f) return;
    held = amount;
    Update(r);
}

void DrivingControls::Steer(std::optional<float> value, ControlSource source, SteerThrough through) {
    Held& h = held_[static_cast<std::size_t>(source)];
    if (!value && !h.steer) return;
    // Whatever it held before is let go of as well: a hand moving from the wheel to the scheme.
    h.steer = value ? std::optional<float>(std::clamp(*value, -1.0f, 1.0f)) : std::nullopt;
    h.through = through;
    for (std::size_t t : {static_cast<std::size_t>(PedalHandler::Role::SteerLeft),
                          static_cast<std::size_t>(PedalHandler::Role::SteerRight), std::size_t{kWheel}, std::size_t{kTilt}})
        Update(t);
}

void DrivingControls::LetGo(ControlSource source) {
    for (std::size_t r = 0; r < kRoles; ++r) Press(static_cast<PedalHandler::Role>(r), 0.0f, source);
    Steer(std::nullopt, source);
}

void DrivingControls::Hold(float gas, float brake, float steer, float handbrake, ControlSource source) {
    Press(PedalHandler::Role::Gas, gas, source);
    Press(PedalHandler::Role::Brake, brake, source);
    Press(PedalHandler::Role::Handbrake, handbrake, source);
    Steer(steer != 0.0f ? std::optional<float>(steer) : std::nullopt, source);
}

}  // namespace vt
