#include "platform/paths/WaypointPath.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/GameObject.h"

namespace vt {

WaypointPath::WaypointPath(std::vector<glm::vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    if (points_.empty()) return;
    const std::size_t segments = SegmentCount();
    distances_.reserve(segments + 1);
    distances_.push_back(0.0);
    for (std::size_t i = 0; i < segments; ++i) {
        // Summed in double: a route of a few kilometres in float would drift by centimetres.
        const glm::dvec3 a = points_[i];
        const glm::dvec3 b = points_[(i + 1) % points_.size()];
        distances_.push_back(distances_.back() + glm::distance(a, b));
    }
}

WaypointPath WaypointPath::FromChildren(const GameObject& container, bool closed) {
    std::vector<glm::vec3> points;
    points.reserve(container.ChildCount());
    for (std::size_t i = 0; i < container.ChildCount(); ++i) points.push_back(container.Child(i)->Position());
    return WaypointPath(std::move(points), closed);
}

std::size_t WaypointPath::SegmentCount() const {
    const std::size_t n = points_.size();
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

glm::vec3 WaypointPath::PointAt(double distance) const {
    if (points_.empty()) return glm::vec3(0.0f);
    const double length = Length();
    if (!(length > 0.0)) return points_.front();
    if (closed_) {
        distance = std::fmod(distance, length);
        if (distance < 0.0) distance += length;
    } else {
        distance = std::clamp(distance, 0.0, length);
    }
    // The last segment that starts at or before the distance; a run of coincident points is
    // skipped over this way instead of divided by its zero length.
    const auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
    const std::size_t segment = std::min<std::size_t>(static_cast<std::size_t>(after - distances_.begin()) - 1,
                                                      SegmentCount() - 1);
    const double start = distances_[segment];
    const double span = distances_[segment + 1] - start;
    const glm::vec3& a = points_[segment];
    const glm::vec3& b = points_[(segment + 1) % points_.size()];
    if (!(span > 0.0)) return b;
    // mix is exact at both ends, so the distance of a waypoint gives that waypoint itself.
    return glm::mix(a, b, static_cast<float>(std::min((distance - start) / span, 1.0)));
}

}  // namespace vt
