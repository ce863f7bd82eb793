#pragma once

#include <SDL_gamecontroller.h>

#include <string>
#include <unordered_map>

namespace vt {

// The game controllers the program has open. The input mapper reaches the devices only through
// this, so that tests can plug and unplug controllers that do not exist.
class ControllerDevices {
public:
    virtual ~ControllerDevices() = default;

    // Opens the controller at this device index (what an "added" event carries) and returns its
    // instance id (what every later event of it carries), or -1 when it cannot be opened.
    virtual SDL_JoystickID Open(int deviceIndex) = 0;
    virtual void Close(SDL_JoystickID id) = 0;
    virtual std::string Name(SDL_JoystickID id) const = 0;
    // What it holds now: an axis from -32768 to 32767 (triggers 0 up), a button down or not.
    virtual Sint16 Axis(SDL_JoystickID id, SDL_GameControllerAxis axis) const = 0;
    virtual bool Button(SDL_JoystickID id, SDL_GameControllerButton button) const = 0;
};

// SDL's game-controller API. SDL must have been started with its game-controller part, which
// also makes it announce the controllers already plugged in as "added" events.
class SdlControllerDevices final : public ControllerDevices {
public:
    SdlControllerDevices() = default;
    SdlControllerDevices(const SdlControllerDevices&) = delete;
    SdlControllerDevices& operator=(const SdlControllerDevices&) = delete;
    ~SdlControllerDevices() override;

    SDL_JoystickID Open(int deviceIndex) override;
    void Close(SDL_JoystickID id) override;
    std::string Name(SDL_JoystickID id) const override;
    Sint16 Axis(SDL_JoystickID id, SDL_GameControllerAxis axis) const override;
    bool Button(SDL_JoystickID id, SDL_GameControllerButton button) const override;

private:
    SDL_GameController* Find(SDL_JoystickID id) const;

    std::unordered_map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace vt
