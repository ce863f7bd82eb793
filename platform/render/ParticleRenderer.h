#pragma once

#include <string>

#include "platform/render/ParticleBatch.h"
#include "platform/render/RenderMath.h"

namespace vt {

class Engine;

// Draws the shown particle effects into the current OpenGL 3.3 context, after the scene's solid
// and see-through meshes: instanced camera-facing quads, tested against the depth the meshes
// left but not writing it (a spark must not hide the spark behind it), the covering ones blended
// over, the glowing ones added.
class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool Init(std::string& error);
    // Returns the draw calls made (0 with nothing to draw).
    int Draw(const Engine& engine, const CameraView& view);
    std::size_t LastCount() const { return batch_.Count(); }

private:
    void Submit(const std::vector<ParticleInstance>& instances);

    unsigned program_ = 0, vao_ = 0, corners_ = 0, instances_ = 0;
    int uViewProjection_ = -1, uRight_ = -1, uUp_ = -1, uGlow_ = -1;
    ParticleBatch batch_;
};

}  // namespace vt
