/*
 * Turns world-space triangles into a Detour navigation mesh by way of Recast, and answers
 * nearest-point and path queries on it. GatherRoads can supply the triangles from tagged box
 * colliders; Build then goes through heightfield, regions, contours, polygons and detail, each
 * stage building on earlier results, and leaves behind mesh_ and the query_ that searches it. A
 * non-null query_ marks the mesh as usable, and the queries return early without it. Build starts
 * with Clear, so a failed build leaves no mesh rather than the previous one.
 */
#include "platform/paths/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Reflection.h"

namespace vt {

namespace {

// Recast's intermediate results, freed however the build ends.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Recast's free functions accept null, so an early return from Build releases whatever had
    // been allocated by then.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Detour's default query filter passes only polygons with at least one flag set, so Build must
// give the walkable ones a flag or no search would find them.
constexpr unsigned short kWalkFlag = 1;
// Enough corners for a path across the whole city with room to spare; a longer path is cut
// short by Detour, which the caller sees as NoPath rather than a wrong path.
constexpr int kMaxPathPolys = 8192;
constexpr int kMaxCorners = 1024;

}  // namespace

std::string_view NavPathStatusName(NavPathStatus status) {
    switch (status) {
        case NavPathStatus::Found: return "found";
        case NavPathStatus::NoMesh: return "no navigation mesh";
        case NavPathStatus::StartOffMesh: return "start off the navigation mesh";
        case NavPathStatus::EndOffMesh: return "destination off the navigation mesh";
        case NavPathStatus::NoPath: return "no path";
    }
    return "unknown";
}

void NavGeometry::AddBoxTop(const glm::mat4& localToWorld, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    // Indices are offset by the vertices already gathered, so boxes can be added one after
    // another: in an empty geometry the second box starts at 4.
    const int base = static_cast<int>(vertices.size());
    for (const glm::vec2 c : {glm::vec2(-h.x, -h.z), glm::vec2(h.x, -h.z), glm::vec2(h.x, h.z), glm::vec2(-h.x, h.z)})
        vertices.push_back(glm::vec3(localToWorld * glm::vec4(c.x, h.y, c.y, 1.0f)));
    // Wound so the face's normal points up: Recast calls only such faces walkable.
    for (const int i : {0, 2, 1, 0, 3, 2}) indices.push_back(base + i);
}

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
    // The query goes first because it points at the mesh. Nulling both makes a second Clear
    // harmless and Ready() false.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
}

std::string NavMesh::Build(const NavGeometry& geometry, const NavSettings& settings) {
    Clear();
    settings_ = settings;
    if (geometry.indices.empty()) return "no triangles to build a navigation mesh from";
    if (geometry.indices.size() % 3 != 0) return "the triangle indices are not a multiple of three";
    if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f) || !(settings.agentHeight > 0.0f) ||
        !(settings.agentRadius >= 0.0f) || !(settings.agentClimb >= 0.0f))
        return "the navigation settings need a positive cell size, cell height and agent height";
    const int vertexCount = static_cast<int>(geometry.vertices.size());
    // Must come before the vertices are looked up below; it also proves there is at least one
    // vertex to take the bounds from.
    for (int i : geometry.indices)
        if (i < 0 || i >= vertexCount) return "a triangle index lies outside the vertices";

    std::vector<float> verts;
    verts.reserve(geometry.vertices.size() * 3);
    for (const glm::vec3& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    // Face every triangle up, so geometry wound the other way still counts as ground.
    std::vector<int> tris = geometry.indices;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        const glm::vec3& a = geometry.vertices[tris[t]];
        const glm::vec3 n = glm::cross(geometry.vertices[tris[t + 1]] - a, geometry.vertices[tris[t + 2]] - a);
        // Swapping two corners reverses the normal. A vertical triangle has an n.y of 0 and stays
        // as it is; the slope test leaves it unwalkable for a limit below 90 degrees.
        if (n.y < 0.0f) std::swap(tris[t + 1], tris[t + 2]);
    }
    const int triCount = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Rounded against the agent into whole cells: height and radius up, climb down. With the
    // defaults the height is 2.0 / 0.2 = 10 cells, the climb 0.4 / 0.2 = 2, and the radius 1.2 /
    // 0.5 = 2.4 becomes 3, which is 1.5 units of clearance.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(24.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at a cell size of 0.5, isolated regions under 64 cells (16
    // square units) are dropped, and those under 400 cells (100 square units) are merged into a
    // neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most corners Detour allows a polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), vertexCount, cfg.bmin, cfg.bmax);
    // Room above the highest face for the agent to stand.
    cfg.bmax[1] += settings.agentHeight;
    // 1000 units at a cell size of 0.5 make 2000 cells, so the limit of 65535 is met at about
    // 32767 units.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The polygons' corners are stored in cells as 16-bit numbers.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 0xffff || cfg.height > 0xffff)
        return "the geometry spans " + std::to_string(cfg.width) + " by " + std::to_string(cfg.height) +
               " cells, more than one navigation tile holds";

    rcContext ctx(false);
    RecastParts parts;
    parts.solid = rcAllocHeightfield();
    if (!parts.solid || !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "out of memory for the navigation heightfield";
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, tris.data(), triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), areas.data(), triCount, *parts.solid,
                              cfg.walkableClimb))
        return "the triangles could not be rasterized";
    // The order matters: this filter makes low obstacles walkable again and would undo the ledge
    // filter's work if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);

    parts.compact = rcAllocCompactHeightfield();
    if (!parts.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.compact))
        return "the navigation heightfield could not be compacted";
    rcFreeHeightField(parts.solid);
    // The compact field has taken over from here; without the null the destructor would free the
    // heightfield a second time.
    parts.solid = nullptr;
    // Trims the radius off the borders, so the searches can treat the agent as a point. At 3
    // cells, a strip 6 cells wide (3 units) disappears entirely.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact)) return "the walkable area could not be eroded";
    if (!rcBuildDistanceField(&ctx, *parts.compact)) return "the navigation distance field could not be built";
    if (!rcBuildRegions(&ctx, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return "the navigation regions could not be built";

    parts.contours = rcAllocContourSet();
    if (!parts.contours ||
        !rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours))
        return "the navigation contours could not be built";
    parts.polys = rcAllocPolyMesh();
    if (!parts.polys || !rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.polys))
        return "the navigation polygons could not be built";
    parts.detail = rcAllocPolyMeshDetail();
    if (!parts.detail || !rcBuildPolyMeshDetail(&ctx, *parts.polys, *parts.compact, cfg.detailSampleDist,
                                                cfg.detailSampleMaxError, *parts.detail))
        return "the navigation detail mesh could not be built";
    // Caught here because dtCreateNavMeshData would report only a plain failure for an empty mesh.
    if (parts.polys->npolys == 0) return "no walkable ground wide enough for the agent";

    for (int i = 0; i < parts.polys->npolys; ++i)
        if (parts.polys->areas[i] == RC_WALKABLE_AREA) parts.polys->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = parts.polys->verts;
    params.vertCount = parts.polys->nverts;
    params.polys = parts.polys->polys;
    params.polyAreas = parts.polys->areas;
    params.polyFlags = parts.polys->flags;
    params.polyCount = parts.polys->npolys;
    params.nvp = parts.polys->nvp;
    params.detailMeshes = parts.detail->meshes;
    params.detailVerts = parts.detail->verts;
    params.detailVertsCount = parts.detail->nverts;
    params.detailTris = parts.detail->tris;
    params.detailTriCount = parts.detail->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, parts.polys->bmin);
    rcVcopy(params.bmax, parts.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    // Copies what params points at into one block, so parts can be freed when Build returns.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return "the navigation mesh data could not be made";
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        // DT_TILE_FREE_DATA hands the block to the mesh only once init succeeds; until then it has
        // to be freed here.
        dtFree(data);
        Clear();
        return "the navigation mesh could not be set up";
    }
    query_ = dtAllocNavMeshQuery();
    // A search across the city may open every polygon once.
    const int nodes = std::clamp(parts.polys->npolys * 2, 2048, 65535);
    if (!query_ || dtStatusFailed(query_->init(mesh_, nodes))) {
        Clear();
        return "the navigation query could not be set up";
    }
    polygons_ = parts.polys->npolys;
    return {};
}

