/*
 * Paints one frame of the game's UI into an ImGui draw list and lays out its text. PaintUi walks
 * the frame's nodes in order, so a later node covers an earlier one, and hands each node's
 * components to the routine that suits their kind. Fading passes from parent to child, while the
 * hover, press and focus looks come from the UiLook passed in for the frame. Text goes through two
 * steps: LayOutText picks size, line breaks and positions, then DrawText puts the result on the
 * list. The target's list and fonts are used without a null check, so both must be set.
 */
#include "platform/render/ui/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "platform/controls/DrivingControls.h"
#include "platform/render/ui/ControlGeometry.h"
#include "platform/render/ui/MinimapPainter.h"
#include "platform/render/ui/UiFonts.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace vt {

namespace {

constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kGrey = IM_COL32(128, 128, 132, 255);
constexpr ImU32 kAccent = IM_COL32(26, 204, 51, 255);  // the game's green
// Multiplies down the tree: a disabled control inside another disabled one ends at 0.25.
constexpr float kDisabledAlpha = 0.5f;
constexpr ImU32 kFocus = IM_COL32(255, 214, 40, 255);  // the highlight of the keys' button

// The share is of the whole side, split between both edges, so the middle stays put: 0.05 of a
// 200-pixel width takes 5 from the left and 5 from the right, leaving 190.
Rect Shrunk(const Rect& r, float share) {
    const glm::vec2 d = r.Size() * share * 0.5f;
    return {r.min + d, r.max - d};
}

// A clip that covers the screen cuts nothing, so Run skips it and spares ImGui a needless change
// of clip rectangle.
bool IsFullScreen(const Rect& clip, glm::vec2 screen) {
    return clip.min.x <= 0.0f && clip.min.y <= 0.0f && clip.max.x >= screen.x && clip.max.y >= screen.y;
}

// Keeps references to the target, frame and look, so it must not outlive the call it is made for.
class Painter {
public:
    Painter(const PaintTarget& target, const UiFrame& frame, const UiLook& look)
        : t_(target), l_(*target.list), frame_(frame), look_(look) {}

    void Run() {
        // One entry per node, at the same index as in frame_.nodes.
        alpha_.assign(frame_.nodes.size(), 1.0f);
        for (std::size_t i = 0; i < frame_.nodes.size(); ++i) {
            const UiNode& n = frame_.nodes[i];
            // Relies on parents standing before their children in the list; a child met first
            // would read the starting 1.0 instead of its parent's fade.
            float a = n.parent >= 0 ? alpha_[static_cast<std::size_t>(n.parent)] : 1.0f;
            if (const Selectable* s = EnabledSelectable(*n.object); s && !s->interactable) a *= kDisabledAlpha;
            alpha_[i] = a;
            const bool clipped = !IsFullScreen(n.clip, frame_.screenSize);
            // The last argument intersects this clip with the one already on the list, and every
            // push needs its pop before the next node.
            if (clipped) l_.PushClipRect(V(n.clip.min), V(n.clip.max), true);
            Node(n, a);
            if (clipped) l_.PopClipRect();
        }
        // Drawn after every node and outside their clips, so no neighbour or scroll area hides the
        // ring.
        if (look_.focused)
            if (const UiNode* n = frame_.Find(*look_.focused)) FocusRing(*n);
    }

private:
    // Thick enough to see from the sofa at any window size, outside the button so its label and
    // picture stay as they are.
    void FocusRing(const UiNode& n) {
        const float m = std::min(n.screen.Size().x, n.screen.Size().y);
        // At scale 0.4 the width would be 2.4, so the floor of 3 pixels applies. The stroke is
        // centred on a rectangle one width out, which leaves about half a width of gap around the
        // button.
        const float width = std::max(3.0f, 6.0f * n.scale);
        const glm::vec2 out(width);
        l_.AddRect(V(n.screen.min - out), V(n.screen.max + out), kFocus, m * 0.12f, 0, width);
    }

