#pragma once

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// Own flag only: a panel counts as up even while its parent canvas is hidden.
inline bool OwnFlagUp(const Handle<GameObject>& o) {
    GameObject* obj = o.Get();
    return obj && obj->ActiveSelf();
}

}  // namespace vt
