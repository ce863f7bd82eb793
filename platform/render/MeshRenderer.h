#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"

namespace vt {

class TypeRegistry;

// What an object looks like: one coloured primitive in the object's space. Composed models (a bus
// with its windows and wheels, a road with its markings) are trees of objects, each with its own
// primitive, so they move, turn and hide with the objects they belong to. Headless runs keep the
// data and draw nothing.
class MeshRenderer : public Component {
public:
    enum class Shape : std::uint8_t { Box, Cylinder, Sphere, Capsule, Plane };

    Shape shape = Shape::Box;
    // Full extents in the object's local space, before its scale: a box's width, height and
    // depth; a cylinder's or capsule's diameter (x, z) and height (y, along its axis); a sphere's
    // diameter (x); a plane's width (x) and depth (z).
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};     // the primitive's middle in the object's local space
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    // Lit by itself (lamps, screens, signs) rather than by the sun.
    bool emissive = false;
    // Drawn on the minimap's top-down view (roads, buildings, the bus).
    bool onMinimap = false;
    // A box's upright sides drawn as a building's: storeys of windows in this colour, about
    // kWindowSpacing apart and kStoreyHeight high, fitted to each side. Alpha 0: a plain box.
    // A wall of windows costs the renderer no more than the wall.
    glm::vec4 windowColor{0.0f};
    static constexpr float kStoreyHeight = 3.5f;
    static constexpr float kWindowSpacing = 3.0f;

    // Shown meshes are on the engine's list of them as they come and go, so a window draws
    // from it instead of searching the whole tree every frame.
    void OnEnable() override;
    void OnDisable() override;

private:
    RegistrySlot listed_;
};

void RegisterRenderTypes(TypeRegistry& types);

}  // namespace vt
