#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

// An on-screen pedal or arrow button. Touch, mouse, keyboard and game controllers all press the
// same handlers, so switching a handler off (the game disables the gas and brake pedals while a
// bus stands at a stop) silences every way of pressing it.
class PedalHandler : public Component {
public:
    enum class Role { Gas, Brake, Handbrake, SteerLeft, SteerRight };
    Role role = Role::Gas;
    bool pressing = false;
    float amount = 1.0f;  // how far it is held down while pressing (an analogue trigger)

    // What it gives the vehicle now: nothing while switched off or hidden.
    float Input() const;

    void Awake() override;
};

// The on-screen steering wheel: turned while pressed, it comes back to the middle when let go.
class SteeringWheelHandler : public Component {
public:
    bool pressed = false;
    float angle = 0.0f;        // -1 full left .. 1 full right
    float returnSpeed = 2.5f;  // of the full turn per second, back to the middle

    float Input() const;

    void Awake() override;
    void Update() override;
};

// Who presses the controls: the pointer on the screen, the keyboard and game controllers, the
// script runner's `drive`, the game's own rules (level 12's automatic drive).
enum class ControlSource : std::uint8_t { Pointer, Keys, Script, Game };

// Steering through the scheme in use (arrows, wheel or tilt), or by holding the on-screen wheel
// itself: a hand on the wheel turns it whatever the scheme, and only the wheel scheme listens.
enum class SteerThrough : std::uint8_t { Scheme, Wheel };

// The driving settings every bus shares — steer by tilt, steer by the on-screen wheel, or (both
// off) by the arrow buttons — with the handlers now in play and the device tilt. One per
// engine, provided as a service.
//
// Everything that presses the controls goes through Press and Steer, each for its own source.
// A source keeps what it holds until it lets go; for each control the strongest source counts,
// so one letting go leaves the others holding. A source that holds something presses it again at
// every call (handlers made since, after a scene load, are pressed too); one that lets go
// releases once and then leaves the control to whoever else writes it, so an idle keyboard does
// not let go of a pedal the game's rules hold.
class DrivingControls {
public:
    bool steerByTilt = false;
    bool steerByWheel = false;
    float tilt = 0.0f;  // -1 .. 1: the device tilt, or what stands in for it

    float Gas() const { return Strongest(PedalHandler::Role::Gas); }
    float Brake() const { return Strongest(PedalHandler::Role::Brake); }
    float Handbrake() const { return Strongest(PedalHandler::Role::Handbrake); }
    // -1 .. 1 from the steering scheme in use.
    float Steer() const;

    // Every pedal or arrow of a role held down by `amount` (0 .. 1) for one source; 0 lets go.
    void Press(PedalHandler::Role role, float amount, ControlSource source);
    // Steering held at `value` (-1 .. 1) for one source; no value lets go. 0 is a hand holding the
    // wheel straight.
    void Steer(std::optional<float> value, ControlSource source, SteerThrough through = SteerThrough::Scheme);
    void LetGo(ControlSource source);

    // One source's gas, brake, steering and hand brake at once (the script runner's `drive`);
    // a steer of 0 lets go of the steering.
    void Hold(float gas, float brake, float steer, float handbrake = 0.0f, ControlSource source = ControlSource::Script);
    void Release(ControlSource source = ControlSource::Script) { LetGo(source); }

    std::vector<PedalHandler*> Pedals(PedalHandler::Role role) const;
    SteeringWheelHandler* Wheel() const;

private:
    friend class PedalHandler;
    friend class SteeringWheelHandler;
    static constexpr std::size_t kRoles = 5;
    static constexpr std::size_t kSources = 4;
    // The controls a source can hold: the five pedal roles, then the wheel and the tilt.
    enum Target : std::size_t { kWheel = kRoles, kTilt, kTargets };
    struct Held {
        std::array<float, kRoles> pedals{};
        std::optional<float> steer;
        SteerThrough through = SteerThrough::Scheme;
    };

    float Strongest(PedalHandler::Role role) const;
    std::optional<float> Want(std::size_t target) const;
    void Update(std::size_t target);

    std::array<Held, kSources> held_{};
    std::array<std::optional<float>, kTargets> written_{};  // what each control was last given
    std::vector<Handle<PedalHandler>> pedals_;
    std::vector<Handle<SteeringWheelHandler>> wheels_;
};

}  // namespace vt
