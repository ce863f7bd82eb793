#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ui/EnumFieldTraits.h"
#include "platform/ui/Graphic.h"

namespace vt {

// How much of a picture a partly filled image shows, and from where: None draws it whole.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A picture in the object's rectangle, tinted by the colour. The fuel gauge and the loading bar
// are filled images whose fill amount the game moves.
class Image : public Graphic {
public:
    std::string sprite;  // the picture's name among the game's images; empty draws a plain tint
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    // Where the fill starts: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial only

    // 0..1; values outside are clamped, so a rule adding fuel past full reads back 1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::string_view, 4> names{"None", "Horizontal", "Vertical", "Radial360"};
};
template <>
struct FieldTraits<FillMethod> : EnumFieldTraits<FillMethod> {};

}  // namespace vt
