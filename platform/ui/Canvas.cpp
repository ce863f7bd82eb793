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

std::vector<Canvas*> Canvas::InDrawOrder(const Engine& engine) {
    std::vector<Canvas*> out;
    engine.ForEachObject(
        [&](GameObject& o) {
            Canvas* c = o.GetComponent<Canvas>();
            if (!c) return true;
            if (c->Enabled()) out.push_back(c);
            return true;
        },
        false);
    // A nested canvas goes with the one above it.
    std::erase_if(out, [](Canvas* c) {
        const GameObject* parent = c->Owner().Parent();
        return parent && parent->GetComponentInParent<Canvas>();
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace vt
