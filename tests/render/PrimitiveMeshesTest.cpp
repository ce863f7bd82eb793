/*
 * Builds the unit mesh of each basic shape and checks winding, normals and size directly on the
 * vertex data, so no window or GL context is needed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/PrimitiveMeshes.h"

namespace vt {
namespace {

using Shape = MeshRenderer::Shape;

// Culling throws away triangles wound the wrong way: every one must face out of its shape.
TEST(UnitMeshes, EveryTriangleFacesOutAndHasArea) {
    for (Shape shape : {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Plane}) {
        const MeshData m = BuildUnitMesh(shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3& a = m.vertices[m.indices[i]].position;
            const glm::vec3& b = m.vertices[m.indices[i + 1]].position;
            const glm::vec3& c = m.vertices[m.indices[i + 2]].position;
            const glm::vec3 n = glm::cross(b - a, c - a);
            // A triangle without area has a zero cross product, which points nowhere, so the test
            // stops here before asking for its direction.
            ASSERT_GT(glm::length(n), 1e-6f) << static_cast<int>(shape) << " triangle " << i / 3;
            // The other shapes are convex and centred on the origin, so a triangle's centroid
            // points outwards. The plane passes through the origin, where that dot product would
            // be 0, so its outside is given as +y.
            const glm::vec3 out = shape == Shape::Plane ? glm::vec3(0, 1, 0) : (a + b + c) / 3.0f;
            EXPECT_GT(glm::dot(n, out), 0.0f) << static_cast<int>(shape) << " triangle " << i / 3 << " faces in";
            // And the normals the light uses agree with the winding.
            EXPECT_GT(glm::dot(m.vertices[m.indices[i]].normal, n), 0.0f) << static_cast<int>(shape);
        }
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // Staying within half a unit of the origin is what lets a scale by the object's size
            // give that size.
            EXPECT_LE(std::abs(v.position.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(v.position.z), 0.5f + 1e-5f);
        }
    }
    EXPECT_TRUE(BuildUnitMesh(Shape::Capsule).indices.empty()) << "capsules are made of the others";
}

}  // namespace
}  // namespace vt
