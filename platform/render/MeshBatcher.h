#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"

namespace vt {

// A vertex already in world space and already lit (the sun never moves), as the batches hold
// them: all a software renderer has left to do for it is to project it.
struct BatchVertex {
    glm::vec3 position;
    std::uint8_t color[4];         // lit
    std::uint8_t windowColor[4];   // lit; alpha 0: no windows on this face
    float windowGrid[2];           // windows across, storeys up, from the face's corner
};
static_assert(sizeof(BatchVertex) == 28);

// Geometry ready to draw: triangles of world-space vertices, solid ones and see-through ones.
struct BatchGeometry {
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }
};

// Turns the shown meshes into few large batches. A software renderer pays for every draw and
// every instance, so what stands still (nearly all of a town) is baked into world-space
// geometry, one batch per square of ground, rebuilt only when something in it changes; what
// moves is gathered afresh each frame into one more batch. A mesh counts as still once its
// transform and looks have not changed for kSettleFrames frames.
class MeshBatcher {
public:
    static constexpr float kCellSize = 200.0f;
    static constexpr std::uint64_t kSettleFrames = 30;

    // Where one mesh's triangles lie in its cell's geometry, for culling it alone.
    struct Piece {
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        std::uint32_t firstIndex = 0, indexCount = 0;
        bool transparent = false;
    };
    // A big solid box (a building) that can hide what stands behind it.
    struct Occluder {
        glm::mat4 box{1.0f};  // places the unit cube
        glm::vec3 center{0.0f};
        float radius = 0.0f;
    };
    // Boxes with every side at least this long, in metres, count as occluders.
    static constexpr float kOccluderSize = 4.0f;

    struct Cell {
        glm::ivec2 key{0};
        std::vector<Occluder> occluders;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of everything in it
        BatchGeometry opaque, transparent;
        // The plane of every triangle (normal towards its front, and offset), in index order /
        // 3, so a frame can leave out the triangles that face away before OpenGL sees them.
        std::vector<glm::vec4> opaquePlanes, transparentPlanes;
        std::vector<Piece> pieces;
        std::uint64_t revision = 0;  // goes up whenever its geometry is rebuilt
        std::size_t meshCount = 0;
        // Holds the meshes larger than a cell (the ground): drawn after the rest, as nearly
        // everything stands in front of them.
        bool background = false;
    };

    MeshBatcher();

    // Once per frame, with every shown mesh.
    void Update(const std::vector<MeshRenderer*>& meshes);

    const std::vector<Cell>& Cells() const { return cells_; }
    // The meshes that move, as of the last Update, with their own bounds for culling.
    const std::vector<const MeshRenderer*>& Moving() const { return moving_; }
    std::size_t StillCount() const { return records_.size() - moving_.size(); }

    // Appends a mesh's primitives in world space (exposed for the moving batch and the tests).
    void Append(const MeshRenderer& mesh, BatchGeometry& opaque, BatchGeometry& transparent) const;

private:
    // Everything about a mesh that changes its picture.
    struct State {
        std::uint32_t transformVersion = 0;
        MeshRenderer::Shape shape = MeshRenderer::Shape::Box;
        bool emissive = false;
        glm::vec3 size{0.0f}, center{0.0f};
        glm::vec4 color{0.0f};
        glm::vec4 windowColor{0.0f};
        bool operator==(const State&) const = default;
    };
    struct Record {
        State state;
        std::uint64_t changedFrame = 0;
        std::uint64_t seenFrame = 0;
        int cell = -1;  // -1: moving
    };

    static State StateOf(const MeshRenderer& m);
    int CellFor(const MeshRenderer& m);
    void Rebuild(std::size_t cell);

    std::array<MeshData, 4> unit_;  // box, cylinder, sphere, plane
    std::unordered_map<const MeshRenderer*, Record> records_;
    std::vector<Cell> cells_;
    std::vector<std::vector<const MeshRenderer*>> members_;  // per cell
    std::vector<bool> dirty_;
    std::unordered_map<std::int64_t, int> cellIndex_;
    std::vector<const MeshRenderer*> moving_;
    std::uint64_t frame_ = 0;
};

}  // namespace vt
