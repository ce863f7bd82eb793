#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace vt {

class GameObject;

// A route through world-space points, taken in order: a traffic lane, a bus route, a passenger's
// walk from the stop to the door. A closed path also runs from its last point back to its first.
// It is a plain value: it copies its points, so a path stays valid after the objects it was read
// from move or are destroyed.
class WaypointPath {
public:
    WaypointPath() = default;
    explicit WaypointPath(std::vector<glm::vec3> points, bool closed = false);

    // The scenes keep a path as a container object whose direct children, in order, mark the
    // points. Their world positions are read now, hidden children included: a waypoint marker is
    // often hidden in the level so that it does not show.
    static WaypointPath FromChildren(const GameObject& container, bool closed = false);

    bool Empty() const { return points_.empty(); }
    std::size_t PointCount() const { return points_.size(); }
    const glm::vec3& Point(std::size_t index) const { return points_[index]; }
    const std::vector<glm::vec3>& Points() const { return points_; }
    bool Closed() const { return closed_; }

    // Segment i runs from point i to point i + 1 (to point 0 for the closing one). A closed path
    // needs two points for its closing segment to exist.
    std::size_t SegmentCount() const;
    double Length() const { return distances_.empty() ? 0.0 : distances_.back(); }
    // Along the path from point 0 to point `index`.
    double DistanceTo(std::size_t index) const { return distances_[index]; }
    // Open paths hold at their ends; closed ones wrap round, in both directions. The origin for an
    // empty path.
    glm::vec3 PointAt(double distance) const;

private:
    std::vector<glm::vec3> points_;
    // distances_[i] is DistanceTo(i); a closed path has one more entry, its whole length.
    std::vector<double> distances_;
    bool closed_ = false;
};

}  // namespace vt
