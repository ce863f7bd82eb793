#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vt {

// A push button. A click runs the handlers the scene binds, then those the code adds; while they
// run the event system reports the button's object as the pressed one, which is how one handler
// shared by many buttons tells them apart.
class Button : public Selectable {
public:
    UiEvent<> onClick;

    std::string_view KindName() const override { return "button"; }

    // Runs the handlers without a click: no checks, and nothing reads as pressed.
    void Press() { onClick.Invoke(*this, Describe()); }

private:
    void OnPressed() override { Press(); }
};

}  // namespace vt
