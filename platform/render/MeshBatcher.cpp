/*
 * Turns meshes into lit triangle lists, grouped by squares of ground, so that those standing still
 * need not be remade each frame. Update compares each mesh with its record: one unchanged for
 * kSettleFrames joins a cell, the rest are listed in moving_. A cell that gains or loses a mesh is
 * marked dirty and remade by Rebuild at the end of the same Update. cells_, members_ and dirty_
 * share one index and must grow together.
 */
#include "platform/render/MeshBatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/Lighting.h"
#include "platform/render/RenderMath.h"
#include "platform/runtime/GameObject.h"

namespace vt {

namespace {

using Shape = MeshRenderer::Shape;

// These slots must match the order of the shapes in the constructor, which fills unit_ by
// position. A shape not named here uses the box.
int UnitSlot(Shape s) {
    switch (s) {
        case Shape::Cylinder: return 1;
        case Shape::Sphere: return 2;
        case Shape::Plane: return 3;
        default: return 0;
    }
}

// Sun and sky together can exceed 1, so the value is clamped first: 1.24 would become 316 and wrap
// round to 60.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Packs x into the high half and y into the low half, so no two squares share a key. The step
// through uint32 keeps a negative y from spreading its sign bits over x.
std::int64_t CellKey(glm::ivec2 c) {
    return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(c.y));
}

}  // namespace

MeshBatcher::MeshBatcher() {
    const Shape shapes[4] = {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Plane};
    for (int i = 0; i < 4; ++i) unit_[static_cast<std::size_t>(i)] = BuildUnitMesh(shapes[i]);
}

// Holds what Append reads from a mesh. A property that Append uses but this leaves out could
// change without the mesh's cell being remade.
MeshBatcher::State MeshBatcher::StateOf(const MeshRenderer& m) {
    State s;
    s.transformVersion = m.Owner().TransformVersion();
    s.shape = m.shape;
    s.emissive = m.emissive;
    s.size = m.size;
    s.center = m.center;
    s.color = m.color;
    s.windowColor = m.windowColor;
    return s;
}

// Adds one mesh, in world space and already lit, to one of the two lists: transparent if its alpha
// is below 1, else opaque. A mesh with alpha 0 or less adds nothing, which Rebuild relies on to
// skip it.
void MeshBatcher::Append(const MeshRenderer& m, BatchGeometry& opaque, BatchGeometry& transparent) const {
    if (m.color.a <= 0.0f) return;
    BatchGeometry& out = m.color.a < 1.0f ? transparent : opaque;
    PrimitiveInstance parts[3];
    const int n = ExpandPrimitive(m.shape, m.size, m.center, m.Owner().LocalToWorld(), parts);
    const bool windows = m.windowColor.a > 0.0f && m.shape == Shape::Box;
    for (int k = 0; k < n; ++k) {
        const MeshData& unit = unit_[static_cast<std::size_t>(UnitSlot(parts[k].mesh))];
        const glm::mat4& model = parts[k].model;
        const glm::mat3 basis(model);
        // Rotation times scale: dividing by the squared scale undoes the stretch on normals.
        const glm::vec3 scale2(glm::dot(basis[0], basis[0]), glm::dot(basis[1], basis[1]), glm::dot(basis[2], basis[2]));
        const glm::vec3 extent = glm::sqrt(scale2);  // the box's size in metres along its own axes
        // The unit mesh counts its indices from zero, so they are shifted past the vertices
        // already in the batch.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (const MeshData::Vertex& u : unit.vertices) {
            BatchVertex v{};  // zero: no windows
            v.position = glm::vec3(model * glm::vec4(u.position, 1.0f));
            // The floor on the squared scale avoids dividing by zero when the shape is flattened
            // along an axis; a normal that still comes out zero points up instead.
            const glm::vec3 n3 = basis * (u.normal / glm::max(scale2, glm::vec3(1e-12f)));
            const float len = glm::length(n3);
            const glm::vec3 normal = len > 0.0f ? n3 / len : glm::vec3(0.0f, 1.0f, 0.0f);
            const glm::vec3 lit = m.emissive ? glm::vec3(m.color) : glm::vec3(m.color) * lighting::LightFor(normal);
            v.color[0] = Byte(lit.r);
            v.color[1] = Byte(lit.g);
            v.color[2] = Byte(lit.b);
            v.color[3] = Byte(m.color.a);
            // An upright side: windows across it from its left corner, storeys up from its foot,
            // a whole number of windows to each side.
            if (windows && u.normal.y == 0.0f) {
                // For a side facing +z this is +x. It may also point along a negative axis, hence
                // the abs on the width below.
                const glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), u.normal);
                const float width = std::abs(glm::dot(extent, across));
                // A side 10.4 spacings wide gets 10 slightly wider windows; one narrower than half
                // a spacing still gets one.
                const float count = std::max(1.0f, std::round(width / MeshRenderer::kWindowSpacing));
                v.windowGrid[0] = (glm::dot(u.position, across) + 0.5f) * count;
                // Storeys are not rounded: a wall two and a half storeys high ends at 2.5.
                v.windowGrid[1] = (u.position.y + 0.5f) * extent.y / MeshRenderer::kStoreyHeight;
                const glm::vec3 glass = glm::vec3(m.windowColor) * (m.emissive ? glm::vec3(1.0f) : lighting::GlassLightFor(normal));
                v.windowColor[0] = Byte(glass.r);
                v.windowColor[1] = Byte(glass.g);
                v.windowColor[2] = Byte(glass.b);
                v.windowColor[3] = Byte(m.windowColor.a);
            }
            out.vertices.push_back(v);
        }
        for (std::uint32_t i : unit.indices) out.indices.push_back(base + i);
    }
}

