/*
 * Maps each quality level to its settings and its name, and works out the picture's size from
 * them. QualityFromName searches through QualityName, so the two directions cannot disagree; an
 * unknown name gives nullopt.
 */
#include "platform/render/GraphicsSettings.h"

#include <algorithm>
#include <cmath>

namespace vt {

QualitySettings SettingsFor(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return {0.35f, false, 0.5f};
        case GraphicsQuality::Medium: return {0.625f, true, 0.75f};
        case GraphicsQuality::High: break;
    }
    return {1.0f, true, 1.0f};
}

// A 1280 x 720 window at medium (0.625) gives 800 x 450. A side of zero still comes out as one
// pixel.
glm::ivec2 PictureSize(int width, int height, const QualitySettings& quality) {
    const float scale = std::clamp(quality.resolutionScale, 0.25f, 1.0f);
    auto scaled = [scale](int pixels) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale)));
    };
    return {scaled(width), scaled(height)};
}

bool DrawsIntoTheWindow(const QualitySettings& quality) { return quality.resolutionScale >= 1.0f; }

std::string_view QualityName(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return "low";
        case GraphicsQuality::Medium: return "medium";
        case GraphicsQuality::High: break;
    }
    return "high";
}

std::optional<GraphicsQuality> QualityFromName(std::string_view name) {
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        if (QualityName(q) == name) return q;
    return std::nullopt;
}

}  // namespace vt
