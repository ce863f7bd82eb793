/*
 * Checks a mode and level chosen outside the menus and stores them in RunValues, each mode keeping
 * its level in a field of its own. ModeFromName answers 0 for an unknown name and ChooseLevel
 * refuses 0, so its result can be passed straight on.
 */
#include "app/LevelChoice.h"

#include "core/RunValues.h"

namespace vt {

int ModeFromName(std::string_view name) {
    if (name == "classic") return 1;
    if (name == "highway") return 2;
    if (name == "multiplayer") return 3;
    return 0;
}

bool ChooseLevel(int mode, int level, std::string& error) {
    const int levels = mode == 1   ? RunValues::kClassicLevels
                       : mode == 2 ? RunValues::kHighwayLevels
                       : mode == 3 ? RunValues::kMultiplayerLevels
                                   : 0;
    // Zero levels marks an unknown mode. Both refusals come before the first write, so a refused
    // choice leaves RunValues as it was.
    if (levels == 0) {
        error = "no mode " + std::to_string(mode) + " (classic, highway or multiplayer)";
        return false;
    }
    if (level < 1 || level > levels) {
        error = "level " + std::to_string(level) + " is not a level of this mode (1.." + std::to_string(levels) + ")";
        return false;
    }
    RunValues::CurrentModeSelected = mode;
    switch (mode) {
        case 1: RunValues::currentLevel = level; break;
        case 2: RunValues::currentLevelHighwayMode = level; break;
        // Only mode 3 gets here, as any other was refused above.
        default: RunValues::currentLevelMultiMode = level; break;
    }
    // The menu's limits for the levels whose clock can run out; the others keep the run's value.
    if (mode == 1) {
        switch (level) {
            case 9: RunValues::levelTime(380.0f); break;
            case 14: RunValues::levelTime(360.0f); break;
            case 15: RunValues::levelTime(240.0f); break;
            case 16: RunValues::levelTime(300.0f); break;
            case 20: RunValues::levelTime(75.0f); break;
            default: break;
        }
    }
    return true;
}

// Anything but 1 gives 3, even 0, so check the mode first.
int GameplaySceneOf(int mode) { return mode == 1 ? 2 : 3; }

}  // namespace vt
