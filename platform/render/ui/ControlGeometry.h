#pragma once

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace vt::controls {

// Where the window draws the parts of a control that the scene gives no objects of their own,
// in screen pixels (y down). The pointer uses the same shapes, so a drag lands where it looks.

// A slider's track runs along the middle of its rectangle, inset by the knob's radius so the
// knob stays inside at either end.
struct SliderTrack {
    float x0, x1, y, knobRadius, thickness;
};
inline SliderTrack SliderTrackOf(const Rect& r) {
    const float h = r.Size().y;
    const float radius = std::max(2.0f, std::min(h * 0.45f, r.Size().x * 0.25f));
    return {r.min.x + radius, r.max.x - radius, r.Center().y, radius, std::max(2.0f, h * 0.35f)};
}
inline float SliderFraction(const Rect& r, glm::vec2 p) {
    const SliderTrack t = SliderTrackOf(r);
    return t.x1 > t.x0 ? std::clamp((p.x - t.x0) / (t.x1 - t.x0), 0.0f, 1.0f) : 0.0f;
}

// A scrollbar runs along its longer side; value 0 is the left or the bottom end.
inline bool ScrollbarVertical(const Rect& r) { return r.Size().y > r.Size().x; }
inline Rect ScrollbarHandle(const Rect& r, float value, float size) {
    const bool vertical = ScrollbarVertical(r);
    const float length = vertical ? r.Size().y : r.Size().x;
    const float handle = std::max(length * std::clamp(size, 0.0f, 1.0f), std::min(length, 12.0f));
    const float travel = length - handle;
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (vertical) {
        const float bottom = r.max.y - v * travel;
        return {{r.min.x, bottom - handle}, {r.max.x, bottom}};
    }
    const float left = r.min.x + v * travel;
    return {{left, r.min.y}, {left + handle, r.max.y}};
}
// The value that puts the handle's middle at the point, with `grab` the point's distance from
// the handle's middle when the drag began.
inline float ScrollbarValueAt(const Rect& r, float size, glm::vec2 p, float grab) {
    const bool vertical = ScrollbarVertical(r);
    const Rect h = ScrollbarHandle(r, 0.0f, size);
    const float handle = vertical ? h.Size().y : h.Size().x;
    const float length = vertical ? r.Size().y : r.Size().x;
    const float travel = length - handle;
    if (travel <= 0.0f) return 0.0f;
    const float along = vertical ? r.max.y - p.y : p.x - r.min.x;
    return std::clamp((along - grab - handle * 0.5f) / travel, 0.0f, 1.0f);
}

// A toggle's box sits at the left end of its rectangle, as tall as the rectangle allows.
inline Rect ToggleBox(const Rect& r) {
    const float side = std::min(r.Size().y, r.Size().x) * 0.8f;
    const float gap = (r.Size().y - side) * 0.5f;
    return {{r.min.x + gap, r.min.y + gap}, {r.min.x + gap + side, r.min.y + gap + side}};
}

// The on-screen wheel turns this far for a full lock.
inline constexpr float kWheelLockDegrees = 135.0f;

}  // namespace vt::controls

namespace vt {

// The control of an object that the pointer works and the painter shows as such: its first
// enabled one.
inline Selectable* EnabledSelectable(const GameObject& o) {
    for (Selectable* s : o.GetComponents<Selectable>())
        if (s->Enabled()) return s;
    return nullptr;
}

}  // namespace vt
