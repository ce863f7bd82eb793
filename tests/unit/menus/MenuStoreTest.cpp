// The menu reaches the store only through the store's declared fields on the object they share:
// the back key closes the store's dialogue, the store's row of buses comes back with the main
// panel, a closed pop-up hands the store's arrows back.

#include <gtest/gtest.h>

#include "menus/MenuWidgets.h"
#include "platform/app/Application.h"
#include "tests/unit/menus/MenuFixture.h"

namespace vt::testing {
namespace {

TEST(MenuStore, TheBackKeyClosesTheStoresDialogueWhenNoMenuScreenTakesIt) {
    MenuFixture f;
    f.Build(true);
    // In the store: no main panel, no quit, settings or selection screen up.
    f.menu->OnclickStore();
    f.store->_DialoguePanel->SetActive(true);
    f.app.GetApplication().PressBack();
    f.engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(MenuFixture::Own(f.store->_DialoguePanel));
    EXPECT_FALSE(MenuFixture::Own(f.menu->QuitPanel));
    EXPECT_TRUE(MenuFixture::Own(f.menu->StorePanel));

    // On the main panel the back key is the quit dialog's, and the dialogue stays as it is.
    f.menu->ShowMenu();
    f.store->_DialoguePanel->SetActive(true);
    f.app.GetApplication().PressBack();
    f.engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(MenuFixture::Own(f.menu->QuitPanel));
    EXPECT_TRUE(MenuFixture::Own(f.store->_DialoguePanel));
}

TEST(MenuStore, ShowingTheStoreClosesItsDialogueAndTheMainPanelBringsTheBusesBack) {
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "the store on an object of its own" : "the store beside the menu");
        MenuFixture f;
        f.Build(true, apart);
        f.store->_DialoguePanel->SetActive(true);
        f.menu->ShowStore(false);
        EXPECT_TRUE(MenuFixture::Own(f.store->_DialoguePanel)) << "hiding the store leaves its dialogue alone";
        f.menu->ShowStore(true);
        EXPECT_TRUE(MenuFixture::Own(f.menu->StoreElements));
        EXPECT_FALSE(MenuFixture::Own(f.store->_DialoguePanel));

        EXPECT_FALSE(MenuFixture::Own(f.store->StoreObjects));
        f.menu->ShowMenu();
        EXPECT_TRUE(MenuFixture::Own(f.store->StoreObjects));
    }
}

TEST(MenuStore, ClosingAPopUpHandsTheStoresArrowsBackOnlyWhenNoLoadingPictureWasLeft) {
    struct Case {
        const char* what;
        bool overlayUp;
        bool storeUp;
        bool arrowsBack;
    };
    const Case cases[] = {
        {"a loading picture up: it goes, the arrows stay held", true, true, false},
        {"no picture, the store up: the arrows work again", false, true, true},
        {"no picture, no store: nothing to hand back", false, false, false},
    };
    for (const Case& c : cases) {
        MenuFixture f;
        f.Build(true);
        GameObject* popup = f.Panel("Popup", true);
        ComingSoon* close = nullptr;
        f.engine.Build([&] { close = &popup->AddComponent<ComingSoon>(); });
        f.menu->MountainLoading->SetActive(c.overlayUp);
        f.menu->StorePanel->SetActive(c.storeUp);
        close->Close();
        EXPECT_FALSE(popup->ActiveSelf()) << c.what;
        EXPECT_FALSE(MenuFixture::Own(f.menu->MountainLoading)) << c.what;
        EXPECT_EQ(f.store->RightNav->interactable, c.arrowsBack) << c.what;
        EXPECT_EQ(f.store->LeftNav->interactable, c.arrowsBack) << c.what;
    }
}

TEST(MenuStore, WithNoStoreInTheSceneTheMenuGoesOnWithoutIt) {
    MenuFixture f;
    f.Build(false);
    f.menu->OnclickStore();
    f.menu->ShowStore(true);
    f.menu->ShowMenu();
    f.app.GetApplication().PressBack();
    f.engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(MenuFixture::Own(f.menu->QuitPanel));
    EXPECT_EQ(f.menu->StoreObject("StoreObjects"), nullptr);
}

}  // namespace
}  // namespace vt::testing
