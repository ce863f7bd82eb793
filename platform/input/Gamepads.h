#pragma once

#include <SDL_events.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <vector>

namespace vt {

class ControllerDevices;
class Log;

// The game controllers plugged in now and what each of them holds. A controller counts from its
// "added" event to its "removed" event; events that name any other instance id (a controller
// already gone, one that could not be opened) are not ours and change nothing.
//
// Layout: the right trigger or the right stick pushed up is the gas, the left trigger or the
// right stick pulled back the brake, the left stick steers. What the buttons do is the bindings'
// (InputBindings): this only says which are held.
class Gamepads {
public:
    // What the controllers hold together: the strongest of each.
    struct Held {
        float gas = 0.0f, brake = 0.0f;  // 0 .. 1
        float steer = 0.0f;              // -1 .. 1
        std::bitset<SDL_CONTROLLER_BUTTON_MAX> buttons;  // held on any of them
    };

    Gamepads(ControllerDevices& devices, Log& log);
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    // Closes every controller still open.
    ~Gamepads();

    // Takes the controller events (any other event is left alone). A button that went down on a
    // known controller is handed back for the caller's commands.
    std::optional<SDL_GameControllerButton> Handle(const SDL_Event& event);

    Held Combined() const;
    std::size_t Count() const { return pads_.size(); }
    bool Has(SDL_JoystickID id) const;

    // Lets go of everything held (the window lost focus, and with it the controllers' events).
    void ReleaseAll();
    // Reads back what every controller holds now from the devices.
    void Reread();

private:
    struct Pad {
        SDL_JoystickID id = -1;
        std::array<Sint16, SDL_CONTROLLER_AXIS_MAX> axes{};
        std::bitset<SDL_CONTROLLER_BUTTON_MAX> buttons;
    };
    Pad* Find(SDL_JoystickID id);
    void Reread(Pad& pad);
    static Held Of(const Pad& pad);

    ControllerDevices& devices_;
    Log& log_;
    std::vector<Pad> pads_;
};

}  // namespace vt
