/*
 * Keeps the SDL controllers that are open in a map from instance id to handle, one SDL reference
 * each. Open adds to the map, Close and the destructor release what is in it, and the readers look
 * the id up and answer with a resting value when it is not there.
 */
#include "platform/input/ControllerDevices.h"

namespace vt {

SdlControllerDevices::~SdlControllerDevices() {
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
}

SDL_JoystickID SdlControllerDevices::Open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return -1;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Without an id the controller could not be found again, so its reference is given back at
    // once.
    if (id < 0) {
        SDL_GameControllerClose(controller);
        return -1;
    }
    // Opening one that is open already hands out the same controller with one more reference;
    // keep a single one, so that one Close really lets it go.
    if (!open_.emplace(id, controller).second) SDL_GameControllerClose(controller);
    return id;
}

void SdlControllerDevices::Close(SDL_JoystickID id) {
    // An id that is not open is ignored, so closing twice is harmless.
    if (auto it = open_.find(id); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
    }
}

SDL_GameController* SdlControllerDevices::Find(SDL_JoystickID id) const {
    auto it = open_.find(id);
    return it == open_.end() ? nullptr : it->second;
}

std::string SdlControllerDevices::Name(SDL_JoystickID id) const {
    SDL_GameController* controller = Find(id);
    const char* name = controller ? SDL_GameControllerName(controller) : nullptr;
    // Stands in both for an unknown id and for a controller SDL has no name for.
    return name ? name : "controller";
}

Sint16 SdlControllerDevices::Axis(SDL_JoystickID id, SDL_GameControllerAxis axis) const {
    SDL_GameController* controller = Find(id);
    return controller ? SDL_GameControllerGetAxis(controller, axis) : 0;
}

bool SdlControllerDevices::Button(SDL_JoystickID id, SDL_GameControllerButton button) const {
    SDL_GameController* controller = Find(id);
    return controller && SDL_GameControllerGetButton(controller, button) != 0;
}

}  // namespace vt
