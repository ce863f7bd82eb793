/*
 * Turns on-screen pedals, the steering wheel and the device tilt into gas, brake, hand brake and
 * steering values. Handlers list themselves with the engine's DrivingControls when they awake, so
 * that service has to be in place by then. Reads poll those lists through each handler's Input,
 * which gives nothing while the handler is switched off. Hold writes into the same handlers, so
 * scripted input meets the same gate as a finger, and Feed merges keyboard and controller into one
 * Hold call.
 */
#include "platform/physics/DrivingControls.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/VehicleController.h"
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
    // Unscaled time brings the wheel back at the same rate whatever the game's time scale. At 2.5
    // per second and a 0.02 s frame the step is 0.05, so 0.12 goes to 0.07, 0.02, then exactly 0;
    // without the test against the step it would swing past the middle and back.
    const float step = returnSpeed * static_cast<float>(GetTime().UnscaledDeltaTime());
    angle = std::abs(angle) <= step ? 0.0f : angle - std::copysign(step, angle);
}

float DrivingControls::Strongest(PedalHandler::Role role) const {
    // Pedals of one role do not add up: two gas pedals at 0.4 and 0.7 give 0.7. With none listed
    // the result is 0.
    float best = 0.0f;
    for (const auto& h : pedals_)
        if (const PedalHandler* p = h.Get(); p && p->role == role) best = std::max(best, p->Input());
    return best;
}

float DrivingControls::Steer() const {
    // The wheel takes precedence when both schemes are switched on. With the arrows, left and
    // right held equally cancel out.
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


void DrivingControls::Hold(float gas, float brake, float steer, float handbrake) {
    auto press = [&](PedalHandler::Role role, float amount) {
        for (PedalHandler* p : Pedals(role)) {
            p->pressing = amount > 0.0f;
            // A released pedal goes back to an amount of 1, so a later press that sets only
            // `pressing` counts in full.
            p->amount = amount > 0.0f ? amount : 1.0f;
        }
    };
    press(PedalHandler::Role::Gas, gas);
    press(PedalHandler::Role::Brake, brake);
    press(PedalHandler::Role::Handbrake, handbrake);
    steer = std::clamp(steer, -1.0f, 1.0f);
    if (steerByWheel) {
        if (SteeringWheelHandler* w = Wheel()) {
            // While `pressed` is set, Update leaves the angle alone; at zero steer there is
            // nothing to bring back.
            w->pressed = steer != 0.0f;
            w->angle = steer;
        }
    } else if (steerByTilt) {
        tilt = steer;
    }
    // Under wheel or tilt steering both arrows are released, so none stays pressed from before.
    // Otherwise a steer of -0.6 presses left by 0.6 and lets go of right.
    press(PedalHandler::Role::SteerLeft, steerByWheel || steerByTilt ? 0.0f : std::max(0.0f, -steer));
    press(PedalHandler::Role::SteerRight, steerByWheel || steerByTilt ? 0.0f : std::max(0.0f, steer));
}

void DrivingControls::Feed(const DrivingInput& in) {
    const float keySteer = (in.right ? 1.0f : 0.0f) - (in.left ? 1.0f : 0.0f);
    const float padSteer = std::clamp(in.padSteer, -1.0f, 1.0f);
    // The larger deflection steers and a tie goes to the keyboard. With both arrow keys down
    // keySteer is 0, so the stick decides.
    Hold(std::max(in.up ? 1.0f : 0.0f, std::clamp(in.padGas, 0.0f, 1.0f)),
         std::max(in.down ? 1.0f : 0.0f, std::clamp(in.padBrake, 0.0f, 1.0f)),
         std::abs(keySteer) >= std::abs(padSteer) ? keySteer : padSteer,
         in.handbrakeKey || in.padHandbrake ? 1.0f : 0.0f);
}

VehicleController* DrivingControls::Current() const { return current_.Get(); }

void DrivingControls::SetCurrent(VehicleController* vehicle) { current_ = Handle<VehicleController>(vehicle); }

}  // namespace vt
