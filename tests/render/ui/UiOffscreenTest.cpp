#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/ui/UiRenderer.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/ShareService.h"
#include "tests/render/ui/OffscreenGl.h"
#include "tests/render/ui/UiFixtureCanvas.h"

// Mesa's software driver leaves a few bytes behind for every context it makes, reported once it
// is unloaded and cannot be told apart, so this program runs without the leak checker (the
// sanitizers read this when they are built in). The same UI code runs under it in test_ui_render.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace vt::test {
namespace {

constexpr int kW = 960, kH = 540;

bool Reddish(glm::u8vec4 p) { return p.r > 180 && p.g < 80 && p.b < 80; }
bool Greenish(glm::u8vec4 p) { return p.g > 150 && p.r < 80 && p.b < 100; }
bool Black(glm::u8vec4 p) { return p.r < 8 && p.g < 8 && p.b < 8; }
bool Yellowish(glm::u8vec4 p) { return p.r > 180 && p.g > 140 && p.b < 90; }
int Brightness(glm::u8vec4 p) { return p.r + p.g + p.b; }

// Pixels in a rectangle (shrunk by `inset` on each side) that pass a test.
template <class F>
int Count(const OffscreenGl& gl, const Rect& r, F&& test, float inset = 0.0f) {
    int n = 0;
    for (int y = static_cast<int>(r.min.y + inset); y < static_cast<int>(r.max.y - inset); ++y)
        for (int x = static_cast<int>(r.min.x + inset); x < static_cast<int>(r.max.x - inset); ++x)
            n += test(gl.Pixel(x, y)) ? 1 : 0;
    return n;
}

struct Rendered {
    OffscreenGl gl{kW, kH};
    UiScene s;
    FixtureCanvas f = BuildFixtureCanvas(s);
    UiRenderer ui{s.engine};

