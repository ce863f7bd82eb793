/*
 * Reads and writes a view's position per axis, preferring a linked scrollbar's value to the stored
 * one.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace vt {

glm::vec2 ScrollRect::NormalizedPosition() const {
    return {horizontalScrollbar ? horizontalScrollbar->Value() : position_.x,
            verticalScrollbar ? verticalScrollbar->Value() : position_.y};
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    // Stored even with a bar linked, so an axis whose bar is gone falls back on it.
    for (int axis = 0; axis < 2; ++axis)
        if (!std::isnan(position[axis])) position_[axis] = std::clamp(position[axis], 0.0f, 1.0f);
    if (Scrollbar* bar = horizontalScrollbar.Get()) bar->SetValueWithoutNotify(position_.x);
    if (Scrollbar* bar = verticalScrollbar.Get()) bar->SetValueWithoutNotify(position_.y);
}

}  // namespace vt
