#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/ui/SpriteShapes.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Text.h"

struct ImFont;

namespace vt {

class GameObject;
class InputField;

// What the pointer is doing, for the looks that follow it.
struct UiLook {
    const GameObject* hovered = nullptr;
    const GameObject* held = nullptr;
    const InputField* editing = nullptr;
    // The button the keys or a controller have highlighted (UiFocus); drawn with a ring on top.
    const GameObject* focused = nullptr;
    std::string_view editText;
    double realTime = 0.0;  // for the text caret's blink
};

// Paints a laid-out frame of canvases: every enabled graphic of every node in order (images as
// tinted shapes with their fills, texts), the minimap's view, and the faces of the controls the
// scene gives no pictures of their own. A button's picture lightens under the pointer and darkens
// while held; a control that is not interactable, with everything it holds, is greyed and faded.
// The highlighted button gets a bright ring around it, over everything.
void PaintUi(const PaintTarget& target, const UiFrame& frame, const UiLook& look);

// Text laid out in a rectangle the way the data model has it: wrapped at the rectangle's width,
// placed by the alignment. When wrapping would make it taller than the rectangle, it is drawn a
// little smaller (down to 60%) rather than spilling, as long as that makes it fit.
struct TextLayout {
    ImFont* font = nullptr;
    float pixels = 0.0f;
    struct Line {
        std::string_view text;
        glm::vec2 at;  // top-left, pixels
        float width;
    };
    std::vector<Line> lines;
};
TextLayout LayOutText(const UiFonts& fonts, std::string_view text, float pixels, TextAlignment alignment,
                      const Rect& rect);
// Light lettering gets a drop shadow unless `shadow` is off (dark text on a light ad).
void DrawText(ImDrawList& list, const TextLayout& layout, ImU32 color, bool shadow = true);

}  // namespace vt
