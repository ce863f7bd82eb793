// The level lists' tables (where each scroller puts its bar, the timed levels' clocks, the loading
// message frame by frame) and the lists' hand-over to the main menu through its declared names.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "menus/LevelScrollers.h"
#include "menus/LevelSelection1.h"
#include "menus/LoadingDots.h"
#include "menus/SelectionTypes.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

// Checks the level lists in two ways. The table tests pass numbers straight to functions and need
// no engine. The others build a ListsFixture, run a frame to start it, call LevelSelection1 and
// read the outcome from prefs, RunValues, the scene objects or the calls the menu's double
// recorded. RunValues and the selection statics are shared by the whole process, so the fixture
// resets them at both ends of its life.
struct Bar {
    int level;
    float position;  // negative: the bar stays where it is
};

// The rows hold both ends of each group of four levels: 5 and 8 both give 0.2499, and 9 moves on
// to 0.5070912. Levels -3 and 0 take the first position, while 21 and 99 leave the bar alone.
TEST(LevelScrollers, ClassicBarByLastChosenLevel) {
    const std::vector<Bar> cases = {{-3, 0.0f},         {0, 0.0f},         {1, 0.0f},         {4, 0.0f},
                                    {5, 0.2499f},       {8, 0.2499f},      {9, 0.5070912f},   {12, 0.5070912f},
                                    {13, 0.7814891f},   {16, 0.7814891f},  {17, 1.0f},        {20, 1.0f},
                                    {21, -1.0f},        {99, -1.0f}};
    for (const Bar& c : cases) EXPECT_FLOAT_EQ(ScrollChk::PositionFor(c.level), c.position) << "level " << c.level;
}

// Unlike in the Classic table, 0 leaves the bar alone here. Levels 1 and 2 share a place, 3 and 4
// the next, and 5 has the end to itself.
TEST(LevelScrollers, HighwayAndMultiplayerBarsByLastChosenLevel) {
    const std::vector<Bar> cases = {{0, -1.0f}, {1, 0.0f}, {2, 0.0f}, {3, 0.76f}, {4, 0.76f}, {5, 1.0f}, {6, -1.0f}};
    for (const Bar& c : cases) EXPECT_FLOAT_EQ(ScrollChk2::PositionFor(c.level), c.position) << "level " << c.level;
}

// The steps are uneven: 2 and 3 share 0.103109, 18 and 19 both reach the end at 1, and 20 and 40
// leave the bar alone.
TEST(LevelScrollers, SingleListBarByOpenLevels) {
    const std::vector<Bar> cases = {{0, 0.0f},         {1, 0.0f},        {2, 0.103109f},   {3, 0.103109f},
                                    {4, 0.2110462f},   {7, 0.3250732f},  {9, 0.4391394f},  {10, 0.5572637f},
                                    {13, 0.663866f},   {14, 0.7765052f}, {17, 0.8936157f}, {18, 1.0f},
                                    {19, 1.0f},        {20, -1.0f},      {40, -1.0f}};
    for (const Bar& c : cases) EXPECT_FLOAT_EQ(ScrollChecker::PositionFor(c.level), c.position) << "levels " << c.level;
}

TEST(LevelSelection, OnlyTheFiveTimedClassicLevelsHaveAClock) {
    // The range runs past both ends of the buttons 0 to 20, so -1, 21 and 22 must give 0 as well.
    for (int level = -1; level <= 22; ++level) {
        float expected = 0.0f;
        switch (level) {
            case 9: expected = 380.0f; break;
            case 14: expected = 360.0f; break;
            case 15: expected = 240.0f; break;
            case 16: expected = 300.0f; break;
            case 20: expected = 75.0f; break;
            default: break;
        }
        EXPECT_FLOAT_EQ(LevelSelection1::TimeLimitOf(level), expected) << "level " << level;
    }
}

