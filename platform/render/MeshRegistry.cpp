#include "platform/render/MeshRegistry.h"

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"

namespace vt {

MeshRegistry::MeshRegistry(Engine& engine) : engine_(engine) {
    engine_.ForEachObject(
        [this](GameObject& o) {
            for (MeshRenderer* m : o.GetComponents<MeshRenderer>())
                if (m->Enabled()) Add(*m);
            return true;
        },
        false);
    engine_.Provide<MeshRegistry>(this);
}

MeshRegistry::~MeshRegistry() {
    if (engine_.FindService<MeshRegistry>() == this) engine_.Provide<MeshRegistry>(nullptr);
    for (MeshRenderer* m : meshes_) m->listSlot_ = -1;
}

void MeshRegistry::Add(MeshRenderer& mesh) {
    if (mesh.listSlot_ >= 0) return;
    mesh.listSlot_ = static_cast<int>(meshes_.size());
    meshes_.push_back(&mesh);
    ++version_;
}

void MeshRegistry::Remove(MeshRenderer& mesh) {
    const int slot = mesh.listSlot_;
    if (slot < 0 || slot >= static_cast<int>(meshes_.size()) || meshes_[static_cast<std::size_t>(slot)] != &mesh) return;
    MeshRenderer* last = meshes_.back();
    meshes_[static_cast<std::size_t>(slot)] = last;
    last->listSlot_ = slot;
    meshes_.pop_back();
    mesh.listSlot_ = -1;
    ++version_;
}

}  // namespace vt
