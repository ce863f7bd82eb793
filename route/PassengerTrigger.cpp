#include "route/PassengerTrigger.h"

#include "services/RewardGrants.h"

namespace vt {

void PassengerTrigger::Awake() {
    instance = this;
    // A revived session's clock is shown again on the bus's own HUD.
    if (RewardGrants* grants = RewardGrants::Of(*this))
        grants->Add(RewardFlag::revive, *this, "bus trigger", [this] {
            if (GameObject* timerBg = TimerBG.Get()) timerBg->SetActive(true);
        });
}

void PassengerTrigger::OnDestroy() {
    if (RewardGrants* grants = RewardGrants::Of(*this)) grants->Remove(*this);
}

}  // namespace vt
