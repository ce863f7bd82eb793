/*
 * Both setters share one clamp, and only SetValue notifies.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace vt {

void Scrollbar::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    // Compared after clamping: 1.5 on a bar already at 1 fires nothing.
    if (value_ != before) onValueChanged.Invoke(*this, Describe(), value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    if (!std::isnan(value)) value_ = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace vt
