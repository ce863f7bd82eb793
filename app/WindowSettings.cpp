#include "app/WindowSettings.h"

#include "core/Prefs.h"

namespace vt {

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
