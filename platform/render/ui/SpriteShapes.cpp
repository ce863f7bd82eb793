/*
 * Draws the UI's sprites as vector shapes on an ImGui draw list, with no images. SpriteFor turns a
 * sprite's name into a shape, and DrawSprite paints that shape into a rectangle, sized from the
 * rectangle's sides so that it scales with it. Partly filled images take another path:
 * RadialFormOf reduces the shape to a ring, disc or rectangle, and DrawRadialFill paints the
 * filled share of it. Nothing is kept between calls, but ImGui needs a current context with its
 * fonts loaded.
 */
#include "platform/render/ui/SpriteShapes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "platform/render/ui/UiFonts.h"

namespace vt {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// `p` in units of the rectangle's half side (-1..1 each way, y down), turned and placed.
struct Frame2 {
    ImVec2 centre;
    float half;
    // Cosine and sine of the turn; the defaults mean no turn.
    float c = 1.0f, s = 0.0f;
    // Turns first, then scales and places. With y down a positive angle turns clockwise: at 90
    // degrees the top point (0, -1) lands at (1, 0), on the right.
    ImVec2 operator()(float x, float y) const {
        return {centre.x + (x * c - y * s) * half, centre.y + (x * s + y * c) * half};
    }
};

// The largest centred square that fits, so shapes drawn through it keep their proportions in a
// long rectangle.
Frame2 SquareIn(const Rect& r, float degrees) {
    const float a = glm::radians(degrees);
    return {V(r.Center()), std::min(r.Size().x, r.Size().y) * 0.5f, std::cos(a), std::sin(a)};
}

void Triangle(ImDrawList& l, const Frame2& f, int direction, float size, ImU32 col) {
    // Pointing up, then turned a quarter per step.
    std::array<glm::vec2, 3> p{glm::vec2{0.0f, -size}, glm::vec2{size * 0.9f, size * 0.65f},
                               glm::vec2{-size * 0.9f, size * 0.65f}};
    // The steps go clockwise on screen: 0 up, 1 right, 2 down, 3 left, the numbering SpriteFor
    // gives to direction.
    const float a = direction * kPi * 0.5f;
    for (auto& q : p) q = {q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a)};
    l.AddTriangleFilled(f(p[0].x, p[0].y), f(p[1].x, p[1].y), f(p[2].x, p[2].y), col);
}

// Ten points 36 degrees apart, starting at the top and alternating between the tips at 0.95 and
// the notches at 0.4.
std::vector<ImVec2> StarPoints(const Frame2& f) {
    std::vector<ImVec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi * 0.5f + i * kPi / 5.0f;
        const float radius = i % 2 == 0 ? 0.95f : 0.4f;
        // The lower tips reach only 0.77 down while the top one reaches 0.95 up. The shift of 0.05
        // evens that out to 0.82 and 0.90, so the star looks centred.
        pts.push_back(f(std::cos(a) * radius, std::sin(a) * radius + 0.05f));
    }
    return pts;
}

void Letter(const PaintTarget& t, const Rect& r, const std::string& text, ImU32 col) {
    if (text.empty()) return;
    const float px = std::min(r.Size().x, r.Size().y) * 0.7f;
    // Without a font set ImGui's current font is used. The text is measured and drawn with the
    // same font and size, or it would sit off centre.
    ImFont* font = t.fonts ? t.fonts->Pick(px) : ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, text.c_str());
    t.list->AddText(font, px, {r.Center().x - size.x * 0.5f, r.Center().y - size.y * 0.5f}, col, text.c_str());
}

}  // namespace

// Clamps each channel, so callers may pass results outside 0..1.
ImU32 ToColor(float r, float g, float b, float a) {
    return ImGui::ColorConvertFloat4ToU32({std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f),
                                           std::clamp(b, 0.0f, 1.0f), std::clamp(a, 0.0f, 1.0f)});
}

// A factor above 1 brightens until the channel is full: 0.8 scaled by 1.5 stops at 1.
ImU32 Scaled(ImU32 color, float rgb, float alpha) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
    return ToColor(c.x * rgb, c.y * rgb, c.z * rgb, c.w * alpha);
}

