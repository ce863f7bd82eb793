/*
 * Turns a sound's place into a gain for each ear. SpatialGains has DistanceGain turn the distance
 * to the listener into a level, lowers it in the far ear by how far the sound lies along the
 * listener's right axis, and mixes the result with full level by the blend. Non-finite settings
 * are replaced by fixed values before use.
 */
#include "platform/audio/SpatialSound.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// How much of a sound the far ear loses when the sound is square to one side.
constexpr float kFarEarLoss = 0.8f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

float DistanceGain(float distance, const Rolloff& rolloff) {
    const float nearest = std::isfinite(rolloff.minDistance) ? std::max(rolloff.minDistance, 0.01f) : 1.0f;
    // Never below nearest, so limits given the wrong way round still leave a full-level zone with
    // silence beyond it.
    const float furthest = std::isfinite(rolloff.maxDistance) ? std::max(rolloff.maxDistance, nearest) : nearest;
    if (!std::isfinite(distance)) return 0.0f;
    if (distance <= nearest) return 1.0f;
    if (distance > furthest) return 0.0f;
    // With minDistance 20, a sound 40 m off gets 20 / 40 = 0.5.
    return nearest / distance;
}

EarGains SpatialGains(const Listener& listener, const glm::vec3& source, float spatialBlend, const Rolloff& rolloff) {
    const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.0f, 1.0f) : 0.0f;
    if (blend <= 0.0f) return {};
    if (!Finite(source) || !Finite(listener.position)) return {1.0f - blend, 1.0f - blend};
    const glm::vec3 towards = source - listener.position;
    const float distance = glm::length(towards);
    const float level = DistanceGain(distance, rolloff);
    float side = 0.0f;  // -1 square to the left, +1 square to the right
    const float rightLength = Finite(listener.right) ? glm::length(listener.right) : 0.0f;
    if (distance > 1e-4f && rightLength > 1e-6f)
        side = std::clamp(glm::dot(towards / distance, listener.right / rightLength), -1.0f, 1.0f);
    // At side 1 the left ear keeps 1 - 0.8 = 0.2 of the level and the right ear all of it.
    const float left = level * (1.0f - kFarEarLoss * std::max(0.0f, side));
    const float right = level * (1.0f - kFarEarLoss * std::max(0.0f, -side));
    return {(1.0f - blend) + blend * left, (1.0f - blend) + blend * right};
}

}  // namespace vt
