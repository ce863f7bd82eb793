#pragma once

#include <cstdint>
#include <vector>

namespace vt {

class Engine;
class MeshRenderer;

// The meshes that are drawn now: every MeshRenderer that is enabled on a visible object. Meshes
// add and remove themselves as they are shown and hidden, so a frame walks exactly what it
// draws, however large the rest of the scene tree is. Provided to the engine while it lives;
// it must go before the engine's objects do, or say goodbye to them first (its destructor).
class MeshRegistry {
public:
    // Lists the meshes already shown and provides itself, so later ones list themselves.
    explicit MeshRegistry(Engine& engine);
    ~MeshRegistry();
    MeshRegistry(const MeshRegistry&) = delete;
    MeshRegistry& operator=(const MeshRegistry&) = delete;

    const std::vector<MeshRenderer*>& Meshes() const { return meshes_; }
    // Goes up whenever a mesh is added or removed.
    std::uint64_t Version() const { return version_; }

    void Add(MeshRenderer& mesh);
    void Remove(MeshRenderer& mesh);

private:
    Engine& engine_;
    std::vector<MeshRenderer*> meshes_;
    std::uint64_t version_ = 0;
};

}  // namespace vt