TEST(LoadingDots, MessageAtEveryStep) {
    std::vector<std::string> shown;
    // A null result means nothing new to show at that count, so only the changes are collected.
    // The text steps every third count and starts over after twelve: 1, 13 and 25 all show the
    // bare word. At 50 the text is empty but not null, and 51 must add nothing.
    for (int count = 1; count <= 51; ++count)
        if (const char* text = LoadingDotsAt(count)) shown.push_back(std::to_string(count) + ":" + text);
    const std::vector<std::string> expected = {
        "1:Loading",   "4:Loading.",  "7:Loading..",  "10:Loading...", "13:Loading", "16:Loading.",
        "19:Loading..", "22:Loading...", "25:Loading", "28:Loading.",  "31:Loading..", "34:Loading...",
        "37:Video Not Found!", "50:"};
    EXPECT_EQ(shown, expected);
}

// The main menu as the lists see it: a type declared under the menu's name, recording the
// operations called on it, with the match screen in its field.
class MenuStandIn : public Component {
public:
    // Names in the order called. The tests compare the whole list, so an extra or repeated call
    // fails as a missing one does.
    std::vector<std::string> calls;
    Handle<GameObject> PlayerMAtchScreen;
};

struct ListsFixture : test::ScratchApp {
    TypeRegistry types;
    StaticFields statics;
    MenuStandIn* menu = nullptr;
    LevelSelection1* lists = nullptr;
    GameObject* matchScreen = nullptr;
    std::vector<GameObject*> classic;
    std::vector<GameObject*> highway;
    RectTransform* content = nullptr;
    Scrollbar* classicBar = nullptr;
    Scrollbar* highwayBar = nullptr;
    GameObject* glow = nullptr;

    // Without the menu object its type is still registered, so the name is known but has no
    // instance, and menu stays null. No frame is run here, which lets a test store prefs before it
    // starts the components with Frames(1).
    explicit ListsFixture(bool withMenu = true) {
        RunValues::ResetForNewRun();
        ResetSelectionStatics();
        RegisterSelectionTypes(types, statics);
        // The lists reach the menu by this registered name and these operation names, not by the
        // C++ class, so the strings must match the ones they use. The operations only record the
        // call.
        types.Add<MenuStandIn>("MenuManager")
            .Field("PlayerMAtchScreen", &MenuStandIn::PlayerMAtchScreen)
            .Operation("LoadGamePlay", [](MenuStandIn& m) { m.calls.push_back("LoadGamePlay"); })
            .Operation("OnclickStore", [](MenuStandIn& m) { m.calls.push_back("OnclickStore"); });
        engine.Provide<TypeRegistry>(&types);
        engine.Build([&] {
            matchScreen = &engine.CreateObject("PlayerMAtchScreen");
            matchScreen->SetActive(false);
            if (withMenu) {
                menu = &engine.CreateObject("Menu").AddComponent<MenuStandIn>();
                menu->PlayerMAtchScreen = matchScreen;
            }
            GameObject& holder = engine.CreateObject("Lists");
            lists = &holder.AddComponent<LevelSelection1>();
            // Button 0 is there so that a level's number is also its index and its object's name:
            // classic[7] is level 7.
            for (int n = 0; n <= 20; ++n) {
                GameObject& b = engine.CreateObject(std::to_string(n), &holder);
                b.AddComponent<Button>().interactable = n == 1;
                // The order of the children counts: Highlight is child 0 and Lock child 1, and the
                // tests read the lock as Child(1).
                engine.CreateObject("Highlight", &b).SetActive(false);
                engine.CreateObject("Lock", &b);
                classic.push_back(&b);
                lists->Levels.push_back(&b);
            }
            GameObject& hw = engine.CreateObject("Highway");
            for (int n = 0; n <= 5; ++n) {
                GameObject& b = engine.CreateObject(std::to_string(n), &hw);
                b.AddComponent<Button>().interactable = n == 1;
                engine.CreateObject("Highlight", &b).SetActive(false);
                engine.CreateObject("Lock", &b);
                highway.push_back(&b);
                lists->LevelsHighwayMode.push_back(&b);
            }
            glow = &engine.CreateObject("Glow");
            lists->GlowHighwayMode = glow;
            GameObject& c = engine.CreateObject("Content");
            content = &c.AddComponent<RectTransform>();
            content->anchorMin = content->anchorMax = glm::vec2(0.0f);
            content->pivot = glm::vec2(0.0f, 0.5f);
            c.AddComponent<ChangeRectTransform>();
            GameObject& cb = engine.CreateObject("ClassicBar");
            classicBar = &cb.AddComponent<Scrollbar>();
            cb.AddComponent<ScrollChk>().scrollerPremium = classicBar;
            GameObject& hb = engine.CreateObject("HighwayBar");
            highwayBar = &hb.AddComponent<Scrollbar>();
            hb.AddComponent<ScrollChk2>().scrollerSuperPremium = highwayBar;
        });
    }
    ~ListsFixture() {
        RunValues::ResetForNewRun();
        ResetSelectionStatics();
    }
    // The engine was handed the address of this object's registry, so a copy's pointers would
    // still lead to the original.
    ListsFixture(const ListsFixture&) = delete;
    ListsFixture& operator=(const ListsFixture&) = delete;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
};

