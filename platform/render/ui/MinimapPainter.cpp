#include "platform/render/ui/MinimapPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMarker.h"

namespace vt {

namespace {

// Canvas units of a marker of size 1.
constexpr float kMarkerUnits = 30.0f;
// The frame drawn by the map's own image keeps this share of the map's width free.
constexpr float kInset = 0.035f;

struct Footprint {
    float top;  // world height of its highest point: higher is drawn later
    std::vector<ImVec2> outline;
    ImU32 color;
};

// The primitive's ground outline in the object's local space: a rectangle for boxes and planes,
// an ellipse for the round ones.
std::vector<glm::vec3> LocalOutline(const MeshRenderer& m) {
    const glm::vec3 h = m.size * 0.5f;
    std::vector<glm::vec3> out;
    if (m.shape == MeshRenderer::Shape::Box || m.shape == MeshRenderer::Shape::Plane) {
        for (const glm::vec2 c : {glm::vec2{-1, -1}, glm::vec2{1, -1}, glm::vec2{1, 1}, glm::vec2{-1, 1}})
            out.push_back(m.center + glm::vec3{c.x * h.x, 0.0f, c.y * h.z});
        return out;
    }
    const float rz = m.shape == MeshRenderer::Shape::Sphere ? h.x : h.z;
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 16.0f;
        out.push_back(m.center + glm::vec3{std::cos(a) * h.x, 0.0f, std::sin(a) * rz});
    }
    return out;
}

}  // namespace

glm::vec2 MapToScreen(const Rect& rect, glm::vec2 p) {
    // One scale for both axes, set by the width: a wide full-screen map shows more ahead of the
    // bus than to its sides only because it is wider.
    const float w = rect.Size().x;
    return {rect.Center().x + p.x * w, rect.Center().y - p.y * w};
}

void PaintMinimap(const PaintTarget& target, const Minimap& map, const Rect& rect, float canvasScale, float alpha) {
    ImDrawList& list = *target.list;
    const float inset = rect.Size().x * kInset;
    const Rect inner{rect.min + inset, rect.max - inset};
    if (inner.Size().x <= 1.0f || inner.Size().y <= 1.0f) return;
    list.PushClipRect({inner.min.x, inner.min.y}, {inner.max.x, inner.max.y}, true);

    const Engine& engine = map.GetEngine();
    // The engine's list of shown meshes, not a walk of the whole tree.
    const ComponentRegistry<MeshRenderer>* shown = engine.FindRegistry<MeshRenderer>();
    const std::vector<MeshRenderer*> none;
    const std::vector<MeshRenderer*>& meshes = shown ? shown->Items() : none;
    // Far from the middle nothing can reach the map: a cheap test before the corners are worked out.
    const float reach = map.CurrentZoom() * 0.5f * std::max(1.0f, inner.Size().y / inner.Size().x) * 1.4143f;
    const GameObject* followed = map.target.Get();
    const glm::vec2 middle = followed ? glm::vec2{followed->Position().x, followed->Position().z} : glm::vec2{0.0f};
    std::vector<Footprint> prints;
    for (const MeshRenderer* m : meshes) {
        if (!m->onMinimap || !m->Enabled()) continue;
        const glm::mat4& world = m->Owner().LocalToWorld();
        const glm::vec3 at = world * glm::vec4(m->center, 1.0f);
        const float extent = 0.5f * glm::length(glm::vec2{m->size.x * glm::length(glm::vec3(world[0])),
                                                          m->size.z * glm::length(glm::vec3(world[2]))});
        if (glm::length(glm::vec2{at.x, at.z} - middle) - extent > reach) continue;
        Footprint f;
        f.top = glm::vec3(world * glm::vec4(m->center + glm::vec3{0.0f, m->size.y * 0.5f, 0.0f}, 1.0f)).y;
        f.color = ColorOf(m->color, alpha);
        Rect box{glm::vec2{FLT_MAX}, glm::vec2{-FLT_MAX}};
        for (const glm::vec3& local : LocalOutline(*m)) {
            const glm::vec2 s = MapToScreen(inner, map.MapPoint(glm::vec3(world * glm::vec4(local, 1.0f))));
            box.min = glm::min(box.min, s);
            box.max = glm::max(box.max, s);
            f.outline.push_back({s.x, s.y});
        }
        // ImGui's anti-aliased fill wants the outline clockwise on screen; a mirrored map turns it.
        float area = 0.0f;
        for (std::size_t i = 0; i < f.outline.size(); ++i) {
            const ImVec2 a = f.outline[i], b = f.outline[(i + 1) % f.outline.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0.0f) std::reverse(f.outline.begin(), f.outline.end());
        if (box.max.x < inner.min.x || box.min.x > inner.max.x || box.max.y < inner.min.y || box.min.y > inner.max.y)
            continue;
        prints.push_back(std::move(f));
    }
    std::stable_sort(prints.begin(), prints.end(), [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
    for (const Footprint& f : prints)
        list.AddConvexPolyFilled(f.outline.data(), static_cast<int>(f.outline.size()), f.color);

    for (const MinimapMarker* marker : map.VisibleMarkers()) {
        const GameObject& o = marker->Owner();
        const glm::vec2 at = map.MapPoint(o.Position());
        const glm::vec2 ahead = map.MapPoint(o.Position() + o.Forward());
        const glm::vec2 s = MapToScreen(inner, at);
        const float half = kMarkerUnits * 0.5f * std::max(marker->size, 0.1f) * canvasScale;
        if (s.x + half < inner.min.x || s.x - half > inner.max.x || s.y + half < inner.min.y || s.y - half > inner.max.y)
            continue;
        const Sprite sprite = SpriteFor(marker->icon);
        const ImU32 color = ColorOf(marker->color, alpha);
        const Rect r{s - half, s + half};
        if (sprite.shape == SpriteShape::Chevron) {
            const glm::vec2 d = ahead - at;  // map space, y up
            const float heading = glm::length(d) > 1e-9f ? glm::degrees(std::atan2(d.x, d.y)) : 0.0f;
            DrawSprite(target, sprite, r, color, heading);
        } else if (sprite.shape == SpriteShape::Plain || sprite.shape == SpriteShape::Rounded) {
            // A dot with a light rim reads on any ground.
            list.AddCircleFilled({s.x, s.y}, half * 0.8f, IM_COL32(255, 255, 255, static_cast<int>(230 * alpha)), 24);
            list.AddCircleFilled({s.x, s.y}, half * 0.62f, color, 24);
        } else {
            DrawSprite(target, sprite, r, color);
        }
    }
    list.PopClipRect();
}

}  // namespace vt
