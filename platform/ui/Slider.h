#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vt {

// A value between two limits: the volume, the steering sensitivity. The value always lies within
// the limits (either way round) and is whole when wholeNumbers is set. Handlers hear about every
// change of the value through SetValue, and only about changes: setting what it already holds
// says nothing.
//
// Changing the limits or wholeNumbers moves the value into them quietly, and so does a scene file
// setting any of them: the handlers hear about the values the player and the game choose, not
// about the slider being set up.
class Slider : public Selectable {
public:
    // A bound handler whose operation takes an argument gets the new value, unless the handler
    // names a fixed argument of its own.
    UiEvent<float> onValueChanged;

    std::string_view KindName() const override { return "slider"; }

    float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { value_ = Fit(value); }
    // 0 at minValue, 1 at maxValue; 0 when the two are equal.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    float MinValue() const { return min_; }
    void SetMinValue(float v);
    float MaxValue() const { return max_; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool whole);

private:
    // Rounded first, then clamped, so the value stays within limits that are not whole. A NaN
    // leaves the value as it was.
    float Fit(float v) const;

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace vt