TEST(LevelSelection, NextGoesToTheStoreUnlessTheStoreCameFirst) {
    ListsFixture f;
    f.Frames(1);
    RunValues::CurrentModeSelected = 1;
    // With no FromStore key the click leads to the store, and it must not write the key on the
    // way.
    f.lists->OnClickNext();
    EXPECT_EQ(f.menu->calls, std::vector<std::string>{"OnclickStore"});
    EXPECT_FALSE(f.prefs.HasKey("FromStore"));

    f.menu->calls.clear();
    f.prefs.SetInt("FromStore", 1);
    f.lists->OnClickNext();
    EXPECT_EQ(f.menu->calls, std::vector<std::string>{"LoadGamePlay"});
    // The click uses the flag up by storing 0. The default of -1 tells a stored 0 from a missing
    // key.
    EXPECT_EQ(f.prefs.GetInt("FromStore", -1), 0);
}

TEST(LevelSelection, MultiplayerWaitsOutTheMatchScreenInRealTime) {
    ListsFixture f;
    f.Frames(1);
    RunValues::CurrentModeSelected = 3;
    f.prefs.SetInt("FromStore", 1);
    // The menu is paused for a pop-up: the match screen's wait runs on regardless.
    f.engine.GetTime().SetTimeScale(0.000001);
    f.lists->OnClickNext();
    EXPECT_TRUE(f.matchScreen->ActiveSelf());
    EXPECT_TRUE(f.menu->calls.empty());
    f.Frames(295);  // 4.92 s
    EXPECT_TRUE(f.matchScreen->ActiveSelf());
    EXPECT_TRUE(f.menu->calls.empty());
    // 305 frames come to 5.08 s, so the wait has to end between 4.92 s and 5.08 s. On the scaled
    // clock the same frames add up to about five millionths of a second.
    f.Frames(10);
    EXPECT_FALSE(f.matchScreen->ActiveSelf());
    EXPECT_EQ(f.menu->calls, std::vector<std::string>{"LoadGamePlay"});
}

TEST(LevelSelection, UnlockWithNoModeOpensNothing) {
    ListsFixture f;
    f.Frames(1);
    RunValues::CurrentModeSelected = 0;
    // UnlockLevelVideo is passed no level: the selected object under button 7 ties the call to
    // level 7. It is added after Highlight and Lock, so the lock is still Child(1).
    GameObject& video = f.engine.CreateObject("WatchVideo", f.classic[7]);
    f.engine.Service<EventSystem>().Select(video);
    f.lists->UnlockLevelVideo();
    EXPECT_FALSE(f.prefs.HasKey("ClassicLevel_7"));
    EXPECT_TRUE(f.classic[7]->Child(1)->ActiveSelf());
    EXPECT_FALSE(f.classic[7]->GetComponent<Button>()->interactable);

    // The same in Classic opens level 7, its clock untouched (no timed level open).
    RunValues::CurrentModeSelected = 1;
    // 42 is no level's limit, so a write to the clock would show.
    RunValues::currentTime = 42.0f;
    f.lists->UnlockLevelVideo();
    EXPECT_EQ(f.prefs.GetInt("ClassicLevel_7"), 1);
    EXPECT_FALSE(f.classic[7]->Child(1)->ActiveSelf());
    EXPECT_TRUE(f.classic[7]->GetComponent<Button>()->interactable);
    EXPECT_EQ(RunValues::currentLevel, 7);
    EXPECT_FLOAT_EQ(RunValues::currentTime, 42.0f);
}

