/*
 * Polls the "OK" preference until departure, then switches the wheel spinners only when the
 * follower's motion changes.
 */
#include "route/RivalBus.h"

#include "core/Prefs.h"
#include "platform/paths/PathFollower.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "route/WheelRotation.h"

namespace vt {

void RivalBus::Update() {
    auto* follower = GetComponent<PathFollower>();
    if (!follower) return;
    if (!departed_ && GetEngine().Service<Prefs>().GetInt("OK") == 1) {
        departed_ = true;
        follower->SetEnabled(true);
    }
    const bool moving = follower->IsMoving();
    // wheelsTurning_ starts true, so a rival standing at the first update has its wheels stopped
    // then.
    if (moving != wheelsTurning_) {
        wheelsTurning_ = moving;
        WheelRotation::SetAllEnabled(Owner(), moving);
    }
}

}  // namespace vt
