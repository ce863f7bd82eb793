#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vt {

// What a key or a controller button can stand for. The held ones (the pedals, the steering, the
// hand brake) are read every frame; the others act once a press.
enum class InputAction {
    Gas,
    Brake,
    SteerLeft,
    SteerRight,
    Handbrake,
    EngineStart,
    Camera,
    LookBack,
    Pause,
    MenuUp,
    MenuDown,
    MenuLeft,
    MenuRight,
    Submit,  // a dialog's OK, the tutorial's next, the highlighted button of a menu
    Cancel,  // closing the overlay that asks (the tutorial's skip); the back key also tries it first
    Back,
    Fullscreen,
    Overlay,
};
inline constexpr std::size_t kInputActionCount = static_cast<std::size_t>(InputAction::Overlay) + 1;

// Which actions can be wanted at the same moment. A menu has no bus to steer, so the arrows may
// both drive and move a menu's highlight; the window's own keys and the back key work everywhere.
enum class InputContext { Driving, Menus, Everywhere };

struct InputActionInfo {
    InputAction action;
    std::string_view name;   // in the stored preferences: "Gas", "SteerLeft", ...
    std::string_view label;  // as the player reads it: "Gas", "Steer left", ...
    InputContext context;
};

// Every action in the order the settings list them.
std::span<const InputActionInfo> InputActions();
const InputActionInfo& InfoOf(InputAction action);
std::optional<InputAction> ActionNamed(std::string_view name);

// The keys (up to two, by their place on the keyboard) and the controller button of each action.
// The sticks and the triggers are not bindings: they always drive, and a button bound to a pedal
// or to the steering counts beside them.
class InputBindings {
public:
    static constexpr std::size_t kKeySlots = 2;
    struct Binding {
        std::array<SDL_Scancode, kKeySlots> keys{SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN};
        SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
    };

    // The keys and buttons of the README's controls table.
    InputBindings();
    static const InputBindings& Defaults();

    const Binding& Of(InputAction action) const { return table_[Index(action)]; }
    bool HasKey(InputAction action, SDL_Scancode key) const;
    bool HasButton(InputAction action, SDL_GameControllerButton button) const;

    // The action of a context that acts at the same time as `action` (the same context, or either
    // of them everywhere) and already has the key or the button; a slot of `action` itself other
    // than `slot` counts too, the slot itself does not. Nothing for "no key" or "no button".
    std::optional<InputAction> KeyConflict(InputAction action, std::size_t slot, SDL_Scancode key) const;
    std::optional<InputAction> ButtonConflict(InputAction action, SDL_GameControllerButton button) const;

    // Set without a look at the others: the caller asks for the conflict first. `onChange` hears
    // every change that changed something.
    void SetKey(InputAction action, std::size_t slot, SDL_Scancode key);
    void SetButton(InputAction action, SDL_GameControllerButton button);
    void ResetToDefaults();
    // The whole table at once (read back from where it is kept); `onChange` is not called.
    void Assign(const InputBindings& other) { table_ = other.table_; }

    bool operator==(const InputBindings& other) const;

    std::function<void()> onChange;

private:
    static std::size_t Index(InputAction action) { return static_cast<std::size_t>(action); }
    void Changed();

    std::array<Binding, kInputActionCount> table_{};
};

// SDL's names ("W", "Up", "Return", "Keypad Enter", "F11"; "a", "start", "rightshoulder"), the ones
// kept with the progress. "" stands for no key and no button, and is the name of a key SDL names
// after another (it could not be read back).
std::string KeyName(SDL_Scancode key);
std::optional<SDL_Scancode> KeyFromName(std::string_view name);
std::string ButtonName(SDL_GameControllerButton button);
std::optional<SDL_GameControllerButton> ButtonFromName(std::string_view name);
// As the settings show them: a key's name, "Enter" for Return; "A", "Start", "Right shoulder",
// "D-pad up"; "-" for none.
std::string KeyLabel(SDL_Scancode key);
std::string ButtonLabel(SDL_GameControllerButton button);

}  // namespace vt