// Moves only the colour and keeps the alpha of the first argument. With t at 0.45, a channel of
// 0.2 mixed toward 1 becomes 0.56.
ImU32 Mixed(ImU32 color, ImU32 toward, float t) {
    const ImVec4 a = ImGui::ColorConvertU32ToFloat4(color);
    const ImVec4 b = ImGui::ColorConvertU32ToFloat4(toward);
    return ToColor(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w);
}

// The weights add up to 1, so the result stays in 0..1 and ignores alpha. DrawSprite compares it
// with 0.6 to choose dark or white marks: pure green, at 0.72, counts as light, and pure red, at
// 0.21, as dark.
float Luminance(ImU32 color) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

// Names are matched exactly, case included. An empty name gives the plain rectangle and an unknown
// one the rounded rectangle, so there is always something to draw.
Sprite SpriteFor(std::string_view name) {
    Sprite s;
    auto is = [&](std::string_view n) { return name == n; };
    if (name.empty()) s.shape = SpriteShape::Plain;
    else if (is("steering_wheel")) s.shape = SpriteShape::Wheel;
    else if (is("ring")) s.shape = SpriteShape::Ring;
    else if (is("arrow_up") || is("arrow_right") || is("arrow_down") || is("arrow_left")) {
        s.shape = SpriteShape::ArrowButton;
        s.direction = is("arrow_up") ? 0 : is("arrow_right") ? 1 : is("arrow_down") ? 2 : 3;
    } else if (is("arrow")) s.shape = SpriteShape::Arrow;
    else if (is("gas") || is("brake")) s.shape = SpriteShape::Pedal;
    else if (is("handbrake")) s.shape = SpriteShape::Lever;
    else if (is("star_full")) s.shape = SpriteShape::Star;
    else if (is("star_empty")) s.shape = SpriteShape::StarOutline;
    else if (is("tick")) s.shape = SpriteShape::Tick;
    else if (name.starts_with("gear_") && name.size() > 5) {
        s.shape = SpriteShape::Letter;
        // The part after the prefix in capitals: "gear_r" gives "R". The cast to unsigned char is
        // needed because toupper is undefined for negative values, which a plain char may hold.
        for (char c : name.substr(5)) s.letter += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (is("map_frame")) s.shape = SpriteShape::Frame;
    else if (is("interior")) s.shape = SpriteShape::Cabin;
    else if (is("bus") || is("opponent") || is("player")) s.shape = SpriteShape::Chevron;
    else if (is("dollar") || is("coin")) s.shape = SpriteShape::Coin;
    else if (is("cash")) s.shape = SpriteShape::Note;
    else s.shape = SpriteShape::Rounded;
    return s;
}

// Shapes without a round form of their own, the default case, are filled as a pie cut off by the
// rectangle's edges.
RadialForm RadialFormOf(const Sprite& sprite) {
    switch (sprite.shape) {
        case SpriteShape::Ring: return RadialForm::Ring;
        case SpriteShape::Wheel:
        case SpriteShape::Coin:
        case SpriteShape::Star:
        case SpriteShape::StarOutline: return RadialForm::Disc;
        default: return RadialForm::Rect;
    }
}

// Fills the area as triangles from the centre to each pair of neighbouring points. That also suits
// a star, which is not convex, as long as every edge can be seen from the centre. The points must
// be in order around it.
void FillFan(ImDrawList& list, ImVec2 centre, const std::vector<ImVec2>& points, ImU32 color, bool closed) {
    const int n = static_cast<int>(points.size());
    if (n < 2 || (color & IM_COL32_A_MASK) == 0) return;
    // A closed outline has one more triangle, from the last point back to the first: the ten
    // points of a star give 10 triangles, an open pie of ten points 9.
    const int triangles = closed ? n : n - 1;
    // The draw list samples the font texture for everything, and this spot in it is white, so the
    // vertex colour comes out unchanged.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // Must match what is written below exactly: three indices a triangle, and one vertex for each
    // point plus the centre.
    list.PrimReserve(triangles * 3, n + 1);
    // Read after the reserve, which may start a new vertex range and reset this index, and before
    // the vertices are written, since each write moves it on.
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    list.PrimWriteVtx(centre, uv, color);
    for (const ImVec2& p : points) list.PrimWriteVtx(p, uv, color);
    for (int i = 0; i < triangles; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        // The remainder wraps to the first point for the last triangle of a closed fan; an open
        // one stops before it matters.
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (i + 1) % n));
    }
    // Triangles written by hand get no smoothed edges, so a thin line in the same colour is drawn
    // around them. For an open fan it passes through the centre to cover both straight sides.
    std::vector<ImVec2> edge;
    if (!closed) edge.push_back(centre);
    edge.insert(edge.end(), points.begin(), points.end());
    list.AddPolyline(edge.data(), static_cast<int>(edge.size()), color, ImDrawFlags_Closed, 1.0f);
}

