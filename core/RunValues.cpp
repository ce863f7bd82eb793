#include "core/RunValues.h"

namespace vt {

int RunValues::CurrentLevelOfMode() {
    switch (CurrentModeSelected) {
        case 1: return currentLevel;
        case 2: return currentLevelHighwayMode;
        case 3: return currentLevelMultiMode;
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
