#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/UiEvent.h"

namespace vt {

class MinimapMarker;

// The map in the corner of the driving screen, which a tap opens to full screen and closes again.
// It is centred on the object it follows, and with rotateWithTarget turns so that the way the
// target faces is up (for a target looking straight down, the top of its view). Its rectangle, in normal size, is its object's RectTransform; full screen
// it covers the canvas.
class Minimap : public Component {
public:
    Handle<GameObject> target;
    // World units from the map's left edge to its right, in normal size and full screen.
    float zoom = 150.0f;
    float fullScreenZoom = 600.0f;
    bool rotateWithTarget = true;
    // Told the new state whenever it changes: the driving controls hide behind a full-screen map.
    UiEvent<bool> onFullScreenChanged;

    bool IsFullScreen() const { return fullScreen_; }
    void SetFullScreen(bool fullScreen);
    void Toggle() { SetFullScreen(!fullScreen_); }
    float CurrentZoom() const { return fullScreen_ ? fullScreenZoom : zoom; }

    // Where a world point falls on the map: x to the right, y up, the target at (0, 0) and the
    // map's edges at +-0.5 (a point beyond them is off the map). Only the ground plane counts;
    // without a target the map is centred on the world's origin, facing +z.
    glm::vec2 MapPoint(const glm::vec3& world) const;

    // The markers to draw: enabled, on visible objects, in tree order.
    std::vector<MinimapMarker*> VisibleMarkers() const;

private:
    bool fullScreen_ = false;
};

}  // namespace vt