    void Node(const UiNode& n, float alpha) {
        GameObject& o = *n.object;
        // Component order is paint order within a node: an image listed after a text covers it.
        for (std::size_t c = 0; c < o.ComponentCount(); ++c) {
            Component* comp = o.ComponentAt(c);
            if (auto* image = dynamic_cast<Image*>(comp)) {
                if (image->IsDrawn()) PaintImage(n, *image, alpha);
            } else if (auto* text = dynamic_cast<Text*>(comp)) {
                if (text->IsDrawn()) PaintText(n, *text, alpha);
            } else if (auto* map = dynamic_cast<Minimap*>(comp)) {
                if (map->Enabled()) PaintMinimap(t_, *map, n.screen, n.scale, alpha);
            } else if (auto* control = dynamic_cast<Selectable*>(comp); control && control->Enabled()) {
                // Other enabled selectables, such as a plain button, draw nothing here; their look
                // reaches the screen through ControlTint on the object's image.
                if (auto* slider = dynamic_cast<Slider*>(control)) PaintSlider(n, *slider, alpha);
                else if (auto* bar = dynamic_cast<Scrollbar*>(control)) PaintScrollbar(n, *bar, alpha);
                else if (auto* toggle = dynamic_cast<Toggle*>(control)) PaintToggle(n, *toggle, alpha);
                else if (auto* field = dynamic_cast<InputField*>(control)) PaintField(n, *field, alpha);
            }
        }
    }

    // The button look, on the picture of the object that holds the control.
    ImU32 ControlTint(const GameObject& o, ImU32 color) const {
        const Selectable* s = EnabledSelectable(o);
        if (!s) return color;
        // Comes on top of the halved alpha from Run, so a disabled control is both greyer and
        // fainter. It is tested first, so hovering or holding has no effect on it.
        if (!s->interactable) return Mixed(color, kGrey, 0.5f);
        const bool over = look_.hovered == &o;
        // Darkens while the pointer is still over the held control; once dragged off, it falls to
        // the next line and shows the lighter hover look.
        if (look_.held == &o && over) return Scaled(color, 0.72f);
        if (over || look_.held == &o) return Mixed(color, kWhite, 0.22f);
        return color;
    }

    void PaintImage(const UiNode& n, const Image& image, float alpha) {
        const GameObject& o = *n.object;
        ImU32 color = ControlTint(o, ColorOf(image.color, alpha));
        Rect r = n.screen;
        float degrees = 0.0f;
        if (const auto* pedal = o.GetComponent<PedalHandler>(); pedal && pedal->pressing) {
            // Pushed in: darker and a touch smaller under the finger.
            color = Scaled(color, 0.7f);
            // Changes the drawn rectangle alone; n.screen stays as it was.
            r = Shrunk(r, 0.05f);
        }
        if (const auto* wheel = o.GetComponent<SteeringWheelHandler>())
            degrees = std::clamp(wheel->angle, -1.0f, 1.0f) * controls::kWheelLockDegrees;
        else
            // A loading wheel turned about z: counter-clockwise in the scene's terms (y up) is
            // counter-clockwise on the screen (y down) too, so the angle changes its sign.
            degrees = -o.LocalEulerAngles().z;
        const Sprite sprite = SpriteFor(image.sprite);
        const float amount = image.FillAmount();
        // A full image takes the ordinary path even if it has a fill method, with no clipping or
        // pie cutting.
        if (image.fillMethod == FillMethod::None || amount >= 1.0f) {
            DrawSprite(t_, sprite, r, color, degrees);
            return;
        }
        if (amount <= 0.0f) return;
        if (image.fillMethod == FillMethod::Radial360) {
            // A clip rectangle cannot cut a pie, so the shape itself is built for the given
            // amount.
            DrawRadialFill(l_, RadialFormOf(sprite), r, amount, image.fillOrigin, image.fillClockwise, color);
            return;
        }
        // The part left visible. The sprite is still drawn at its full size and clipped to this,
        // so a half-filled bar shows half the picture instead of a squeezed one.
        Rect shown = r;
        if (image.fillMethod == FillMethod::Horizontal) {
            // With a width of 200 and an amount of 0.25, origin 1 shows the rightmost 50 pixels
            // and other origins the leftmost 50.
            const float w = r.Size().x * amount;
            if (image.fillOrigin == 1) shown.min.x = r.max.x - w;
            else shown.max.x = r.min.x + w;
        } else {
            // Screen y grows downward, so filling from the bottom moves min.y: 80 high at 0.25
            // starts 20 pixels above the lower edge.
            const float h = r.Size().y * amount;
            if (image.fillOrigin == 1) shown.max.y = r.min.y + h;  // from the top down
            else shown.min.y = r.max.y - h;
        }
        l_.PushClipRect(V(shown.min), V(shown.max), true);
        DrawSprite(t_, sprite, r, color, degrees);
        l_.PopClipRect();
    }

