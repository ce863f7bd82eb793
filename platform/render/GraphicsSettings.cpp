#include "platform/render/GraphicsSettings.h"


namespace vt {

QualitySettings SettingsFor(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return {0.5f, false, 0.5f};
        case GraphicsQuality::Medium: return {0.75f, true, 0.75f};
        case GraphicsQuality::High: break;
    }
    return {1.0f, true, 1.0f};
}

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
