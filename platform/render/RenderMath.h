#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/MeshRenderer.h"

namespace vt {

// The engine's objects look along +z with y up and x to the right; OpenGL's eye space looks
// along -z. The view matrix turns one into the other, so nothing is mirrored on screen.
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
// A perspective projection onto OpenGL's clip space (depth -1..1).
glm::mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);

// What one frame is seen through.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};
// `drawDistance` (a fraction of the camera's far plane, from the graphics quality) brings the
// far plane nearer, never further.
CameraView MakeCameraView(const glm::vec3& position, const glm::quat& rotation, float fieldOfViewDegrees,
                          float nearPlane, float farPlane, float aspect, float drawDistance = 1.0f);

// The six planes of a view volume, pointing inwards (left, right, bottom, top, near, far).
struct Frustum {
    std::array<glm::vec4, 6> planes{};
    static Frustum FromViewProjection(const glm::mat4& viewProjection);
    bool IntersectsSphere(const glm::vec3& center, float radius) const;
    bool IntersectsBox(const glm::vec3& min, const glm::vec3& max) const;
};

// The part of the screen the sky can show through: above the horizon, and a little below it
// where the ground stops short of it (a high camera sees past the ground's far edge). Heights
// are in normalised device coordinates at the screen's left and right edges; the band runs from
// that line up to the top.
struct SkyBand {
    bool visible = true;
    float left = -1.0f;
    float right = -1.0f;
};
// `groundDistance`: how far the ground reaches from under the camera (the far plane, at most).
SkyBand SkyBandOf(const CameraView& view, float groundDistance);

// One primitive to draw: the unit mesh of its shape and where it goes. A capsule becomes three
// of these (a cylinder and two spheres), as its ends keep their roundness at any length.
struct PrimitiveInstance {
    MeshRenderer::Shape mesh = MeshRenderer::Shape::Box;  // never Capsule
    glm::mat4 model{1.0f};
};
// Fills `out` and returns how many (1 to 3). `world` is the object's local-to-world matrix.
int ExpandPrimitive(MeshRenderer::Shape shape, const glm::vec3& size, const glm::vec3& center,
                    const glm::mat4& world, PrimitiveInstance out[3]);

// A sphere around the primitive in world space, for culling.
struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};
BoundingSphere WorldBounds(const glm::vec3& size, const glm::vec3& center, const glm::mat4& world);

}  // namespace vt
