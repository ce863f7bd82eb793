#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vt {

// An on/off switch: a click flips it. Its handlers hear every change, like a slider's.
class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;

    std::string_view KindName() const override { return "toggle"; }

    bool IsOn() const { return on_; }
    void SetIsOn(bool on) {
        if (on == on_) return;
        on_ = on;
        onValueChanged.Invoke(*this, Describe(), on_);
    }
    void SetIsOnWithoutNotify(bool on) { on_ = on; }

private:
    void OnPressed() override { SetIsOn(!on_); }

    bool on_ = false;
};

}  // namespace vt
