/*
 * Binds to the engine's own mesh list and offers itself as a service.
 */
#include "platform/render/MeshRegistry.h"

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"

namespace vt {

MeshRegistry::MeshRegistry(Engine& engine) : engine_(engine), list_(engine.Registry<MeshRenderer>()) {
    engine_.Provide<MeshRegistry>(this);
}

MeshRegistry::~MeshRegistry() {
    // A registry provided since then must stay in place.
    if (engine_.FindService<MeshRegistry>() == this) engine_.Provide<MeshRegistry>(nullptr);
}

}  // namespace vt
