#include "session/GameManagerU.h"

namespace vt {

void GameManagerU::InitVideos() {}

void GameManagerU::RegisterVideos(TypeBuilder<GameManagerU>& /*type*/) {}

void GameManagerU::showTapPanel() {}
void GameManagerU::HideTapPanel() {}
void GameManagerU::TapToWatchAndcontinue() {}
void GameManagerU::RefillOnCash() {}
void GameManagerU::CloseRefuelPopUp() {}
void GameManagerU::WatchVideo1() {}
void GameManagerU::WatchVideo2() {}
void GameManagerU::WatchVideoToGiveCash() {}
void GameManagerU::WatchVideoToUnlockLvl() {}
void GameManagerU::watchVideo() {}
void GameManagerU::set_loading_text(const Handle<Text>& /*tex*/, const std::string& /*st*/) {}
void GameManagerU::set_loading_text_revive(const Handle<Text>& /*tex*/, const std::string& /*st*/) {}
void GameManagerU::set_loading_text_To_Next(const Handle<Text>& /*tex*/, const std::string& /*st*/) {}
void GameManagerU::MoveOnWatchVideoToUnlockLvl() {}
void GameManagerU::DisbleOnVideoCompleted() {}
void GameManagerU::SetREfuelingBoolDefault() {}

}  // namespace vt
