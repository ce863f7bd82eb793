#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// One lane of the road network as the scene writes it: a polyline driven from its first point to
// its last, the lanes a car may go on to from its end, and the speed it is driven at.
struct TrafficLane {
    std::vector<glm::vec3> points;
    std::vector<int> next;
    float speed = 12.0f;  // m/s
    // A way across a junction: a car goes onto it only when it can hold all of it and the room
    // beyond, so it never stands in the crossing.
    bool junction = false;
    // Taken only by a car that has no other way on (the turn back at the end of a road).
    bool fallback = false;
    // The district whose roads it runs on: no car is put on it or turns into it while that is
    // hidden (a district the level has not opened). None: always in play.
    Handle<GameObject> area;
};

// The lanes cut into cells, the one unit of room on the road: a car holds the cells it covers
// and the one in front of it, and no two cars hold the same cell or two cells that overlap on the
// ground (a junction's crossing lanes). Built once from the scene's lanes.
class LaneGraph {
public:
    static constexpr std::uint32_t kMaxCells = 1000000;

    struct Cell {
        int lane = 0;
        float s0 = 0.0f, s1 = 0.0f;  // metres along its lane
        glm::vec3 a{0.0f}, b{0.0f};  // its ends on the ground
        std::uint32_t conflictBegin = 0, conflictEnd = 0;  // into Conflicts()
    };
    struct Lane {
        TrafficLane source;
        std::vector<float> along;  // distance at each point
        float length = 0.0f;
        std::uint32_t firstCell = 0, cellCount = 0;
        std::vector<int> previous;
    };

    // What is wrong with the lanes ("" when they make a graph): too few points, a successor that
    // is not a lane, a successor that does not start where the lane ends. Cells of two lanes
    // closer than `clearance` (from one stretch of lane to the other) overlap.
    std::string Build(std::vector<TrafficLane> lanes, float cellLength, float clearance);

    std::size_t LaneCount() const { return lanes_.size(); }
    const Lane& GetLane(int lane) const { return lanes_[static_cast<std::size_t>(lane)]; }
    std::size_t CellCount() const { return cells_.size(); }
    const Cell& GetCell(std::uint32_t cell) const { return cells_[cell]; }
    const std::vector<std::uint32_t>& Conflicts() const { return conflicts_; }
    // The cell of a lane at a distance along it (clamped to the lane).
    std::uint32_t CellAt(int lane, float s) const;
    // The point at a distance along a lane, and the lane's direction there.
    glm::vec3 PointAt(int lane, float s, glm::vec3* direction = nullptr) const;
    float TotalLength() const { return totalLength_; }

    // The cells whose stretch of lane comes within `reach` of the ground rectangle centred at
    // `centre`, turned to `forward` (unit, on the ground), with half sizes `half` (x across,
    // y along). Appends to `out`.
    void CellsNear(glm::vec3 centre, glm::vec3 forward, glm::vec2 half, float reach,
                   std::vector<std::uint32_t>& out) const;

private:
    void BucketRange(glm::vec2 lo, glm::vec2 hi, int& bx0, int& bz0, int& bx1, int& bz1) const;

    std::vector<Lane> lanes_;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> conflicts_;
    float totalLength_ = 0.0f;
    // A grid of buckets over the ground, each listing the cells that pass through it.
    float bucket_ = 10.0f;
    glm::vec2 gridMin_{0.0f};
    int gridX_ = 0, gridZ_ = 0;
    std::vector<std::uint32_t> bucketStart_;  // gridX_ * gridZ_ + 1
    std::vector<std::uint32_t> bucketCells_;
};

}  // namespace vt
