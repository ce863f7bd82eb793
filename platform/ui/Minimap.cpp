#include "platform/ui/Minimap.h"

#include <string>

#include "platform/runtime/Engine.h"
#include "platform/ui/MinimapMarker.h"

namespace vt {

void Minimap::SetFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_) return;
    fullScreen_ = fullScreen;
    onFullScreenChanged.Invoke(*this, "minimap \"" + Owner().Name() + "\"", fullScreen_);
}

glm::vec2 Minimap::MapPoint(const glm::vec3& world) const {
    glm::vec2 centre{0.0f};
    glm::vec2 up{0.0f, 1.0f};  // on the ground: (x, z)
    if (const GameObject* t = target.Get()) {
        const glm::vec3 p = t->Position();
        centre = {p.x, p.z};
        if (rotateWithTarget) {
            const glm::vec3 f = t->Forward();
            const glm::vec2 flat{f.x, f.z};
            // A target looking straight down (a map's own overhead camera) heads where the top
            // of its view points; one with no heading either way keeps north up.
            const glm::vec3 u = t->Up();
            const glm::vec2 top{u.x, u.z};
            if (glm::length(flat) > 1e-6f) up = glm::normalize(flat);
            else if (f.y < 0.0f && glm::length(top) > 1e-3f) up = glm::normalize(top);
        }
    }
    // Right of "up" on the ground, seen from above with y up: (up.z, -up.x) in (x, z).
    const glm::vec2 right{up.y, -up.x};
    const glm::vec2 d = glm::vec2{world.x, world.z} - centre;
    const float scale = CurrentZoom() > 0.0f ? 1.0f / CurrentZoom() : 0.0f;
    return glm::vec2{glm::dot(d, right), glm::dot(d, up)} * scale;
}

std::vector<MinimapMarker*> Minimap::VisibleMarkers() const {
    std::vector<MinimapMarker*> out;
    for (MinimapMarker* m : GetEngine().FindObjectsOfType<MinimapMarker>())
        if (m->Enabled()) out.push_back(m);
    return out;
}

}  // namespace vt
