// The menu's panel switch and what quitting the app leaves behind.

#include <gtest/gtest.h>

#include <memory>

#include "core/Prefs.h"
#include "tests/unit/menus/MenuFixture.h"

namespace vt::testing {
namespace {

// Drives the menu's panels and checks which objects are active, then checks what a quit writes to
// the prefs file. The first two tests each build a menu without a store and call it several times,
// so a call starts from the state the last one left. The last test uses no fixture: it quits a
// bare AppContext, destroys it and reads the same file through a second Prefs.
TEST(MenuPanels, EachFlagShowsItsOwnPanelAndOnlyThat) {
    MenuFixture f;
    f.Build(false);
    MenuManager& m = *f.menu;
    struct Case {
        const char* what;
        bool flags[6];  // menu, settings, level selection, quit, loading, store
    };
    // The rows run in order on one menu, so each must also hide the panel shown by the row before.
    // The last row has to hide the store panel and show nothing in its place.
    const Case cases[] = {
        {"menu", {true, false, false, false, false, false}},
        {"settings", {false, true, false, false, false, false}},
        {"level selection", {false, false, true, false, false, false}},
        {"quit", {false, false, false, true, false, false}},
        {"loading", {false, false, false, false, true, false}},
        {"store", {false, false, false, false, false, true}},
        {"none", {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        m.PanelActivity(c.flags[0], c.flags[1], c.flags[2], c.flags[3], c.flags[4], c.flags[5]);
        EXPECT_EQ(MenuFixture::Own(m.MenuPanel), c.flags[0]) << c.what;
        EXPECT_EQ(MenuFixture::Own(m.SettingPanel), c.flags[1]) << c.what;
        EXPECT_EQ(MenuFixture::Own(m.LevelSelectionPanel), c.flags[2]) << c.what;
        EXPECT_EQ(MenuFixture::Own(m.QuitPanel), c.flags[3]) << c.what;
        EXPECT_EQ(MenuFixture::Own(m.LoadingPanel), c.flags[4]) << c.what;
        EXPECT_EQ(MenuFixture::Own(m.StorePanel), c.flags[5]) << c.what;
    }
}

TEST(MenuPanels, ALevelListModeOutsideTheThreeLeavesTheListsAsTheyWere) {
    MenuFixture f;
    f.Build(false);
    MenuManager& m = *f.menu;
    // Two lists are shown at once, a mix that would give away a call that showed or hid them
    // regardless of the mode.
    m.LevelSelectionPremiumPanel = f.Panel("Classic", true, m.LevelSelectionPanel.Get());
    m.LevelSelectionSuperPremium = f.Panel("Highway", false, m.LevelSelectionPanel.Get());
    m.LevelSelectionMultiplayer = f.Panel("Multiplayer", true, m.LevelSelectionPanel.Get());
    RunValues::CurrentModeSelected = 0;
    m.ShowLevelSelection2();
    EXPECT_TRUE(MenuFixture::Own(m.LevelSelectionPanel));
    EXPECT_TRUE(MenuFixture::Own(m.LevelSelectionPremiumPanel));
    EXPECT_FALSE(MenuFixture::Own(m.LevelSelectionSuperPremium));
    EXPECT_TRUE(MenuFixture::Own(m.LevelSelectionMultiplayer));
    // Mode 2 reverses all three, which proves that the lists were within the call's reach when
    // mode 0 left them alone.
    RunValues::CurrentModeSelected = 2;
    m.ShowLevelSelection2();
    EXPECT_FALSE(MenuFixture::Own(m.LevelSelectionPremiumPanel));
    EXPECT_TRUE(MenuFixture::Own(m.LevelSelectionSuperPremium));
    EXPECT_FALSE(MenuFixture::Own(m.LevelSelectionMultiplayer));
}

// However the app ends (the window closed in a level, the quit button), the next start opens on
// the main panel: the keys that reopen a level list are cleared, and saved with the rest.
TEST(MenuPanels, QuittingTheAppFromAnySceneClearsTheLevelListKeysOnDisk) {
    test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    {
        // The inner scope destroys the app before the file is read again, so the check sees what
        // reached the disk, not values held in memory.
        AppContext app(file);
        app.GetLog().SetSinks({});
        app.GetPrefs().SetInt("isLevelSelection", 1);
        app.GetPrefs().SetInt("isLevelSelection1", 1);
        // No scene is loaded and no menu is built here, so the clearing cannot depend on a
        // MenuManager being there.
        app.GetEngine().Quit();
    }
    Log log;
    log.SetSinks({});
    Prefs reread(file, log);
    // A missing key would give -1, so 0 shows that the key was written and not just removed.
    EXPECT_EQ(reread.GetInt("isLevelSelection", -1), 0);
    EXPECT_EQ(reread.GetInt("isLevelSelection1", -1), 0);
}

}  // namespace
}  // namespace vt::testing
