#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderMath.h"

namespace vt {

class Engine;

// One particle as the GPU draws it: a quad facing the camera.
struct ParticleInstance {
    glm::vec3 position{0.0f};
    glm::vec2 extent{0.0f};  // width and height in metres
    float soft = 0.0f;       // 1: a round puff with a soft edge; 0: a plain scrap
    glm::vec4 color{0.0f};   // already faded; a glowing one's light, premultiplied
};

// The particles of every shown effect, ready to draw: the covering ones (paper, smoke, dirt)
// furthest first, so the nearer cover the further; the glowing ones in any order, as adding
// light does not care. Those behind the camera or faded to nothing are left out.
struct ParticleBatch {
    std::vector<ParticleInstance> covering;
    std::vector<ParticleInstance> glowing;

    void Gather(const Engine& engine, const CameraView& view);
    std::size_t Count() const { return covering.size() + glowing.size(); }

private:
    std::vector<std::pair<float, ParticleInstance>> order_;
};

}  // namespace vt
