#pragma once

// A menu built in code on an app of its own, with the panels the tests look at, and a stand-in
// for the store that shares the menu's object the way the scene puts them together: a component
// declared under the store's name with the store's object fields, in a type registry of the
// test's own, so the menu reaches it exactly as it reaches the real one.

#include <string>

#include "app/AppContext.h"
#include "core/RunValues.h"
#include "menus/MenuManager.h"
#include "menus/MenuTypes.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Button.h"
#include "tests/support/ScratchApp.h"

namespace vt::testing {

class StandInStore : public Component {
public:
    Handle<GameObject> StoreObjects;
    Handle<GameObject> _DialoguePanel;
    Handle<Button> RightNav;
    Handle<Button> LeftNav;
};

struct MenuFixture : test::ScratchApp {
    TypeRegistry storeTypes;
    MenuManager* menu = nullptr;
    StandInStore* store = nullptr;
    GameObject* menuObject = nullptr;

    MenuFixture() {
        ResetMenuStatics();
        RunValues::ResetForNewRun();
        prefs.SetInt("ProfileCreated", 1);
        storeTypes.Add<StandInStore>("StoreManager")
            .Field("StoreObjects", &StandInStore::StoreObjects)
            .Field("_DialoguePanel", &StandInStore::_DialoguePanel)
            .Field("RightNav", &StandInStore::RightNav)
            .Field("LeftNav", &StandInStore::LeftNav);
        engine.Provide<TypeRegistry>(&storeTypes);
    }
    ~MenuFixture() {
        ResetMenuStatics();
        RunValues::ResetForNewRun();
    }
    MenuFixture(const MenuFixture&) = delete;
    MenuFixture& operator=(const MenuFixture&) = delete;

    GameObject* Panel(const char* name, bool shown, GameObject* parent = nullptr) {
        GameObject& o = engine.CreateObject(name, parent);
        o.SetActive(shown);
        return &o;
    }

    // The menu with its main panels, and (when asked) the store on the same object. Built in one
    // batch, as a scene load builds it, then one frame so that it has started.
    void Build(bool withStore, bool storeApart = false) {
        engine.Build([&] {
            menuObject = &engine.CreateObject("MenuController");
            if (withStore) {
                store = &(storeApart ? engine.CreateObject("StoreScreens") : *menuObject).AddComponent<StandInStore>();
                store->StoreObjects = Panel("StoreObjects", false);
                store->_DialoguePanel = Panel("_DialoguePanel", false);
                for (Handle<Button>* nav : {&store->RightNav, &store->LeftNav}) {
                    GameObject* o = Panel("Nav", true);
                    Button& b = o->AddComponent<Button>();
                    b.interactable = false;
                    *nav = &b;
                }
            }
            menu = &menuObject->AddComponent<MenuManager>();
            menu->MenuPanel = Panel("MenuPanel", true);
            menu->SelectionScreen = Panel("SelectionScreen", false);
            menu->LevelSelectionPanel = Panel("LevelSelectionPanel", false);
            menu->SettingPanel = Panel("SettingPanel", false);
            menu->QuitPanel = Panel("QuitPanel", false);
            menu->LoadingPanel = Panel("LoadingPanel", false);
            menu->StorePanel = Panel("StorePanel", false);
            menu->TempLoading = Panel("TempLoading", false);
            menu->MountainLoading = Panel("MountainLoading", false);
            menu->MultiplayerLoading = Panel("MultiplayerLoading", false);
            menu->StoreElements = Panel("StoreElements", false);
        });
        engine.Frame(1.0 / 60.0);
    }

    static bool Own(const Handle<GameObject>& o) { return o.Get() && o->ActiveSelf(); }
};

}  // namespace vt::testing
