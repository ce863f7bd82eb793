#pragma once

#include "platform/paths/NavMesh.h"
#include "platform/runtime/Component.h"

namespace vt {

class GameObject;

// The navigation mesh of a level's roads, provided to the engine (NavMesh) for as long as the
// level's session lives. It is built at the session's creation, once the level has shown the
// districts it drives through, and only when a shown object carries a navigation agent (on or off):
// the build costs a few hundred milliseconds of a level's start, and most levels have no one to
// walk the mesh.
class RoadNavigation : public Component {
public:
    // Builds the mesh on `session` (adding this component to it) if the scene needs one; the
    // mesh in service, or nullptr.
    static const NavMesh* ProvideFor(GameObject& session);

    const NavMesh& Mesh() const { return mesh_; }

    void OnDestroy() override;

private:
    void Build();

    NavMesh mesh_;
};

}  // namespace vt
