// The front door's screens as the game's own scene files lay them out, at the window sizes a
// player may have, from 800x600 to 3840x2160: everything to read or press lies inside the window,
// and no button covers another or a text outside it. The store's screen is left to the store:
// its buttons take turns in one place as the buses change, which only its own rules decide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "tests/support/TempDir.h"

namespace vt::test {
namespace {

const glm::vec2 kSizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}, {2560, 1080}, {3840, 2160}};

struct Screen {
    const char* scene;
    const char* canvas;
    std::vector<const char*> shown;  // paths under the canvas, shown in this order; the rest hidden
};

bool Inside(const Rect& r, glm::vec2 size) {
    constexpr float kSlack = 0.5f;
    return r.min.x >= -kSlack && r.min.y >= -kSlack && r.max.x <= size.x + kSlack && r.max.y <= size.y + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kTouch = 0.5f;  // edges that meet are no overlap
    return a.min.x + kTouch < b.max.x && b.min.x + kTouch < a.max.x && a.min.y + kTouch < b.max.y &&
           b.min.y + kTouch < a.max.y;
}

bool Within(const UiFrame& frame, int node, int ancestor) {
    for (int i = node; i >= 0; i = frame.nodes[static_cast<std::size_t>(i)].parent)
        if (i == ancestor) return true;
    return false;
}

bool IsButton(const GameObject& o) { return o.GetComponent<Button>() != nullptr; }
bool IsText(const GameObject& o) {
    const Text* t = o.GetComponent<Text>();
    return t && t->IsDrawn() && !t->text.empty();
}
int ButtonAround(const UiFrame& frame, int node) {
    for (int i = frame.nodes[static_cast<std::size_t>(node)].parent; i >= 0; i = frame.nodes[static_cast<std::size_t>(i)].parent)
        if (IsButton(*frame.nodes[static_cast<std::size_t>(i)].object)) return i;
    return -1;
}

// What of a node shows: a scroll view shows its content through its own window only.
Rect Shown(const UiNode& n) { return Intersect(n.screen, n.clip); }
bool Empty(const Rect& r) { return r.max.x - r.min.x < 1.0f || r.max.y - r.min.y < 1.0f; }

std::vector<std::string> Problems(const UiFrame& frame) {
    std::vector<std::string> out;
    const auto name = [&](int i) { return frame.nodes[static_cast<std::size_t>(i)].object->Name(); };
    const int count = static_cast<int>(frame.nodes.size());
    for (int i = 0; i < count; ++i) {
        const UiNode& n = frame.nodes[static_cast<std::size_t>(i)];
        if (n.parent < 0 || Empty(Shown(n))) continue;  // the canvas; what a view has scrolled away
        if ((IsButton(*n.object) || IsText(*n.object)) && !Inside(Shown(n), frame.screenSize))
            out.push_back(name(i) + " reaches outside the window");
        if (!IsButton(*n.object)) continue;
        for (int j = 0; j < count; ++j) {
            if (j == i) continue;
            const UiNode& m = frame.nodes[static_cast<std::size_t>(j)];
            if (Within(frame, j, i) || Within(frame, i, j) || Empty(Shown(m))) continue;
            const bool otherButton = IsButton(*m.object) && j > i;
            // A button's own labels are its business; a text outside every button is not.
            const bool looseText = IsText(*m.object) && ButtonAround(frame, j) < 0;
            if ((otherButton || looseText) && Overlap(Shown(n), Shown(m)))
                out.push_back(name(i) + " overlaps " + name(j));
        }
    }
    return out;
}

