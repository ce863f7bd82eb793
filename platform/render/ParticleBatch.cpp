/*
 * Flattens the particles of the engine's listed effects into two instance lists, culling by depth
 * and opacity on the way. Glowing ones go straight out; the others wait in a scratch list keyed by
 * depth.
 */
#include "platform/render/ParticleBatch.h"

#include <algorithm>

#include "platform/fx/ParticleSystem.h"
#include "platform/runtime/Engine.h"

namespace vt {

void ParticleBatch::Gather(const Engine& engine, const CameraView& view) {
    // Emptied before the early return, so that a missing registry leaves nothing from the last
    // call to be drawn.
    covering.clear();
    glowing.clear();
    order_.clear();
    const ComponentRegistry<ParticleSystem>* effects = engine.FindRegistry<ParticleSystem>();
    if (!effects) return;
    for (const ParticleSystem* fx : effects->Items())
        for (const Particle& p : fx->Particles()) {
            const glm::vec2 extent = p.Extent();
            const float depth = glm::dot(p.position - view.position, view.forward);
            // Wholly behind the near plane: nothing of it can show.
            if (depth + 0.5f * std::max(extent.x, extent.y) < view.nearPlane || depth > view.farPlane) continue;
            const glm::vec4 shade = p.Shade();
            if (shade.a <= 0.004f) continue;
            const ParticleInstance instance{p.position, extent, p.soft ? 1.0f : 0.0f, shade};
            if (p.glow)
                glowing.push_back(instance);
            else
                order_.emplace_back(depth, instance);
        }
    // Sorting on depth along the view, descending: 5, 20, 12 becomes 20, 12, 5.
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    covering.reserve(order_.size());
    for (const auto& [depth, instance] : order_) covering.push_back(instance);
}

}  // namespace vt
