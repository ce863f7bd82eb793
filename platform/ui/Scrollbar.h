#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vt {

// A bar with a handle along it. The value, 0..1, is where the handle is; it fires its handlers on
// every change, like a slider's.
class Scrollbar : public Selectable {
public:
    // The handle's length as a share of the bar, 0..1; how much of the content is in view.
    float size = 0.2f;
    UiEvent<float> onValueChanged;

    std::string_view KindName() const override { return "scrollbar"; }

    float Value() const { return value_; }
    // Clamped to 0..1; NaN is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

private:
    float value_ = 0.0f;
};

}  // namespace vt
