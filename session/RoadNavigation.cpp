#include "session/RoadNavigation.h"

#include <chrono>
#include <cstdio>

#include "platform/paths/NavAgent.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace vt {

namespace {
// How far beside the roads a destination may lie and still be driven to (at the road's nearest
// point): a chased target a bus drags round a corner swings out over the pavement.
constexpr glm::vec3 kSearchExtent{10.0f, 4.0f, 10.0f};
}  // namespace

const NavMesh* RoadNavigation::ProvideFor(GameObject& session) {
    Engine& engine = session.GetEngine();
    // An agent on a shown object, switched on or not (a halted car's is off): the city keeps the
    // robbers' car hidden in every level but theirs.
    if (!engine.FindObjectOfType<NavAgent>(false)) return nullptr;
    RoadNavigation* roads = session.GetComponent<RoadNavigation>();
    if (!roads) roads = &session.AddComponent<RoadNavigation>();
    roads->Build();
    engine.Provide<NavMesh>(&roads->mesh_);
    return &roads->mesh_;
}

void RoadNavigation::Build() {
    const auto began = std::chrono::steady_clock::now();
    const NavGeometry geometry = NavMesh::GatherRoads(GetEngine(), "road");
    const std::string problem = mesh_.Build(geometry);
    mesh_.searchExtent = kSearchExtent;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    char line[160];
    if (problem.empty())
        std::snprintf(line, sizeof line, "navigation mesh: %d polygons from %zu road triangles in %.0f ms",
                      mesh_.PolygonCount(), geometry.TriangleCount(), ms);
    else
        std::snprintf(line, sizeof line, "navigation mesh not built (%zu road triangles, %.0f ms): ",
                      geometry.TriangleCount(), ms);
    GetEngine().GetLog().Write(problem.empty() ? std::string(line) : line + problem);
}

void RoadNavigation::OnDestroy() {
    // A later scene's session may have provided its own by now.
    if (GetEngine().FindService<NavMesh>() == &mesh_) GetEngine().Provide<NavMesh>(nullptr);
}

}  // namespace vt