    void PaintText(const UiNode& n, const Text& text, float alpha) {
        if (text.text.empty()) return;
        const TextLayout layout =
            LayOutText(*t_.fonts, text.text, static_cast<float>(text.fontSize) * n.scale, text.alignment, n.screen);
        DrawText(l_, layout, ColorOf(text.color, alpha));
    }

    void PaintSlider(const UiNode& n, const Slider& slider, float alpha) {
        const controls::SliderTrack t = controls::SliderTrackOf(n.screen);
        const float f = slider.NormalizedValue();
        // From x0 = 100 to x1 = 300, a value of 0.25 puts the knob at 150. The bars reach half a
        // thickness past both ends, so their round caps are centred on x0 and x1.
        const float knob = t.x0 + (t.x1 - t.x0) * f;
        const float half = t.thickness * 0.5f;
        l_.AddRectFilled({t.x0 - half, t.y - half}, {t.x1 + half, t.y + half}, ToColor(0, 0, 0, 0.45f * alpha), half);
        l_.AddRectFilled({t.x0 - half, t.y - half}, {knob, t.y + half}, Scaled(kAccent, 1.0f, alpha), half);
        const ImU32 knobColor = ControlTint(*n.object, ToColor(1, 1, 1, alpha));
        // A soft shadow 1.5 pixels lower, which must go on the list before the knob to lie beneath
        // it.
        l_.AddCircleFilled({knob, t.y + 1.5f}, t.knobRadius, ToColor(0, 0, 0, 0.3f * alpha), 32);
        l_.AddCircleFilled({knob, t.y}, t.knobRadius, knobColor, 32);
    }

    void PaintScrollbar(const UiNode& n, const Scrollbar& bar, float alpha) {
        const Rect& r = n.screen;
        const float round = std::min(r.Size().x, r.Size().y) * 0.5f;
        l_.AddRectFilled(V(r.min), V(r.max), ToColor(0, 0, 0, 0.35f * alpha), round);
        // Takes 4% off each edge, so a rim of the groove shows around the handle.
        const Rect h = Shrunk(controls::ScrollbarHandle(r, bar.Value(), bar.size), 0.08f);
        l_.AddRectFilled(V(h.min), V(h.max), ControlTint(*n.object, ToColor(1, 1, 1, 0.85f * alpha)), round);
    }

    void PaintToggle(const UiNode& n, const Toggle& toggle, float alpha) {
        const Rect box = controls::ToggleBox(n.screen);
        const float m = box.Size().x;
        l_.AddRectFilled(V(box.min), V(box.max), ControlTint(*n.object, ToColor(1, 1, 1, alpha)), m * 0.18f);
        // Goes over the filled box, at least 1.5 pixels thick: a 20-pixel box would otherwise get
        // 1.2.
        l_.AddRect(V(box.min), V(box.max), ToColor(0.15f, 0.15f, 0.18f, alpha), m * 0.18f, 0, std::max(1.5f, m * 0.06f));
        if (toggle.IsOn()) DrawSprite(t_, SpriteFor("tick"), Shrunk(box, 0.3f), Scaled(kAccent, 1.0f, alpha));
    }