void DrawRadialFill(ImDrawList& list, RadialForm form, const Rect& rect, float amount, int origin, bool clockwise,
                    ImU32 color) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    // Screen angles, y down: clockwise on screen is a growing angle.
    static constexpr float kStart[4] = {90.0f, 0.0f, -90.0f, 180.0f};
    // Origin 0 starts at the bottom, 1 at the right, 2 at the top and 3 at the left; other values
    // are clamped into that range.
    const float a0 = kStart[std::clamp(origin, 0, 3)];
    // Signed by direction: a quarter filled clockwise from the top runs from -90 to 0 degrees,
    // ending at the right.
    const float sweep = amount * 360.0f * (clockwise ? 1.0f : -1.0f);
    const ImVec2 c = V(rect.Center());
    const glm::vec2 half = rect.Size() * 0.5f;
    const float radius = std::min(half.x, half.y);

    if (form == RadialForm::Ring) {
        const float thickness = radius * 0.32f;
        // A stroke spreads to both sides of its path, so the path is drawn in by half the
        // thickness. At radius 50 the stroke is 16 thick, its path lies at 42, and it covers 34 to
        // 50.
        const float mid = radius - thickness * 0.5f;
        const int segments = std::max(8, static_cast<int>(std::abs(sweep) / 4.0f));
        list.PathArcTo(c, mid, glm::radians(a0), glm::radians(a0 + sweep), segments);
        // A full ring is closed so that no seam shows where its end meets its start.
        list.PathStroke(color, amount >= 1.0f ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
        return;
    }
    if (amount >= 1.0f && form == RadialForm::Disc) {
        list.AddCircleFilled(c, radius, color, 64);
        return;
    }
    if (amount >= 1.0f) {
        list.AddRectFilled(V(rect.min), V(rect.max), color);
        return;
    }
    std::vector<float> angles{a0};
    if (form == RadialForm::Rect) {
        // The pie's edge is straight between the corners, so the corners it passes are all the
        // points it needs.
        const float cornerAngles[4] = {glm::degrees(std::atan2(half.y, half.x)), glm::degrees(std::atan2(half.y, -half.x)),
                                       glm::degrees(std::atan2(-half.y, -half.x)), glm::degrees(std::atan2(-half.y, half.x))};
        std::vector<float> inside;
        for (float ca : cornerAngles) {
            // How far the fill has to turn to reach this corner; the added 720 keeps fmod's input
            // positive. For a square half filled clockwise from the top, the corners lie at 135,
            // 225, 315 and 45, and those below 180 are kept.
            float progress = std::fmod((ca - a0) * (clockwise ? 1.0f : -1.0f) + 720.0f, 360.0f);
            if (progress > 0.0f && progress < std::abs(sweep)) inside.push_back(progress);
        }
        // The corners come in a fixed order, not the order of the fill: in that example 135 comes
        // before 45, and the fan would fold over itself.
        std::sort(inside.begin(), inside.end());
        for (float p : inside) angles.push_back(a0 + p * (clockwise ? 1.0f : -1.0f));
    } else {
        // Steps of about 5 degrees make the arc look round: a quarter turn has 18 steps and so 19
        // points with both ends.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 5.0f)));
        for (int i = 1; i < steps; ++i) angles.push_back(a0 + sweep * static_cast<float>(i) / steps);
    }
    angles.push_back(a0 + sweep);
    std::vector<ImVec2> points;
    for (float deg : angles) {
        const float a = glm::radians(deg);
        const glm::vec2 d{std::cos(a), std::sin(a)};
        // For a rectangle, the distance along the ray to whichever side it meets first. With half
        // sides of 40 and 20, a ray at 45 degrees would meet them at 56.6 and 28.3, so it ends at
        // 28.3. FLT_MAX takes a side out of the choice when the ray runs parallel to it.
        float reach = radius;
        if (form == RadialForm::Rect)
            reach = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : FLT_MAX,
                             std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : FLT_MAX);
        points.push_back({c.x + d.x * reach, c.y + d.y * reach});
    }
    FillFan(list, c, points, color, false);
}

