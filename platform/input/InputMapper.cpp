#include "platform/input/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/input/ControllerDevices.h"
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
    : controls_(controls),
      app_(app),
      ownDevices_(std::make_unique<SdlControllerDevices>()),
      pads_(*ownDevices_, engine.GetLog()) {}

InputMapper::InputMapper(Engine& engine, DrivingControls& controls, Application& app, ControllerDevices& devices)
    : controls_(controls), app_(app), pads_(devices, engine.GetLog()) {}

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
            if (auto button = pads_.Handle(event)) PadCommand(*button);
            break;
        default:
            break;
    }
}

void InputMapper::Key(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return;
    const bool down = key.type == SDL_KEYDOWN;
    if (down && typing_) return;
    keys_[code] = down;
    // A held key repeats; a command is one press.
    if (down && !key.repeat) Command(code);
}

void InputMapper::Command(SDL_Scancode key) {
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    auto navigate = [this](int dx, int dy) {
        if (onNavigate) onNavigate(dx, dy);
    };
    switch (key) {
        case SDL_SCANCODE_E: call(onEngineStart); break;
        case SDL_SCANCODE_C: call(onCamera); break;
        case SDL_SCANCODE_B: call(onLookBack); break;
        case SDL_SCANCODE_P: call(onPause); break;
        case SDL_SCANCODE_ESCAPE:
            if (!onCancel || !onCancel()) Back();
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: call(onSubmit); break;
        case SDL_SCANCODE_F11: call(onToggleFullscreen); break;
        case SDL_SCANCODE_F3: call(onToggleOverlay); break;
        case SDL_SCANCODE_UP: navigate(0, 1); break;
        case SDL_SCANCODE_DOWN: navigate(0, -1); break;
        case SDL_SCANCODE_LEFT: navigate(-1, 0); break;
        case SDL_SCANCODE_RIGHT: navigate(1, 0); break;
        default: break;
    }
}

void InputMapper::Back() {
    if (!onBack || !onBack()) app_.PressBack();
}

void InputMapper::PadCommand(SDL_GameControllerButton button) {
    auto navigate = [this](int dx, int dy) {
        if (onNavigate) onNavigate(dx, dy);
    };
    switch (button) {
        case SDL_CONTROLLER_BUTTON_START:
            if (onPause) onPause();
            break;
        case SDL_CONTROLLER_BUTTON_BACK: Back(); break;
        case SDL_CONTROLLER_BUTTON_X:
            if (onEngineStart) onEngineStart();
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            if (onCamera) onCamera();
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            if (onLookBack) onLookBack();
            break;
        case SDL_CONTROLLER_BUTTON_A:
            if (onSubmit) onSubmit();
            break;
        case SDL_CONTROLLER_BUTTON_B:
            if (onCancel) onCancel();
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: navigate(0, 1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: navigate(0, -1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: navigate(-1, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: navigate(1, 0); break;
        default: break;
    }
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

void InputMapper::EndFrame() {
    using Role = PedalHandler::Role;
    const Gamepads::Held pad = pads_.Combined();
    const float keySteer = (KeyHeld(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) ? 1.0f : 0.0f) -
                           (KeyHeld(SDL_SCANCODE_A, SDL_SCANCODE_LEFT) ? 1.0f : 0.0f);
    float steer = Stronger(keySteer, pad.steer);
    if (controls_.steerByTilt && !controls_.steerByWheel) steer = Stronger(steer, MouseTilt());

    constexpr ControlSource kKeys = ControlSource::Keys;
    controls_.Press(Role::Gas, std::max(KeyHeld(SDL_SCANCODE_W, SDL_SCANCODE_UP) ? 1.0f : 0.0f, pad.gas), kKeys);
    controls_.Press(Role::Brake, std::max(KeyHeld(SDL_SCANCODE_S, SDL_SCANCODE_DOWN) ? 1.0f : 0.0f, pad.brake), kKeys);
    controls_.Press(Role::Handbrake, keys_[SDL_SCANCODE_SPACE] || pad.handbrake ? 1.0f : 0.0f, kKeys);
    controls_.Steer(steer != 0.0f ? std::optional<float>(steer) : std::nullopt, kKeys);
}

}  // namespace vt
