#pragma once

#include <string>
#include <string_view>

namespace vt {

// Choosing a level from outside the menus (the window's and the demo's command line): the same
// run-wide values the menus would leave for the level session.

// 1 Classic, 2 Highway, 3 Multiplayer for "classic", "highway", "multiplayer"; 0 otherwise.
int ModeFromName(std::string_view name);
// Sets the mode, the level of that mode and, for the timed Classic levels, their time limit.
// False with a reason for a mode or level that does not exist.
bool ChooseLevel(int mode, int level, std::string& error);
// The build index of the gameplay scene a mode is played in.
int GameplaySceneOf(int mode);

}  // namespace vt
