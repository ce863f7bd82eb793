/*
 * Plays a video button's loading message by counting frames: the routine asks a pure lookup for
 * each step's wording and writes only where it gets one.
 */
#include "menus/LoadingDots.h"

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace vt {

namespace {
constexpr int kLastStep = 50;
}

const char* LoadingDotsAt(int count) {
    static const char* const kDots[] = {"Loading", "Loading.", "Loading..", "Loading..."};
    if (count == 37) return "Video Not Found!";
    if (count == kLastStep) return "";
    // Steps 1, 4, 7 and so on up to 34 change the text: 13 gives 12 / 3 = 4, and 4 % 4 = 0, so the
    // dots start over.
    if (count >= 1 && count <= 34 && (count - 1) % 3 == 0) return kDots[((count - 1) / 3) % 4];
    return nullptr;
}

Routine LoadingDots(Handle<Text> text, Component& owner, bool stopAllAtEnd) {
    int count = 0;
    for (;;) {
        ++count;
        if (count > kLastStep) break;
        if (const char* st = LoadingDotsAt(count)) {
            Text* t = text.Get();
            if (t && t->Owner().Visible()) t->text = st;
        }
        co_await WaitSeconds(0.0);
    }
    if (stopAllAtEnd) owner.StopAllRoutines();
}

}  // namespace vt
