#include "session/GameManagerU.h"

namespace vt {

void GameManagerU::InitLoop() {}

void GameManagerU::RegisterLoop(TypeBuilder<GameManagerU>& /*type*/) {}

void GameManagerU::Update() {}
void GameManagerU::OnApplicationFocus(bool /*hasFocus*/) {}
void GameManagerU::StartCountDown() {}
void GameManagerU::SetReverseTrue() {}
void GameManagerU::SetNonReverseTrue() {}

}  // namespace vt
