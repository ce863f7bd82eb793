#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;

namespace vt {

class Engine;

// World-space triangles a navigation mesh is built from: three indices a triangle, wound either
// way (the build keeps whichever faces up).
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;

    // The top face of a box of `size` centred on the origin of `localToWorld`: a road is a flat
    // box whose top is what the wheels meet, so its sides and bottom add nothing walkable.
    void AddBoxTop(const glm::mat4& localToWorld, const glm::vec3& size);
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// Who walks the mesh, and how finely the ground is sampled. The agent's radius is kept clear of
// every edge, so a car's path never grazes the kerb.
struct NavSettings {
    float agentRadius = 1.2f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float maxSlope = 40.0f;   // degrees
    float cellSize = 0.5f;    // across the ground; finer is more exact and slower to build
    float cellHeight = 0.2f;
};

enum class NavPathStatus {
    Found,        // corners from the start to the destination
    NoMesh,       // nothing built (or the build failed)
    StartOffMesh, // the start is farther than the search extent from the mesh
    EndOffMesh,   // the destination is
    NoPath,       // both on the mesh, but not joined by it
};
std::string_view NavPathStatusName(NavPathStatus status);

struct NavPath {
    NavPathStatus status = NavPathStatus::NoMesh;
    // The straight path's corners, the start's nearest mesh point first and the destination's
    // last; empty unless Found.
    std::vector<glm::vec3> corners;
    bool Found() const { return status == NavPathStatus::Found; }
};

// A Detour navigation mesh built with Recast from triangles, and the queries the agents ask of
// it. The game provides one as a service (engine.FindService<NavMesh>()); a NavAgent on an
// object follows its paths when it is there and built.
//
// The city's mesh is built from the scene's roads when the level has set its scene up
// (GatherRoads then Build), not baked by the scene generator: the roads are already in the scene
// as tagged boxes, which districts are shown differs from level to level (a baked mesh would need
// one per set of districts), and the whole city with every district builds in under half a
// second on the release build (bench_nav), a cost paid once at a level's start; a baked copy
// beside the scene would only be one more file that can go stale.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces whatever was built. Empty when all went well, otherwise what failed (the mesh is
    // then empty and every query says NoMesh).
    std::string Build(const NavGeometry& geometry, const NavSettings& settings = {});
    void Clear();
    bool Ready() const { return query_ != nullptr; }
    int PolygonCount() const { return polygons_; }
    const NavSettings& Settings() const { return settings_; }

    // How far, in each axis, a point may lie from the mesh and still be taken as on it.
    glm::vec3 searchExtent{4.0f, 4.0f, 4.0f};

    // The nearest point of the mesh within the search extent; false when there is none.
    bool NearestPoint(const glm::vec3& position, glm::vec3& out) const;
    NavPath FindPath(const glm::vec3& from, const glm::vec3& to) const;

    // The top faces of the visible objects tagged `tag` that carry a box collider, each read
    // through the declared "size" field of the scene's "BoxCollider" type (the collider itself
    // lives above this library). Needs the TypeRegistry service; without it the geometry is empty.
    static NavGeometry GatherRoads(const Engine& engine, std::string_view tag = "road");

private:
    NavSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygons_ = 0;
};

}  // namespace vt
