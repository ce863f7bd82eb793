/*
 * Cuts traffic lanes into short cells and finds points along a lane and cells near a rectangle.
 * Build() checks the lanes, cuts them, files the cells in a grid of square buckets, then lists for
 * each cell the cells of other lanes closer than the clearance. The order matters: cutting calls
 * PointAt(), which needs the lane lengths, and the conflict pass calls CellsNear(), which needs
 * the finished grid. Lengths and distances are measured on x and z only; height survives just in
 * the points themselves.
 */
#include "platform/traffic/LaneGraph.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }

// Returns the squared distance, so that SegmentDistance() takes one root for the smallest of four.
float PointSegment2(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point between the ends; a segment of almost no length counts as
    // its point a.
    const float t = l2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 d = p - (a + t * ab);
    return glm::dot(d, d);
}

// Each segment's ends must lie on different sides of the other's line. Parallel or overlapping
// segments give false here, and SegmentDistance() then settles them by their end points.
bool SegmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
    const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// The distance between two stretches of road on the ground.
float SegmentDistance(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    if (SegmentsCross(a, b, c, d)) return 0.0f;
    // Two segments that do not cross are closest at an end of one of them, so four point tests are
    // enough.
    const float m = std::min({PointSegment2(a, c, d), PointSegment2(b, c, d), PointSegment2(c, a, b), PointSegment2(d, a, b)});
    return std::sqrt(m);
}

}  // namespace

