/*
 * Binds the front door's components to names in the type registry, so that their fields and
 * methods can be reached by string, and clears statics of theirs for a new run. Each Add opens a
 * builder on which fields and operations are chained. The main menu's builder is also passed to
 * four Register functions of MenuManager, which add the operations for profile, navigation,
 * settings and rewards, so a new menu method is usually registered there and not here.
 */
#include "menus/MenuTypes.h"

#include "menus/KeyBindingsPanel.h"
#include "menus/LoadingImage.h"
#include "menus/MenuManager.h"
#include "menus/MenuWidgets.h"
#include "menus/PopUps.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/UiTypes.h"

namespace vt {

void RegisterMenuTypes(TypeRegistry& types, StaticFields& statics) {
    types.Add<loadingImage>("loadingImage")
        .Field("CrossCount", &loadingImage::CrossCount)
        .Field("LaunchPopUpBG", &loadingImage::LaunchPopUpBG)
        .Field("PrivacyPanel", &loadingImage::PrivacyPanel)
        .Field("wheel", &loadingImage::wheel)
        .Field("PrivacyURL", &loadingImage::PrivacyURL)
        .Operation("OnAcceptClicked", &loadingImage::OnAcceptClicked)
        .Operation("OpenPrivacyURL", &loadingImage::OpenPrivacyURL)
        .Operation("ClosePrivacyPanel", &loadingImage::ClosePrivacyPanel)
        .Operation("CloseLaunchPanel", &loadingImage::CloseLaunchPanel)
        .Operation("showAd", &loadingImage::showAd)
        .Operation("PrivacyPopUp", &loadingImage::PrivacyPopUp)
        .Operation("LaunchPopUp", &loadingImage::LaunchPopUp)
        .Operation("LoadNextLevel", &loadingImage::LoadNextLevel);

    types.Add<PopUps>("PopUps")
        .Field("_popups", &PopUps::_popups)
        .Field("LoadingPanel", &PopUps::LoadingPanel)
        .Field("i", &PopUps::i)
        .Operation("LoadingMethod", &PopUps::LoadingMethod)
        .Operation("PopUpClose", &PopUps::PopUpClose)
        .Operation("LoadingBack", &PopUps::LoadingBack);

    auto menu = types.Add<MenuManager>("MenuManager");
// The field list applies this to its entries and only the name is used: #name makes the string
// from the member itself, so the two cannot drift apart, and a field added to the list is bound as
// well.
#define VT_BIND_MENU_FIELD(type_, name, init) menu.Field(#name, &MenuManager::name);
    VT_MENUMANAGER_FIELDS(VT_BIND_MENU_FIELD)
#undef VT_BIND_MENU_FIELD
    menu.Operation("PanelActivity", &MenuManager::PanelActivity);
    MenuManager::RegisterProfile(menu);
    MenuManager::RegisterNavigation(menu);
    MenuManager::RegisterSettings(menu);
    MenuManager::RegisterRewards(menu);
    // Bound apart from the fields because rand belongs to the class and not to one menu object.
    statics.Bind("MenuManager.rand", &MenuManager::rand);

    types.Add<ComingSoon>("ComingSoon")
        .Field("CrossButton", &ComingSoon::CrossButton)
        .Operation("Close", &ComingSoon::Close)
        .Operation("EnableCrossBtn", &ComingSoon::EnableCrossBtn);
    types.Add<CrossBtnHandler>("CrossBtnHandler")
        .Field("CrossButton", &CrossBtnHandler::CrossButton)
        .Operation("EnableCrossBtn", &CrossBtnHandler::EnableCrossBtn);
    types.Add<DestroyCustom>("DestroyCustom");
    types.Add<KeyBindingsPanel>("KeyBindingsPanel")
        .Field("Pages", &KeyBindingsPanel::Pages)
        .Field("Tabs", &KeyBindingsPanel::Tabs)
        .Field("Message", &KeyBindingsPanel::Message)
        .Operation("Rebind", &KeyBindingsPanel::Rebind)
        .Operation("ResetToDefaults", &KeyBindingsPanel::ResetToDefaults)
        .Operation("ShowPage", &KeyBindingsPanel::ShowPage)
        .Operation("Refresh", &KeyBindingsPanel::Refresh);
}

void ResetMenuStatics() {
    MenuManager::ResetForNewRun();
    // A static outlives the objects of a run, so the handle is emptied rather than left on the
    // last run's component.
    CrossBtnHandler::instance = nullptr;
}

}  // namespace vt
