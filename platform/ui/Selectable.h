#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Component.h"

namespace vt {

class EventSystem;

// A control the player uses: a button, a slider, a text field... The event system is the only
// way in for the player (and for the script runner, which plays as the player), and it refuses a
// control that is hidden, switched off or not interactable, as a person could not use it either.
class Selectable : public Component {
public:
    bool interactable = true;

    // "button", "slider", ... for messages.
    virtual std::string_view KindName() const = 0;
    // `button "Play"`: how log lines and refusals name it.
    std::string Describe() const;
    // Why the player cannot use it now ("button \"Play\" is hidden"); "" when they can.
    std::string WhyUnusable() const;

protected:
    friend class EventSystem;
    // A click on it. Only the event system calls this, after checking that it may be used.
    virtual void OnPressed() {}
};

}  // namespace vt