// Returns an empty string on success, otherwise the reason for refusal. Each refusal comes before
// the first cell is made, so after one CellsNear() finds nothing, though lanes_ may be partly
// filled.
std::string LaneGraph::Build(std::vector<TrafficLane> lanes, float cellLength, float clearance) {
    lanes_.clear();
    cells_.clear();
    conflicts_.clear();
    totalLength_ = 0.0f;
    // Written as a negated comparison so that NaN is refused too; the speed test below does the
    // same.
    if (!(cellLength > 0.1f)) return "the cells must be longer than 0.1 m";
    lanes_.resize(lanes.size());
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        TrafficLane& src = lanes[i];
        const std::string name = "lane " + std::to_string(i);
        if (src.points.size() < 2) return name + ": a lane needs at least two points";
        if (!(src.speed > 0.0f)) return name + ": its speed must be above 0";
        Lane& lane = lanes_[i];
        lane.along.push_back(0.0f);
        // along[k] is the distance from the start to point k, so it never decreases, which the
        // binary search in PointAt() relies on.
        for (std::size_t k = 1; k < src.points.size(); ++k)
            lane.along.push_back(lane.along.back() + glm::length(Flat(src.points[k] - src.points[k - 1])));
        lane.length = lane.along.back();
        if (lane.length < 1.0f) return name + ": a lane must be at least 1 m long";
        lane.source = std::move(src);
    }
    // A second pass, because a successor may have a higher number than the lane naming it and its
    // points must already be in place.
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        for (int n : lanes_[i].source.next) {
            const std::string name = "lane " + std::to_string(i);
            if (n < 0 || static_cast<std::size_t>(n) >= lanes_.size())
                return name + ": successor " + std::to_string(n) + " is not a lane";
            // A car goes from one lane to the next without a jump, so the next must begin where
            // this one ends.
            const glm::vec2 gap = Flat(lanes_[static_cast<std::size_t>(n)].source.points.front() - lanes_[i].source.points.back());
            if (glm::length(gap) > 0.5f)
                return name + ": successor " + std::to_string(n) + " begins " + std::to_string(glm::length(gap)) +
                       " m from its end";
            // The backward links are derived here from the forward ones.
            lanes_[static_cast<std::size_t>(n)].previous.push_back(static_cast<int>(i));
        }
    }
    // A road network far beyond any map's is refused rather than cut into more cells than memory.
    double cellsWanted = 0.0;
    for (const Lane& lane : lanes_) cellsWanted += std::max(1.0, std::round(static_cast<double>(lane.length) / cellLength));
    if (cellsWanted > static_cast<double>(kMaxCells))
        return "the lanes make " + std::to_string(static_cast<long long>(cellsWanted)) + " cells, more than " +
               std::to_string(kMaxCells);
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        Lane& lane = lanes_[i];
        totalLength_ += lane.length;
        // The count is rounded and the cells share the length equally, so none is a leftover stub:
        // 12 m at a cell length of 5 gives 2 cells of 6 m, 13 m gives 3 of about 4.33 m.
        const auto count = static_cast<std::uint32_t>(std::max(1.0f, std::round(lane.length / cellLength)));
        lane.firstCell = static_cast<std::uint32_t>(cells_.size());
        lane.cellCount = count;
        for (std::uint32_t k = 0; k < count; ++k) {
            Cell c;
            c.lane = static_cast<int>(i);
            c.s0 = lane.length * static_cast<float>(k) / static_cast<float>(count);
            // The same formula gives the next cell's s0, so neighbouring cells meet without a gap.
            c.s1 = lane.length * static_cast<float>(k + 1) / static_cast<float>(count);
            c.a = PointAt(static_cast<int>(i), c.s0);
            c.b = PointAt(static_cast<int>(i), c.s1);
            cells_.push_back(c);
        }
    }

    // The grid of buckets.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const Cell& c : cells_) {
        lo = glm::min(lo, glm::min(Flat(c.a), Flat(c.b)));
        hi = glm::max(hi, glm::max(Flat(c.a), Flat(c.b)));
    }
    // Buckets of a few cells each, but never more of them than the grid can hold.
    bucket_ = std::max({cellLength * 2.0f, 8.0f, (hi.x - lo.x) / 1024.0f, (hi.y - lo.y) / 1024.0f});
    // The grid starts one bucket before the lowest point; with 100 m of span and 10 m buckets,
    // gridX_ is 11 + 2 = 13.
    gridMin_ = lo - glm::vec2(bucket_);
    gridX_ = static_cast<int>((hi.x - gridMin_.x) / bucket_) + 2;
    gridZ_ = static_cast<int>((hi.y - gridMin_.y) / bucket_) + 2;
    std::vector<std::vector<std::uint32_t>> buckets(static_cast<std::size_t>(gridX_) * static_cast<std::size_t>(gridZ_));
    for (std::uint32_t k = 0; k < cells_.size(); ++k) {
        int bx0, bz0, bx1, bz1;
        // A cell is filed in each bucket its bounding box touches, so a search need not look
        // beyond the buckets of its own box.
        BucketRange(glm::min(Flat(cells_[k].a), Flat(cells_[k].b)), glm::max(Flat(cells_[k].a), Flat(cells_[k].b)), bx0, bz0,
                    bx1, bz1);
        for (int bz = bz0; bz <= bz1; ++bz)
            for (int bx = bx0; bx <= bx1; ++bx) buckets[static_cast<std::size_t>(bz * gridX_ + bx)].push_back(k);
    }
    // The buckets are flattened into one array, with bucket b running from bucketStart_[b] to
    // bucketStart_[b + 1]. Sizes 2, 0 and 3 give starts 0, 2, 2, 5; the extra last entry closes
    // the final bucket.
    bucketStart_.assign(buckets.size() + 1, 0);
    bucketCells_.clear();
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        bucketStart_[b] = static_cast<std::uint32_t>(bucketCells_.size());
        bucketCells_.insert(bucketCells_.end(), buckets[b].begin(), buckets[b].end());
    }
    bucketStart_.back() = static_cast<std::uint32_t>(bucketCells_.size());

    const float clear = clearance;
    std::vector<std::uint32_t> near;
    for (std::uint32_t k = 0; k < cells_.size(); ++k) {
        Cell& c = cells_[k];
        c.conflictBegin = static_cast<std::uint32_t>(conflicts_.size());
        near.clear();
        const glm::vec3 mid = 0.5f * (c.a + c.b);
        glm::vec3 dir = c.b - c.a;
        dir.y = 0.0f;
        const float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : glm::vec3(0, 0, 1);
        // The search box is the cell itself, with no width and half its length each way, grown by
        // the clearance. It only picks candidates; the segment distance below decides.
        CellsNear(mid, dir, glm::vec2(0.0f, 0.5f * len), clear, near);
        // Cells of the same lane are left out, but successors are not: where one lane runs into
        // the next, the touching cells are listed when closer than the clearance.
        for (std::uint32_t o : near)
            if (cells_[o].lane != c.lane &&
                SegmentDistance(Flat(c.a), Flat(c.b), Flat(cells_[o].a), Flat(cells_[o].b)) < clear)
                conflicts_.push_back(o);
        c.conflictEnd = static_cast<std::uint32_t>(conflicts_.size());
    }
    return "";
}

