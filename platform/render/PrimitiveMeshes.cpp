#include "platform/render/PrimitiveMeshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace vt {

namespace {

using Vertex = MeshData::Vertex;

void Quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    // Each face: its normal, then two axes across it chosen so (u, v, n) is right-handed and
    // the corners run counter-clockwise seen from outside.
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * h;
        Quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
    }
    return m;
}

MeshData Plane() {
    MeshData m;
    Quad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return m;
}

MeshData Cylinder(int segments) {
    MeshData m;
    const float r = 0.5f, h = 0.5f;
    auto ring = [&](int i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec2(std::cos(a), std::sin(a));
    };
    // The side: one quad per segment with normals pointing out, smooth round the axis.
    for (int i = 0; i < segments; ++i) {
        const glm::vec2 p0 = ring(i), p1 = ring(i + 1);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({{p0.x * r, -h, p0.y * r}, {p0.x, 0, p0.y}});
        m.vertices.push_back({{p0.x * r, h, p0.y * r}, {p0.x, 0, p0.y}});
        m.vertices.push_back({{p1.x * r, h, p1.y * r}, {p1.x, 0, p1.y}});
        m.vertices.push_back({{p1.x * r, -h, p1.y * r}, {p1.x, 0, p1.y}});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + k);
    }
    // The caps: fans round their centres.
    for (float side : {1.0f, -1.0f}) {
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, side * h, 0}, {0, side, 0}});
        for (int i = 0; i <= segments; ++i) {
            const glm::vec2 p = ring(i);
            m.vertices.push_back({{p.x * r, side * h, p.y * r}, {0, side, 0}});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(i);
            // Seen from above, the ring runs clockwise as the angle grows (x then z), so the top
            // cap takes its points backwards.
            if (side > 0)
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
    return m;
}

MeshData Sphere(int slices, int stacks) {
    MeshData m;
    for (int j = 0; j <= stacks; ++j) {
        const float phi = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(stacks);
        for (int i = 0; i <= slices; ++i) {
            const float theta = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(slices);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            const auto b = a + row;
            // At the poles one of the pair has no area: leave it out.
            if (j > 0) m.indices.insert(m.indices.end(), {a, a + 1, b + 1});
            if (j < stacks - 1) m.indices.insert(m.indices.end(), {a, b + 1, b});
        }
    return m;
}

}  // namespace

MeshData BuildUnitMesh(MeshRenderer::Shape shape) {
    switch (shape) {
        case MeshRenderer::Shape::Box: return Box();
        // Coarse on purpose: a software renderer pays dearly per triangle, and the game's look is
        // made of plain shapes anyway.
        case MeshRenderer::Shape::Cylinder: return Cylinder(10);
        case MeshRenderer::Shape::Sphere: return Sphere(8, 5);
        case MeshRenderer::Shape::Plane: return Plane();
        case MeshRenderer::Shape::Capsule: break;
    }
    return {};
}

}  // namespace vt
