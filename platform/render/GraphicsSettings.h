#pragma once

#include <optional>
#include <string_view>

namespace vt {

// How much of the picture the machine is asked to draw. The app keeps the player's choice (by
// name: "low", "medium" or "high"); the renderer is only handed the settings.
enum class GraphicsQuality { Low, Medium, High };

struct QualitySettings {
    float resolutionScale = 1.0f;  // the 3D picture's size against the window's; the UI stays sharp
    bool fog = true;
    float drawDistance = 1.0f;     // fraction of the camera's far plane that is drawn
};

QualitySettings SettingsFor(GraphicsQuality quality);
std::string_view QualityName(GraphicsQuality quality);
std::optional<GraphicsQuality> QualityFromName(std::string_view name);

inline constexpr GraphicsQuality kDefaultQuality = GraphicsQuality::High;

// The window as the player left it: its size when not full screen, and whether it was.
struct WindowState {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;

    static constexpr int kMinSize = 320;
    static constexpr int kMaxSize = 16384;
};

}  // namespace vt
