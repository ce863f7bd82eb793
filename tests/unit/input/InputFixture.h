#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/input/ControllerDevices.h"
#include "platform/input/InputMapper.h"
#include "platform/input/SdlEvents.h"
#include "platform/controls/DrivingControls.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessHost.h"

namespace vt::test {

// Controllers that exist only in the test: plugged in at a device index, opened and closed by
// the mapper, holding whatever the test sets.
class FakeControllers : public ControllerDevices {
public:
    struct Device {
        SDL_JoystickID id = -1;
        bool plugged = true;
        bool open = false;
        std::array<Sint16, SDL_CONTROLLER_AXIS_MAX> axes{};
        std::bitset<SDL_CONTROLLER_BUTTON_MAX> buttons;
    };
    std::vector<Device> devices;  // by device index
    int opens = 0, closes = 0;

    // The device index an "added" event names.
    int Plug(SDL_JoystickID id) {
        Device d;
        d.id = id;
        devices.push_back(d);
        return static_cast<int>(devices.size()) - 1;
    }
    Device* Find(SDL_JoystickID id) {
        for (Device& d : devices)
            if (d.id == id) return &d;
        return nullptr;
    }
    int OpenNow() const {
        return static_cast<int>(std::count_if(devices.begin(), devices.end(), [](const Device& d) { return d.open; }));
    }

    SDL_JoystickID Open(int deviceIndex) override {
        if (deviceIndex < 0 || deviceIndex >= static_cast<int>(devices.size())) return -1;
        Device& d = devices[static_cast<std::size_t>(deviceIndex)];
        if (!d.plugged) return -1;
        ++opens;
        d.open = true;
        return d.id;
    }
    void Close(SDL_JoystickID id) override {
        if (Device* d = Find(id); d && d->open) {
            d->open = false;
            ++closes;
        }
    }
    std::string Name(SDL_JoystickID id) const override { return "Pad " + std::to_string(id); }
    Sint16 Axis(SDL_JoystickID id, SDL_GameControllerAxis axis) const override {
        const Device* d = const_cast<FakeControllers*>(this)->Find(id);
        return d && d->open ? d->axes[axis] : 0;
    }
    bool Button(SDL_JoystickID id, SDL_GameControllerButton button) const override {
        const Device* d = const_cast<FakeControllers*>(this)->Find(id);
        return d && d->open && d->buttons[button];
    }
};

// The mouse tests move the pointer across the window at one height.
inline SDL_Event MouseAt(int x, int y = 300) { return MouseMotionEvent(x, y); }

constexpr Sint16 kFull = 32767;

// An engine with the driving HUD's handlers (one pedal of each role and a wheel) and the mapper
// fed by fake controllers. The controls are made before the engine and go after it, as in the app.
struct InputFixture {
    Log log;
    DrivingControls controls;
    Engine engine;
    HeadlessHost host;
    Application app;
    FakeControllers pads;
    InputMapper input;
    std::array<PedalHandler*, 5> pedal{};  // by role
    SteeringWheelHandler* wheel = nullptr;

    explicit InputFixture(int scheme = 1)
        : engine((log.SetSinks({}), log)), host(engine), app(engine), input(engine, controls, app, pads) {
        engine.Provide<DrivingControls>(&controls);
        engine.Provide<Application>(&app);
        GameObject& hud = engine.CreateObject("Controls");
        using Role = PedalHandler::Role;
        for (Role role : {Role::Gas, Role::Brake, Role::Handbrake, Role::SteerLeft, Role::SteerRight}) {
            auto& p = engine.CreateObject("Pedal", &hud).AddComponent<PedalHandler>();
            p.role = role;
            pedal[static_cast<std::size_t>(role)] = &p;
        }
        wheel = &engine.CreateObject("Wheel", &hud).AddComponent<SteeringWheelHandler>();
        Scheme(scheme);
    }
    ~InputFixture() { engine.Provide<DrivingControls>(nullptr); }

    // The game's schemes: 0 the on-screen wheel, 1 the arrow buttons, 2 tilt.
    void Scheme(int index) {
        controls.steerByWheel = index == 0;
        controls.steerByTilt = index == 2;
    }
    PedalHandler& Pedal(PedalHandler::Role role) { return *pedal[static_cast<std::size_t>(role)]; }

    void Send(const SDL_Event& e) { input.Handle(e); }
    // One frame as the window runs it: its events, then the controls, then the engine.
    void Frame(std::initializer_list<SDL_Event> events = {}) {
        for (const SDL_Event& e : events) input.Handle(e);
        input.EndFrame();
        host.RunFrames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

}  // namespace vt::test
