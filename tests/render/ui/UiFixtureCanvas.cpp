/*
 * Builds two ready-made scenes for the rendering tests: a set of HUD widgets, and a small world
 * seen through a minimap. Each builder adds its objects to the caller's scene and returns plain
 * pointers to them, so the scene has to outlive the returned struct. The tests repeat some of
 * these sizes, fills and distances as expected values, so a change here has to be matched there.
 */
#include "tests/render/ui/UiFixtureCanvas.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/MinimapMarker.h"

namespace vt::test {

FixtureCanvas BuildFixtureCanvas(UiScene& s) {
    FixtureCanvas f{};
    f.canvas = &s.MakeCanvas("Fixture");
    GameObject& c = *f.canvas;
    const glm::vec2 mid{0.5f, 0.5f};
    f.title = &UiScene::Label(s.Box(c, "Title", mid, {0, 250}, {700, 90}), "VANTRELL 06:20", 64, {1, 0.85f, 0.1f, 1});

    GameObject& gauge = s.Box(c, "FuelGauge", mid, {-330, 60}, {320, 50});
    f.gaugeFrame = &UiScene::Paint(gauge, {0.2f, 0.2f, 0.2f, 1});
    // A child of the gauge, drawn over it, so the frame's grey shows where the fill stops. At 0.5
    // the red covers 150 of the 300 units.
    f.fuel = &UiScene::Paint(s.Box(gauge, "fuelImage", mid, {0, 0}, {300, 36}), {0.9f, 0.15f, 0.1f, 1});
    f.fuel->fillMethod = FillMethod::Horizontal;
    f.fuel->SetFillAmount(0.5f);

    f.pie = &UiScene::Paint(s.Box(c, "Pie", mid, {0, 60}, {200, 200}), {0.1f, 0.8f, 0.2f, 1});
    f.pie->fillMethod = FillMethod::Radial360;
    f.pie->fillOrigin = 2;  // from the top, clockwise
    f.pie->SetFillAmount(0.25f);

    f.ring = &UiScene::Paint(s.Box(c, "ReviveRing", mid, {330, 60}, {200, 200}), {1, 0.85f, 0.1f, 1});
    f.ring->sprite = "ring";
    f.ring->fillMethod = FillMethod::Radial360;
    f.ring->fillOrigin = 2;
    f.ring->SetFillAmount(0.7f);

    f.ok = &s.MakeButton(c, "OK", mid, {-160, -170}, {260, 90}, "OK");
    f.locked = &s.MakeButton(c, "Locked", mid, {160, -170}, {260, 90}, "Locked");
    f.locked->interactable = false;
    return f;
}

namespace {

MeshRenderer& Mesh(GameObject& o, MeshRenderer::Shape shape, glm::vec3 size, glm::vec4 color, bool onMap) {
    MeshRenderer& m = o.AddComponent<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    // Lifts the shape by half its height so that it stands on the object's position: a box 20 high
    // is centred at 10 and spans 0 to 20. A plane has height 0 and stays put.
    m.center = {0.0f, size.y * 0.5f, 0.0f};
    m.color = color;
    m.onMinimap = onMap;
    return m;
}

}  // namespace

MinimapFixture BuildMinimapFixture(UiScene& s) {
    MinimapFixture f{};
    f.building = {25, 0, 30};
    f.tree = {-25, 0, -30};
    f.stop = {0, 0, 60};
    f.buildingColor = {0.75f, 0.45f, 0.3f, 1};
    f.treeColor = {0.1f, 0.9f, 0.1f, 1};
    f.stopColor = {1, 0.85f, 0.1f, 1};
    f.busColor = {0.2f, 0.6f, 1, 1};

    Engine& e = s.engine;
    GameObject& world = e.CreateObject("World");
    // Both roads reach 200 units each way, well past the 75 the map shows from its middle, so they
    // also test the cut at its edge.
    Mesh(e.CreateObject("RoadNorth", &world), MeshRenderer::Shape::Plane, {10, 0, 400}, {0.35f, 0.35f, 0.38f, 1}, true);
    Mesh(e.CreateObject("RoadEast", &world), MeshRenderer::Shape::Plane, {400, 0, 10}, {0.35f, 0.35f, 0.38f, 1}, true);
    GameObject& building = e.CreateObject("Building", &world);
    building.SetPosition(f.building);
    Mesh(building, MeshRenderer::Shape::Box, {15, 20, 15}, f.buildingColor, true);
    GameObject& tree = e.CreateObject("Tree", &world);
    tree.SetPosition(f.tree);
    // Within the map's range, as the building is; the false flag is what keeps it off.
    Mesh(tree, MeshRenderer::Shape::Cylinder, {12, 8, 12}, f.treeColor, false);
    GameObject& stop = e.CreateObject("Stop", &world);
    stop.SetPosition(f.stop);
    MinimapMarker& stopMarker = stop.AddComponent<MinimapMarker>();
    stopMarker.color = f.stopColor;
    f.bus = &e.CreateObject("Bus", &world);
    Mesh(*f.bus, MeshRenderer::Shape::Box, {2.6f, 3.2f, 12}, f.busColor, true);
    MinimapMarker& busMarker = f.bus->AddComponent<MinimapMarker>();
    busMarker.icon = "bus";
    busMarker.color = f.busColor;
    busMarker.size = 1.2f;

    f.canvas = &s.MakeCanvas("MapCanvas", {1280, 720}, 0.5f, 1);
    GameObject& map = s.Box(*f.canvas, "Map", {0.5f, 0.5f}, {0, 0}, {300, 300});
    UiScene::Paint(map, {0.1f, 0.12f, 0.1f, 0.85f}).sprite = "map_frame";
    f.map = &map.AddComponent<Minimap>();
    f.map->target = f.bus;
    // 150 world units fill the map's width, so the stop 60 ahead is drawn 0.4 of that width above
    // the middle.
    f.map->zoom = 150.0f;
    return f;
}

}  // namespace vt::test
