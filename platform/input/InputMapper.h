#pragma once

#include <SDL_events.h>

#include <bitset>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "platform/input/Gamepads.h"
#include "platform/input/InputBindings.h"

namespace vt {

class Application;
class ControllerDevices;
class InputBindings;
class InputCapture;
class DrivingControls;
class Engine;

// Turns the window's keyboard, controller, mouse-motion and focus events into the game's
// controls. Keys are read by their place on the keyboard (a US layout's names), so WASD sits
// under the left hand on any layout. Which key or button does what is the engine's InputBindings
// service (the player's own choice), or the defaults where there is none:
//   W/S/A/D or the arrows: gas, brake, steer (held)    space: hand brake (held)
//   E: engine start    C: camera    P: pause    Escape: back key    F11: fullscreen    F3: overlay
//   Enter: submit    the back key also cancels first (an overlay that takes it keeps it from the
//   back key)
//   the arrows (once a press): navigate a menu, y up
// Controllers (see Gamepads for the sticks): Start pauses, Back is the back key, X starts the
// engine, Y is the camera button, A submits (besides holding the hand brake), B cancels, the d-pad
// navigates. A button bound to a pedal or to the steering counts beside the triggers and sticks.
// While the engine's InputCapture waits, it is offered every press first, and what it takes goes
// nowhere else.
// With the tilt scheme chosen, the left stick, the steering keys and the mouse's place across the
// window all stand for the device tilt.
//
// The keyboard and the controllers combine: for each control the strongest counts. Together
// they are one source of the driving controls (ControlSource::Keys), pressing the same on-screen
// handlers as the mouse and the game's own rules, so a pedal pressed with the mouse, or held by
// the automatic drive, is not let go by a keyboard that is idle. The commands press nothing by
// themselves: the app binds them to the on-screen buttons.
class InputMapper {
public:
    // Controllers through SDL's game-controller API.
    InputMapper(Engine& engine, DrivingControls& controls, Application& app);
    // Controllers through the given devices (tests); they must outlive the mapper.
    InputMapper(Engine& engine, DrivingControls& controls, Application& app, ControllerDevices& devices);
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;
    ~InputMapper();

    // Every SDL event of the frame; commands run at once, held state waits for EndFrame.
    void Handle(const SDL_Event& event);
    // Once per frame, before the engine's frame: presses and lets go of the controls.
    void EndFrame();

    // Unset ones do nothing. The keys and buttons named below are the defaults.
    std::function<void()> onPause, onCamera, onLookBack, onEngineStart, onToggleFullscreen, onToggleOverlay;
    // Enter (either one) and a controller's A: the highlighted control of an overlay asking the
    // player to go on. Escape and a controller's B: closing that overlay; true when something
    // was closed, or Escape goes on to be the back key.
    std::function<void()> onSubmit;
    std::function<bool()> onCancel;
    // The back key (Escape once onCancel has passed on it, a controller's Back) is about to reach
    // the game: true when something in front of the game took it (a full-screen ad closing), so
    // the screen behind does not also act on it.
    std::function<bool()> onBack;
    // The arrow keys (not WASD) and a controller's d-pad, once per press: moving a menu's
    // highlight. The arrows still drive too; a menu has no bus to steer.
    std::function<void(int dx, int dy)> onNavigate;

    // While a text field takes the keyboard, keys type rather than drive: presses are ignored,
    // while releases still let go of what was held before.
    void SetTyping(bool typing) { typing_ = typing; }
    bool Typing() const { return typing_; }

    std::size_t ControllerCount() const { return pads_.Count(); }
    // -1 .. 1 from the pointer's place across the window; 0 while it is outside.
    float MouseTilt() const;

private:
    void Key(const SDL_KeyboardEvent& key);
    void Command(SDL_Scancode key);
    void PadCommand(SDL_GameControllerButton button);
    void Act(InputAction action, bool byKey);
    const InputBindings& Bindings() const;
    InputCapture* Capture() const;
    bool Held(InputAction action, const std::bitset<SDL_CONTROLLER_BUTTON_MAX>& buttons) const;
    void Window(const SDL_WindowEvent& window);
    void LoseFocus();
    void Back();

    Engine& engine_;
    DrivingControls& controls_;
    Application& app_;
    std::unique_ptr<ControllerDevices> ownDevices_;  // before pads_, which uses it
    Gamepads pads_;
    std::bitset<SDL_NUM_SCANCODES> keys_;
    std::bitset<SDL_NUM_SCANCODES> captured_;  // went down into the capture, not yet let go
    std::optional<int> mouseX_;  // the pointer's place in the window, while it is inside
    std::optional<int> windowWidth_;  // as the window last reported it
    bool typing_ = false;
};

}  // namespace vt