TEST(LevelSelection, WidthSwitchWidensTheShownListAndScrollsBackToItsLevel) {
    struct Case {
        int mode;
        bool reverse;
        float inset;
        float classicBar;  // where each bar ends up
        float highwayBar;
    };
    // The Classic bar goes to level 10's place, the Highway bar to level 3's; a mode that is
    // not Highway switches the Classic list.
    const std::vector<Case> cases = {{1, false, -10846.0f, 0.5070912f, 0.5f}, {1, true, -17093.0f, 0.5070912f, 0.5f},
                                     {2, false, -1240.0f, 0.5f, 0.76f},        {2, true, -2562.0f, 0.5f, 0.76f},
                                     {3, false, -10846.0f, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        ListsFixture f;
        f.prefs.SetInt("ClassicLastSelectedLevel_", 10);
        f.prefs.SetInt("HighwayLastSelectedLevel_", 3);
        f.Frames(1);
        // Set after the first frame, so that anything done at start is overwritten. 0.5 is in
        // neither position table, so a bar that still reads 0.5 was left alone.
        f.classicBar->SetValue(0.5f);
        f.highwayBar->SetValue(0.5f);
        RunValues::CurrentModeSelected = c.mode;
        if (c.reverse)
            f.lists->PanelSetupReverse();
        else
            f.lists->PanelSetup();
        EXPECT_FLOAT_EQ(f.content->RightInset(), c.inset) << "mode " << c.mode << (c.reverse ? " reverse" : "");
        // The mode 3 row shares the Classic inset of -10846 but expects the Classic bar at 0, not
        // at level 10's 0.5070912.
        EXPECT_FLOAT_EQ(f.classicBar->Value(), c.classicBar) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(f.highwayBar->Value(), c.highwayBar) << "mode " << c.mode;
    }
}

TEST(LevelSelection, HighwayLevelsOpenedUpToTheSetNumberWithoutStoring) {
    ListsFixture f;
    f.Frames(1);
    // 3 opens levels 0 to 3 and keeps 4 and 5 locked. The glow moves onto level 3, which also
    // becomes the current level.
    f.lists->UpdatedIntHighwayMode = 3;
    f.lists->LevelStatusHighwayMode();
    for (int n = 0; n <= 5; ++n) {
        EXPECT_EQ(f.highway[static_cast<std::size_t>(n)]->GetComponent<Button>()->interactable, n <= 3) << n;
        EXPECT_EQ(f.highway[static_cast<std::size_t>(n)]->Child(1)->ActiveSelf(), n > 3) << n;
    }
    EXPECT_EQ(f.glow->Parent(), f.highway[3]);
    EXPECT_EQ(RunValues::currentLevelHighwayMode, 3);
    EXPECT_FALSE(f.prefs.HasKey("HighwayLevel_3"));

    // A fresh fixture is needed because the call above opened button 2 and moved the glow. With 0,
    // button 2 must stay shut and the glow without a parent.
    ListsFixture none;
    none.Frames(1);
    none.lists->UpdatedIntHighwayMode = 0;
    none.lists->LevelStatusHighwayMode();
    EXPECT_EQ(RunValues::currentLevelHighwayMode, 0);
    EXPECT_FALSE(none.highway[2]->GetComponent<Button>()->interactable);
    EXPECT_EQ(none.glow->Parent(), nullptr);
}

TEST(LevelSelection, NoMenuLoadedSkipsTheHandOverWithALine) {
    ListsFixture f(false);
    f.Frames(1);
    RunValues::CurrentModeSelected = 1;
    f.lists->OnClickNext();
    bool said = false;
    // Only the operation's name in quotes is looked for, so the rest of the log line may be
    // reworded freely.
    for (const std::string& line : f.app.GetLog().Lines())
        said = said || line.find("\"OnclickStore\"") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace vt
