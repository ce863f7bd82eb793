/*
 * Answers which level belongs to the chosen mode, puts the run's statics back to 0 and binds the
 * addresses of those same variables to the menus' names for them.
 */
#include "core/RunValues.h"

#include "platform/runtime/Reflection.h"

namespace vt {

int RunValues::CurrentLevelOfMode() {
    switch (CurrentModeSelected) {
        case 1: return currentLevel;
        case 2: return currentLevelHighwayMode;
        case 3: return currentLevelMultiMode;
        // Mode 0 has no list, so the answer is 0, which is no level: levels count from 1.
        default: return 0;
    }
}

void RunValues::ResetForNewRun() {
    CurrentModeSelected = 0;
    currentTime = 0.0f;
    currentLevel = 0;
    currentLevelHighwayMode = 0;
    currentLevelMultiMode = 0;
}

}  // namespace vt

namespace vt {

void RunValues::BindStatics(StaticFields& statics) {
    statics.Bind("MenuManager.CurrentModeSelected", &CurrentModeSelected);
    statics.Bind("MenuManager.currentTime", &currentTime);
    statics.Bind("LevelSelection1.currentLevel", &currentLevel);
    statics.Bind("LevelSelection1.currentLevelHighwayMode", &currentLevelHighwayMode);
    statics.Bind("LevelSelection1.currentLevelMultiMode", &currentLevelMultiMode);
}

}  // namespace vt
