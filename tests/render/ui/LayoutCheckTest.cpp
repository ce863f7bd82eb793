#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LayoutCheck.h"
#include "platform/render/ui/UiFonts.h"
#include "platform/ui/UiLayout.h"
#include "tests/render/ui/UiTestKit.h"

namespace vt::test {
namespace {

// A window-sized HUD to spoil one way at a time.
struct Screen {
    UiScene s;
    GameObject& canvas = s.MakeCanvas("Canvas", {1280.0f, 720.0f});
    Button& pause = s.MakeButton(canvas, "Pause", {1, 1}, {-60, -60}, {80, 80}, "II");
    Button& gas = s.MakeButton(canvas, "Gas", {1, 0}, {-100, 120}, {120, 160}, "Gas");
    GameObject& title = s.Box(canvas, "Title", {0.5f, 1}, {0, -60}, {400, 60});

    Screen() { UiScene::Label(title, "Level 1", 32); }

    std::vector<std::string> Faults(glm::vec2 size = {1280, 720}, const std::vector<LayoutOverlay>& over = {}) {
        return LayoutFaults(LayOutUi(s.engine, size), fonts.Fonts(), over);
    }
    LayoutFonts fonts;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

bool Says(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    });
}

TEST(LayoutCheck, MeasuresWithTheGamesFonts) {
    LayoutFonts fonts;
    ASSERT_EQ(fonts.Problem(), "");
    EXPECT_TRUE(fonts.Fonts().Loaded());
}

TEST(LayoutCheck, ACleanScreenPassesAtEverySize) {
    Screen screen;
    ASSERT_EQ(screen.fonts.Problem(), "");
    // The labels sit inside their own buttons: a control and what it holds are one.
    for (glm::vec2 size : LayoutSizes()) EXPECT_EQ(Joined(screen.Faults(size)), "") << size.x << "x" << size.y;
}

TEST(LayoutCheck, FindsEachKindOfFault) {
    struct Case {
        const char* what;
        void (*spoil)(Screen&);
        std::string names;   // what the fault line names
        std::string saying;  // and what it says of it
    };
    const std::vector<Case> cases{
        {"two controls on top of each other",
         [](Screen& s) { s.s.MakeButton(s.canvas, "Camera", {1, 1}, {-100, -80}, {120, 60}, "Cam"); },
         "Canvas/Pause and Canvas/Camera", "overlap"},
        {"a control half out of the window",
         [](Screen& s) { s.s.MakeButton(s.canvas, "Left", {0, 0}, {10, 120}, {120, 120}, "<"); }, "Canvas/Left ",
         "leaves the window"},
        {"a word wider than its box",
         [](Screen& s) { UiScene::Label(s.s.Box(s.canvas, "Cash", {0, 1}, {200, -200}, {60, 60}), "1234567890", 32); },
         "Canvas/Cash", "is wider than its box"},
        {"lines that stand taller than their box",
         [](Screen& s) {
             UiScene::Label(s.s.Box(s.canvas, "Hint", {0.5f, 0.5f}, {0, 0}, {300, 40}),
                            "Follow the arrow to the next stop and mind the traffic", 28);
         },
         "Canvas/Hint", "does not fit its box"},
        {"one line taller than its box",
         [](Screen& s) { UiScene::Label(s.s.Box(s.canvas, "Big", {0.5f, 0.5f}, {0, 100}, {300, 40}), "GO!", 120); },
         "Canvas/Big", "does not fit its box"},
        {"a text over a control it is not part of",
         [](Screen& s) { UiScene::Label(s.s.Box(s.canvas, "Gear", {1, 0}, {-100, 120}, {60, 60}), "D", 40); },
         "the text of Canvas/Gear", "over Canvas/Gas"},
        {"two texts over each other",
         [](Screen& s) { UiScene::Label(s.s.Box(s.canvas, "Place", {0.5f, 1}, {0, -60}, {200, 60}), "1st", 32); },
         "Canvas/Title", "Canvas/Place are drawn over each other"},
    };
    for (const Case& c : cases) {
        Screen screen;
        c.spoil(screen);
        const std::vector<std::string> faults = screen.Faults();
        EXPECT_TRUE(Says(faults, c.names, c.saying)) << c.what << ":\n" << Joined(faults);
    }
}

TEST(LayoutCheck, WhatABackdropCoversWholeTakesNoTouchAndIsNotJudged) {
    Screen screen;
    // Two buttons on top of each other under a pause screen's backdrop that covers the window.
    screen.s.MakeButton(screen.canvas, "Camera", {1, 1}, {-100, -80}, {120, 60}, "Cam");
    GameObject& pause = screen.s.Stretch(screen.canvas, "PausePanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    UiScene::Paint(pause, {0, 0, 0, 0.75f});
    screen.s.MakeButton(pause, "Resume", {0.5f, 0.5f}, {0, 0}, {260, 90}, "Resume");
    EXPECT_EQ(Joined(screen.Faults()), "");
    // A backdrop that lets touches through covers nothing.
    pause.GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(Says(screen.Faults(), "Canvas/Pause and Canvas/Camera", "overlap"));
}

TEST(LayoutCheck, ABannerOverTheUiCountsAsAControl) {
    Screen screen;
    // 1280x720 is the reference: the pause button's pixels are its units, (1180,20)-(1260,100).
    EXPECT_TRUE(Says(screen.Faults({1280, 720}, {{"the banner", {{1100, 0}, {1280, 50}}}}), "Canvas/Pause and the banner",
                     "overlap"));
    EXPECT_TRUE(Says(screen.Faults({1280, 720}, {{"the banner", {{500, 0}, {780, 50}}}}), "Canvas/Title",
                     "drawn under the banner"));
    EXPECT_EQ(Joined(screen.Faults({1280, 720}, {{"the banner", {{0, 670}, {300, 720}}}})), "");
}

TEST(LayoutCheck, AFixedSizeBoxLeavesANarrowWindow) {
    Screen screen;
    // As wide as the reference: fine there, too wide for a nearly square window.
    UiScene::Paint(screen.s.Box(screen.canvas, "Interior", {0.5f, 0.5f}, {0, 0}, {1280, 300}), {1, 1, 1, 0.5f});
    EXPECT_EQ(Joined(screen.Faults({1280, 720})), "");
    EXPECT_TRUE(Says(screen.Faults({1080, 1350}), "Canvas/Interior", "leaves the window"));
}

// A banner parked wholly off the screen until it slides in shows nothing and takes no touch: it is
// not cut off. One that slid only half in is.
TEST(LayoutCheck, APieceParkedWhollyOffTheScreenIsNotCutOff) {
    Screen screen;
    GameObject& banner = screen.s.Box(screen.canvas, "YouWon", {0.5f, 0.5f}, {1200, 0}, {600, 100});
    UiScene::Label(banner, "You Won!", 48);
    EXPECT_EQ(Joined(screen.Faults()), "");
    banner.GetComponent<RectTransform>()->anchoredPosition = {500, 0};
    EXPECT_TRUE(Says(screen.Faults(), "Canvas/YouWon", "leaves the window"));
}

}  // namespace
}  // namespace vt::test
