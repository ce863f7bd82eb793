#pragma once

#include <ostream>
#include <string>

namespace vt {

class AppContext;

struct WindowOptions {
    // The game's own start: the splash scene (or `scene`), going on to the menu. Off, the run
    // jumps straight into `level` of `mode`.
    bool frontDoor = false;
    std::string scene;  // with frontDoor: a scene of the build list by name or index; "" the splash
    int mode = 1;
    int level = 1;
    int width = 0, height = 0;  // the window's size for this run; 0 the stored (or default) size
    std::string screenshot;  // a PNG written after `frames` frames (at least one), then the run ends
    int frames = 0;          // 0: until the window is closed
    int benchFrames = 0;     // measure this many frames unthrottled, print the times, end
    // With benchFrames: every particle effect of the level set off as the measuring starts and
    // kept going, so the figures are the level's worst moment for its effects.
    bool benchEffects = false;
    // Confirm the level and let the bus drive its route by itself (the measured runs always do).
    bool autopilot = false;
    // On the autopilot: the level started again each time the bus reaches the end of its route,
    // so that a long run left to itself keeps driving (bench/window_soak).
    bool replay = false;
    // "low", "medium" or "high": stored as the player's choice before the window opens.
    std::string quality;
};

// RunWindow's answer when no window could be opened (no display, no OpenGL 3.3).
inline constexpr int kNoWindow = 3;

// The game in a window: the chosen level of the gameplay scene, drawn through its main camera
// with the UI on top, until the window is closed or the game quits. Runs that measure or take a
// screenshot step the game by 1/60 s a frame, so their pictures and figures do not depend on the
// machine's speed, and they leave the stored window size alone. The context's assets must be
// loaded. 0 when it ran, 1 on an error (said on `out`), kNoWindow (said on `out` in one line).
int RunWindow(AppContext& app, const WindowOptions& options, std::ostream& out);
// The same, leaving it to the caller to say why there is no window.
int RunWindow(AppContext& app, const WindowOptions& options, std::ostream& out, std::string& noWindow);

}  // namespace vt
