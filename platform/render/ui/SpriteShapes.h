#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <imgui.h>

#include "platform/ui/RectTransform.h"

namespace vt {

class UiFonts;

// The game ships no picture files: each sprite name the scenes use is drawn as a small vector
// shape in the image's colour, so a pedal looks like a pedal and the wheel like a wheel. A name
// without a shape of its own is a rounded tile; no sprite at all is a plain rectangle (panels,
// backdrops, bars).
enum class SpriteShape {
    Plain,
    Rounded,
    Frame,   // the minimap's frame
    Ring,    // the revive ring
    Wheel,   // the steering wheel
    ArrowButton,
    Arrow,
    Pedal,
    Lever,   // the hand brake
    Star,
    StarOutline,
    Tick,
    Letter,  // a gear badge: "gear_d" shows D
    Coin,
    Note,    // a cash note
    Cabin,   // the bus interior around the driver's view
    Chevron, // a minimap marker that shows its heading
};

struct Sprite {
    SpriteShape shape = SpriteShape::Plain;
    int direction = 0;  // arrows: 0 up, 1 right, 2 down, 3 left
    std::string letter;
};

Sprite SpriteFor(std::string_view name);

// How a radial fill cuts the sprite: a pie of the rectangle, of the circle in it, or of the ring.
enum class RadialForm { Rect, Disc, Ring };
RadialForm RadialFormOf(const Sprite& sprite);

struct PaintTarget {
    ImDrawList* list = nullptr;
    const UiFonts* fonts = nullptr;
};

// Draws the sprite over the rectangle (pixels, y down), turned `degrees` clockwise about its
// middle (only shapes that can turn do: the wheel, the chevron).
void DrawSprite(const PaintTarget& target, const Sprite& sprite, const Rect& rect, ImU32 color, float degrees = 0.0f);

// A filled shape that is star-shaped about `centre`: a triangle fan for the inside and a thin
// anti-aliased outline so its edge is as smooth as ImGui's own shapes.
void FillFan(ImDrawList& list, ImVec2 centre, const std::vector<ImVec2>& points, ImU32 color, bool closed);

// A radial fill: `amount` of a full turn starting at `origin` (0 bottom, 1 right,
// 2 top, 3 left), clockwise or not, of the form's shape in the rectangle.
void DrawRadialFill(ImDrawList& list, RadialForm form, const Rect& rect, float amount, int origin, bool clockwise,
                    ImU32 color);

// Colour helpers shared by the painters.
ImU32 ToColor(float r, float g, float b, float a);
inline ImU32 ColorOf(const glm::vec4& c, float alpha) { return ToColor(c.r, c.g, c.b, c.a * alpha); }
inline ImVec2 V(glm::vec2 p) { return {p.x, p.y}; }
ImU32 Scaled(ImU32 color, float rgb, float alpha = 1.0f);
ImU32 Mixed(ImU32 color, ImU32 toward, float t);
float Luminance(ImU32 color);

}  // namespace vt
