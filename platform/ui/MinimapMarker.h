#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/runtime/Component.h"

namespace vt {

// Puts its object on the minimap: the bus, the next stop, the fuel station. Switching the
// component off takes it off the map (a stop already served) and leaves the object alone.
class MinimapMarker : public Component {
public:
    std::string icon;  // the picture's name among the game's images
    glm::vec4 color{1.0f};
    float size = 1.0f;  // times the icon's own size
};

}  // namespace vt
