/*
 * Checks the minimap from three sides: full-screen switching through a button click, the mapping
 * of world points to map coordinates, and the choice of markers to show. The first test needs the
 * type registry and event system of UiFixture, because its button names its handler as text; the
 * others call the map directly on a plain engine. Placement runs as a table, with a new engine for
 * each row so that no target, zoom or rotation setting carries over.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMarker.h"
#include "tests/unit/ui/UiFixture.h"

namespace glm {
// Sits in namespace glm because the test library finds PrintTo by the argument's own namespace;
// elsewhere a failed placement would not print its coordinates this way.
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace glm

namespace vt::test {
namespace {

TEST(Minimap, AButtonOpensAndClosesItAndEachChangeIsToldOnce) {
    UiFixture u;
    GameObject& hud = u.engine.CreateObject("Hud");
    Minimap& map = u.engine.CreateObject("Minimap", &hud).AddComponent<Minimap>();
    Button& open = u.engine.CreateObject("MapButton", &hud).AddComponent<Button>();
    open.onClick.handlers = {{"Minimap.Toggle"}};
    std::vector<bool> told;
    map.onFullScreenChanged.AddListener([&](bool full) { told.push_back(full); });

    EXPECT_EQ(map.CurrentZoom(), map.zoom);
    ASSERT_EQ(u.events.Click(open), "");
    EXPECT_TRUE(map.IsFullScreen());
    EXPECT_EQ(map.CurrentZoom(), map.fullScreenZoom);
    // The map is already full screen here, so this call must add nothing to the told list; the
    // click after it then switches back.
    map.SetFullScreen(true);
    ASSERT_EQ(u.events.Click(open), "");
    EXPECT_FALSE(map.IsFullScreen());

    // With a fixed argument of true the handler no longer toggles: the first click opens the map,
    // the second changes nothing and stays untold.
    open.onClick.handlers = {{"Minimap.SetFullScreen", true}};
    ASSERT_EQ(u.events.Click(open), "");
    ASSERT_EQ(u.events.Click(open), "");
    EXPECT_TRUE(map.IsFullScreen());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(u.f.log.Lines().empty()) << u.f.log.Lines().front();
}

TEST(Minimap, PlacesWorldPointsAroundItsTargetWithTheTargetsHeadingUp) {
    struct Case {
        const char* what;
        bool hasTarget;
        float yaw;  // degrees; 0 faces +z, 90 faces +x
        bool rotate;
        bool fullScreen;
        glm::vec3 point;
        glm::vec2 expected;
        float pitch = 0;  // degrees; 90 looks straight down
    };
    // The target stands at (10, 0, 10); the map is 60 units across, 240 full screen.
    const Case cases[] = {
        {"ahead, facing +z", true, 0, true, false, {10, 5, 40}, {0, 0.5f}},
        {"to the right, facing +z", true, 0, true, false, {40, 0, 10}, {0.5f, 0}},
        {"ahead, facing +x", true, 90, true, false, {40, 0, 10}, {0, 0.5f}},
        {"+z is left when facing +x", true, 90, true, false, {10, 0, 40}, {-0.5f, 0}},
        {"facing +x on a map that keeps north up", true, 90, false, false, {40, 0, 10}, {0.5f, 0}},
        {"ahead, facing -z", true, 180, true, false, {10, 0, -20}, {0, 0.5f}},
        {"full screen shows more", true, 0, true, true, {10, 0, 70}, {0, 0.25f}},
        {"without a target, around the origin", false, 0, true, false, {-15, 0, 30}, {-0.25f, 0.5f}},
        // An overhead eye looking straight down heads where the top of its view points.
        {"looking down, top towards +z", true, 0, true, false, {10, 0, 40}, {0, 0.5f}, 90},
        {"looking down, top towards +x", true, 90, true, false, {40, 0, 10}, {0, 0.5f}, 90},
        {"looking down, +z is left when the top points +x", true, 90, true, false, {10, 0, 40}, {-0.5f, 0}, 90},
        {"looking down, top towards -x", true, -90, true, false, {-20, 0, 10}, {0, 0.5f}, 90},
        {"looking straight up keeps north up", true, 90, true, false, {40, 0, 10}, {0.5f, 0}, -90},
    };
    // The offset from the target is turned by its heading, then divided by the current zoom. For
    // the first row (10, 40) less (10, 10) is 30 ahead, and 30 / 60 gives 0.5; at full screen, 60
    // / 240 gives 0.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture f;
        GameObject& bus = f.engine.CreateObject("Bus");
        bus.SetPosition({10, 0, 10});
        bus.SetEulerAngles({c.pitch, c.yaw, 0});
        Minimap& map = f.engine.CreateObject("Minimap").AddComponent<Minimap>();
        map.zoom = 60;
        map.fullScreenZoom = 240;
        map.rotateWithTarget = c.rotate;
        map.SetFullScreen(c.fullScreen);
        if (c.hasTarget) map.target = &bus;
        const glm::vec2 at = map.MapPoint(c.point);
        EXPECT_LT(glm::length(at - c.expected), 1e-5f) << ::testing::PrintToString(at);
    }
}

TEST(Minimap, ShowsOnlyMarkersSwitchedOnOnVisibleObjects) {
    EngineFixture f;
    Minimap& map = f.engine.CreateObject("Minimap").AddComponent<Minimap>();
    auto marker = [&](const char* name, GameObject* parent = nullptr) -> MinimapMarker& {
        return f.engine.CreateObject(name, parent).AddComponent<MinimapMarker>();
    };
    MinimapMarker& bus = marker("Bus");
    MinimapMarker& served = marker("Stop1");
    GameObject& laterStops = f.engine.CreateObject("LaterStops");
    marker("Stop2", &laterStops);
    MinimapMarker& fuel = marker("Fuel");
    // Two ways of hiding are covered: this one switches off the marker itself, while the inactive
    // parent below hides Stop2, whose own marker stays enabled.
    served.SetEnabled(false);
    laterStops.SetActive(false);

    EXPECT_EQ(map.VisibleMarkers(), (std::vector<MinimapMarker*>{&bus, &fuel}));
    served.SetEnabled(true);
    // The marker returns between the other two, so being switched on last does not move it to the
    // end.
    EXPECT_EQ(map.VisibleMarkers(), (std::vector<MinimapMarker*>{&bus, &served, &fuel}));
}

}  // namespace
}  // namespace vt::test
