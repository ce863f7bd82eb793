#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
        return 1.0f;
    // Blended in powers of two, so a window twice as wide and half as high as the reference
    // comes out at 1 when the two count equally, not at 1.25.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(screenSize.x / referenceResolution.x);
    const float byHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::OnEnable() { GetEngine().Registry<Canvas>().Add(*this, listed_); }

void Canvas::OnDisable() { listed_.Leave(); }

namespace {

// Where an object stands in a depth-first walk of the scene: the sibling index of each object
// on the way down from its root, the root's among the roots.
std::vector<std::size_t> TreePosition(const GameObject& o) {
    std::vector<std::size_t> path;
    for (const GameObject* at = &o; at; at = at->Parent()) path.push_back(at->SiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

std::vector<Canvas*> Canvas::InDrawOrder(const Engine& engine) {
    struct Entry {
        Canvas* canvas;
        std::vector<std::size_t> position;
    };
    std::vector<Entry> roots;
    if (const ComponentRegistry<Canvas>* shown = engine.FindRegistry<Canvas>())
        for (Canvas* c : shown->Items()) {
            const GameObject& o = c->Owner();
            // An object's first canvas stands for it, enabled or not.
            if (o.GetComponent<Canvas>() != c) continue;
            // A nested canvas goes with the one above it.
            if (const GameObject* parent = o.Parent(); parent && parent->GetComponentInParent<Canvas>()) continue;
            roots.push_back({c, TreePosition(o)});
        }
    // The list keeps no order of its own: sort order first, then where each stands in the tree.
    std::sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.position < b.position;
    });
    std::vector<Canvas*> out;
    out.reserve(roots.size());
    for (const Entry& e : roots) out.push_back(e.canvas);
    return out;
}

}  // namespace vt
