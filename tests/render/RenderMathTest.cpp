#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderMath.h"
#include "platform/runtime/GameObject.h"

namespace vt {
namespace {

glm::vec3 Ndc(const CameraView& v, const glm::vec3& world) {
    const glm::vec4 clip = v.viewProjection * glm::vec4(world, 1.0f);
    return glm::vec3(clip) / clip.w;
}

CameraView Looking(float yawDegrees, float pitchDegrees = 0.0f, float farPlane = 1000.0f, float drawDistance = 1.0f,
                   glm::vec3 at = glm::vec3(0.0f)) {
    return MakeCameraView(at, QuatFromEuler({pitchDegrees, yawDegrees, 0.0f}), 60.0f, 0.3f, farPlane, 16.0f / 9.0f,
                          drawDistance);
}

TEST(CameraView, LooksAlongItsForwardWithRightOnTheRightAndUpOnTop) {
    // The engine's yaw 90 faces +x; its right is then -z.
    struct Case {
        float yaw;
        glm::vec3 ahead, right;
    };
    for (const Case& c : {Case{0, {0, 0, 10}, {5, 0, 10}}, Case{90, {10, 0, 0}, {10, 0, -5}},
                          Case{180, {0, 0, -10}, {-5, 0, -10}}}) {
        const CameraView v = Looking(c.yaw);
        const glm::vec3 ahead = Ndc(v, c.ahead);
        EXPECT_NEAR(ahead.x, 0.0f, 1e-4f) << c.yaw;
        EXPECT_NEAR(ahead.y, 0.0f, 1e-4f) << c.yaw;
        EXPECT_GT(Ndc(v, c.right).x, 0.1f) << "no mirror at yaw " << c.yaw;
        EXPECT_GT(Ndc(v, c.ahead + glm::vec3(0, 3, 0)).y, 0.1f) << c.yaw;
        // Behind the camera is behind it (w < 0), not in the picture.
        EXPECT_LT((v.viewProjection * glm::vec4(-c.ahead, 1.0f)).w, 0.0f) << c.yaw;
    }
}

TEST(CameraView, FieldOfViewIsVertical) {
    const CameraView v = Looking(0);
    // A point 30 degrees up at the edge of a 60-degree view.
    EXPECT_NEAR(Ndc(v, {0, std::tan(glm::radians(30.0f)) * 10, 10}).y, 1.0f, 1e-4f);
}

TEST(CameraView, FarClipPlaneAndDrawDistanceBoundWhatIsDrawn) {
    struct Case {
        float far, drawDistance, distance;
        bool inside;
    };
    for (const Case& c : {Case{1000, 1.0f, 999, true}, Case{1000, 1.0f, 1001, false}, Case{300, 1.0f, 301, false},
                          Case{300, 1.0f, 290, true}, Case{1000, 0.5f, 499, true}, Case{1000, 0.5f, 501, false}}) {
        const CameraView v = Looking(0, 0, c.far, c.drawDistance);
        const float z = Ndc(v, {0, 0, c.distance}).z;
        EXPECT_EQ(z >= -1.0f && z <= 1.0f, c.inside) << c.far << " x" << c.drawDistance << " at " << c.distance;
        const Frustum f = Frustum::FromViewProjection(v.viewProjection);
        EXPECT_EQ(f.IntersectsSphere({0, 0, c.distance}, 0.1f), c.inside);
    }
    // A quality's draw distance only ever brings the far plane nearer.
    EXPECT_FLOAT_EQ(Looking(0, 0, 800, 3.0f).farPlane, 800.0f);
}

TEST(Frustum, KeepsWhatTouchesTheViewAndDropsWhatIsOutside) {
    const Frustum f = Frustum::FromViewProjection(Looking(0).viewProjection);
    struct Case {
        glm::vec3 center;
        float radius;
        bool kept;
    };
    for (const Case& c : {Case{{0, 0, 50}, 1, true}, Case{{0, 0, -50}, 1, false}, Case{{0, 0, -50}, 60, true},
                          Case{{200, 0, 50}, 1, false}, Case{{0, 0, 1005}, 10, true}, Case{{0, 0, 1020}, 10, false}}) {
        EXPECT_EQ(f.IntersectsSphere(c.center, c.radius), c.kept) << c.center.x << "," << c.center.z << " r" << c.radius;
        EXPECT_EQ(f.IntersectsBox(c.center - glm::vec3(c.radius), c.center + glm::vec3(c.radius)), c.kept);
    }
}

TEST(Primitives, CapsulesAreACylinderBetweenTwoBallsAndFlatShapesKeepSomeThickness) {
    using Shape = MeshRenderer::Shape;
    PrimitiveInstance out[3];
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), {10, 0, 0});
    ASSERT_EQ(ExpandPrimitive(Shape::Capsule, {0.5f, 1.7f, 0.5f}, {0, 0.85f, 0}, world, out), 3);
    EXPECT_EQ(out[0].mesh, Shape::Sphere);
    EXPECT_EQ(out[2].mesh, Shape::Cylinder);
    // The balls' centres sit half the straight part above and below the middle.
    EXPECT_NEAR(out[0].model[3].y, 0.85f + 0.6f, 1e-5f);
    EXPECT_NEAR(out[1].model[3].y, 0.85f - 0.6f, 1e-5f);
    EXPECT_NEAR(out[0].model[3].x, 10.0f, 1e-5f);
    EXPECT_NEAR(out[2].model[1].y, 1.2f, 1e-5f) << "the straight part";
    EXPECT_EQ(ExpandPrimitive(Shape::Capsule, {1, 0.8f, 1}, {}, world, out), 2) << "no taller than wide";

