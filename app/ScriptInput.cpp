#include "app/ScriptInput.h"

#include <SDL.h>

#include <bitset>
#include <vector>

#include "app/AppContext.h"
#include "app/GameKeys.h"
#include "platform/input/ControllerDevices.h"
#include "platform/input/InputMapper.h"
#include "platform/input/SdlEvents.h"
#include "platform/runtime/HeadlessHost.h"

namespace vt {

namespace {

constexpr SDL_JoystickID kPadId = 0;

}  // namespace

// One controller, at device index 0, holding the buttons the script holds. Outside the unnamed
// namespace: the runner's parts, a type of the header, hold one.
class ScriptedController final : public ControllerDevices {
public:
    std::bitset<SDL_CONTROLLER_BUTTON_MAX> buttons;

    SDL_JoystickID Open(int deviceIndex) override { return deviceIndex == 0 ? kPadId : -1; }
    void Close(SDL_JoystickID) override {}
    std::string Name(SDL_JoystickID) const override { return "script"; }
    Sint16 Axis(SDL_JoystickID, SDL_GameControllerAxis) const override { return 0; }
    bool Button(SDL_JoystickID id, SDL_GameControllerButton button) const override {
        return id == kPadId && button > SDL_CONTROLLER_BUTTON_INVALID && button < SDL_CONTROLLER_BUTTON_MAX &&
               buttons[static_cast<std::size_t>(button)];
    }
};

namespace {

bool ReadHow(const std::string& how, bool& tap, bool& down) {
    tap = how.empty();
    down = how == "down";
    return tap || down || how == "up";
}

}  // namespace

struct ScriptInput::Parts {
    HeadlessHost& host;
    ScriptedController pad;  // before the mapper, which closes it when it goes
    InputMapper input;
    std::vector<SDL_Event> next;  // for the next frame, in order
    bool plugged = false;

    Parts(AppContext& app, HeadlessHost& h)
        : host(h), input(app.GetEngine(), app.GetControls(), app.GetApplication(), pad) {
        BindGameKeys(input, app.GetEngine());
        host.SetBeforeFrame([this] { BeforeFrame(); });
    }
    ~Parts() { host.SetBeforeFrame(nullptr); }

    // As the window's loop does before the engine's frame: the events, then the held controls.
    void BeforeFrame() {
        // A handler may script more presses; they wait for the frame after.
        std::vector<SDL_Event> events;
        events.swap(next);
        for (const SDL_Event& e : events) {
            input.Handle(e);
            // The controller holds what its events said, for when the mapper reads it back.
            if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP)
                pad.buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
        }
        input.EndFrame();
    }
};

ScriptInput::ScriptInput(AppContext& app, HeadlessHost& host) : parts_(std::make_unique<Parts>(app, host)) {}

ScriptInput::~ScriptInput() = default;

std::string ScriptInput::Key(const std::string& name, const std::string& how) {
    bool tap = false, down = false;
    if (!ReadHow(how, tap, down)) return "key NAME [down|up]";
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return "no key named \"" + name + "\"";
    if (tap || down) parts_->next.push_back(KeyEvent(code, true));
    if (tap || !down) parts_->next.push_back(KeyEvent(code, false));
    return "";
}

std::string ScriptInput::Pad(const std::string& name, const std::string& how) {
    bool tap = false, down = false;
    if (!ReadHow(how, tap, down)) return "pad NAME [down|up]";
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return "no controller button named \"" + name + "\"";
    Parts& p = *parts_;
    if (!p.plugged) {
        p.next.push_back(DeviceEvent(SDL_CONTROLLERDEVICEADDED, 0));
        p.plugged = true;
    }
    if (tap || down) p.next.push_back(ButtonEvent(kPadId, button, true));
    if (tap || !down) p.next.push_back(ButtonEvent(kPadId, button, false));
    return "";
}

}  // namespace vt
