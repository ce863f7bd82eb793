/*
 * Holds the table that ties each action to two key slots and one controller button, along with the
 * default layout, the clash checks and the text forms of keys and buttons. The fixed rows of
 * kActions give every action its stored name, label and context, and their order drives both
 * direct lookup and the conflict searches. Edits go through the setters, which write the table and
 * then fire onChange, but only when a value really differs. The free functions at the end turn
 * keys and buttons into names that can be read back, and into labels meant only for display.
 */
#include "platform/input/InputBindings.h"

#include <SDL_keyboard.h>

#include <algorithm>

namespace vt {

namespace {

using A = InputAction;
using C = InputContext;

// Rows must stand in the enum's order, because InfoOf uses the action's value as the index.
constexpr InputActionInfo kActions[] = {
    {A::Gas, "Gas", "Gas", C::Driving},
    {A::Brake, "Brake", "Brake", C::Driving},
    {A::SteerLeft, "SteerLeft", "Steer left", C::Driving},
    {A::SteerRight, "SteerRight", "Steer right", C::Driving},
    {A::Handbrake, "Handbrake", "Hand brake", C::Driving},
    {A::EngineStart, "EngineStart", "Engine start", C::Driving},
    {A::Camera, "Camera", "Camera", C::Driving},
    {A::LookBack, "LookBack", "Look back", C::Driving},
    {A::Pause, "Pause", "Pause", C::Driving},
    {A::MenuUp, "MenuUp", "Highlight up", C::Menus},
    {A::MenuDown, "MenuDown", "Highlight down", C::Menus},
    {A::MenuLeft, "MenuLeft", "Highlight left", C::Menus},
    {A::MenuRight, "MenuRight", "Highlight right", C::Menus},
    {A::Submit, "Submit", "OK", C::Menus},
    {A::Cancel, "Cancel", "Skip", C::Menus},
    {A::Back, "Back", "Back", C::Everywhere},
    {A::Fullscreen, "Fullscreen", "Fullscreen", C::Everywhere},
    {A::Overlay, "Overlay", "Overlay", C::Everywhere},
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(std::size(kActions) == kInputActionCount);

// Gas and MenuUp can share the Up arrow, as Driving and Menus differ; Back is Everywhere, so it
// clashes with either of them.
bool AtTheSameTime(InputContext a, InputContext b) { return a == b || a == C::Everywhere || b == C::Everywhere; }

struct Pretty {
    SDL_GameControllerButton button;
    const char* label;
};
constexpr Pretty kButtonLabels[] = {
    {SDL_CONTROLLER_BUTTON_A, "A"},
    {SDL_CONTROLLER_BUTTON_B, "B"},
    {SDL_CONTROLLER_BUTTON_X, "X"},
    {SDL_CONTROLLER_BUTTON_Y, "Y"},
    {SDL_CONTROLLER_BUTTON_BACK, "Back"},
    {SDL_CONTROLLER_BUTTON_GUIDE, "Guide"},
    {SDL_CONTROLLER_BUTTON_START, "Start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Left stick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "Right stick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Left shoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Right shoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "D-pad up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "D-pad down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "D-pad left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "D-pad right"},
    {SDL_CONTROLLER_BUTTON_MISC1, "Share"},
    {SDL_CONTROLLER_BUTTON_PADDLE1, "Paddle 1"},
    {SDL_CONTROLLER_BUTTON_PADDLE2, "Paddle 2"},
    {SDL_CONTROLLER_BUTTON_PADDLE3, "Paddle 3"},
    {SDL_CONTROLLER_BUTTON_PADDLE4, "Paddle 4"},
    {SDL_CONTROLLER_BUTTON_TOUCHPAD, "Touchpad"},
};

}  // namespace

std::span<const InputActionInfo> InputActions() { return kActions; }

// There is no range check: the action must be a real enumerator, not a number cast from outside.
const InputActionInfo& InfoOf(InputAction action) { return kActions[static_cast<std::size_t>(action)]; }

// Matches the stored name exactly, case included: "SteerLeft" is found, the label "Steer left" is
// not.
std::optional<InputAction> ActionNamed(std::string_view name) {
    for (const InputActionInfo& info : kActions)
        if (info.name == name) return info.action;
    return std::nullopt;
}

// Writes the table directly, so onChange plays no part here. An action given no button below, such
// as Gas, keeps SDL_CONTROLLER_BUTTON_INVALID.
InputBindings::InputBindings() {
    auto keys = [this](InputAction a, SDL_Scancode first, SDL_Scancode second = SDL_SCANCODE_UNKNOWN) {
        table_[Index(a)].keys = {first, second};
    };
    auto button = [this](InputAction a, SDL_GameControllerButton b) { table_[Index(a)].button = b; };
    keys(A::Gas, SDL_SCANCODE_W, SDL_SCANCODE_UP);
    keys(A::Brake, SDL_SCANCODE_S, SDL_SCANCODE_DOWN);
    keys(A::SteerLeft, SDL_SCANCODE_A, SDL_SCANCODE_LEFT);
    keys(A::SteerRight, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT);
    keys(A::Handbrake, SDL_SCANCODE_SPACE);
    button(A::Handbrake, SDL_CONTROLLER_BUTTON_A);
    keys(A::EngineStart, SDL_SCANCODE_E);
    button(A::EngineStart, SDL_CONTROLLER_BUTTON_X);
    keys(A::Camera, SDL_SCANCODE_C);
    button(A::Camera, SDL_CONTROLLER_BUTTON_Y);
    keys(A::LookBack, SDL_SCANCODE_B);
    button(A::LookBack, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    keys(A::Pause, SDL_SCANCODE_P);
    button(A::Pause, SDL_CONTROLLER_BUTTON_START);
    // The arrows are also the second keys of the pedals and steering, which is no conflict because
    // the contexts differ. The same holds for button A on Handbrake and Submit.
    keys(A::MenuUp, SDL_SCANCODE_UP);
    button(A::MenuUp, SDL_CONTROLLER_BUTTON_DPAD_UP);
    keys(A::MenuDown, SDL_SCANCODE_DOWN);
    button(A::MenuDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    keys(A::MenuLeft, SDL_SCANCODE_LEFT);
    button(A::MenuLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    keys(A::MenuRight, SDL_SCANCODE_RIGHT);
    button(A::MenuRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    keys(A::Submit, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
    button(A::Submit, SDL_CONTROLLER_BUTTON_A);
    // Escape is the back key, which gives the overlay that asks its chance first.
    button(A::Cancel, SDL_CONTROLLER_BUTTON_B);
    keys(A::Back, SDL_SCANCODE_ESCAPE);
    button(A::Back, SDL_CONTROLLER_BUTTON_BACK);
    keys(A::Fullscreen, SDL_SCANCODE_F11);
    keys(A::Overlay, SDL_SCANCODE_F3);
}

// Built on the first call and shared from then on; it serves as the reference for ResetToDefaults
// too.
const InputBindings& InputBindings::Defaults() {
    static const InputBindings defaults;
    return defaults;
}

bool InputBindings::HasKey(InputAction action, SDL_Scancode key) const {
    // Empty slots hold this value, so without the check "no key" would match every action with a
    // free slot, such as Camera.
    if (key == SDL_SCANCODE_UNKNOWN) return false;
    const auto& keys = Of(action).keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool InputBindings::HasButton(InputAction action, SDL_GameControllerButton button) const {
    return button != SDL_CONTROLLER_BUTTON_INVALID && Of(action).button == button;
}

// Returns the first clash in table order. With the defaults, P for Camera gives Pause; Up for slot
// 0 of Gas gives Gas itself, as its slot 1 has it; Up for slot 1 gives nothing, since MenuUp
// belongs to the menus.
std::optional<InputAction> InputBindings::KeyConflict(InputAction action, std::size_t slot, SDL_Scancode key) const {
    if (key == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    const InputContext context = InfoOf(action).context;
    for (const InputActionInfo& other : kActions) {
        if (!AtTheSameTime(context, other.context)) continue;
        const auto& keys = Of(other.action).keys;
        for (std::size_t s = 0; s < kKeySlots; ++s)
            if (keys[s] == key && !(other.action == action && s == slot)) return other.action;
    }
    return std::nullopt;
}

std::optional<InputAction> InputBindings::ButtonConflict(InputAction action, SDL_GameControllerButton button) const {
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    const InputContext context = InfoOf(action).context;
    // An action has a single button, so its own row can be skipped whole, unlike with keys. With
    // the defaults, A for Camera gives Handbrake.
    for (const InputActionInfo& other : kActions)
        if (other.action != action && AtTheSameTime(context, other.context) && Of(other.action).button == button)
            return other.action;
    return std::nullopt;
}

void InputBindings::SetKey(InputAction action, std::size_t slot, SDL_Scancode key) {
    // A slot past the last is ignored, and onChange stays silent.
    if (slot >= kKeySlots) return;
    SDL_Scancode& place = table_[Index(action)].keys[slot];
    if (place == key) return;
    place = key;
    Changed();
}

void InputBindings::SetButton(InputAction action, SDL_GameControllerButton button) {
    SDL_GameControllerButton& place = table_[Index(action)].button;
    if (place == button) return;
    place = button;
    Changed();
}

void InputBindings::ResetToDefaults() {
    // Without this, a reset of an untouched table would still report a change.
    if (*this == Defaults()) return;
    // Only the table is copied; assigning the whole object would replace this one's onChange with
    // that of the defaults.
    table_ = Defaults().table_;
    Changed();
}

// Compares bindings only, not onChange. Slot order counts: W then Up differs from Up then W.
bool InputBindings::operator==(const InputBindings& other) const {
    for (std::size_t i = 0; i < kInputActionCount; ++i)
        if (table_[i].keys != other.table_[i].keys || table_[i].button != other.table_[i].button) return false;
    return true;
}

// Runs after the table is written, so a listener that reads the bindings sees the new values.
void InputBindings::Changed() {
    if (onChange) onChange();
}

std::string KeyName(SDL_Scancode key) {
    if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) return "";
    const char* name = SDL_GetScancodeName(key);
    // A name SDL also gives another key (the second Return) would read back as that one.
    if (!name || !*name || SDL_GetScancodeFromName(name) != key) return "";
    return name;
}

std::optional<SDL_Scancode> KeyFromName(std::string_view name) {
    // An empty name is a valid answer, "no key", and differs from nullopt, which means the name
    // was not understood.
    if (name.empty()) return SDL_SCANCODE_UNKNOWN;
    // A string_view need not end in a null character, which SDL's C string parameter requires.
    const std::string text(name);
    const SDL_Scancode key = SDL_GetScancodeFromName(text.c_str());
    // A name of no key, or of one SDL names differently (the round trip must hold).
    if (key == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return key;
}

std::string ButtonName(SDL_GameControllerButton button) {
    if (button <= SDL_CONTROLLER_BUTTON_INVALID || button >= SDL_CONTROLLER_BUTTON_MAX) return "";
    const char* name = SDL_GameControllerGetStringForButton(button);
    // Building a std::string from a null pointer is undefined, so a missing name becomes "".
    return name ? name : "";
}

std::optional<SDL_GameControllerButton> ButtonFromName(std::string_view name) {
    // As with keys, "" means deliberately unbound, while an unknown name gives nullopt below.
    if (name.empty()) return SDL_CONTROLLER_BUTTON_INVALID;
    const std::string text(name);
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(text.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    return button;
}

// For display only: keys without a usable name all show as "-", so a label cannot be turned back
// into a key.
std::string KeyLabel(SDL_Scancode key) {
    if (key == SDL_SCANCODE_RETURN) return "Enter";
    const std::string name = KeyName(key);
    return name.empty() ? "-" : name;
}

// The table's wording wins; a button missing from it falls back to SDL's name, and
// SDL_CONTROLLER_BUTTON_INVALID, which has neither, ends as "-".
std::string ButtonLabel(SDL_GameControllerButton button) {
    for (const Pretty& p : kButtonLabels)
        if (p.button == button) return p.label;
    const std::string name = ButtonName(button);
    return name.empty() ? "-" : name;
}

}  // namespace vt
