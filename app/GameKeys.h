#pragma once

namespace vt {

class Engine;
class InputMapper;

// The key and controller commands the game answers, bound in one place for the window and for
// the script runner's `key` and `pad` (the keys and buttons below are the defaults; the player's
// own are the engine's InputBindings). Each presses the on-screen button a player would press,
// through the UI's event system, so a hidden or greyed-out button does nothing:
//   P, a controller's Start: the driving screen's pause button, or Resume on the pause screen
//   E, a controller's X: the engine button
//   C, a controller's Y: the camera button the driving screen shows
//   B, a controller's right shoulder: the look-back button, while the view that can look back
//     is shown
//   Enter, a controller's A: while the first-play tutorial shows, the control its step asks for
//     (its next button; at the map step, the map; at the last step, the engine button); while
//     the mission shows, its OK
//   Escape, a controller's B: while the tutorial shows, its Skip button (Escape is the back key
//     otherwise)
//   the back key (Escape, a controller's Back) while a full-screen ad is up: the ad's close
//     button, and nothing for the game behind it
//   Outside a level (the splash, the menu): the arrows and the d-pad move the highlight to the
//     nearest button that way, Enter and A press the highlighted one (UiFocus)
// The window's own commands (fullscreen, the overlay) are the window's to bind.
void BindGameKeys(InputMapper& input, Engine& engine);

// The same presses one by one; each says whether a button took it.
bool PressPauseButton(Engine& engine);
bool PressEngineButton(Engine& engine);
bool PressCameraButton(Engine& engine);
bool PressLookBackButton(Engine& engine);
bool PressTutorialNext(Engine& engine);
bool PressMissionOk(Engine& engine);
bool PressTutorialSkip(Engine& engine);
// True when a full-screen ad (or the ad test screen) was up: the back key was its.
bool BackOverAds(Engine& engine);
// The menus' highlight: false inside a level, where the arrows drive, or with nothing to reach.
bool MoveMenuFocus(Engine& engine, int dx, int dy);
bool PressMenuFocus(Engine& engine);

}  // namespace vt
