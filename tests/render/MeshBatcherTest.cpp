/*
 * Checks how shown meshes are gathered into batches by map square once they stand still, and how
 * they leave them again. The registry lists the meshes the engine shows, and each frame the
 * batcher is handed that list and sorts it into moving meshes and cells of baked vertices. The
 * tests build boxes, run enough frames for them to settle, change something and look at the cells
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/MeshBatcher.h"
#include "platform/render/MeshRegistry.h"
#include "platform/runtime/Engine.h"

namespace vt {
namespace {

// The members depend on the order they are declared in: the engine takes the log and the registry
// takes the engine, and they are torn down in reverse. The registry is optional so that a test can
// drop it and build another over a scene that already exists.
class Batching : public ::testing::Test {
protected:
    Log log;
    Engine engine{log};
    std::optional<MeshRegistry> registry{std::in_place, engine};
    MeshBatcher batcher;

    MeshRenderer& Box(const char* name, glm::vec3 at, glm::vec3 size = glm::vec3(2.0f)) {
        GameObject& o = engine.CreateObject(name);
        o.SetPosition(at);
        auto& m = o.AddComponent<MeshRenderer>();
        m.size = size;
        return m;
    }
    // The engine's frame comes before the batcher's update, so the batcher sees the scene as that
    // frame left it. One step here is one batcher update, which is what kSettleFrames is counted
    // in.
    void Frames(std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) {
            engine.Frame(1.0 / 60);
            batcher.Update(registry->Meshes());
        }
    }
    bool Moving(const MeshRenderer& m) const {
        const auto& moving = batcher.Moving();
        return std::find(moving.begin(), moving.end(), &m) != moving.end();
    }
    // The cell holding world point p, if any.
    const MeshBatcher::Cell* CellAt(glm::vec3 p) const {
        // Flooring rather than truncating keeps points on either side of zero in different
        // squares. The background cell is passed over, whatever its key.
        for (const auto& c : batcher.Cells())
            if (!c.background && c.key == glm::ivec2(std::floor(p.x / MeshBatcher::kCellSize), std::floor(p.z / MeshBatcher::kCellSize)))
                return &c;
        return nullptr;
    }
};

TEST_F(Batching, TheRegistryListsExactlyTheMeshesShown) {
    MeshRenderer& a = Box("A", {0, 0, 0});
    MeshRenderer& b = Box("B", {5, 0, 0});
    EXPECT_EQ(registry->Meshes().size(), 2u);
    b.Owner().SetActive(false);
    EXPECT_EQ(registry->Meshes().size(), 1u);
    a.SetEnabled(false);
    EXPECT_TRUE(registry->Meshes().empty());
    // A is still disabled, so B is the only mesh shown, and an empty list after the next frame
    // means the destroyed B has gone.
    b.Owner().SetActive(true);
    engine.Destroy(b.Owner());
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(registry->Meshes().empty()) << "a destroyed mesh is gone from the list";
    // A registry made after the scene finds what is shown already.
    a.SetEnabled(true);
    registry.reset();
    registry.emplace(engine);
    EXPECT_EQ(registry->Meshes().size(), 1u);
}

TEST_F(Batching, StillMeshesSettleIntoTheirSquareInWorldSpace) {
    MeshRenderer& m = Box("House", {310, 4, 10}, {10, 8, 6});
    Frames(1);
    EXPECT_TRUE(Moving(m)) << "new: not yet known to stand still";
    Frames(MeshBatcher::kSettleFrames);
    EXPECT_FALSE(Moving(m));
    const MeshBatcher::Cell* cell = CellAt({310, 4, 10});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->meshCount, 1u);
    ASSERT_FALSE(cell->opaque.vertices.empty());
    for (const BatchVertex& v : cell->opaque.vertices) {
        // The box is 10 m wide about x = 310, so each vertex lies at 305 or 315: the batch holds
        // world positions, not offsets from the mesh.
        EXPECT_NEAR(std::abs(v.position.x - 310), 5.0f, 1e-3f);
        EXPECT_LE(std::abs(v.position.y - 4), 4.0f + 1e-3f);
    }
    ASSERT_EQ(cell->pieces.size(), 1u);
    EXPECT_EQ(cell->pieces[0].indexCount, cell->opaque.indices.size());
    // One plane for each triangle, at the triangle's index in the list; the lighting test below
    // relies on this pairing.
    EXPECT_EQ(cell->opaquePlanes.size(), cell->opaque.indices.size() / 3);
    ASSERT_EQ(cell->occluders.size(), 1u) << "a house-sized box hides what is behind it";
}

TEST_F(Batching, AMovedOrRecolouredMeshLeavesItsBatchUntilItStandsStillAgain) {
    MeshRenderer& bus = Box("Bus", {10, 1, 10});
    Box("Stop", {20, 1, 10});
    // The extra frame is the one in which the meshes are first seen; the still frames are counted
    // after it.
    Frames(MeshBatcher::kSettleFrames + 1);
    // This pointer is read again after later updates, so the test counts on the batcher keeping
    // the cell at the same address.
    const MeshBatcher::Cell* cell = CellAt({10, 1, 10});
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->meshCount, 2u);
    const std::uint64_t before = cell->revision;

    // A move of 2 m stays within the same square, so the bus leaves this cell and later comes back
    // to it: 2 meshes, then 1, then 2.
    bus.Owner().SetPosition({12, 1, 10});
    Frames(1);
    EXPECT_TRUE(Moving(bus));
    EXPECT_EQ(cell->meshCount, 1u);
    EXPECT_GT(cell->revision, before);
    Frames(MeshBatcher::kSettleFrames);
    EXPECT_FALSE(Moving(bus));
    EXPECT_EQ(cell->meshCount, 2u);

    bus.color = {1, 0, 0, 1};
    Frames(1);
    EXPECT_TRUE(Moving(bus)) << "its colour is baked into the batch";
    // A parent's move moves the child's picture too.
    GameObject& parent = engine.CreateObject("Parent");
    bus.Owner().SetParent(&parent);
    Frames(MeshBatcher::kSettleFrames + 1);
    ASSERT_FALSE(Moving(bus));
    // Only the parent's position is set, so the bus's move shows in its world transform and not in
    // its local one.
    parent.SetPosition({0, 0, 3});
    Frames(1);
    EXPECT_TRUE(Moving(bus));
}

TEST_F(Batching, HiddenMeshesLeaveTheirBatchAndHugeOnesGoToTheBackground) {
    MeshRenderer& a = Box("A", {10, 0, 10});
    MeshRenderer& ground = Box("Ground", {0, -1, 0}, {3000, 0, 3000});
    ground.shape = MeshRenderer::Shape::Plane;
    Frames(MeshBatcher::kSettleFrames + 1);
    const auto background = std::find_if(batcher.Cells().begin(), batcher.Cells().end(),
                                         [](const MeshBatcher::Cell& c) { return c.background; });
    ASSERT_NE(background, batcher.Cells().end());
    EXPECT_EQ(background->meshCount, 1u);
    a.Owner().SetActive(false);
    Frames(1);
    // The square's cell outlives its last mesh: it is still found, but holds nothing.
    EXPECT_EQ(CellAt({10, 0, 10})->meshCount, 0u);
    EXPECT_TRUE(CellAt({10, 0, 10})->opaque.Empty());
    // The ground is the one mesh still batched.
    EXPECT_EQ(batcher.StillCount(), 1u);
}

TEST_F(Batching, ABuildingsSidesCarryAWholeNumberOfWindowsAndItsStoreys) {
    MeshRenderer& house = Box("House", {10, 7, 10}, {13, 14, 6});  // 13 m wide, 6 deep, 14 tall
    house.windowColor = {0.6f, 0.7f, 0.8f, 1};
    house.emissive = true;  // its colours as given, unlit
    Frames(MeshBatcher::kSettleFrames + 1);
    const MeshBatcher::Cell* cell = CellAt({10, 7, 10});
    ASSERT_NE(cell, nullptr);
    float widest = 0, tallest = 0;
    int withWindows = 0;
    for (const BatchVertex& v : cell->opaque.vertices) {
        // A zero alpha marks a vertex without windows, as on the roof and floor. What is left is
        // four sides of four vertices, the 16 expected below.
        if (v.windowColor[3] == 0) continue;
        ++withWindows;
        widest = std::max(widest, v.windowGrid[0]);
        tallest = std::max(tallest, v.windowGrid[1]);
        // The blue of 0.8 is stored as a byte: 0.8 * 255 = 204.
        EXPECT_EQ(v.windowColor[2], 204);
    }
    EXPECT_EQ(withWindows, 16) << "the four upright sides, not the roof or the floor";
    // 13 / 3 = 4.33, which goes to the whole number 4, so no window is cut off at a corner.
    EXPECT_FLOAT_EQ(widest, 4.0f) << "13 m: four windows about 3 m apart";
    EXPECT_NEAR(tallest, 4.0f, 1e-4f) << "14 m: four storeys";
    // A plain box has none.
    house.windowColor.a = 0;
    Frames(MeshBatcher::kSettleFrames + 1);
    for (const BatchVertex& v : CellAt({10, 7, 10})->opaque.vertices) EXPECT_EQ(v.windowColor[3], 0);
}

TEST_F(Batching, FacesAreLitOnceTheSunnySideBrighterAndLampsAsTheyAre) {
    MeshRenderer& wall = Box("Wall", {10, 1, 10});
    wall.color = {0.5f, 0.5f, 0.5f, 1};
    MeshRenderer& lamp = Box("Lamp", {20, 1, 10});
    lamp.color = {0.5f, 0.5f, 0.5f, 1};
    lamp.emissive = true;
    Frames(MeshBatcher::kSettleFrames + 1);
    // The sun stands in the south (-z) and high: the top brightest, the north side darkest.
    const MeshBatcher::Cell* cell = CellAt({10, 1, 10});
    ASSERT_NE(cell, nullptr);
    // Each value starts at the wrong extreme, so if no triangle reached one of the branches below,
    // the expectations would fail rather than pass unnoticed.
    int top = 0, north = 255, lampMin = 255, lampMax = 0;
    for (std::size_t t = 0; t < cell->opaque.indices.size(); t += 3) {
        const BatchVertex& a = cell->opaque.vertices[cell->opaque.indices[t]];
        const glm::vec3 facing = glm::normalize(glm::vec3(cell->opaquePlanes[t / 3]));
        // The wall spans x 9 to 11 and the lamp 19 to 21, so x = 15 tells their triangles apart
        // within the shared cell.
        if (a.position.x > 15) {
            lampMin = std::min<int>(lampMin, a.color[0]);
            lampMax = std::max<int>(lampMax, a.color[0]);
        } else if (facing.y > 0.9f) {
            top = std::max<int>(top, a.color[0]);
        } else if (facing.z > 0.9f) {
            north = std::min<int>(north, a.color[0]);
        }
    }
    EXPECT_GT(top, north + 40);
    // 0.5 * 255 = 127.5 rounds to 128. With the lowest and highest both 128, no face of the lamp
    // has been shaded.
    EXPECT_EQ(lampMin, 128);
    EXPECT_EQ(lampMax, 128);
}

TEST_F(Batching, SeeThroughMeshesGoApartAndInvisibleOnesNowhere) {
    MeshRenderer& glass = Box("Glass", {10, 0, 10});
    glass.color = {0.5f, 0.7f, 1.0f, 0.5f};
    MeshRenderer& ghost = Box("Ghost", {12, 0, 10});
    ghost.color.a = 0.0f;
    Frames(MeshBatcher::kSettleFrames + 1);
    const MeshBatcher::Cell* cell = CellAt({10, 0, 10});
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->opaque.Empty());
    // One box is 6 faces * 2 triangles * 3 = 36 indices, so the glass is there and the ghost,
    // which would make it 72, is not.
    EXPECT_EQ(cell->transparent.indices.size(), 36u);
    EXPECT_TRUE(cell->occluders.empty()) << "glass hides nothing";
}

}  // namespace
}  // namespace vt
