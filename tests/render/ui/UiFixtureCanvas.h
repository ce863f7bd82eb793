#pragma once

#include "platform/ui/Minimap.h"
#include "tests/render/ui/UiTestKit.h"

namespace vt::test {

// A small canvas with one of each kind of thing the HUD draws, laid out for 1280x720: a title,
// a fuel gauge half full, a quarter of a radial fill from the top, the revive ring, and two
// buttons, the second not interactable.
struct FixtureCanvas {
    GameObject* canvas;
    Text* title;
    Image* gaugeFrame;
    Image* fuel;
    Image* pie;
    Image* ring;
    Button* ok;
    Button* locked;
};

FixtureCanvas BuildFixtureCanvas(UiScene& s);

// A minimap 300 units square in the middle of its canvas, 150 world units across, following a
// bus at the origin facing +z: a road along z and one along x, a building ahead to the right, a
// tree behind to the left that is not on the map, and a stop marked ahead.
struct MinimapFixture {
    GameObject* canvas;
    Minimap* map;
    GameObject* bus;
    glm::vec3 building, tree, stop;
    glm::vec4 buildingColor, treeColor, stopColor, busColor;
};

MinimapFixture BuildMinimapFixture(UiScene& s);

}  // namespace vt::test