bool NavMesh::NearestPoint(const glm::vec3& position, glm::vec3& out) const {
    if (!query_) return false;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing within the extent is still a success to Detour, with a ref of 0, so both are
    // tested; out is then left untouched.
    if (dtStatusFailed(query_->findNearestPoly(&position.x, &searchExtent.x, &filter, &ref, nearest)) || ref == 0)
        return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

NavPath NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to) const {
    NavPath path;
    if (!query_) return path;
    dtQueryFilter filter;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // Both ends are moved onto the mesh, so the path runs between start and end rather than the
    // exact points asked for. The start is tested first: with both off the mesh the status is
    // StartOffMesh.
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &searchExtent.x, &filter, &startRef, start)) || startRef == 0) {
        path.status = NavPathStatus::StartOffMesh;
        return path;
    }
    if (dtStatusFailed(query_->findNearestPoly(&to.x, &searchExtent.x, &filter, &endRef, end)) || endRef == 0) {
        path.status = NavPathStatus::EndOffMesh;
        return path;
    }
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int polyCount = 0;
    // Yields a corridor of neighbouring polygons, not points; findStraightPath below pulls it
    // tight into corners.
    const dtStatus found = query_->findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, kMaxPathPolys);
    // A partial result ends somewhere short of the destination: it is not a way there.
    if (dtStatusFailed(found) || dtStatusDetail(found, DT_PARTIAL_RESULT) || polyCount == 0 ||
        polys[polyCount - 1] != endRef) {
        path.status = NavPathStatus::NoPath;
        return path;
    }
    std::vector<float> corners(kMaxCorners * 3);
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys.data(), polyCount, corners.data(), nullptr, nullptr,
                                                &cornerCount, kMaxCorners)) ||
        cornerCount == 0) {
        path.status = NavPathStatus::NoPath;
        return path;
    }
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = NavPathStatus::Found;
    return path;
}

NavGeometry NavMesh::GatherRoads(const Engine& engine, std::string_view tag) {
    NavGeometry geometry;
    const TypeRegistry* types = engine.FindService<TypeRegistry>();
    const TypeDecl* box = types ? types->Find("BoxCollider") : nullptr;
    const FieldDecl* size = box ? box->Field("size") : nullptr;
    // With a link missing no road can be read; passing the empty geometry on makes Build answer
    // that there are no triangles.
    if (!box || !box->findOn || !size || !size->get) return geometry;
    for (GameObject* o : engine.FindAllWithTag(tag)) {
        const Component* c = box->findOn(*o);
        if (!c) continue;
        const Json s = size->get(*c);
        // A size that is not three numbers leaves out this one object; the others are still
        // gathered.
        if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number() || !s[2].is_number()) continue;
        const glm::vec3 extent(s[0].get<float>(), s[1].get<float>(), s[2].get<float>());
        geometry.AddBoxTop(o->LocalToWorld(), extent);
    }
    return geometry;
}

}  // namespace vt
