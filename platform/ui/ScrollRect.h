#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace vt {

// A view onto content larger than itself: the level list, the bus store. The window scrolls the
// content itself; this keeps where the view is, as (0, 0) at the bottom-left of the content and
// (1, 1) at its top-right, so the game can jump to the newest level.
//
// An axis with a scrollbar linked keeps its position in the scrollbar, so dragging the bar and
// scrolling the view cannot disagree.
class ScrollRect : public Component {
public:
    bool horizontal = true;
    bool vertical = true;
    Handle<RectTransform> content;
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;

    glm::vec2 NormalizedPosition() const;
    // Clamped to 0..1 on each axis. A linked scrollbar moves quietly: it follows the view.
    void SetNormalizedPosition(glm::vec2 position);

private:
    glm::vec2 position_{0.0f, 1.0f};  // a list starts at its top
};

}  // namespace vt
