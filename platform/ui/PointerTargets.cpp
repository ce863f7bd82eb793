/*
 * Decides from an object's enabled components whether it stops the pointer: a drawn raycast
 * graphic is enough, otherwise the kind of control settles it.
 */
#include "platform/ui/PointerTargets.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace vt {

bool DrawsOwnFace(const GameObject& o) {
    for (const Selectable* s : o.GetComponents<Selectable>())
        if (s->Enabled() && (dynamic_cast<const Slider*>(s) || dynamic_cast<const Scrollbar*>(s) ||
                             dynamic_cast<const Toggle*>(s) || dynamic_cast<const InputField*>(s)))
            return true;
    return false;
}

bool CatchesPointer(const GameObject& o) {
    for (const Graphic* g : o.GetComponents<Graphic>())
        if (g->IsDrawn() && g->raycastTarget) return true;
    // A slider with no graphic still catches the pointer, while a plain button needs a graphic.
    return DrawsOwnFace(o);
}

}  // namespace vt
