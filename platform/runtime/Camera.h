#pragma once

#include "platform/runtime/Component.h"

namespace vt {

// A view into the scene. The window draws through the main one; headless it only carries its
// settings, which the game changes (a level far away sees further).
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool isMain = true;
};

}  // namespace vt
