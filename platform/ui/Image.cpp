#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace vt {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) return;  // a gauge fed 0/0 keeps showing what it showed
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace vt
