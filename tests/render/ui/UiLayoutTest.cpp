/*
 * Checks where LayOutUi puts rectangles, which objects it lists and in what order, and how it
 * clips them. Each test builds a small scene, lays it out for a window size and compares nodes of
 * the resulting frame with values worked out by hand. Expected rectangles are in window pixels
 * with y growing downwards, while anchors and positions in the scene have y growing upwards. A
 * frame is a snapshot, so a test that changes the scene lays it out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/UiLayout.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/ScrollRect.h"
#include "tests/render/ui/UiTestKit.h"

namespace vt {
// GoogleTest finds this through the argument's namespace, so it has to stay in vt beside Rect; a
// failed check then prints corners rather than raw bytes.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}
}  // namespace vt

namespace vt::test {
namespace {

::testing::AssertionResult Near(const Rect& actual, const Rect& expected, float tolerance = 0.01f) {
    // The worst of the four edges decides, so one misplaced edge cannot be averaged away.
    const float d = std::max({std::abs(actual.min.x - expected.min.x), std::abs(actual.min.y - expected.min.y),
                              std::abs(actual.max.x - expected.max.x), std::abs(actual.max.y - expected.max.y)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

// A HUD laid out for 1280x720 (matching width and height equally), seen in windows of other sizes.
struct Hud {
    // Declared first because the members below are initialised from it in order; likewise each
    // parent comes before its children.
    UiScene s;
    GameObject& canvas = s.MakeCanvas("Canvas");
    // The anchor is the top-left corner and the position is the centre's offset from it: 100 -
    // 200/2 = 0 on the left and 50 - 60/2 = 20 at the top.
    GameObject& topLeft = s.Box(canvas, "Level", {0, 1}, {100, -50}, {200, 60});
    GameObject& bottomRight = s.Box(canvas, "Gas", {1, 0}, {-150, 100}, {100, 100});
    // A stretched rectangle's size is added to its anchored span, so -40 makes it 40 units
    // smaller, 20 on each side.
    GameObject& inset = s.Stretch(canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {-40, -40});
    GameObject& inPanel = s.Box(inset, "Title", {0.5f, 0.5f}, {0, 0}, {100, 50});
    GameObject& topStrip = s.Stretch(inset, "Strip", {0, 1}, {1, 1}, {0, 0}, {0, 80}, {0.5f, 1.0f});
};

TEST(UiLayout, PlacesRectanglesByAnchorsAndSizesForTheWindowSize) {
    Hud hud;
    struct Case {
        const char* what;
        GameObject* object;
        glm::vec2 window;
        Rect expected;
    };
    const float r2 = std::sqrt(2.0f);  // 2560x720 is twice as wide, as high: halfway in powers of two
    // In the wide window one unit is r2 pixels. Gas's left edge lies 150 + 50 = 200 units from the
    // right, hence 2560 - 200 * r2.
    const std::vector<Case> cases{
        {"top-left at the reference size", &hud.topLeft, {1280, 720}, {{0, 20}, {200, 80}}},
        {"top-left, one and a half times larger", &hud.topLeft, {1920, 1080}, {{0, 30}, {300, 120}}},
        {"top-left in a wide window", &hud.topLeft, {2560, 720}, {{0, 20 * r2}, {200 * r2, 80 * r2}}},
        {"bottom-right at the reference size", &hud.bottomRight, {1280, 720}, {{1080, 570}, {1180, 670}}},
        {"bottom-right, larger", &hud.bottomRight, {1920, 1080}, {{1620, 855}, {1770, 1005}}},
        {"bottom-right in a wide window", &hud.bottomRight, {2560, 720},
         {{2560 - 200 * r2, 720 - 150 * r2}, {2560 - 100 * r2, 720 - 50 * r2}}},
        {"stretched with 20-unit insets", &hud.inset, {1280, 720}, {{20, 20}, {1260, 700}}},
        {"stretched, larger", &hud.inset, {1920, 1080}, {{30, 30}, {1890, 1050}}},
        {"centred in the stretched panel", &hud.inPanel, {1280, 720}, {{590, 335}, {690, 385}}},
        {"centred, larger", &hud.inPanel, {1920, 1080}, {{885, 502.5f}, {1035, 577.5f}}},
        {"a strip along the panel's top, pivot on its top edge", &hud.topStrip, {1280, 720}, {{20, 20}, {1260, 100}}},
        {"the strip, larger", &hud.topStrip, {1920, 1080}, {{30, 30}, {1890, 150}}},
    };
    for (const Case& c : cases) {
        const UiFrame frame = LayOutUi(hud.s.engine, c.window);
        const UiNode* node = frame.Find(*c.object);
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_TRUE(Near(node->screen, c.expected)) << c.what;
        // The window places things exactly as the data model does.
        EXPECT_TRUE(Near(node->screen, c.object->GetComponent<RectTransform>()->ScreenRect(c.window))) << c.what;
        EXPECT_TRUE(Near(node->clip, {{0, 0}, c.window})) << c.what;
    }
}

TEST(UiLayout, ListsVisibleObjectsOnlyCanvasesBySortOrderEachInTreeOrder) {
    UiScene s;
    // Made first but given sort order 5, so it has to come out after Hud; creation order alone
    // would put it first.
    GameObject& top = s.MakeCanvas("Top", {1280, 720}, 0.5f, 5);
    s.Box(top, "Popup", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& hud = s.MakeCanvas("Hud");
    GameObject& a = s.Box(hud, "A", {0.5f, 0.5f}, {0, 0}, {10, 10});
    s.Box(a, "A1", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& hidden = s.Box(hud, "Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
    s.Box(hidden, "UnderHidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden.SetActive(false);
    s.Box(hud, "B", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& off = s.MakeCanvas("Off");
    s.Box(off, "InOff", {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Only the Canvas component is switched off and the object stays active, yet the whole tree
    // under it is left out.
    off.GetComponent<Canvas>()->SetEnabled(false);

    const UiFrame frame = LayOutUi(s.engine, {1280, 720});
    std::vector<std::string> names;
    for (const UiNode& n : frame.nodes) names.push_back(n.object->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Hud", "A", "A1", "B", "Top", "Popup"}));
    // Each node's subtree is the run that follows it.
    EXPECT_EQ(frame.nodes[0].end, 4);
    // The end is the index just past the last descendant: A is at 1 and A1 at 2, so A's run ends
    // at 3.
    EXPECT_EQ(frame.nodes[1].end, 3);
    EXPECT_EQ(frame.nodes[2].parent, 1);
    EXPECT_EQ(frame.nodes[3].parent, 0);
}

TEST(UiLayout, AFullScreenMinimapCoversItsCanvas) {
    UiScene s;
    GameObject& canvas = s.MakeCanvas("MapCanvas");
    GameObject& map = s.Box(canvas, "Map", {1, 1}, {-200, -200}, {340, 340});
    Minimap& minimap = map.AddComponent<Minimap>();
    GameObject& marker = s.Box(map, "Inside", {0.5f, 0.5f}, {0, 0}, {20, 20});
    const glm::vec2 window{1920, 1080};

    UiFrame frame = LayOutUi(s.engine, window);
    // The map's centre is 200 units from the top and right edges and its half size is 170, so it
    // spans 30 to 370 units, or 45 to 555 pixels at scale 1.5.
    EXPECT_TRUE(Near(frame.Find(map)->screen, {{1920 - 555, 45}, {1920 - 45, 555}}));
    minimap.Toggle();
    frame = LayOutUi(s.engine, window);
    EXPECT_TRUE(Near(frame.Find(map)->screen, {{0, 0}, window}));
    EXPECT_TRUE(Near(frame.Find(marker)->screen, {{945, 525}, {975, 555}})) << "what it holds follows it";
}

TEST(UiLayout, ScrollContentSitsWhereTheViewIsAndIsClippedToIt) {
    UiScene s;
    GameObject& canvas = s.MakeCanvas("Menu");
    GameObject& view = s.Box(canvas, "List", {0.5f, 0.5f}, {0, 0}, {400, 300});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    GameObject& content = s.Box(view, "Content", {0.5f, 0.5f}, {0, 0}, {400, 900});
    scroll.content = content.GetComponent<RectTransform>();
    GameObject& row = s.Stretch(content, "Row", {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1.0f});
    const Rect viewRect{{440, 210}, {840, 510}};

    struct Case {
        float position;
        Rect content;
    };
    // The content is 600 units taller than the view. Position 1 lines up the tops, 0 the bottoms
    // (210 - 600 = -390), and 0.5 moves it up by 300, to -90.
    for (const Case& c : {Case{1.0f, {{440, 210}, {840, 1110}}}, Case{0.0f, {{440, -390}, {840, 510}}},
                          Case{0.5f, {{440, -90}, {840, 810}}}}) {
        scroll.SetNormalizedPosition({0.0f, c.position});
        const UiFrame frame = LayOutUi(s.engine, {1280, 720});
        EXPECT_TRUE(Near(frame.Find(view)->screen, viewRect));
        EXPECT_TRUE(Near(frame.Find(content)->screen, c.content)) << "at " << c.position;
        EXPECT_TRUE(Near(frame.Find(row)->screen, {c.content.min, {c.content.max.x, c.content.min.y + 100}}));
        // At position 0 the row lies at -390 to -290, wholly out of sight, and its clip is still
        // the view's rectangle rather than an empty one.
        EXPECT_TRUE(Near(frame.Find(row)->clip, viewRect)) << "inside the view only the view shows";
        EXPECT_TRUE(Near(frame.Find(view)->clip, {{0, 0}, {1280, 720}}));
    }
}

}  // namespace
}  // namespace vt::test
