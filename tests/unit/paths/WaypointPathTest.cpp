/*
 * Checks the geometry of WaypointPath: its distances, the points sampled along it and the reading
 * of waypoints from scene objects. An open path holds its end points outside its length, while a
 * closed one includes the leg back to the first point and wraps round by whole laps. The shape
 * table uses one list of distances for both the waypoint and the length checks, and the last test
 * shows that a path is a snapshot of its container.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "platform/paths/WaypointPath.h"
#include "tests/support/NearVec3.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {
namespace {

struct Shape {
    const char* name;
    std::vector<glm::vec3> points;
    bool closed;
    // One less than the points when open and as many as the points when closed, except that a
    // single point gives 0 either way.
    std::size_t segments;
    std::vector<double> waypointDistances;  // DistanceTo(i); a closed path's last entry is the way back to 0
    std::vector<std::pair<double, glm::vec3>> samples;  // PointAt(distance)
};

TEST(WaypointPath, MeasuresAndSamplesOpenClosedAndDegenerateShapes) {
    const glm::vec3 a(0, 0, 0), b(3, 0, 0), c(3, 0, 4);
    // Distance 13 on the closed triangle wraps to 13 - 12 = 1. Distance -1 wraps to 11, which is 4
    // along the 5 units from c back to a, so a fifth of c is left: (0.6, 0, 0.8). The open corner
    // clamps -2 and 50 to its ends instead.
    const std::vector<Shape> shapes = {
        {"open corner", {a, b, c}, false, 2, {0, 3, 7},
         {{-2, a}, {1.5, {1.5, 0, 0}}, {3, b}, {5, {3, 0, 2}}, {7, c}, {50, c}}},
        {"closed triangle", {a, b, c}, true, 3, {0, 3, 7, 12},
         {{3, b}, {9, {1.8f, 0, 2.4f}}, {12, a}, {13, {1, 0, 0}}, {-1, {0.6f, 0, 0.8f}}, {-24, a}}},
        {"closed pair runs there and back", {a, {0, 0, 2}}, true, 2, {0, 2, 4}, {{1, {0, 0, 1}}, {3, {0, 0, 1}}}},
        {"repeated waypoint", {a, {2, 0, 0}, {2, 0, 0}, {2, 3, 0}}, false, 3, {0, 2, 2, 5},
         {{2, {2, 0, 0}}, {3.5, {2, 1.5f, 0}}}},
        {"single point", {{1, 2, 3}}, false, 0, {0}, {{-1, {1, 2, 3}}, {0, {1, 2, 3}}, {4, {1, 2, 3}}}},
        {"single point, closed", {{1, 2, 3}}, true, 0, {0}, {{4, {1, 2, 3}}}},
        {"coincident loop", {{5, 0, 5}, {5, 0, 5}}, true, 2, {0, 0, 0}, {{1, {5, 0, 5}}}},
        {"empty", {}, false, 0, {}, {{1, {0, 0, 0}}}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const WaypointPath path(s.points, s.closed);
        EXPECT_EQ(path.SegmentCount(), s.segments);
        EXPECT_DOUBLE_EQ(path.Length(), s.waypointDistances.empty() ? 0.0 : s.waypointDistances.back());
        for (std::size_t i = 0; i < s.waypointDistances.size(); ++i)
            EXPECT_DOUBLE_EQ(path.DistanceTo(i), s.waypointDistances[i]) << "waypoint " << i;
        for (const auto& [distance, expected] : s.samples)
            EXPECT_TRUE(Near(path.PointAt(distance), expected)) << "at distance " << distance;
    }
}

TEST(WaypointPath, WaypointsLandExactlyOnTheirPoints) {
    // Odd coordinates, where a + (b - a) * 1 would round away from b.
    const std::vector<glm::vec3> points = {{0.1f, 0.7f, 1e4f}, {-3.3f, 0.2f, 1e4f + 0.3f}, {7.77f, 1.9f, -0.01f}};
    for (bool closed : {false, true}) {
        const WaypointPath path(points, closed);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(path.PointAt(path.DistanceTo(i)), points[i]) << "waypoint " << i << (closed ? ", closed" : "");
    }
}

TEST(WaypointPath, ReadsContainerChildrenInOrderAsWorldPointsAtThatMoment) {
    EngineFixture f;
    GameObject& route = f.engine.CreateObject("Route");
    route.SetPosition({10, 0, 0});
    route.SetEulerAngles({0, 90, 0});  // a child's local +z is world +x
    GameObject& first = f.engine.CreateObject("P0", &route);
    first.SetLocalPosition({0, 0, 1});
    f.engine.CreateObject("Marker", &first).SetLocalPosition({0, 9, 0});  // not a waypoint of this path
    GameObject& hidden = f.engine.CreateObject("P1", &route);
    hidden.SetLocalPosition({0, 0, 2});
    // An inactive child still counts as a waypoint; the count of 3 below depends on it.
    hidden.SetActive(false);
    f.engine.CreateObject("P2", &route).SetLocalPosition({0, 1, 2});

    // The yaw of 90 turns P2's local (0, 1, 2) into (2, 1, 0), which the container's position
    // moves to (12, 1, 0).
    const WaypointPath path = WaypointPath::FromChildren(route, true);
    ASSERT_EQ(path.PointCount(), 3u);
    EXPECT_TRUE(Near(path.Point(0), {11, 0, 0}));
    EXPECT_TRUE(Near(path.Point(1), {12, 0, 0}));
    EXPECT_TRUE(Near(path.Point(2), {12, 1, 0}));
    EXPECT_TRUE(path.Closed());
    // The last term is the closing leg from (12, 1, 0) to (11, 0, 0).
    EXPECT_NEAR(path.Length(), 1 + 1 + std::sqrt(2.0), 1e-5);

    route.SetPosition({0, 0, 0});
    first.SetLocalPosition({5, 5, 5});
    f.engine.Destroy(route);
    f.host.RunFrames(1);
    EXPECT_TRUE(Near(path.Point(0), {11, 0, 0})) << "the path keeps what it read";

    EXPECT_TRUE(WaypointPath::FromChildren(f.engine.CreateObject("Bare")).Empty());
}

}  // namespace
}  // namespace vt::test