    void PaintField(const UiNode& n, const InputField& field, float alpha) {
        const Rect& r = n.screen;
        const float m = std::min(r.Size().x, r.Size().y);
        const bool editing = look_.editing == &field;
        // A field without a picture of its own gets a white box to type in.
        bool hasPicture = false;
        ImU32 under = kWhite;
        // Finds what the lettering will stand on. The picture itself is painted by PaintImage when
        // Node reaches it, so it has to be listed before the field or it would cover the entry.
        // With several images the last one drawn decides.
        for (const Graphic* g : n.object->GetComponents<Graphic>())
            if (g->IsDrawn() && dynamic_cast<const Image*>(g)) {
                hasPicture = true;
                under = ColorOf(g->color, 1.0f);
            }
        if (!hasPicture) l_.AddRectFilled(V(r.min), V(r.max), ToColor(1, 1, 1, 0.95f * alpha), m * 0.15f);
        if (editing) l_.AddRect(V(r.min), V(r.max), Scaled(kAccent, 1.0f, alpha), m * 0.15f, 0, std::max(2.0f, m * 0.06f));

        // True when the background is light, which calls for dark lettering; the white box is such
        // a case.
        const bool dark = Luminance(under) > 0.55f;
        const std::string_view shown = editing ? look_.editText : std::string_view(field.Text());
        // Starting to edit an empty field removes the placeholder at once and leaves just the
        // caret.
        const bool placeholder = shown.empty() && !editing;
        const Rect inside{{r.min.x + m * 0.25f, r.min.y}, {r.max.x - m * 0.25f, r.max.y}};
        // A field 40 pixels high gets 20-pixel letters and a 10-pixel margin at the left and
        // right.
        const float px = m * 0.5f;
        if (!shown.empty() || placeholder) {
            const std::string_view s = placeholder ? std::string_view(field.placeholder) : shown;
            ImU32 color = dark ? ToColor(0.1f, 0.1f, 0.12f, alpha) : ToColor(1, 1, 1, alpha);
            if (placeholder) color = Scaled(color, 1.0f, 0.5f);
            ImFont* font = t_.fonts->Pick(px);
            const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, s.data(), s.data() + s.size());
            // The end of a long entry stays in view while typing.
            const float x = std::min(inside.min.x, inside.max.x - size.x);
            // With the inside running from 10 to 110 and an entry 130 wide, x becomes -20: the end
            // sits at 110 and the clip hides the overflowing start.
            l_.PushClipRect(V(inside.min), V(inside.max), true);
            l_.AddText(font, px, {x, r.Center().y - size.y * 0.5f}, color, s.data(), s.data() + s.size());
            l_.PopClipRect();
        }
        // The caret shows for the first 0.6 of each second and is hidden for the rest.
        if (editing && std::fmod(look_.realTime, 1.0) < 0.6) {
            ImFont* font = t_.fonts->Pick(px);
            const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, shown.data(), shown.data() + shown.size()).x;
            // Follows the text's end until that passes the right edge, then stays there, matching
            // the shift of a long entry.
            const float x = std::min(inside.min.x + w, inside.max.x) + 1.0f;
            l_.AddLine({x, r.Center().y - px * 0.5f}, {x, r.Center().y + px * 0.5f},
                       dark ? ToColor(0.1f, 0.1f, 0.12f, alpha) : ToColor(1, 1, 1, alpha), std::max(1.5f, px * 0.07f));
        }
    }

    const PaintTarget& t_;
    ImDrawList& l_;
    const UiFrame& frame_;
    const UiLook& look_;
    std::vector<float> alpha_;
};

// The lines are views into the text that was wrapped, not copies, so that text has to stay alive.
struct Wrapped {
    std::vector<std::string_view> lines;
    float widest = 0.0f;
};