void LaneGraph::BucketRange(glm::vec2 lo, glm::vec2 hi, int& bx0, int& bz0, int& bx1, int& bz1) const {
    // Clamping sends a box outside the grid to the edge buckets, so the indices stay valid and the
    // caller's own test rejects cells that are too far.
    bx0 = std::clamp(static_cast<int>((lo.x - gridMin_.x) / bucket_), 0, gridX_ - 1);
    bz0 = std::clamp(static_cast<int>((lo.y - gridMin_.y) / bucket_), 0, gridZ_ - 1);
    bx1 = std::clamp(static_cast<int>((hi.x - gridMin_.x) / bucket_), 0, gridX_ - 1);
    bz1 = std::clamp(static_cast<int>((hi.y - gridMin_.y) / bucket_), 0, gridZ_ - 1);
}

std::uint32_t LaneGraph::CellAt(int lane, float s) const {
    const Lane& l = lanes_[static_cast<std::size_t>(lane)];
    // Staying just below 1 keeps the lane's end in its last cell: with 10 m in 4 cells, s = 10
    // gives 3.999996, so cell 3, and s = 5 gives cell 2.
    const float t = std::clamp(s / l.length, 0.0f, 0.999999f);
    return l.firstCell + std::min(l.cellCount - 1, static_cast<std::uint32_t>(t * static_cast<float>(l.cellCount)));
}

glm::vec3 LaneGraph::PointAt(int lane, float s, glm::vec3* direction) const {
    const Lane& l = lanes_[static_cast<std::size_t>(lane)];
    const auto& pts = l.source.points;
    s = std::clamp(s, 0.0f, l.length);
    // Finds the first point beyond s, the far end of the segment holding it. With along 0, 4, 10
    // and s = 6 that is point 2, and t = (6 - 4) / 6. At the lane's end there is no such point, so
    // k is cut back to the last one.
    const auto it = std::upper_bound(l.along.begin(), l.along.end(), s);
    std::size_t k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - l.along.begin()));
    k = std::min(k, pts.size() - 1);
    const float seg = l.along[k] - l.along[k - 1];
    const float t = seg > 1e-6f ? (s - l.along[k - 1]) / seg : 0.0f;
    if (direction) {
        glm::vec3 d = pts[k] - pts[k - 1];
        // The direction is level even on a slope, while the returned point keeps its height.
        d.y = 0.0f;
        const float len = glm::length(d);
        *direction = len > 1e-6f ? d / len : glm::vec3(0, 0, 1);
    }
    return pts[k - 1] + t * (pts[k] - pts[k - 1]);
}

void LaneGraph::CellsNear(glm::vec3 centre, glm::vec3 forward, glm::vec2 half, float reach,
                          std::vector<std::uint32_t>& out) const {
    if (cells_.empty()) return;
    glm::vec2 f = Flat(forward);
    const float fl = glm::length(f);
    f = fl > 1e-6f ? f / fl : glm::vec2(0, 1);
    // The sideways axis, at right angles to f: half.x is measured along it and half.y along f.
    const glm::vec2 r(f.y, -f.x);
    const glm::vec2 c = Flat(centre);
    // Half the size of the upright box around the turned rectangle. At 45 degrees, half sizes 1
    // and 2 give about 2.12 each way, plus reach.
    const float ex = std::abs(r.x) * half.x + std::abs(f.x) * half.y + reach;
    const float ez = std::abs(r.y) * half.x + std::abs(f.y) * half.y + reach;
    int bx0, bz0, bx1, bz1;
    BucketRange(c - glm::vec2(ex, ez), c + glm::vec2(ex, ez), bx0, bz0, bx1, bz1);
    // Results are added after what the caller already has in out; sorting and removing repeats
    // start here, so earlier entries stay untouched.
    const std::size_t first = out.size();
    // The rectangle's own corners, for the distance from a cell's stretch to it.
    for (int bz = bz0; bz <= bz1; ++bz)
        for (int bx = bx0; bx <= bx1; ++bx) {
            const std::size_t b = static_cast<std::size_t>(bz * gridX_ + bx);
            for (std::uint32_t i = bucketStart_[b]; i < bucketStart_[b + 1]; ++i) {
                const std::uint32_t k = bucketCells_[i];
                const Cell& cell = cells_[k];
                // Sampled along the stretch in the rectangle's own frame: inside the grown box is near.
                bool hit = false;
                // Tests both ends and the three quarter points, stopping at the first one inside.
                for (int j = 0; j <= 4 && !hit; ++j) {
                    const glm::vec2 p = Flat(cell.a + (cell.b - cell.a) * (static_cast<float>(j) / 4.0f)) - c;
                    const float x = std::abs(glm::dot(p, r)), z = std::abs(glm::dot(p, f));
                    hit = x <= half.x + reach && z <= half.y + reach;
                }
                if (hit) out.push_back(k);
            }
        }
    // A cell in several buckets is listed once.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()), out.end());
}

}  // namespace vt
