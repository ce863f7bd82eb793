#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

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
// The size in pixels of the 3D picture for a window of `width` x `height` pixels: the window's
// own at full resolution, else scaled (a quarter of the window's size at the least), never empty.
glm::ivec2 PictureSize(int width, int height, const QualitySettings& quality);
// Whether the 3D picture is drawn straight into the window, which then needs a depth buffer of
// its own. Any smaller picture is drawn into the renderer's own target, with its depth, and the
// window only gets it scaled up: a window without depth lets the software renderer lay the
// scaled picture and the UI over it down on its fast path for flat, undepthed pixels.
bool DrawsIntoTheWindow(const QualitySettings& quality);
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
