#include "session/GameManagerU.h"

namespace vt {

void GameManagerU::InitMenus() {}

void GameManagerU::RegisterMenus(TypeBuilder<GameManagerU>& /*type*/) {}

void GameManagerU::OnClickPause() {}
void GameManagerU::showPause() {}
void GameManagerU::pausee() {}
void GameManagerU::OnClickResume() {}
void GameManagerU::OnClickRestart() {}
void GameManagerU::OnClickHome() {}
void GameManagerU::OnClickNext() {}
void GameManagerU::showLoading() {}
void GameManagerU::OnTriggerEnter(Collider& /*other*/) {}

}  // namespace vt