// Finds the cell for a mesh by the centre of its bounds, making the cell if it is new. A mesh
// whose bounding radius exceeds kCellSize goes into the one background cell instead.
int MeshBatcher::CellFor(const MeshRenderer& m) {
    const BoundingSphere b = WorldBounds(m.size, m.center, m.Owner().LocalToWorld());
    const bool background = b.radius > kCellSize;
    // The background keeps a key no square of ground has.
    const glm::ivec2 key = background ? glm::ivec2(std::numeric_limits<int>::min())
                                      : glm::ivec2(static_cast<int>(std::floor(b.center.x / kCellSize)),
                                                   static_cast<int>(std::floor(b.center.z / kCellSize)));
    auto [it, added] = cellIndex_.try_emplace(CellKey(key), static_cast<int>(cells_.size()));
    if (added) {
        cells_.emplace_back();
        cells_.back().key = key;
        cells_.back().background = background;
        members_.emplace_back();
        dirty_.push_back(false);
    }
    return it->second;
}

void MeshBatcher::Update(const std::vector<MeshRenderer*>& meshes) {
    ++frame_;
    moving_.clear();
    for (const MeshRenderer* m : meshes) {
        auto [it, added] = records_.try_emplace(m);
        Record& r = it->second;
        const State now = StateOf(*m);
        // A new or changed mesh leaves its cell at once and counts as moving until it has kept the
        // same state for kSettleFrames.
        if (added || !(now == r.state)) {
            r.state = now;
            r.changedFrame = frame_;
            if (r.cell >= 0) dirty_[static_cast<std::size_t>(r.cell)] = true;
            r.cell = -1;
        }
        r.seenFrame = frame_;
        if (r.cell < 0 && frame_ - r.changedFrame >= kSettleFrames) {
            r.cell = CellFor(*m);
            members_[static_cast<std::size_t>(r.cell)].push_back(m);
            dirty_[static_cast<std::size_t>(r.cell)] = true;
        }
        if (r.cell < 0) moving_.push_back(m);
    }
    // Meshes hidden or gone since the last frame leave their cells.
    if (records_.size() > meshes.size()) {
        for (auto it = records_.begin(); it != records_.end();) {
            if (it->second.seenFrame == frame_) {
                ++it;
                continue;
            }
            if (it->second.cell >= 0) dirty_[static_cast<std::size_t>(it->second.cell)] = true;
            it = records_.erase(it);
        }
    }
    // Runs after the records of vanished meshes are erased, since Rebuild uses those records to
    // tell which pointers it may still follow.
    for (std::size_t c = 0; c < cells_.size(); ++c)
        if (dirty_[c]) Rebuild(c);
}