    void Frame(glm::vec2 pointer = {-1.0f, -1.0f}) {
        gl.Frame(pointer, false, [&] { ui.Draw(kW, kH); });
    }
    Rect ScreenOf(const Component& c) const {
        return c.Owner().GetComponent<RectTransform>()->ScreenRect({kW, kH});
    }
};

TEST(UiOffscreen, DrawsTextFillsAndButtonsWhereTheirRectanglesAre) {
    Rendered r;
    ASSERT_EQ(r.gl.Error(), "");
    r.Frame();
    if (const char* dir = std::getenv("VANTRELL_UI_SHOTS")) r.gl.SavePng(std::string(dir) + "/ui_fixture.png");

    // Half a gauge from the left: fuel in the left half, the frame in the right.
    const Rect fuel = r.ScreenOf(*r.f.fuel);
    const float quarter = fuel.Size().x * 0.25f;
    EXPECT_TRUE(Reddish(r.gl.Pixel(static_cast<int>(fuel.min.x + quarter), static_cast<int>(fuel.Center().y))));
    EXPECT_EQ(r.gl.Pixel(static_cast<int>(fuel.max.x - quarter), static_cast<int>(fuel.Center().y)), glm::u8vec4(51, 51, 51, 255));
    const float leftArea = (fuel.Size().x * 0.5f - 4.0f) * (fuel.Size().y - 4.0f);
    EXPECT_GT(Count(r.gl, {fuel.min, {fuel.Center().x, fuel.max.y}}, Reddish, 2.0f), 0.97f * leftArea);
    EXPECT_EQ(Count(r.gl, {{fuel.Center().x, fuel.min.y}, fuel.max}, Reddish, 2.0f), 0);

    // A quarter turn clockwise from the top is the top-right quarter, and only that.
    const Rect pie = r.ScreenOf(*r.f.pie);
    const glm::vec2 c = pie.Center(), q = pie.Size() * 0.25f;
    EXPECT_TRUE(Greenish(r.gl.Pixel(static_cast<int>(c.x + q.x), static_cast<int>(c.y - q.y))));
    EXPECT_TRUE(Black(r.gl.Pixel(static_cast<int>(c.x - q.x), static_cast<int>(c.y - q.y))));
    EXPECT_TRUE(Black(r.gl.Pixel(static_cast<int>(c.x - q.x), static_cast<int>(c.y + q.y))));
    EXPECT_TRUE(Black(r.gl.Pixel(static_cast<int>(c.x + q.x), static_cast<int>(c.y + q.y))));
    // The corner of the rectangle is in the pie: it is a pie of the rectangle, not of a circle.
    EXPECT_TRUE(Greenish(r.gl.Pixel(static_cast<int>(pie.max.x - 3), static_cast<int>(pie.min.y + 3))));

    // The title's letters lie inside its rectangle, centred.
    const Rect title = r.ScreenOf(*r.f.title);
    const int letters = Count(r.gl, title, Yellowish);
    EXPECT_GT(letters, 800);
    const Rect left{title.min, {title.min.x + title.Size().x * 0.5f, title.max.y}};
    const int inLeft = Count(r.gl, left, Yellowish);
    EXPECT_NEAR(static_cast<double>(inLeft) / letters, 0.5, 0.15);
    EXPECT_EQ(Count(r.gl, {{0, 0}, {static_cast<float>(kW), title.min.y - 4}}, Yellowish), 0);

    // A button: its grey face with the white label in the middle.
    const Rect ok = r.ScreenOf(*r.f.ok);
    const glm::u8vec4 face = r.gl.Pixel(static_cast<int>(ok.min.x + 6), static_cast<int>(ok.min.y + 6));
    EXPECT_EQ(face, glm::u8vec4(64, 64, 77, 255));
    EXPECT_GT(Count(r.gl, ok, [](glm::u8vec4 p) { return Brightness(p) > 600; }), 100);
    // The one that is not interactable is greyed and faded, label too.
    const Rect locked = r.ScreenOf(*r.f.locked);
    const glm::u8vec4 lockedFace = r.gl.Pixel(static_cast<int>(locked.min.x + 6), static_cast<int>(locked.min.y + 6));
    EXPECT_LT(Brightness(lockedFace), Brightness(face));
    EXPECT_EQ(Count(r.gl, locked, [](glm::u8vec4 p) { return Brightness(p) > 600; }), 0);
    EXPECT_GT(Count(r.gl, locked, [](glm::u8vec4 p) { return Brightness(p) > 250; }), 100);

    // Under the pointer the button lights up; the locked one does not.
    r.Frame(ok.min + 20.0f);
    r.Frame(ok.min + 20.0f);
    EXPECT_GT(Brightness(r.gl.Pixel(static_cast<int>(ok.min.x + 6), static_cast<int>(ok.min.y + 6))), Brightness(face) + 30);
    r.Frame(locked.min + 20.0f);
    EXPECT_EQ(r.gl.Pixel(static_cast<int>(locked.min.x + 6), static_cast<int>(locked.min.y + 6)), lockedFace);
}

TEST(UiOffscreen, FitsTheSameCanvasToAnotherWindowSize) {
    // Half the size: every rectangle halves, so the gauge's half-way line moves with it.
    OffscreenGl gl{640, 360};
    ASSERT_EQ(gl.Error(), "");
    UiScene s;
    const FixtureCanvas f = BuildFixtureCanvas(s);
    UiRenderer ui{s.engine};
    gl.Frame({-1, -1}, false, [&] { ui.Draw(640, 360); });
    const Rect fuel = f.fuel->Owner().GetComponent<RectTransform>()->ScreenRect({640, 360});
    EXPECT_NEAR(fuel.Size().x, 150.0f, 1e-3f);
    EXPECT_TRUE(Reddish(gl.Pixel(static_cast<int>(fuel.min.x + 3), static_cast<int>(fuel.Center().y))));
    EXPECT_TRUE(Reddish(gl.Pixel(static_cast<int>(fuel.Center().x - 3), static_cast<int>(fuel.Center().y))));
    EXPECT_FALSE(Reddish(gl.Pixel(static_cast<int>(fuel.Center().x + 3), static_cast<int>(fuel.Center().y))));
}

TEST(UiOffscreen, BannersSitAtTheirPlacesAndToastsShowOverEverything) {
    OffscreenGl gl{kW, kH};
    ASSERT_EQ(gl.Error(), "");
    UiScene s;
    LocalAdNetwork ads(s.engine);
    LocalShareService share(s.engine, /*headless=*/false);
    s.engine.Provide<LocalAdNetwork>(&ads);
    s.engine.Provide<ShareService>(&share);
    ads.SetScripted(true);
    ads.SetLatency(0.0);
    ads.Initialize("app");
    auto banner = ads.CreateBanner("strip", 320, 50, BannerPosition::BottomCentre);
    banner->Load();
    s.engine.Frame(0.1);
    share.ShowToast("Link copied");
    s.engine.Frame(0.5);  // past the toast's fade-in
    UiRenderer ui{s.engine};
    gl.Frame({-1, -1}, false, [&] { ui.Draw(kW, kH); });

    // 320x50 at 0.75 pixels per unit in a 540-high window, at the bottom, centred.
    const float w = 320 * 0.75f, h = 50 * 0.75f;
    EXPECT_EQ(gl.Pixel(kW / 2 + static_cast<int>(w / 2) - 4, kH - 4), glm::u8vec4(246, 246, 248, 255));
    EXPECT_TRUE(Black(gl.Pixel(kW / 2 + static_cast<int>(w / 2) + 4, kH - 4)));
    EXPECT_TRUE(Black(gl.Pixel(kW / 2, kH - static_cast<int>(h) - 4)));
    // The toast's dark pill, with light letters on it, a little above the banner.
    const glm::u8vec4 pill = gl.Pixel(kW / 2 - 60, static_cast<int>(kH * 0.8f));
    EXPECT_TRUE(pill.r > 20 && pill.r < 40 && pill.b < 45) << int(pill.r) << " " << int(pill.g) << " " << int(pill.b);
    EXPECT_GT(Count(gl, {{kW * 0.4f, kH * 0.76f}, {kW * 0.6f, kH * 0.84f}}, [](glm::u8vec4 p) { return Brightness(p) > 600; }), 50);

    banner.reset();
    s.engine.Provide<LocalAdNetwork>(nullptr);
    s.engine.Provide<ShareService>(nullptr);
}

bool Near(glm::u8vec4 p, glm::vec4 expected) {
    const glm::vec3 want = glm::vec3(expected) * 255.0f;
    return std::abs(p.r - want.r) < 12 && std::abs(p.g - want.g) < 12 && std::abs(p.b - want.b) < 12;
}

TEST(UiOffscreen, TheMinimapShowsMarkedFootprintsAndMarkersAroundItsTargetHeadingUp) {
    OffscreenGl gl{kW, kH};
    ASSERT_EQ(gl.Error(), "");
    UiScene s;
    const MinimapFixture f = BuildMinimapFixture(s);
    UiRenderer ui{s.engine};
    struct Case {
        float yaw;
        glm::vec2 building, stop;  // where they fall, in map widths from the middle, y up
    };
    // Facing +x, what lies ahead (+x) is up and +z is to the left.
    for (const Case& c : {Case{0, {25 / 150.0f, 30 / 150.0f}, {0, 60 / 150.0f}},
                          Case{90, {-30 / 150.0f, 25 / 150.0f}, {-60 / 150.0f, 0}}}) {
        f.bus->SetEulerAngles({0, c.yaw, 0});
        gl.Frame({-1, -1}, false, [&] { ui.Draw(kW, kH); });
        const Rect map = f.map->Owner().GetComponent<RectTransform>()->ScreenRect({kW, kH});
        const float width = map.Size().x * (1.0f - 2 * 0.035f);  // inside the frame
        const glm::vec2 mid = map.Center();
        auto pixel = [&](glm::vec2 p) { return gl.Pixel(static_cast<int>(mid.x + p.x * width), static_cast<int>(mid.y - p.y * width)); };
        EXPECT_TRUE(Near(pixel(c.building), f.buildingColor)) << "the building, yaw " << c.yaw;
        EXPECT_TRUE(Near(pixel(c.stop), f.stopColor)) << "the stop's marker, yaw " << c.yaw;
        EXPECT_TRUE(Near(pixel({0, 0.04f}), f.busColor)) << "the bus's marker, yaw " << c.yaw;
        EXPECT_TRUE(Near(pixel({0, 0.25f}), {0.35f, 0.35f, 0.38f, 1})) << "the road ahead, yaw " << c.yaw;
        EXPECT_FALSE(Near(pixel(c.yaw == 0 ? glm::vec2{-25 / 150.0f, -30 / 150.0f} : glm::vec2{30 / 150.0f, -25 / 150.0f}),
                          f.treeColor))
            << "what is not marked for the map is not on it";
    }
    // Beyond the map's edge nothing spills: the roads run 200 units out but stop at the frame.
    const Rect map = f.map->Owner().GetComponent<RectTransform>()->ScreenRect({kW, kH});
    EXPECT_TRUE(Black(gl.Pixel(static_cast<int>(map.Center().x), static_cast<int>(map.min.y - 3))));
}

}  // namespace
}  // namespace vt::test
