#include "platform/render/GraphicsSettings.h"

#include <string>

#include "core/Prefs.h"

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

GraphicsQuality ReadQuality(const Prefs& prefs) {
    return QualityFromName(prefs.GetString(kGraphicsQualityKey, QualityName(kDefaultQuality))).value_or(kDefaultQuality);
}

void StoreQuality(Prefs& prefs, GraphicsQuality quality) { prefs.SetString(kGraphicsQualityKey, QualityName(quality)); }

WindowState ReadWindowState(const Prefs& prefs) {
    WindowState s;
    const int w = prefs.GetInt(kWindowWidthKey, s.width);
    const int h = prefs.GetInt(kWindowHeightKey, s.height);
    auto fits = [](int v) { return v >= WindowState::kMinSize && v <= WindowState::kMaxSize; };
    if (fits(w) && fits(h)) {
        s.width = w;
        s.height = h;
    }
    s.fullscreen = prefs.GetInt(kWindowFullscreenKey, 0) != 0;
    return s;
}

void StoreWindowState(Prefs& prefs, const WindowState& state) {
    prefs.SetInt(kWindowWidthKey, state.width);
    prefs.SetInt(kWindowHeightKey, state.height);
    prefs.SetInt(kWindowFullscreenKey, state.fullscreen ? 1 : 0);
}

}  // namespace vt
