#pragma once

namespace vt {

class StaticFields;

// The menu's choice of mode and level, carried into the gameplay scene. These live for one run of
// the app: every scene load keeps them, a restart of the app starts them at 0 again. They are the
// game's own statics (the menu and level selection own them by name), gathered here so the level
// session can be built and run before the menus exist.
struct RunValues {
    // 1 Classic, 2 Highway, 3 Multiplayer; 0 until a mode is chosen in this run.
    static inline int CurrentModeSelected = 0;
    // Seconds allowed for the chosen level; the session copies it into its clock when created.
    static inline float currentTime = 0.0f;
    static inline int currentLevel = 0;             // Classic, 1..20
    static inline int currentLevelHighwayMode = 0;  // Highway, 1..5
    static inline int currentLevelMultiMode = 0;    // Multiplayer, 1..5

    static constexpr int kClassicLevels = 20;
    static constexpr int kHighwayLevels = 5;
    static constexpr int kMultiplayerLevels = 5;

    // The one writer of currentTime (the menu's levelTime).
    static void levelTime(float time) { currentTime = time; }

    // The level of the mode being played: the value that belongs to CurrentModeSelected.
    static int CurrentLevelOfMode();

    // Back to the values of a fresh app run. Only the host calls this, when a new run begins.
    static void ResetForNewRun();

    // Under the names the menus own them by ("MenuManager.CurrentModeSelected", ...).
    static void BindStatics(StaticFields& statics);
};

}  // namespace vt
