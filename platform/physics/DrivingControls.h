#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Engine;
class VehicleController;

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

// A snapshot of keyboard and game-controller state, applied at once by Feed (which rewrites every
// handler). The window does not use it: its input layer writes each source's presses and releases
// itself, so a pedal held by the mouse or the automatic drive is not released by an idle keyboard.
struct DrivingInput {
    bool up = false, down = false, left = false, right = false, handbrakeKey = false;
    // A game controller: triggers 0..1, left stick -1..1, a button for the hand brake.
    float padGas = 0.0f, padBrake = 0.0f, padSteer = 0.0f;
    bool padHandbrake = false;
};

// The driving settings every bus shares — steer by tilt, steer by the on-screen wheel, or (both
// off) by the arrow buttons — with the handlers now in play, the device tilt, and the vehicle the
// player drives. One per engine, provided as a service.
class DrivingControls {
public:
    bool steerByTilt = false;
    bool steerByWheel = false;
    float tilt = 0.0f;  // -1 .. 1: the device tilt, or what stands in for it

    // Told whenever a vehicle's engine has started (the game records it).
    std::function<void(VehicleController&)> onEngineStarted;

    float Gas() const { return Strongest(PedalHandler::Role::Gas); }
    float Brake() const { return Strongest(PedalHandler::Role::Brake); }
    float Handbrake() const { return Strongest(PedalHandler::Role::Handbrake); }
    // -1 .. 1 from the steering scheme in use.
    float Steer() const;

    // Holds the controls as a player would, through whichever steering scheme is in use (the
    // script runner's `drive`). Handlers that are switched off keep their flags but give nothing.
    void Hold(float gas, float brake, float steer, float handbrake = 0.0f);
    void Release() { Hold(0, 0, 0, 0); }
    // Keyboard and controller into the same handlers; the stronger of the two counts. Every
    // handler is rewritten, so this suits one source driving everything.
    void Feed(const DrivingInput& in);

    std::vector<PedalHandler*> Pedals(PedalHandler::Role role) const;
    SteeringWheelHandler* Wheel() const;

    VehicleController* Current() const;
    void SetCurrent(VehicleController* vehicle);

private:
    friend class PedalHandler;
    friend class SteeringWheelHandler;
    float Strongest(PedalHandler::Role role) const;

    std::vector<Handle<PedalHandler>> pedals_;
    std::vector<Handle<SteeringWheelHandler>> wheels_;
    Handle<VehicleController> current_;
};

}  // namespace vt
