/*
 * Follows the connected controllers through SDL events and merges them into one set of driving
 * inputs. Handle opens and closes pads and stores raw axis and button values as events arrive;
 * Combined turns these into gas, brake and steering on request. Dead zones are applied only when
 * reading, so the stored values stay raw. ReleaseAll forgets what is held, and Reread fetches it
 * again from the devices.
 */
#include "platform/input/Gamepads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/ControllerDevices.h"
#include "platform/runtime/Log.h"

namespace vt {

namespace {

// Worn sticks rest a little off the middle and triggers a little above 0; without a dead zone
// the bus would creep and drift.
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDeadZone = 0.05f;

// -1 .. 1 past the dead zone, rescaled so that a gentle push still gives a gentle value.
float PastDeadZone(float value, float deadZone) {
    // With a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5. Without the rescaling the
    // value would jump from 0 to 0.2 at the edge.
    const float size = std::abs(value);
    if (size <= deadZone) return 0.0f;
    return std::copysign(std::min(1.0f, (size - deadZone) / (1.0f - deadZone)), value);
}

// The raw range reaches one further on the negative side, so -32768 is raised to -32767 to make
// both ends exactly 1 in size.
float Stick(Sint16 raw) { return PastDeadZone(std::max<float>(raw, -32767.0f) / 32767.0f, kStickDeadZone); }
float Trigger(Sint16 raw) { return PastDeadZone(std::max<float>(raw, 0.0f) / 32767.0f, kTriggerDeadZone); }

}  // namespace

Gamepads::Gamepads(ControllerDevices& devices, Log& log) : devices_(devices), log_(log) {}

Gamepads::~Gamepads() {
    // `devices_` is a reference, so the devices must outlive this object.
    for (const Pad& pad : pads_) devices_.Close(pad.id);
}

bool Gamepads::Has(SDL_JoystickID id) const {
    return std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
}

Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
    for (Pad& pad : pads_)
        if (pad.id == id) return &pad;
    return nullptr;
}

std::optional<SDL_GameControllerButton> Gamepads::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In an "added" event `which` is a device index; in the other controller events it is
            // the instance id.
            const SDL_JoystickID id = devices_.Open(event.cdevice.which);
            if (id < 0) {
                log_.Write("input: a controller was plugged in but could not be opened");
                break;
            }
            // SDL announces the controllers present at start-up, and one may be announced again.
            if (Has(id)) break;
            pads_.push_back(Pad{id, {}, {}});
            // A stick or button already held while connecting may send no event of its own, so the
            // state is read once here.
            Reread(pads_.back());
            log_.Write("input: controller \"" + devices_.Name(id) + "\" connected");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const SDL_JoystickID id = event.cdevice.which;
            auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
            if (it == pads_.end()) break;
            // The name is asked for before Close, after which the device can no longer be looked
            // up.
            log_.Write("input: controller \"" + devices_.Name(id) + "\" disconnected");
            devices_.Close(id);
            pads_.erase(it);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            // The index comes from the event, so it is checked before it reaches the array.
            if (Pad* pad = Find(event.caxis.which); pad && event.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
                pad->axes[event.caxis.axis] = event.caxis.value;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = Find(event.cbutton.which);
            if (!pad || event.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            const bool was = pad->buttons[event.cbutton.button];
            pad->buttons[event.cbutton.button] = down;
            // Only the change from up to down is reported as a press; a repeated "down" for a held
            // button returns nothing.
            if (down && !was) return static_cast<SDL_GameControllerButton>(event.cbutton.button);
            break;
        }
        default:
            break;
    }
    return std::nullopt;
}

Gamepads::Held Gamepads::Of(const Pad& pad) {
    const float rightStick = Stick(pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]);  // up is negative
    Held h;
    // Trigger and stick do the same job and the stronger one counts: a trigger at 0.3 with the
    // stick pushed up to 0.8 gives 0.8.
    h.gas = std::max(Trigger(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]), std::max(0.0f, -rightStick));
    h.brake = std::max(Trigger(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]), std::max(0.0f, rightStick));
    h.steer = Stick(pad.axes[SDL_CONTROLLER_AXIS_LEFTX]);
    h.buttons = pad.buttons;
    return h;
}

Gamepads::Held Gamepads::Combined() const {
    Held all;
    for (const Pad& pad : pads_) {
        const Held h = Of(pad);
        all.gas = std::max(all.gas, h.gas);
        all.brake = std::max(all.brake, h.brake);
        // The larger deflection wins with its sign: -0.7 and 0.4 give -0.7. Adding them would let
        // two pads cancel each other.
        if (std::abs(h.steer) > std::abs(all.steer)) all.steer = h.steer;
        all.buttons |= h.buttons;
    }
    return all;
}

// The pads stay open and read as untouched until a new event or Reread. A button still held down
// counts as a new press if another "down" arrives.
void Gamepads::ReleaseAll() {
    for (Pad& pad : pads_) {
        pad.axes.fill(0);
        pad.buttons.reset();
    }
}

// Overwrites the stored state directly, so buttons found down here are not reported as presses.
void Gamepads::Reread(Pad& pad) {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        pad.axes[a] = devices_.Axis(pad.id, static_cast<SDL_GameControllerAxis>(a));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        pad.buttons[b] = devices_.Button(pad.id, static_cast<SDL_GameControllerButton>(b));
}

void Gamepads::Reread() {
    for (Pad& pad : pads_) Reread(pad);
}

}  // namespace vt
