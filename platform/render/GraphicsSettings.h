#pragma once

#include <optional>
#include <string_view>

namespace vt {

class Prefs;

// How much of the picture the machine is asked to draw. Kept in the stored preferences under
// "GraphicsQuality" as "low", "medium" or "high".
enum class GraphicsQuality { Low, Medium, High };

struct QualitySettings {
    float resolutionScale = 1.0f;  // the 3D picture's size against the window's; the UI stays sharp
    bool fog = true;
    float drawDistance = 1.0f;     // fraction of the camera's far plane that is drawn
};

QualitySettings SettingsFor(GraphicsQuality quality);
std::string_view QualityName(GraphicsQuality quality);
std::optional<GraphicsQuality> QualityFromName(std::string_view name);

inline constexpr std::string_view kGraphicsQualityKey = "GraphicsQuality";
inline constexpr GraphicsQuality kDefaultQuality = GraphicsQuality::High;
// A value that is missing or not a quality reads as the default.
GraphicsQuality ReadQuality(const Prefs& prefs);
void StoreQuality(Prefs& prefs, GraphicsQuality quality);

// The window as the player left it: its size when not full screen, and whether it was.
struct WindowState {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;

    static constexpr int kMinSize = 320;
    static constexpr int kMaxSize = 16384;
};
inline constexpr std::string_view kWindowWidthKey = "WindowWidth";
inline constexpr std::string_view kWindowHeightKey = "WindowHeight";
inline constexpr std::string_view kWindowFullscreenKey = "WindowFullscreen";
// Sizes outside kMinSize..kMaxSize read as the default size.
WindowState ReadWindowState(const Prefs& prefs);
void StoreWindowState(Prefs& prefs, const WindowState& state);

}  // namespace vt
