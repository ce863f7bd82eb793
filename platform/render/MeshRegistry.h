#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/ComponentRegistry.h"

namespace vt {

class Engine;
class MeshRenderer;

// The meshes that are drawn now: every MeshRenderer that is enabled on a visible object, as the
// engine lists them (meshes join and leave as they are shown and hidden), so a frame walks
// exactly what it draws, however large the rest of the scene tree is. Provided to the engine
// while it lives.
class MeshRegistry {
public:
    explicit MeshRegistry(Engine& engine);
    ~MeshRegistry();
    MeshRegistry(const MeshRegistry&) = delete;
    MeshRegistry& operator=(const MeshRegistry&) = delete;

    const std::vector<MeshRenderer*>& Meshes() const { return list_.Items(); }
    // Goes up whenever a mesh is added or removed.
    std::uint64_t Version() const { return list_.Version(); }

private:
    Engine& engine_;
    const ComponentRegistry<MeshRenderer>& list_;
};

}  // namespace vt