TEST(MenuLayout, EveryScreenFitsEveryWindowWithoutOverlap) {
    TempDir dir;
    AppContext app(dir / "prefs.sqlite");
    app.GetLog().SetSinks({});
    app.LoadAssets(VANTRELL_ASSET_DIR);
    Engine& engine = app.GetEngine();
    const std::vector<Screen> screens{
        {"Splash", "SplashCanvas", {"PrivacyPanel"}},
        {"Splash", "SplashCanvas", {"LaunchPopUpBG"}},
        {"Splash", "SplashCanvas", {}},
        {"Menu_", "Canvas", {"MenuPanel"}},
        {"Menu_", "Canvas", {"ProfileCreator"}},
        {"Menu_", "Canvas",
         {"ProfileCreator", "ProfileCreator/InpputNameField", "!ProfileCreator/EnterNameButton"}},
        {"Menu_", "Canvas",
         {"ProfileCreator", "ProfileCreator/YourNameText", "!ProfileCreator/EnterNameButton", "!ProfileCreator/SkipButton",
          "ProfileCreator/NxtBtonToLoadPlayerMatchScreen"}},
        {"Menu_", "Canvas", {"SelectionScreen"}},
        {"Menu_", "Canvas", {"LevelSelectionPanel", "LevelSelectionPanel/LevelSelectionPremiumPanel"}},
        {"Menu_", "Canvas", {"LevelSelectionPanel", "LevelSelectionPanel/LevelSelectionSuperPremium"}},
        {"Menu_", "Canvas", {"LevelSelectionPanel", "LevelSelectionPanel/LevelSelectionMultiplayer"}},
        {"Menu_", "Canvas", {"SettingPanel"}},
        {"Menu_", "Canvas", {"KeysPanel"}},
        {"Menu_", "Canvas", {"KeysPanel", "KeysPanel/Card/Menus", "!KeysPanel/Card/Driving"}},
        {"Menu_", "Canvas", {"KeysPanel", "KeysPanel/Card/Everywhere", "!KeysPanel/Card/Driving"}},
        {"Menu_", "Canvas", {"QuitPanel"}},
        {"Menu_", "Canvas", {"PlayerMAtchScreen"}},
        {"Menu_", "Canvas", {"TempLoading"}},
        {"Menu_", "Canvas", {"LevelPromoPanel"}},
        {"Menu_", "Canvas", {"StorePromoPanel"}},
        {"Menu_", "Canvas", {"DovalkAd"}},
        {"Menu_", "Canvas", {"ExtrasPanel"}},
        {"Menu_", "Canvas", {"HighwayNotify"}},
        {"Menu_", "Canvas", {"MultiPlayerNotify"}},
        {"Menu_", "Canvas", {"CongratsNotify"}},
        {"Menu_", "Canvas", {"CongratsNotifyMultiPlayer"}},
        {"Menu_", "Canvas", {"NewYearRewardPanel"}},
        {"Menu_", "Canvas", {"PopUpRotator", "PopUpRotator/Tip0"}},
        {"Menu_", "Canvas", {"PopUpRotator", "PopUpRotator/Tip1"}},
        {"Menu_", "Canvas", {"PopUpRotator", "PopUpRotator/Tip2"}},
        {"Menu_", "Canvas", {"PopUpRotator", "PopUpRotator/PopUpLoading"}},
        {"Menu_", "Canvas", {"LoadingPanel"}},
    };
    for (const Screen& s : screens) {
        ASSERT_TRUE(engine.LoadScene(s.scene)) << s.scene;
        GameObject* canvas = engine.FindPath(s.canvas);
        ASSERT_TRUE(canvas) << s.canvas;
        // Only the backdrop and the screen: each screen must hold up on its own.
        for (std::size_t k = 0; k < canvas->ChildCount(); ++k) {
            GameObject* child = canvas->Child(k);
            child->SetActive(child->Name() == "Background" || (s.shown.empty() && s.canvas == std::string("SplashCanvas")));
        }
        std::string label = s.scene;
        for (const char* path : s.shown) {
            const bool hide = path[0] == '!';
            GameObject* o = engine.FindPath(std::string(s.canvas) + "/" + (hide ? path + 1 : path));
            ASSERT_TRUE(o) << path;
            o->SetActive(!hide);
            label += std::string(" ") + path;
        }
        if (s.shown.empty())
            for (const char* popup : {"PrivacyPanel", "LaunchPopUpBG"})
                engine.FindPath(std::string(s.canvas) + "/" + popup)->SetActive(false);
        for (glm::vec2 size : kSizes) {
            const UiFrame frame = LayOutUi(engine, size);
            EXPECT_GT(frame.nodes.size(), 2u) << label;
            for (const std::string& problem : Problems(frame))
                ADD_FAILURE() << label << " at " << size.x << "x" << size.y << ": " << problem;
        }
    }
}

}  // namespace
}  // namespace vt::test
