/*
 * Turns stored preferences into quality and window values and back, with defaults for unusable
 * ones, and computes the 3D picture's scale from sizes alone.
 */
#include "app/WindowSettings.h"

#include <algorithm>

#include "core/Prefs.h"

namespace vt {

GraphicsQuality ReadQuality(const Prefs& prefs) {
    // A missing key gives the default's own name, an unknown name an empty optional; both end at
    // the default.
    return QualityFromName(prefs.GetString(kGraphicsQualityKey, QualityName(kDefaultQuality))).value_or(kDefaultQuality);
}

void StoreQuality(Prefs& prefs, GraphicsQuality quality) { prefs.SetString(kGraphicsQualityKey, QualityName(quality)); }

WindowState ReadWindowState(const Prefs& prefs) {
    WindowState s;
    const int w = prefs.GetInt(kWindowWidthKey, s.width);
    const int h = prefs.GetInt(kWindowHeightKey, s.height);
    auto fits = [](int v) { return v >= WindowState::kMinSize && v <= WindowState::kMaxSize; };
    // One side out of range discards both stored sides.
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

float AskedResolutionScale(int askedWidth, int askedHeight, int drawableWidth, int drawableHeight) {
    // Also keeps a zero drawable size out of the divisions below.
    if (askedWidth < 1 || askedHeight < 1 || drawableWidth < 1 || drawableHeight < 1) return 1.0f;
    // The tighter side decides, so neither direction is drawn with more pixels than asked.
    const float scale = std::min(static_cast<float>(askedWidth) / static_cast<float>(drawableWidth),
                                 static_cast<float>(askedHeight) / static_cast<float>(drawableHeight));
    // Asked 1280x720 on 1920x1200: min(0.667, 0.6) = 0.6; asked 3840x2160: 1.8, cut to 1.
    return std::clamp(scale, 0.0f, 1.0f);
}

}  // namespace vt
