#pragma once

// The window's settings as the player left them, kept with the rest of the progress: the
// graphics quality and the window's size and state. The renderer and the window only ever see
// the values; this is where they are stored.

#include <string_view>

#include "platform/render/GraphicsSettings.h"

namespace vt {

class Prefs;

inline constexpr std::string_view kGraphicsQualityKey = "GraphicsQuality";
// A value that is missing or not a quality reads as the default.
GraphicsQuality ReadQuality(const Prefs& prefs);
void StoreQuality(Prefs& prefs, GraphicsQuality quality);

inline constexpr std::string_view kWindowWidthKey = "WindowWidth";
inline constexpr std::string_view kWindowHeightKey = "WindowHeight";
inline constexpr std::string_view kWindowFullscreenKey = "WindowFullscreen";
// Sizes outside WindowState::kMinSize..kMaxSize read as the default size.
WindowState ReadWindowState(const Prefs& prefs);
void StoreWindowState(Prefs& prefs, const WindowState& state);

// The game may ask for a full screen smaller than the display (a machine short of memory does).
// A desktop's display keeps its own mode, so the window covers it and the 3D picture is drawn at
// the size asked and scaled up, as the display switched to that size would show it: the scale
// against the drawable, at most 1 (a size asked that is not smaller draws at full size).
float AskedResolutionScale(int askedWidth, int askedHeight, int drawableWidth, int drawableHeight);

}  // namespace vt