// The turn in degrees is used by the wheel and the chevron alone; arrows turn by the sprite's
// direction instead.
void DrawSprite(const PaintTarget& t, const Sprite& sprite, const Rect& r, ImU32 col, float degrees) {
    ImDrawList& l = *t.list;
    const float m = std::min(r.Size().x, r.Size().y);
    const ImVec2 a = V(r.min), b = V(r.max);
    const Frame2 sq = SquareIn(r, 0.0f);
    // White at the sprite's own alpha, so the marks on a button fade together with it.
    const ImU32 white = Scaled(IM_COL32(255, 255, 255, 255), 1.0f, ImGui::ColorConvertU32ToFloat4(col).w);
    const ImU32 dark = Scaled(col, 0.62f);
    switch (sprite.shape) {
        case SpriteShape::Plain: l.AddRectFilled(a, b, col); break;
        case SpriteShape::Rounded: l.AddRectFilled(a, b, col, m * 0.18f); break;
        case SpriteShape::Frame:
            l.AddRectFilled(a, b, col, m * 0.06f);
            l.AddRect(a, b, Mixed(col, IM_COL32(255, 255, 255, 255), 0.45f), m * 0.06f, 0, std::max(2.0f, m * 0.014f));
            break;
        case SpriteShape::Ring: DrawRadialFill(l, RadialForm::Ring, r, 1.0f, 0, true, col); break;
        case SpriteShape::Wheel: {
            const Frame2 f = SquareIn(r, degrees);
            const float rim = 0.13f;
            // A faint shadow under the rim, 3 pixels thicker and moved out by 1: it shows 2.5
            // pixels beyond the outer edge and 0.5 inside the inner one.
            l.AddCircle(f(0, 0), sq.half * (1.0f - rim * 0.5f) + 1.0f, IM_COL32(0, 0, 0, 70), 64, sq.half * rim + 3.0f);
            l.AddCircle(f(0, 0), sq.half * (1.0f - rim * 0.5f), col, 64, sq.half * rim);
            const float spoke = sq.half * 0.12f;
            // Right, left and down when the wheel is straight. The ends at 0.88 reach just under
            // the rim, whose inner edge is at 0.87.
            for (float ang : {0.0f, 180.0f, 90.0f}) {
                const float ar = glm::radians(ang);
                l.AddLine(f(0, 0), f(std::cos(ar) * 0.88f, std::sin(ar) * 0.88f), col, spoke);
            }
            l.AddCircleFilled(f(0, 0), sq.half * 0.24f, col, 32);
            l.AddCircleFilled(f(0, 0), sq.half * 0.12f, dark, 24);
            // A mark at the top of the rim shows how far the wheel is turned.
            l.AddLine(f(0, -1.0f + rim * 0.05f), f(0, -1.0f + rim * 0.95f), IM_COL32(230, 60, 40, 255), spoke * 0.9f);
            break;
        }
        case SpriteShape::ArrowButton:
            l.AddRectFilled(a, b, col, m * 0.2f);
            Triangle(l, sq, sprite.direction, 0.45f, Luminance(col) > 0.6f ? IM_COL32(30, 30, 35, 235) : white);
            break;
        case SpriteShape::Arrow: {
            Triangle(l, sq, sprite.direction, 0.9f, col);
            break;
        }
        case SpriteShape::Pedal: {
            l.AddRectFilled(a, b, col, m * 0.16f);
            l.AddRect(a, b, dark, m * 0.16f, 0, std::max(2.0f, m * 0.04f));
            const float w = r.Size().x, h = r.Size().y;
            for (int i = 1; i <= 5; ++i) {
                // Five ribs evenly spaced about the middle, from 0.23 to 0.77 of the height, with
                // the third at exactly half.
                const float y = r.min.y + h * (0.1f + 0.8f * i / 6.0f);
                l.AddLine({r.min.x + w * 0.2f, y}, {r.max.x - w * 0.2f, y}, dark, std::max(2.0f, h * 0.025f));
            }
            break;
        }
        case SpriteShape::Lever: {
            const float w = r.Size().x, h = r.Size().y;
            l.AddRectFilled({r.min.x + w * 0.32f, r.min.y + h * 0.25f}, {r.max.x - w * 0.32f, r.max.y}, col, w * 0.12f);
            l.AddCircleFilled({r.Center().x, r.min.y + h * 0.22f}, std::min(w * 0.42f, h * 0.2f), col, 32);
            l.AddCircleFilled({r.Center().x, r.min.y + h * 0.22f}, std::min(w * 0.2f, h * 0.1f), white, 24);
            break;
        }
        // The fan's centre is moved down by the same 0.05 as the points from StarPoints, so the
        // two must change together.
        case SpriteShape::Star: FillFan(l, sq(0, 0.05f), StarPoints(sq), col, true); break;
        case SpriteShape::StarOutline: {
            const auto pts = StarPoints(sq);
            l.AddPolyline(pts.data(), static_cast<int>(pts.size()), col, ImDrawFlags_Closed, std::max(2.0f, m * 0.05f));
            break;
        }
        case SpriteShape::Tick: {
            const ImVec2 pts[3] = {sq(-0.7f, 0.0f), sq(-0.2f, 0.55f), sq(0.75f, -0.6f)};
            l.AddPolyline(pts, 3, col, ImDrawFlags_None, std::max(2.0f, m * 0.16f));
            break;
        }
        case SpriteShape::Letter:
            l.AddRectFilled(a, b, col, m * 0.2f);
            Letter(t, r, sprite.letter, Luminance(col) > 0.6f ? IM_COL32(25, 25, 30, 255) : white);
            break;
        case SpriteShape::Coin:
            l.AddCircleFilled(sq(0, 0), sq.half, col, 48);
            l.AddCircle(sq(0, 0), sq.half * 0.8f, dark, 48, std::max(1.5f, m * 0.05f));
            Letter(t, r, "$", dark);
            break;
        case SpriteShape::Note: {
            const Rect note{{r.min.x, r.Center().y - m * 0.32f}, {r.max.x, r.Center().y + m * 0.32f}};
            l.AddRectFilled(V(note.min), V(note.max), col, m * 0.08f);
            l.AddCircle(sq(0, 0), m * 0.2f, dark, 32, std::max(1.5f, m * 0.06f));
            break;
        }
        case SpriteShape::Cabin: {
            const float w = r.Size().x, h = r.Size().y;
            // A strip along the top, a panel along the bottom with a darker edge, and a post at
            // each side; the middle stays open to what was drawn behind it.
            l.AddRectFilled(a, {b.x, a.y + h * 0.1f}, col);
            l.AddRectFilled({a.x, b.y - h * 0.24f}, b, col);
            l.AddRectFilled({a.x, b.y - h * 0.27f}, {b.x, b.y - h * 0.24f}, dark);
            l.AddRectFilled(a, {a.x + w * 0.06f, b.y}, col);
            l.AddRectFilled({b.x - w * 0.06f, a.y}, b, col);
            break;
        }
        case SpriteShape::Chevron: {
            const Frame2 f = SquareIn(r, degrees);
            const std::vector<ImVec2> pts{f(0.0f, -0.95f), f(0.75f, 0.8f), f(0.0f, 0.42f), f(-0.75f, 0.8f)};
            // The light rim goes first, so that the fill covers its inner half and leaves the
            // outer half to set the shape off from the ground.
            l.AddPolyline(pts.data(), 4, IM_COL32(255, 255, 255, 230), ImDrawFlags_Closed, std::max(2.0f, m * 0.1f));
            // The notch at the back makes the outline concave, so it is split along the line from
            // notch to tip into two triangles.
            l.AddTriangleFilled(pts[2], pts[3], pts[0], col);
            l.AddTriangleFilled(pts[2], pts[0], pts[1], col);
            break;
        }
    }
}

}  // namespace vt
