#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshRenderer.h"

namespace vt {

// The unit meshes every MeshRenderer is drawn with, scaled to its size: a box from -0.5 to 0.5,
// a cylinder and a sphere of diameter 1 (the cylinder 1 tall along y), a plane of 1 by 1 facing
// up. Triangles wind counter-clockwise seen from outside, and none is without area.
struct MeshData {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Capsules have no mesh of their own (see ExpandPrimitive).
MeshData BuildUnitMesh(MeshRenderer::Shape shape);

}  // namespace vt
