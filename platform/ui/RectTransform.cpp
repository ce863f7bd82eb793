#include "platform/ui/RectTransform.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"

namespace vt {

namespace {

// The topmost canvas above or on the object; it alone decides the scale.
const Canvas* RootCanvas(const GameObject& o) {
    const Canvas* root = nullptr;
    for (const GameObject* p = &o; p; p = p->Parent())
        if (const Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace

void RectTransform::SetOffsetMin(glm::vec2 value) {
    // The upper-right corner stays: the size takes up the move, and the pivot, which sits
    // (1 - pivot) of the way back from that corner, follows by that share.
    const glm::vec2 move = value - OffsetMin();
    sizeDelta -= move;
    anchoredPosition += move * (1.0f - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 move = value - OffsetMax();
    sizeDelta += move;
    anchoredPosition += move * pivot;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 boxMin = parent.min + parent.Size() * anchorMin;
    const glm::vec2 boxMax = parent.min + parent.Size() * anchorMax;
    // The object's scale grows or shrinks the rectangle about its pivot (a chosen avatar, a close
    // button growing into view); a negative scale is no mirror here, only its size counts.
    const glm::vec3 scale = glm::abs(Owner().LocalScale());
    const glm::vec2 size = (boxMax - boxMin + sizeDelta) * glm::vec2(scale.x, scale.y);
    const glm::vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

Rect RectTransform::CanvasRect(glm::vec2 canvasSize) const {
    const Rect whole{{0.0f, 0.0f}, canvasSize};
    const GameObject* parent = Owner().Parent();
    if (GetComponent<Canvas>() && (!parent || !RootCanvas(*parent))) return whole;
    const RectTransform* above = parent ? parent->GetComponent<RectTransform>() : nullptr;
    return RectIn(above ? above->CanvasRect(canvasSize) : whole);
}

Rect RectTransform::ScreenRect(glm::vec2 screenSize) const {
    const Canvas* canvas = RootCanvas(Owner());
    const float scale = canvas ? canvas->ScaleFactor(screenSize) : 1.0f;
    const Rect r = CanvasRect(screenSize / scale);
    return {{r.min.x * scale, screenSize.y - r.max.y * scale}, {r.max.x * scale, screenSize.y - r.min.y * scale}};
}

}  // namespace vt