void WrapParagraph(ImFont& font, float pixels, std::string_view p, float width, Wrapped& out) {
    // ImGui measures wrapping from the size the font was baked at: 30-pixel text from a 28-pixel
    // font has a scale of about 1.07.
    const float scale = pixels / font.FontSize;
    const char* s = p.data();
    const char* end = p.data() + p.size();
    // An empty paragraph still counts as a line, so blank lines in the text keep their height.
    if (s == end) out.lines.emplace_back();
    while (s < end) {
        const char* lineEnd = font.CalcWordWrapPositionA(scale, s, end, std::max(width, 1.0f));
        if (lineEnd <= s) {  // a word wider than the box still moves on, by a whole letter
            // Taking at least one byte keeps the loop from running forever. Bytes of the form
            // 10xxxxxx continue a UTF-8 letter and go along with it, so é (C3 A9) is never split.
            lineEnd = s + 1;
            while (lineEnd < end && (static_cast<unsigned char>(*lineEnd) & 0xC0) == 0x80) ++lineEnd;
        }
        // Trailing blanks would count in the measured width and push centred or right-aligned
        // lines off their place.
        const char* last = lineEnd;
        while (last > s && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\r')) --last;
        out.lines.emplace_back(s, static_cast<std::size_t>(last - s));
        out.widest = std::max(out.widest, font.CalcTextSizeA(pixels, FLT_MAX, 0.0f, s, last).x);
        s = lineEnd;
        // As ImGui does: the blanks at a wrap belong to no line.
        while (s < end && (*s == ' ' || *s == '\t')) ++s;
    }
}

// Line breaks first, then each paragraph wrapped at the width.
Wrapped Wrap(ImFont& font, float pixels, std::string_view text, float width) {
    Wrapped out;
    std::size_t start = 0;
    while (true) {
        // "a", two line breaks and "b" give three lines, the middle one empty; a break at the very
        // end adds an empty last line.
        const std::size_t nl = text.find('\n', start);
        WrapParagraph(font, pixels, text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start),
                      width, out);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

// Shrinks text that is too tall for its box, in steps of 5% down to 60%, wrapping anew each time
// since smaller letters fit more on a line. Two lines at 40 pixels need 80; in a box 60 high they
// settle at 30 if they still wrap to two. If even 60% is too tall, that size is kept and the text
// overflows. The returned lines point into the given text, which must outlive the layout.
TextLayout LayOutText(const UiFonts& fonts, std::string_view text, float pixels, TextAlignment alignment,
                      const Rect& rect) {
    TextLayout layout;
    if (pixels < 1.0f || text.empty()) return layout;
    const glm::vec2 size = rect.Size();
    Wrapped wrapped;
    float px = pixels;
    // Repeated subtraction of 0.05 drifts in floating point; the small tolerance keeps the 60%
    // step from being lost.
    for (float share = 1.0f; share >= 0.6f - 1e-4f; share -= 0.05f) {
        px = pixels * share;
        // Picked again for each size, as a smaller one may be better served by another font of the
        // set.
        ImFont* font = fonts.Pick(px);
        wrapped = Wrap(*font, px, text, size.x);
        layout.font = font;
        // One line may stand taller than its box: it cannot get any shorter by wrapping.
        if (wrapped.lines.size() <= 1 || static_cast<float>(wrapped.lines.size()) * px <= size.y + 0.5f) break;
    }
    layout.pixels = px;
    // Alignment 5, for example, gives column 2 and row 1: right, middle.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    const float height = static_cast<float>(wrapped.lines.size()) * px;
    float y = row == 0 ? rect.min.y : row == 1 ? rect.min.y + (size.y - height) * 0.5f : rect.max.y - height;
    for (std::string_view line : wrapped.lines) {
        const float w = layout.font->CalcTextSizeA(px, FLT_MAX, 0.0f, line.data(), line.data() + line.size()).x;
        const float x = column == 0 ? rect.min.x : column == 1 ? rect.min.x + (size.x - w) * 0.5f : rect.max.x - w;
        // Whole pixels keep the glyphs crisp. y itself stays unrounded, so the rounding does not
        // add up over many lines.
        layout.lines.push_back({line, {std::round(x), std::round(y)}, w});
        y += px;
    }
    return layout;
}

void DrawText(ImDrawList& list, const TextLayout& layout, ImU32 color, bool shadow) {
    if (!layout.font) return;
    // Light lettering over a moving 3D picture needs a shadow to stay readable.
    shadow = shadow && Luminance(color) > 0.25f;
    // 6% of the letter height but at least one pixel: 40-pixel text gets a shadow 2 pixels right
    // and down.
    const float offset = std::max(1.0f, std::round(layout.pixels * 0.06f));
    // Follows the text's own alpha, so fading lettering takes its shadow along.
    const ImU32 shade = ToColor(0, 0, 0, 0.55f * ImGui::ColorConvertU32ToFloat4(color).w);
    for (const TextLayout::Line& line : layout.lines) {
        // Blank lines have already done their work in the layout by moving the later ones down.
        if (line.text.empty()) continue;
        const char* b = line.text.data();
        const char* e = b + line.text.size();
        if (shadow) list.AddText(layout.font, layout.pixels, {line.at.x + offset, line.at.y + offset}, shade, b, e);
        list.AddText(layout.font, layout.pixels, {line.at.x, line.at.y}, color, b, e);
    }
}

void PaintUi(const PaintTarget& target, const UiFrame& frame, const UiLook& look) {
    Painter(target, frame, look).Run();
}

}  // namespace vt
