#include "session/GameManagerU.h"

namespace vt {

void GameManagerU::InitOutcome() {}

void GameManagerU::RegisterOutcome(TypeBuilder<GameManagerU>& /*type*/) {}

void GameManagerU::CallRewardCoroutine() {}
void GameManagerU::showlevelComplete() {}
void GameManagerU::LevelComp() {}
void GameManagerU::showLevelFailed() {}
void GameManagerU::levelUnlockCheck() {}
void GameManagerU::Star1() {}
void GameManagerU::Star2() {}
void GameManagerU::Star3() {}
void GameManagerU::Star4() {}
void GameManagerU::Star5() {}
void GameManagerU::Thansks() {}
void GameManagerU::RateUs() {}
void GameManagerU::ThanksFtn() {}
void GameManagerU::OnRateUsClosed() {}
void GameManagerU::RateFtn() {}
void GameManagerU::OnClickRateUs() {}
void GameManagerU::EmailUs() {}
void GameManagerU::Completed() {}

}  // namespace vt
