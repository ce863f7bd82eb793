#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace vt {

// What the window draws for a UI object. It draws only graphics that are enabled on visible
// objects, so switching the component off hides the one thing and leaves its object's others.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};  // r g b a, 0..1
    // Whether it catches the pointer in hit tests; a label over a button lets clicks through.
    bool raycastTarget = true;

    bool IsDrawn() const { return IsActiveAndEnabled(); }

protected:
    Graphic() = default;
};

}  // namespace vt
