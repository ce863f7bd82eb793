#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/GraphicsSettings.h"
#include "platform/render/SceneRenderer.h"

namespace vt {

// The F3 overlay: how long frames take and what they draw. Keeps the last frames' times for an
// average that does not flicker.
class DebugOverlay {
public:
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    void Toggle() { visible_ = !visible_; }

    // Every frame, shown or not: the frame's length in seconds.
    void AddFrame(double seconds);
    double AverageFrameSeconds() const;

    // Between ImGui's NewFrame and Render. Returns the quality chosen in it (the one given when
    // unchanged).
    GraphicsQuality Draw(const SceneRenderer::Stats& stats, std::size_t objectCount, GraphicsQuality quality);

private:
    bool visible_ = false;
    std::vector<double> frames_ = std::vector<double>(60, 0.0);
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace vt