    ASSERT_EQ(ExpandPrimitive(Shape::Sphere, {2, 0, 0}, {}, world, out), 1);
    EXPECT_NEAR(glm::length(glm::vec3(out[0].model[1])), 2.0f, 1e-5f) << "a sphere's size is its diameter (x)";
    ASSERT_EQ(ExpandPrimitive(Shape::Plane, {30, 0, 40}, {}, world, out), 1);
    EXPECT_GT(glm::length(glm::vec3(out[0].model[1])), 0.0f) << "no zero column, or its normals are lost";
}

TEST(Primitives, BoundsFollowTheObjectsScale) {
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), {0, 5, 0}), {3, 3, 3});
    const BoundingSphere b = WorldBounds({2, 2, 2}, {1, 0, 0}, world);
    EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 5.0f, 1e-5f);
    EXPECT_NEAR(b.radius, 3.0f * std::sqrt(3.0f), 1e-4f);
}

TEST(SkyBand, StartsAtTheHorizonWhateverThePitch) {
    // Low over the ground, the ground reaches nearly to the horizon; the band starts there.
    struct Case {
        float pitch;      // degrees down
        float horizonY;   // NDC height of the horizon
    };
    for (const Case& c : {Case{0, 0.0f}, Case{15, std::tan(glm::radians(15.0f)) / std::tan(glm::radians(30.0f))},
                          Case{-10, -std::tan(glm::radians(10.0f)) / std::tan(glm::radians(30.0f))}}) {
        const SkyBand band = SkyBandOf(Looking(0, c.pitch, 1000, 1, {0, 1, 0}), 1000);
        EXPECT_TRUE(band.visible);
        EXPECT_NEAR(band.left, c.horizonY, 0.03f) << c.pitch;
        EXPECT_NEAR(band.right, band.left, 1e-3f) << "level camera, level horizon";
        EXPECT_LT(band.left, c.horizonY) << "never above the horizon";
    }
    // High up, the ground stops well short of the horizon: the band reaches further down.
    const float low = SkyBandOf(Looking(0, 10, 1000, 1, {0, 1, 0}), 1000).left;
    const float high = SkyBandOf(Looking(0, 10, 1000, 1, {0, 200, 0}), 1000).left;
    EXPECT_LT(high, low - 0.2f);
    // Straight down: no sky at all; below the ground (no ground to cover anything): all of it.
    EXPECT_FALSE(SkyBandOf(Looking(0, 89, 1000, 1, {0, 5, 0}), 1000).visible);
    EXPECT_FLOAT_EQ(SkyBandOf(Looking(0, 0, 1000, 1, {0, -2, 0}), 1000).left, -1.0f);
}

}  // namespace
}  // namespace vt
