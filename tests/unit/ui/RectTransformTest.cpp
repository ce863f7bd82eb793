/*
 * Checks how a rectangle follows from anchors, pivot, position, size and scale, and how canvases
 * scale and order what is drawn. The layout tests build a Placement, put it on an object with
 * Place, and compare the computed rectangle through Near. Most pass the parent rectangle in
 * directly; the on-screen test walks a real chain of objects up to a root canvas. The canvas tests
 * cover the scale factor for a window size, then the drawing order as objects are hidden, moved,
 * nested and destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt {
// Lives in vt, the namespace of Rect, so that PrintToString in Near can find it by argument
// lookup.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}
}  // namespace vt

namespace vt::test {
namespace {

::testing::AssertionResult Near(const Rect& actual, const Rect& expected) {
    // The four edge differences are added into one distance, so small errors on several edges
    // share a single tolerance. A NaN edge makes the sum NaN, the comparison below false, and the
    // check fail.
    const float d = std::abs(actual.min.x - expected.min.x) + std::abs(actual.min.y - expected.min.y) +
                    std::abs(actual.max.x - expected.max.x) + std::abs(actual.max.y - expected.max.y);
    if (d < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

// The tables fill this by position, so reordering the members would silently change the meaning of
// every row, as all five have the same type.
struct Placement {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// Adds the component and copies the five values into it. The returned reference points at the
// component on the object, so it is usable only while the object's engine lives.
RectTransform& Place(GameObject& o, const Placement& p) {
    RectTransform& r = o.AddComponent<RectTransform>();
    r.anchorMin = p.anchorMin;
    r.anchorMax = p.anchorMax;
    r.pivot = p.pivot;
    r.anchoredPosition = p.anchoredPosition;
    r.sizeDelta = p.sizeDelta;
    return r;
}

// The size is the anchor span plus sizeDelta, and the pivot point is placed at the same fraction
// of the anchor span, moved by anchoredPosition. In the last row the width is 200 - 40 = 160 and
// the pivot's x is 100 + 0.25 * 200 + 8 = 158, so the left edge is 158 - 0.25 * 160 = 118.
TEST(RectTransform, SitsInItsParentAsItsAnchorsAndPivotSay) {
    struct Case {
        const char* what;
        Rect parent;
        Placement p;
        Rect expected;
    };
    const Rect screen{{0, 0}, {1280, 720}};
    const Case cases[] = {
        {"stretched over the parent", screen, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, screen},
        {"centred, fixed size",
         screen,
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {{540, 310}, {740, 410}}},
        {"top-right corner, inset by its pivot",
         screen,
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
         {{1170, 660}, {1270, 710}}},
        {"pivot at its centre on a top-right anchor",
         screen,
         {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-60, -35}, {100, 50}},
         {{1170, 660}, {1270, 710}}},
        {"a bar across the top, narrower by 20",
         screen,
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 60}},
         {{10, 660}, {1270, 720}}},
        {"bottom-left, moved by its position", screen, {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}}, {{5, 5}, {15, 15}}},
        {"inside an offset parent, stretched across its middle half",
         {{100, 50}, {300, 150}},
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {10, 0}, {0, 20}},
         {{160, 90}, {260, 110}}},
        {"stretched with the pivot off-centre",
         {{100, 50}, {300, 150}},
         {{0, 0}, {1, 1}, {0.25f, 0.75f}, {8, -4}, {-40, -20}},
         {{118, 61}, {278, 141}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture f;
        RectTransform& r = Place(f.engine.CreateObject("Panel"), c.p);
        EXPECT_TRUE(Near(r.RectIn(c.parent), c.expected));
    }
}

// Changing the inset has to adjust both size and position, since the pivot would otherwise spread
// the change over both edges. In the second row the box starts at 15..375; an inset of 120 puts
// the right edge at 400 - 120 = 280 and must leave the left one at 15.
TEST(RectTransform, TheRightInsetMovesOnlyTheRightEdge) {
    const Rect parent{{0, 0}, {400, 200}};
    struct Case {
        Placement p;
        float inset;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, 30},
        {{{0, 0}, {1, 1}, {0, 1}, {15, -5}, {-40, -20}}, 120},
        {{{1, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {80, 0}}, -25},  // pushed out past the anchor
        {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.2f, 0.8f}, {0, 0}, {60, 40}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pivot " << c.p.pivot.x << ", inset " << c.inset);
        EngineFixture f;
        RectTransform& r = Place(f.engine.CreateObject("Panel"), c.p);
        // Both the rectangle and the lower-left offset are taken before the change, as they are
        // what must survive it.
        const Rect before = r.RectIn(parent);
        const glm::vec2 offsetMinBefore = r.OffsetMin();
        // Insets are measured from the right anchor, not from the parent's edge: with anchorMax.x
        // at 0.5 in a 400-wide parent, that is 200.
        const float anchorRight = parent.min.x + parent.Size().x * c.p.anchorMax.x;

        r.SetRightInset(c.inset);
        EXPECT_FLOAT_EQ(r.RightInset(), c.inset);
        // The inset counts inwards while the offset counts to the right, hence the opposite sign;
        // -25 therefore puts the edge 25 beyond the anchor.
        EXPECT_FLOAT_EQ(r.OffsetMax().x, -c.inset);
        const Rect after = r.RectIn(parent);
        EXPECT_TRUE(Near(after, {before.min, {anchorRight - c.inset, before.max.y}}));
        EXPECT_LT(glm::length(r.OffsetMin() - offsetMinBefore), 1e-4f);

        // The game's own way of writing it.
        r.SetOffsetMax({-(c.inset + 5), r.OffsetMax().y});
        EXPECT_FLOAT_EQ(r.RightInset(), c.inset + 5);
        EXPECT_TRUE(Near(r.RectIn(parent), {before.min, {anchorRight - c.inset - 5, before.max.y}}));
    }
}

// A chosen avatar grows about its pivot, and what it holds grows with it; turning it moves nothing.
TEST(RectTransform, TheObjectsScaleGrowsTheRectangleAboutItsPivot) {
    // The pivot point stays at (500, 250) while the distances from it to the edges are multiplied
    // by the size of the scale. Doubled about (0, 0), the 100x50 box reaches from there to (700,
    // 350); about the middle it spreads 100 and 50 to either side.
    struct Case {
        const char* what;
        glm::vec2 pivot;
        glm::vec3 scale;
        Rect expected;  // in a 1000x500 parent, a 100x50 box whose pivot sits at (500, 250)
    };
    const Case cases[] = {
        {"unscaled", {0.5f, 0.5f}, {1, 1, 1}, {{450, 225}, {550, 275}}},
        {"twice, about the middle", {0.5f, 0.5f}, {2, 2, 1}, {{400, 200}, {600, 300}}},
        {"twice, about the lower-left corner", {0, 0}, {2, 2, 1}, {{500, 250}, {700, 350}}},
        {"wider only", {0.5f, 0.5f}, {1.5f, 1, 1}, {{425, 225}, {575, 275}}},
        {"a mirrored scale counts by its size", {0.5f, 0.5f}, {-2, 2, 1}, {{400, 200}, {600, 300}}},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        GameObject& o = f.engine.CreateObject("Avatar");
        RectTransform& r = Place(o, {{0.5f, 0.5f}, {0.5f, 0.5f}, c.pivot, {0, 0}, {100, 50}});
        o.SetLocalScale(c.scale);
        // Every row is turned as well, and the expected rectangles take no account of it: layout
        // uses the unrotated box.
        o.SetLocalEulerAngles({0, 0, 30});
        EXPECT_TRUE(Near(r.RectIn({{0, 0}, {1000, 500}}), c.expected)) << c.what;
    }
    // The picture inside a doubled button doubles too.
    EngineFixture f;
    // RectIn works from the rectangle it is handed, so the button's scaled result goes in as the
    // icon's parent. That is 400..600 by 200..300, and the icon's sizeDelta of (-20, -10) leaves
    // 180x90 around the same centre.
    GameObject& button = f.engine.CreateObject("Button");
    RectTransform& outer = Place(button, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}});
    button.SetLocalScale({2, 2, 1});
    GameObject& icon = f.engine.CreateObject("Icon", &button);
    RectTransform& inner = Place(icon, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}});
    EXPECT_TRUE(Near(inner.RectIn(outer.RectIn({{0, 0}, {1000, 500}})), {{410, 205}, {590, 295}}));
}

// Goes through the parents instead of a rectangle given by hand: the button lies in the strip, and
// the strip in the canvas. Screen y is the window height less the scaled canvas y, so the button's
// top edge at 150 becomes 1080 - 150 * 1.5 = 855 and turns into the minimum.
TEST(RectTransform, OnScreenItScalesWithTheCanvasAndCountsDownFromTheTop) {
    EngineFixture f;
    GameObject& root = f.engine.CreateObject("Menu_Canvas");
    root.AddComponent<Canvas>();                                // 1280x720, scaled with the screen
    Place(root, {{0, 0}, {0, 0}, {0, 0}, {999, 999}, {1, 1}});  // a root canvas's own placement is ignored
    GameObject& panel = f.engine.CreateObject("Panel", &root);
    Place(panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 200}});  // a strip along the bottom
    GameObject& play = f.engine.CreateObject("Play", &panel);
    RectTransform& button = Place(play, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 60}});

    // In canvas units the strip is 20..1260 x 20..220, the button 560..720 x 90..150.
    EXPECT_TRUE(Near(button.CanvasRect({1280, 720}), {{560, 90}, {720, 150}}));
    // A 1920x1080 window is 1.5 times the reference; y flips to count from the top.
    EXPECT_TRUE(Near(button.ScreenRect({1920, 1080}), {{840, 855}, {1080, 945}}));
    // The root fills the window in spite of its (999, 999) position and 1x1 size.
    EXPECT_TRUE(Near(root.GetComponent<RectTransform>()->ScreenRect({1920, 1080}), {{0, 0}, {1920, 1080}}));
}

// With match at 0 the width ratio decides, at 1 the height ratio, and between them their
// logarithms are blended. For 2560x360 the ratios 2 and 0.5 are 1 and -1 in powers of two, which
// average to 0 and give a scale of 1; a plain average would give 1.25. A zero-sized window has no
// usable logarithm, so a scale of 1 is expected for it.
TEST(Canvas, ScalesByWidthHeightOrABlendInPowersOfTwo) {
    struct Case {
        CanvasScaleMode mode;
        float match;
        glm::vec2 screen;
        float scale;
    };
    const Case cases[] = {
        {CanvasScaleMode::ScaleWithScreenSize, 0, {1920, 1080}, 1.5f},
        {CanvasScaleMode::ScaleWithScreenSize, 0, {2560, 720}, 2.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 1, {2560, 720}, 1.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, {2560, 360}, 1.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, {2560, 1440}, 2.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, {2560, 720}, std::sqrt(2.0f)},
        {CanvasScaleMode::ScaleWithScreenSize, 0, {0, 0}, 1.0f},  // a minimised window
        {CanvasScaleMode::ConstantPixelSize, 0, {1920, 1080}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EngineFixture f;
        Canvas& canvas = f.engine.CreateObject("Canvas").AddComponent<Canvas>();
        canvas.scaleMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f);
    }
}

TEST(Canvas, RootCanvasesDrawBySortOrderThenTreeOrder) {
    EngineFixture f;
    auto make = [&](const char* name, int order, GameObject* parent = nullptr) -> Canvas& {
        Canvas& c = f.engine.CreateObject(name, parent).AddComponent<Canvas>();
        c.sortOrder = order;
        return c;
    };
    Canvas& hud = make("Hud", 0);
    Canvas& pause = make("Pause", 10);
    Canvas& map = make("Map", 0);
    // The lowest sort order here belongs to a canvas inside another, which must not appear in the
    // list of roots at all.
    make("Nested", -5, &hud.Owner());
    make("Hidden", 3).Owner().SetActive(false);
    make("Off", 4).SetEnabled(false);
    // Hud and Map tie at 0 and keep their tree order, while Pause comes after both although it was
    // created between them.
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (std::vector<Canvas*>{&hud, &map, &pause}));
}

// The engine lists canvases in the order they were shown; the drawing order is still the tree's.
TEST(Canvas, TiesDrawInTreeOrderWhateverOrderTheCanvasesWereShownIn) {
    EngineFixture f;
    using Canvases = std::vector<Canvas*>;
    auto make = [&](const char* name, GameObject* parent = nullptr) -> Canvas& {
        return f.engine.CreateObject(name, parent).AddComponent<Canvas>();
    };
    Canvas& a = make("A");
    Canvas& b = make("B");
    Canvas& c = make("C");
    GameObject& ui = f.engine.CreateObject("Ui");
    // Neither Group nor Ui carries a canvas, so this one still counts as a root despite its depth.
    Canvas& deep = make("Deep", &f.engine.CreateObject("Group", &ui));
    // Switching these off and on again in a different order makes the order of showing differ from
    // the tree: C comes back before A, and both after B.
    a.SetEnabled(false);
    c.SetEnabled(false);
    c.SetEnabled(true);
    a.SetEnabled(true);
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (Canvases{&a, &b, &c, &deep}));

    c.Owner().SetSiblingIndex(0);
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (Canvases{&c, &a, &b, &deep}));
    // Moving B under A takes it out of the roots without any change to the canvas component
    // itself.
    b.Owner().SetParent(&a.Owner());
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (Canvases{&c, &a, &deep})) << "now nested in A";
    // Hiding and showing the whole branch must bring Deep back to the same place in the order.
    ui.SetActive(false);
    ui.SetActive(true);
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (Canvases{&c, &a, &deep}));
    // The sort order is read on the next query, so a direct write to the field is enough to bring
    // Deep to the front.
    deep.sortOrder = -1;
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (Canvases{&deep, &c, &a}));

    // An object's first canvas stands for it: a second one draws nothing of its own.
    GameObject& twice = f.engine.CreateObject("Twice");
    // The disabled canvas is added first and so stands for the object; the enabled second one must
    // not take its place.
    twice.AddComponent<Canvas>().SetEnabled(false);
    twice.AddComponent<Canvas>();
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (Canvases{&deep, &c, &a}));
    // B is a child of A by now and goes with it, which is why it does not return as a root. One
    // frame runs before the list is read, and neither reference may be used afterwards.
    f.engine.Destroy(a.Owner());
    f.host.RunFrames(1);
    EXPECT_EQ(Canvas::InDrawOrder(f.engine), (Canvases{&deep, &c}));
}

}  // namespace
}  // namespace vt::test
