/*
 * Words a control's name and the reason it is refused.
 */
#include "platform/ui/Selectable.h"

#include "platform/runtime/GameObject.h"

namespace vt {

std::string Selectable::Describe() const { return std::string(KindName()) + " \"" + Owner().Name() + "\""; }

// The first failing check wins, so a control both hidden and disabled is reported as hidden.
std::string Selectable::WhyUnusable() const {
    if (!Owner().Visible()) return Describe() + " is hidden";
    if (!Enabled()) return Describe() + " is disabled";
    if (!interactable) return Describe() + " is not interactable";
    return "";
}

}  // namespace vt
