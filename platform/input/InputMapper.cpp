#include "platform/input/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/input/ControllerDevices.h"
#include "platform/input/InputCapture.h"
#include "platform/controls/DrivingControls.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {

// The middle of the window is a flat phone; a little room around it lets the bus run straight,
// and the last stretch before each edge is full tilt, so the pointer need not hit the border.
constexpr float kMouseFlat = 0.05f;
constexpr float kMouseFull = 0.9f;

// The one pushed further wins; on a tie the first.
float Stronger(float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; }

}  // namespace

InputMapper::InputMapper(Engine& engine, DrivingControls& controls, Application& app)
    : engine_(engine),
      controls_(controls),
      app_(app),
      ownDevices_(std::make_unique<SdlControllerDevices>()),
      pads_(*ownDevices_, engine.GetLog()) {}

InputMapper::InputMapper(Engine& engine, DrivingControls& controls, Application& app, ControllerDevices& devices)
    : engine_(engine), controls_(controls), app_(app), pads_(devices, engine.GetLog()) {}

InputMapper::~InputMapper() = default;

void InputMapper::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(event.key);
            break;
        case SDL_MOUSEMOTION:
            mouseX_ = event.motion.x;
            break;
        case SDL_WINDOWEVENT:
            Window(event.window);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto button = pads_.Handle(event)) {
                InputCapture* capture = Capture();
                if (!capture || !capture->OfferButton(*button)) PadCommand(*button);
            }
            break;
        default:
            break;
    }
}

void InputMapper::Key(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return;
    const bool down = key.type == SDL_KEYDOWN;
    // Taken for the settings: the game never sees the key go down, nor its repeats while it is
    // held.
    if (down && !key.repeat)
        if (InputCapture* capture = Capture(); capture && capture->OfferKey(code)) {
            captured_[code] = true;
            return;
        }
    if (!down) captured_[code] = false;
    if (down && (typing_ || captured_[code])) return;
    keys_[code] = down;
    // A held key repeats; a command is one press.
    if (down && !key.repeat) Command(code);
}

const InputBindings& InputMapper::Bindings() const {
    const InputBindings* bindings = engine_.FindService<InputBindings>();
    return bindings ? *bindings : InputBindings::Defaults();
}

InputCapture* InputMapper::Capture() const { return engine_.FindService<InputCapture>(); }

void InputMapper::Command(SDL_Scancode key) {
    const InputBindings& bindings = Bindings();
    for (const InputActionInfo& info : InputActions())
        if (bindings.HasKey(info.action, key)) Act(info.action, true);
}

void InputMapper::PadCommand(SDL_GameControllerButton button) {
    const InputBindings& bindings = Bindings();
    for (const InputActionInfo& info : InputActions())
        if (bindings.HasButton(info.action, button)) Act(info.action, false);
}

void InputMapper::Act(InputAction action, bool byKey) {
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    auto navigate = [this](int dx, int dy) {
        if (onNavigate) onNavigate(dx, dy);
    };
    switch (action) {
        case InputAction::EngineStart: call(onEngineStart); break;
        case InputAction::Camera: call(onCamera); break;
        case InputAction::LookBack: call(onLookBack); break;
        case InputAction::Pause: call(onPause); break;
        case InputAction::Submit: call(onSubmit); break;
        case InputAction::Cancel:
            if (onCancel) onCancel();
            break;
        case InputAction::Back:
            // The back key on the keyboard lets an overlay that asks close first; a controller has
            // B for that, and its Back is only ever the back key.
            if (!byKey || !onCancel || !onCancel()) Back();
            break;
        case InputAction::Fullscreen: call(onToggleFullscreen); break;
        case InputAction::Overlay: call(onToggleOverlay); break;
        case InputAction::MenuUp: navigate(0, 1); break;
        case InputAction::MenuDown: navigate(0, -1); break;
        case InputAction::MenuLeft: navigate(-1, 0); break;
        case InputAction::MenuRight: navigate(1, 0); break;
        // Held, read each frame.
        case InputAction::Gas:
        case InputAction::Brake:
        case InputAction::SteerLeft:
        case InputAction::SteerRight:
        case InputAction::Handbrake: break;
    }
}

void InputMapper::Back() {
    if (!onBack || !onBack()) app_.PressBack();
}

void InputMapper::Window(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The controllers' events stopped with the focus; what they hold now is read back.
            pads_.Reread();
            if (!app_.HasFocus()) app_.SetFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: LoseFocus(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (window.data1 > 0) windowWidth_ = window.data1;
            break;
        case SDL_WINDOWEVENT_LEAVE: mouseX_.reset(); break;
        default: break;
    }
}

// Keys let go while another window has the keyboard never reach us: everything held is dropped,
// or the bus would drive on by itself when the player comes back.
void InputMapper::LoseFocus() {
    keys_.reset();
    captured_.reset();
    pads_.ReleaseAll();
    mouseX_.reset();
    if (app_.HasFocus()) app_.SetFocus(false);
}

float InputMapper::MouseTilt() const {
    const int width = windowWidth_.value_or(app_.ScreenWidth());
    if (!mouseX_ || width < 2) return 0.0f;
    const float half = 0.5f * static_cast<float>(width);
    // From the middle of the pixel, so the two edge pixels read the same distance out.
    const float across = std::clamp((static_cast<float>(*mouseX_) + 0.5f - half) / half, -1.0f, 1.0f);
    const float t = std::clamp((std::abs(across) - kMouseFlat) / (kMouseFull - kMouseFlat), 0.0f, 1.0f);
    return std::copysign(t, across);
}

bool InputMapper::Held(InputAction action, const std::bitset<SDL_CONTROLLER_BUTTON_MAX>& buttons) const {
    const InputBindings::Binding& binding = Bindings().Of(action);
    for (const SDL_Scancode key : binding.keys)
        if (key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES && keys_[key]) return true;
    return binding.button > SDL_CONTROLLER_BUTTON_INVALID && binding.button < SDL_CONTROLLER_BUTTON_MAX &&
           buttons[static_cast<std::size_t>(binding.button)];
}

void InputMapper::EndFrame() {
    using Role = PedalHandler::Role;
    const Gamepads::Held pad = pads_.Combined();
    auto held = [&](InputAction action) { return Held(action, pad.buttons) ? 1.0f : 0.0f; };
    const float keySteer = held(InputAction::SteerRight) - held(InputAction::SteerLeft);
    float steer = Stronger(keySteer, pad.steer);
    if (controls_.steerByTilt && !controls_.steerByWheel) steer = Stronger(steer, MouseTilt());

    constexpr ControlSource kKeys = ControlSource::Keys;
    controls_.Press(Role::Gas, std::max(held(InputAction::Gas), pad.gas), kKeys);
    controls_.Press(Role::Brake, std::max(held(InputAction::Brake), pad.brake), kKeys);
    controls_.Press(Role::Handbrake, held(InputAction::Handbrake), kKeys);
    controls_.Steer(steer != 0.0f ? std::optional<float>(steer) : std::nullopt, kKeys);
}

}  // namespace vt
