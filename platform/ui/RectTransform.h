#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace vt {

// An axis-aligned rectangle. In canvas units its y goes up from the bottom edge, as anchors do;
// on screen it is in pixels with y going down from the top edge, as the window draws.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where a UI object sits inside its parent's rectangle. The anchors are fractions of the parent
// (anchorMin = anchorMax pins a point, apart they stretch with it); sizeDelta is how much larger
// than the anchor box the rectangle is; anchoredPosition is where the pivot sits from the anchor
// point, which is the spot between the anchors that the pivot names. The parent of the topmost
// rectangle under a canvas is the whole canvas, and a root canvas's own rectangle is the canvas.
// The object's scale grows or shrinks the rectangle (and what it holds) about its pivot; its
// rotation moves no rectangle (the window turns the picture of a wheel drawn on it).
class RectTransform : public Component {
public:
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};

    // The corners' distances from the anchor box's corners: offsetMin from its lower-left,
    // offsetMax from its upper-right. Setting one moves that corner and keeps the other.
    glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (1.0f - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);

    // How far the right edge stands in from the anchor box's right: -offsetMax.x. The game
    // slides panels by it.
    float RightInset() const { return -OffsetMax().x; }
    void SetRightInset(float inset) { SetOffsetMax({-inset, OffsetMax().y}); }

    // This rectangle inside a parent rectangle, both in canvas units.
    Rect RectIn(const Rect& parent) const;
    // In canvas units through the chain of parents, the canvas being `canvasSize` large.
    Rect CanvasRect(glm::vec2 canvasSize) const;
    // On a screen of that many pixels, scaled by the root canvas above (if any), y down.
    Rect ScreenRect(glm::vec2 screenSize) const;
};

}  // namespace vt
