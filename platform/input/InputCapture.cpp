#include "platform/input/InputCapture.h"

#include <utility>

namespace vt {

void InputCapture::Begin(Kind kind, Done done) {
    Cancel();
    kind_ = kind;
    done_ = std::move(done);
}

void InputCapture::Cancel() {
    if (Waiting()) Finish(Result{.cancelled = true});
}

bool InputCapture::OfferKey(SDL_Scancode key) {
    if (!Waiting()) return false;
    if (key == SDL_SCANCODE_ESCAPE) {
        Cancel();
    } else if (kind_ == Kind::Key) {
        Finish(Result{.key = key});
    }
    // Waiting for a button, a key other than Escape is nobody's.
    return true;
}

bool InputCapture::OfferButton(SDL_GameControllerButton button) {
    if (!Waiting()) return false;
    if (kind_ == Kind::Button) {
        Finish(Result{.button = button});
    } else if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK) {
        // Someone on a controller asked for a key by mistake: they get out the way they would
        // close anything else.
        Cancel();
    }
    return true;
}

void InputCapture::Finish(const Result& result) {
    // The caller may begin another wait from its answer.
    Done done = std::move(done_);
    done_ = nullptr;
    done(result);
}

}  // namespace vt
