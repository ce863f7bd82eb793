#include "platform/render/RenderMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace vt {

namespace {

// A flat primitive (a plane, a box of no height) still needs a little thickness: the shader
// recovers its normals from the matrix, and a zero column would lose them.
constexpr float kThinnest = 1e-3f;

glm::vec3 Thick(const glm::vec3& size) {
    return {std::max(std::abs(size.x), kThinnest), std::max(std::abs(size.y), kThinnest),
            std::max(std::abs(size.z), kThinnest)};
}

glm::mat4 Place(const glm::mat4& world, const glm::vec3& center, const glm::vec3& size) {
    return glm::scale(glm::translate(world, center), Thick(size));
}

}  // namespace

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(cameraToWorld);
}

glm::mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    const float fov = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f);
    const float nearP = std::max(nearPlane, 1e-3f);
    const float farP = std::max(farPlane, nearP * 1.001f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 1e-3f), nearP, farP);
}

CameraView MakeCameraView(const glm::vec3& position, const glm::quat& rotation, float fieldOfViewDegrees,
                          float nearPlane, float farPlane, float aspect, float drawDistance) {
    CameraView v;
    v.position = position;
    v.forward = glm::normalize(rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
    v.nearPlane = std::max(nearPlane, 1e-3f);
    v.farPlane = std::max(farPlane * std::clamp(drawDistance, 0.05f, 1.0f), v.nearPlane * 1.001f);
    v.view = ViewMatrix(position, rotation);
    v.projection = ProjectionMatrix(fieldOfViewDegrees, aspect, v.nearPlane, v.farPlane);
    v.viewProjection = v.projection * v.view;
    return v;
}

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // Rows of the matrix; a point is inside when row3 ± rowN >= 0 for each axis.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : f.planes) {
        const float len = glm::length(glm::vec3(p));
        if (len > 0.0f) p /= len;
    }
    return f;
}

bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    return true;
}

bool Frustum::IntersectsBox(const glm::vec3& min, const glm::vec3& max) const {
    for (const auto& p : planes) {
        // The corner furthest along the plane's normal: if even that is outside, all are.
        const glm::vec3 far(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
        if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
    }
    return true;
}

SkyBand SkyBandOf(const CameraView& view, float groundDistance) {
    SkyBand band;  // the whole screen, unless the horizon says otherwise
    const glm::mat4 inverse = glm::inverse(view.viewProjection);
    auto upOf = [&](float x, float y) {
        const glm::vec4 f = inverse * glm::vec4(x, y, 1.0f, 1.0f);
        const glm::vec4 n = inverse * glm::vec4(x, y, -1.0f, 1.0f);
        const glm::vec3 ray = glm::vec3(f) / f.w - glm::vec3(n) / n.w;
        return ray.y / glm::length(ray);
    };
    const float height = view.position.y;
    if (height <= 0.0f || groundDistance <= 0.0f) return band;
    // How far below the horizon the ground's edge lies, as the sine of the angle down to it.
    const float edge = height / std::sqrt(height * height + groundDistance * groundDistance);
    // The ray's height changes along the screen's y almost linearly; find where it reaches the
    // edge at each side by bisection, which holds for any pitch and roll.
    auto lineAt = [&](float x) {
        float lo = -1.0f, hi = 1.0f;
        const float atLo = upOf(x, lo), atHi = upOf(x, hi);
        if (atHi <= atLo) return -1.0f;  // upside down or straight down: leave the whole edge
        if (atLo >= -edge) return -1.0f;  // the bottom of the screen already sees past the ground
        if (atHi < -edge) return 2.0f;    // only ground on this side
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) / 2;
            (upOf(x, mid) < -edge ? lo : hi) = mid;
        }
        return lo;
    };
    // A small margin for the rounding of the last pixel row.
    constexpr float kMargin = 0.01f;
    band.left = std::max(lineAt(-1.0f) - kMargin, -1.0f);
    band.right = std::max(lineAt(1.0f) - kMargin, -1.0f);
    band.visible = band.left < 1.0f || band.right < 1.0f;
    return band;
}

int ExpandPrimitive(MeshRenderer::Shape shape, const glm::vec3& size, const glm::vec3& center,
                    const glm::mat4& world, PrimitiveInstance out[3]) {
    using Shape = MeshRenderer::Shape;
    if (shape != Shape::Capsule) {
        out[0].mesh = shape;
        out[0].model = Place(world, center, shape == Shape::Sphere ? glm::vec3(size.x) : size);
        return 1;
    }
    // The ends are half spheres of the capsule's width; the straight part is what is left of
    // its height (nothing when it is no taller than it is wide).
    const float diameter = std::abs(size.x);
    const float body = std::max(std::abs(size.y) - diameter, 0.0f);
    const glm::vec3 round(diameter, diameter, std::abs(size.z) > 0.0f ? std::abs(size.z) : diameter);
    out[0].mesh = Shape::Sphere;
    out[0].model = Place(world, center + glm::vec3(0.0f, body / 2, 0.0f), round);
    out[1].mesh = Shape::Sphere;
    out[1].model = Place(world, center - glm::vec3(0.0f, body / 2, 0.0f), round);
    if (body <= 0.0f) return 2;
    out[2].mesh = Shape::Cylinder;
    out[2].model = Place(world, center, glm::vec3(round.x, body, round.z));
    return 3;
}

BoundingSphere WorldBounds(const glm::vec3& size, const glm::vec3& center, const glm::mat4& world) {
    BoundingSphere b;
    b.center = glm::vec3(world * glm::vec4(center, 1.0f));
    // The half diagonal of the primitive's box, stretched by the object's largest scale.
    const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                  glm::length(glm::vec3(world[2]))});
    b.radius = 0.5f * glm::length(size) * scale;
    return b;
}

}  // namespace vt
