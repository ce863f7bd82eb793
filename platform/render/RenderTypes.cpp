/*
 * Exposes the mesh renderer's settings to reflection under fixed names, and ties its place in the
 * engine's registry to being enabled.
 */
#include <algorithm>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Reflection.h"

namespace vt {

// Joining goes through listed_, the same member OnDisable leaves by, so the two must stay paired.
void MeshRenderer::OnEnable() { GetEngine().Registry<MeshRenderer>().Add(*this, listed_); }

void MeshRenderer::OnDisable() { listed_.Leave(); }

void RegisterRenderTypes(TypeRegistry& types) {
    // The shape number is cast straight to the enum, so reordering Shape would change what a
    // number means. It is clamped first: 7 becomes 4, a plane, and -2 becomes 0, a box.
    types.Add<MeshRenderer>("MeshRenderer")
        // 0 box, 1 cylinder, 2 sphere, 3 capsule, 4 plane.
        .Property(
            "shape", [](const MeshRenderer& m) { return static_cast<int>(m.shape); },
            [](MeshRenderer& m, int shape) { m.shape = static_cast<MeshRenderer::Shape>(std::clamp(shape, 0, 4)); })
        // Metres, as the colliders': beyond them the model's matrix overflows.
        .Field("size", &MeshRenderer::size).Range(0, 1e5)
        .Field("center", &MeshRenderer::center).Range(-1e5, 1e5)
        .Field("color", &MeshRenderer::color)
        .Field("emissive", &MeshRenderer::emissive)
        .Field("onMinimap", &MeshRenderer::onMinimap)
        .Field("windowColor", &MeshRenderer::windowColor);
}

}  // namespace vt
