/*
 * Shapes a tween's time share with plain squares.
 */
#include "platform/tween/Ease.h"

#include <algorithm>

namespace vt {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: {
            const float u = 1.0f - t;
            return 1.0f - u * u;
        }
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            const float u = 1.0f - t;
            // At t = 0.75 this gives 0.875, the mirror of 0.125 at 0.25; both halves meet at 0.5.
            return 1.0f - 2.0f * u * u;
        }
    }
    return t;
}

}  // namespace vt
