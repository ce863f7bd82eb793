/*
 * Every new value passes through Fit; changing a limit or the whole-number setting refits the
 * current value without notifying.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace vt {

float Slider::Fit(float v) const {
    if (std::isnan(v)) return value_;
    if (whole_ && std::isfinite(v)) v = std::round(v);
    // min_ may exceed max_, and std::clamp needs its bounds in order. With limits 0 and 2.5 and
    // whole numbers, 2.6 rounds to 3, then clamps to 2.5.
    return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void Slider::SetValue(float value) {
    const float fitted = Fit(value);
    if (fitted == value_) return;
    value_ = fitted;
    onValueChanged.Invoke(*this, Describe(), value_);
}

float Slider::NormalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::SetNormalizedValue(float fraction) {
    if (std::isnan(fraction)) return;
    // Works for reversed limits too: from 10 to 0, a fraction of 0.25 asks for 7.5.
    SetValue(min_ + (max_ - min_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    value_ = Fit(value_);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    value_ = Fit(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    value_ = Fit(value_);
}

}  // namespace vt
