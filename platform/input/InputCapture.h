#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <functional>

namespace vt {

// The next key or controller button the player presses, taken for the settings rather than for
// the game: while it waits, the input mapper offers it every press first, and a press it takes
// reaches nothing else (a key let go is still let go, so nothing stays held). Escape gives up the
// wait, so the player can always get out of it (Escape itself is therefore never taken), and so do
// a controller's B and Back while a key is awaited.
// An engine service: the screen that asks finds it there.
class InputCapture {
public:
    enum class Kind { Key, Button };
    struct Result {
        bool cancelled = false;
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN;                         // Kind::Key
        SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;  // Kind::Button
    };
    using Done = std::function<void(const Result&)>;

    InputCapture() = default;
    InputCapture(const InputCapture&) = delete;
    InputCapture& operator=(const InputCapture&) = delete;

    // A wait already going is cancelled first (its caller hears so).
    void Begin(Kind kind, Done done);
    // Tells the caller it was cancelled; nothing when nothing waits.
    void Cancel();
    bool Waiting() const { return static_cast<bool>(done_); }
    Kind WaitsFor() const { return kind_; }

    // A key or a button that went down: true when the capture took it (or swallowed it because it
    // waits for the other kind), so that the game does not see it.
    bool OfferKey(SDL_Scancode key);
    bool OfferButton(SDL_GameControllerButton button);

private:
    void Finish(const Result& result);

    Kind kind_ = Kind::Key;
    Done done_;
};

}  // namespace vt
