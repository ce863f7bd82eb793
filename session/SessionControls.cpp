#include "session/GameManagerU.h"

namespace vt {

void GameManagerU::InitControls() {}

void GameManagerU::RegisterControls(TypeBuilder<GameManagerU>& /*type*/) {}

void GameManagerU::ChangeController(int /*Index*/) {}
void GameManagerU::ButtonsControl(const std::string& /*btnName*/) {}
void GameManagerU::SetSteerPref() {}
void GameManagerU::SetTiltPref() {}
void GameManagerU::SetButtonPref() {}
void GameManagerU::AnimateController() {}
void GameManagerU::Volume_Controller(float /*val*/) {}
void GameManagerU::Sounds_Controller(float /*val*/) {}
void GameManagerU::SetGearValuetoReverse() {}
void GameManagerU::ResetBus() {}
void GameManagerU::PlayerRespawn() {}
void GameManagerU::AddForceToBus() {}

}  // namespace vt
