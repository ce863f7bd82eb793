#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ui/EnumFieldTraits.h"
#include "platform/ui/Graphic.h"

namespace vt {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A label: the clock ("06:20"), the cash, a message ("Video Not Found!"). The game writes `text`
// directly; the window lays it out in the object's rectangle.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::string_view, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                           "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                           "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct FieldTraits<TextAlignment> : EnumFieldTraits<TextAlignment> {};

}  // namespace vt
