#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace vt::lighting {

// The light of a clear late morning, the sun high in the south-west (the levels mostly set off
// northwards, so the player sees the sunny sides). It never changes, so faces are lit once, when
// their batch is made, and not again every frame.
inline const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.4f, 0.8f, -0.55f));  // towards the sun
inline const glm::vec3 kSunColor(0.72f, 0.69f, 0.62f);
inline const glm::vec3 kSkyAmbient(0.52f, 0.56f, 0.64f);
inline const glm::vec3 kGroundAmbient(0.36f, 0.34f, 0.31f);
inline const glm::vec3 kHorizon(0.80f, 0.86f, 0.92f);
inline const glm::vec3 kZenith(0.30f, 0.50f, 0.84f);
inline const glm::vec3 kBelowHorizon(0.56f, 0.58f, 0.56f);

// What a face turned this way receives: the sky above and the ground below, and the sun wrapped
// a little round the edge, so the sides in shade keep some shape.
inline glm::vec3 LightFor(const glm::vec3& normal) {
    const float sun = std::clamp((glm::dot(normal, kSunDirection) + 0.25f) / 1.25f, 0.0f, 1.0f);
    return glm::mix(kGroundAmbient, kSkyAmbient, normal.y * 0.5f + 0.5f) + kSunColor * sun;
}

// Glass catches the sky: it stays brighter in the shade than the wall does.
inline glm::vec3 GlassLightFor(const glm::vec3& normal) { return glm::mix(LightFor(normal), glm::vec3(1.0f), 0.35f); }

}  // namespace vt::lighting