void MeshBatcher::Rebuild(std::size_t c) {
    dirty_[c] = false;
    Cell& cell = cells_[c];
    auto& members = members_[c];
    // Keep those still in this cell, once each (a mesh that left and came back is listed twice).
    std::vector<const MeshRenderer*> kept;
    kept.reserve(members.size());
    // Sorting by pointer only brings repeats together for unique; the drawing order is set further
    // down.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    for (const MeshRenderer* m : members) {
        auto it = records_.find(m);
        // The pointer is looked up, not followed: a mesh that has gone has no record and is
        // dropped here before anything reads it.
        if (it != records_.end() && it->second.cell == static_cast<int>(c)) kept.push_back(m);
    }
    members.swap(kept);
    // Small things first, big ones last: details sit in front of what they are fixed to (the
    // windows on a wall, the lines on a road, a house on its lawn), so drawn in this order the
    // hidden parts of the big ones fail the depth test instead of being shaded and covered.
    std::vector<std::pair<float, const MeshRenderer*>> order;
    order.reserve(members.size());
    for (const MeshRenderer* m : members)
        order.emplace_back(WorldBounds(m->size, m->center, m->Owner().LocalToWorld()).radius, m);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < order.size(); ++i) members[i] = order[i].second;
    cell.opaque.Clear();
    cell.transparent.Clear();
    cell.opaquePlanes.clear();
    cell.transparentPlanes.clear();
    // The bounds start inside out so that the first member sets them. A cell left without members
    // keeps them that way, with meshCount 0.
    cell.boundsMin = glm::vec3(std::numeric_limits<float>::max());
    cell.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
    cell.pieces.clear();
    cell.occluders.clear();
    for (const MeshRenderer* m : members) {
        const glm::mat4& world = m->Owner().LocalToWorld();
        const BoundingSphere b = WorldBounds(m->size, m->center, world);
        if (m->shape == Shape::Box && m->color.a >= 1.0f) {
            // The lengths of the matrix columns are the scale along each axis, so this is the
            // box's real size. It must reach kOccluderSize on all three axes; a broad but thin
            // wall does not count.
            const glm::vec3 extent = glm::abs(m->size) * glm::vec3(glm::length(glm::vec3(world[0])),
                                                                   glm::length(glm::vec3(world[1])),
                                                                   glm::length(glm::vec3(world[2])));
            if (extent.x >= kOccluderSize && extent.y >= kOccluderSize && extent.z >= kOccluderSize) {
                PrimitiveInstance box[3];
                ExpandPrimitive(m->shape, m->size, m->center, world, box);
                cell.occluders.push_back({box[0].model, b.center, b.radius});
            }
        }
        cell.boundsMin = glm::min(cell.boundsMin, b.center - glm::vec3(b.radius));
        cell.boundsMax = glm::max(cell.boundsMax, b.center + glm::vec3(b.radius));
        // Append writes to just one of the lists, so comparing their sizes before and after shows
        // which one and where: opaque growing from 36 to 72 indices gives a piece starting at 36
        // with 36 indices.
        const auto opaqueBefore = static_cast<std::uint32_t>(cell.opaque.indices.size());
        const auto transparentBefore = static_cast<std::uint32_t>(cell.transparent.indices.size());
        Append(*m, cell.opaque, cell.transparent);
        Piece p;
        p.center = b.center;
        p.radius = b.radius;
        p.transparent = cell.transparent.indices.size() != transparentBefore;
        p.firstIndex = p.transparent ? transparentBefore : opaqueBefore;
        p.indexCount = static_cast<std::uint32_t>(
            (p.transparent ? cell.transparent.indices.size() : cell.opaque.indices.size()) - p.firstIndex);
        // A fully see-through mesh added no indices and gets no piece, though it has still widened
        // the cell's bounds.
        if (p.indexCount > 0) cell.pieces.push_back(p);
    }
    // Stores one plane per triangle, in index order, so the triangle starting at index i has plane
    // i / 3. The dot product of the plane with (p, 1) is zero on the triangle's plane, and its
    // sign tells the side; the normal is not unit length, so the value is not a distance.
    auto planes = [](const BatchGeometry& g, std::vector<glm::vec4>& out) {
        out.reserve(g.indices.size() / 3);
        for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            const glm::vec3& a = g.vertices[g.indices[i]].position;
            const glm::vec3& b = g.vertices[g.indices[i + 1]].position;
            const glm::vec3& c = g.vertices[g.indices[i + 2]].position;
            const glm::vec3 n = glm::cross(b - a, c - a);
            out.emplace_back(n, -glm::dot(n, a));
        }
    };
    planes(cell.opaque, cell.opaquePlanes);
    planes(cell.transparent, cell.transparentPlanes);
    cell.meshCount = members.size();
    // Changes with each rebuild, so whoever remembers the number can tell that the geometry has
    // been replaced.
    ++cell.revision;
}

}  // namespace vt
