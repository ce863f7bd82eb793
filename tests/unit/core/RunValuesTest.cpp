/*
 * Checks that a run's level and time start at zero and that the current level follows the chosen
 * mode; the values are shared by the whole program, so the test resets them before and after.
 */
#include "core/RunValues.h"

#include <gtest/gtest.h>

namespace vt {

TEST(RunValues, StartAtZeroAndFollowTheMode) {
    RunValues::ResetForNewRun();
    EXPECT_EQ(RunValues::CurrentModeSelected, 0);
    EXPECT_EQ(RunValues::currentTime, 0.0f);
    EXPECT_EQ(RunValues::CurrentLevelOfMode(), 0);

    RunValues::currentLevel = 9;
    RunValues::currentLevelHighwayMode = 2;
    RunValues::currentLevelMultiMode = 4;
    // Modes 1, 2 and 3 each pick their own level, here 9, 2 and 4; mode 0 and the unknown 7 give
    // 0.
    const struct { int mode, level; } table[] = {{0, 0}, {1, 9}, {2, 2}, {3, 4}, {7, 0}};
    for (auto row : table) {
        RunValues::CurrentModeSelected = row.mode;
        EXPECT_EQ(RunValues::CurrentLevelOfMode(), row.level) << "mode " << row.mode;
    }

    // A timed level's limit stays for the next level chosen in the same run.
    RunValues::levelTime(380.0f);
    RunValues::currentLevel = 3;
    EXPECT_EQ(RunValues::currentTime, 380.0f);
    RunValues::ResetForNewRun();
}

}  // namespace vt
