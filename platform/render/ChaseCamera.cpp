/*
 * Works out where a camera behind and above a vehicle stands and looks. Follow blends the last
 * place towards the lag-free pose from Ideal, then aims afresh at the look target; Heading
 * flattens the vehicle's facing for both. The last pose and target carry over between calls.
 */
#include "platform/render/ChaseCamera.h"

#include <algorithm>
#include <cmath>

namespace vt {

glm::quat ChaseCamera::LookRotation(const glm::vec3& direction) {
    const float len = glm::length(direction);
    if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = direction / len;
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Looking almost straight up or down, the cross product with +y would all but vanish, so +z
    // stands in as up.
    if (std::abs(glm::dot(f, up)) > 0.999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

ChaseCamera::Pose ChaseCamera::Ideal(const glm::vec3& position, const glm::quat& rotation) const {
    const glm::vec3 heading = Heading(rotation);
    Pose p;
    p.position = position - heading * distance + glm::vec3(0.0f, height, 0.0f);
    p.rotation = LookRotation(LookTarget(position, rotation) - p.position);
    return p;
}

glm::vec3 ChaseCamera::LookTarget(const glm::vec3& position, const glm::quat& rotation) const {
    return position + Heading(rotation) * lookAhead + glm::vec3(0.0f, lookHeight, 0.0f);
}

glm::vec3 ChaseCamera::Heading(const glm::quat& rotation) {
    glm::vec3 heading = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    heading.y = 0.0f;
    return glm::length(heading) > 1e-4f ? glm::normalize(heading) : glm::vec3(0.0f, 0.0f, 1.0f);
}

ChaseCamera::Pose ChaseCamera::Follow(const glm::vec3& position, const glm::quat& rotation, double seconds) {
    const Pose ideal = Ideal(position, rotation);
    // Measured before lastTarget_ is overwritten below; afterwards the distance would be zero.
    const bool jumped = last_ && glm::length(position - lastTarget_) > snapDistance;
    lastTarget_ = position;
    if (!last_ || jumped) {
        last_ = ideal;
        return ideal;
    }
    // Exponential decay keeps the lag independent of frame rate: at rate 5, 0.1 s closes about 39%
    // of the gap.
    const float t = 1.0f - static_cast<float>(std::exp(-static_cast<double>(followRate) * std::max(seconds, 0.0)));
    // The place lags; the aim does not, so the bus stays in the middle of the picture.
    Pose p;
    p.position = glm::mix(last_->position, ideal.position, t);
    p.rotation = LookRotation(LookTarget(position, rotation) - p.position);
    last_ = p;
    return p;
}

}  // namespace vt
