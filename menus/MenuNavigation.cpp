// Modes and level lists, the notices, the way into the store and the start of a level.

#include "menus/MenuManager.h"

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Routine.h"
#include "services/AdsManager.h"

namespace vt {

namespace {

// LoadGamePlay hands these to LoadSceneAsync: 2 when CurrentModeSelected is 1, and 3 for any other
// mode.
constexpr int kClassicScene = 2;
constexpr int kHighwayScene = 3;  // Highway and Multiplayer share it
// OnclickPlay queues the promo panel with 1.5, modes 2 and 3 queue it with 3.0, each as its
// loading picture goes up.
constexpr double kClassicPromoDelay = 1.5;
constexpr double kOtherPromoDelay = 3.0;
constexpr double kStorePromoDelay = 1.5;
constexpr double kLoadDelay = 1.0;

// A real second of the loading picture first, so the tap is seen to have worked.
Routine LoadAfterASecond(Engine& engine, int sceneIndex) {
    // The coroutine keeps only a reference to the engine across this wait, so the engine has to
    // outlive the routine; sceneIndex is held by value.
    co_await WaitRealSeconds(kLoadDelay);
    engine.LoadSceneAsync(sceneIndex);
}

}  // namespace

// The strings matter as much as the methods: Invoke below asks for OpenLevelPromoPanel and
// OpenStorePromoPanel by name, and the compiler will not notice if a rename reaches only one of
// the two places.
void MenuManager::RegisterNavigation(TypeBuilder<MenuManager>& type) {
    type.Operation("OpenSelectionScreen", &MenuManager::OpenSelectionScreen)
        .Operation("OpenMenuPanel", &MenuManager::OpenMenuPanel)
        .Operation("OnclickPlay", &MenuManager::OnclickPlay)
        .Operation("OpenSuperPremium", &MenuManager::OpenSuperPremium)
        .Operation("OpenMultiPlayer", &MenuManager::OpenMultiPlayer)
        .Operation("StartLoading", &MenuManager::StartLoading)
        .Operation("ShowLevelSelection", &MenuManager::ShowLevelSelection)
        .Operation("ShowLevelSelection2", &MenuManager::ShowLevelSelection2)
        .Operation("OpenLevelPromoPanel", &MenuManager::OpenLevelPromoPanel)
        .Operation("CloseLevelPromo", &MenuManager::CloseLevelPromo)
        .Operation("HighwayNotification", &MenuManager::HighwayNotification)
        .Operation("CloseHighwayNotification", &MenuManager::CloseHighwayNotification)
        .Operation("MultiPlayerNotification", &MenuManager::MultiPlayerNotification)
        .Operation("CloseMultiPlayerNotification", &MenuManager::CloseMultiPlayerNotification)
        .Operation("CloseHighwayCongratsNotification", &MenuManager::CloseHighwayCongratsNotification)
        .Operation("CloseMultiplayerCongratsNotification", &MenuManager::CloseMultiplayerCongratsNotification)
        .Operation("OnclickStore", &MenuManager::OnclickStore)
        .Operation("OpenStorePromoPanel", &MenuManager::OpenStorePromoPanel)
        .Operation("OpenStorePromoPAnel", &MenuManager::OpenStorePromoPAnel)
        .Operation("SetStorePref", &MenuManager::SetStorePref)
        .Operation("ShowStore", &MenuManager::ShowStore)
        .Operation("HidesStore", &MenuManager::HidesStore)
        .Operation("OpenExtrasPanel", &MenuManager::OpenExtrasPanel)
        .Operation("CloseExtrasPanel", &MenuManager::CloseExtrasPanel)
        .Operation("CloseStorePromo", &MenuManager::CloseStorePromo)
        .Operation("LoadGamePlay", &MenuManager::LoadGamePlay)
        .Operation("levelTime", &MenuManager::levelTime);
}

// ---------------------------------------------------------------- modes and level lists

void MenuManager::OpenSelectionScreen() {
    // The player may come back here from one of the level lists, so each is checked and taken down
    // before the mode screen shows.
    for (const MenuObject* list : {&LevelSelectionPanel, &LevelSelectionPremiumPanel, &LevelSelectionSuperPremium,
                                   &LevelSelectionMultiplayer})
        if (Visible(*list)) SetShown(*list, false);
    SetShown(MenuPanel, false);
    SetShown(SelectionScreen, true);
}

void MenuManager::OpenMenuPanel() {
    SetShown(SelectionScreen, false);
    SetShown(MenuPanel, true);
}

void MenuManager::OnclickPlay() {
    // The mode is written before the list opens, because OnclickStore, ShowLevelSelection2 and
    // LoadGamePlay later choose their picture, list or scene from it.
    RunValues::CurrentModeSelected = 1;
    SetShown(TempLoading, true);
    SetShown(SelectionScreen, false);
    Invoke("OpenLevelPromoPanel", kClassicPromoDelay);
    ShowLevelSelection();
}

// The list of mode 1 is LevelSelectionPremiumPanel; the other two are hidden so that only one list
// is up.
void MenuManager::ShowLevelSelection() {
    PanelActivity(false, false, true, false, false, false);
    SetShown(LevelSelectionPremiumPanel, true);
    SetShown(LevelSelectionSuperPremium, false);
    SetShown(LevelSelectionMultiplayer, false);
}

void MenuManager::OpenSuperPremium() {
    RunValues::CurrentModeSelected = 2;
    SetShown(MountainLoading, true);
    SetShown(SelectionScreen, false);
    Invoke("OpenLevelPromoPanel", kOtherPromoDelay);
    // Unlike OnclickPlay, this path shows the level panel directly instead of going through
    // PanelActivity, then leaves only the mode 2 list up.
    SetShown(LevelSelectionPanel, true);
    SetShown(LevelSelectionPremiumPanel, false);
    SetShown(LevelSelectionMultiplayer, false);
    SetShown(LevelSelectionSuperPremium, true);
}

void MenuManager::OpenMultiPlayer() {
    RunValues::CurrentModeSelected = 3;
    SetShown(MultiplayerLoading, true);
    SetShown(SelectionScreen, false);
    Invoke("OpenLevelPromoPanel", kOtherPromoDelay);
    SetShown(LevelSelectionPanel, true);
    SetShown(LevelSelectionPremiumPanel, false);
    SetShown(LevelSelectionSuperPremium, false);
    SetShown(LevelSelectionMultiplayer, true);
}

// Opens the level list again for the mode already chosen, without setting a mode or queueing the
// promo.
void MenuManager::ShowLevelSelection2() {
    PanelActivity(false, false, true, false, false, false);
    // The position in the array is the mode minus one, so the order has to follow the mode
    // numbers: mode 2 reads lists[1], LevelSelectionSuperPremium.
    const MenuObject* lists[] = {&LevelSelectionPremiumPanel, &LevelSelectionSuperPremium, &LevelSelectionMultiplayer};
    const int mode = RunValues::CurrentModeSelected;
    // With no valid mode the lists stay as they were; without this check a mode of 0 would match
    // no m and hide all three.
    if (mode < 1 || mode > 3) return;
    for (int m = 1; m <= 3; ++m) SetShown(*lists[m - 1], m == mode);
}

void MenuManager::OpenLevelPromoPanel() { SetShown(LevelPromoPanel, true); }
void MenuManager::CloseLevelPromo() { SetShown(LevelPromoPanel, false); }
void MenuManager::StartLoading() { PanelActivity(true, false, false, false, false, false); }

// ---------------------------------------------------------------- notices

void MenuManager::HighwayNotification() { SetShown(HighwayNotify, true); }
void MenuManager::CloseHighwayNotification() { SetShown(HighwayNotify, false); }
void MenuManager::MultiPlayerNotification() { SetShown(MultiPlayerNotify, true); }
void MenuManager::CloseMultiPlayerNotification() { SetShown(MultiPlayerNotify, false); }

void MenuManager::CloseHighwayCongratsNotification() {
    SetShown(CongratsNotify, false);
    SetShown(MenuCanvas, true);
}

void MenuManager::CloseMultiplayerCongratsNotification() {
    SetShown(CongratsNotifyMultiPlayer, false);
    SetShown(MenuCanvas, true);
    SetShown(SelectionScreen, true);
    SetShown(LevelSelectionPanel, false);
    if (Visible(TempLoading)) SetShown(TempLoading, false);
    else if (Visible(MountainLoading)) SetShown(MountainLoading, false);
}

// ---------------------------------------------------------------- the store's entry

void MenuManager::OnclickStore() {
    // The overlay is chosen by the current mode, and the promo is queued to follow while the store
    // panel is already being switched in.
    SetShown(LoadingOverlayOf(RunValues::CurrentModeSelected), true);
    Invoke("OpenStorePromoPanel", kStorePromoDelay);
    if (Visible(SelectionScreen)) SetShown(SelectionScreen, false);
    PanelActivity(false, false, false, false, false, true);
}

void MenuManager::OpenStorePromoPanel() {
    // Two entries of a run get the store's own promotion, every third the cross-promotion.
    ++rand;
    // rand is shared by the whole class. Starting from 0, entries 1 and 2 take this branch and
    // entry 3 resets the count, so entry 4 counts as 1 again. Without the reset no later entry
    // would match either branch.
    if (rand == 1 || rand == 2) {
        SetShown(StorePromoPanel, true);
    } else if (rand == 3) {
        rand = 0;
        SetShown(DovalkAd, true);
    }
}

// A second registered spelling of the same operation; because it forwards, both names advance the
// one counter.
void MenuManager::OpenStorePromoPAnel() { OpenStorePromoPanel(); }

void MenuManager::SetStorePref() { StoredPrefs().SetInt("FromStore", 1); }

// Showing also closes a dialogue left open in the store; hiding returns before that, and a missing
// dialogue object is simply passed over.
void MenuManager::ShowStore(bool isTrue) {
    SetShown(StoreElements, isTrue);
    if (!isTrue) return;
    if (GameObject* dialogue = StoreObject("_DialoguePanel"); dialogue && dialogue->ActiveSelf()) dialogue->SetActive(false);
}

void MenuManager::HidesStore() {
    ShowStore(false);
    SetShown(MainCam, true);
}

void MenuManager::OpenExtrasPanel() { SetShown(ExtrasPanel, true); }
void MenuManager::CloseStorePromo() { SetShown(ExtrasPanel, false); }

void MenuManager::CloseExtrasPanel() {
    SetShown(StorePanel, false);
    SetShown(ExtrasPanel, false);
    SetShown(MenuPanel, true);
}

// ---------------------------------------------------------------- starting a level

void MenuManager::LoadGamePlay() {
    Engine& engine = GetEngine();
    // Mode 1 switches the menu through PanelActivity, the others raise a picture of their own; a
    // value other than 1 and 2 falls to the Multiplayer picture and scene 3.
    if (RunValues::CurrentModeSelected == 1) {
        PanelActivity(false, false, false, false, true, false);
        StartRoutine("loadlevelCity", LoadAfterASecond(engine, kClassicScene));
    } else {
        SetShown(RunValues::CurrentModeSelected == 2 ? MountainLoading : MultiplayerLoading, true);
        StartRoutine("loadlevelMain1", LoadAfterASecond(engine, kHighwayScene));
    }
    // The load routine has been started before the ad is asked for, so a missing ads manager costs
    // only the ad and the level still starts.
    if (adsManager* ads = Ads()) ads->ShowInterstitialAd();
}

void MenuManager::levelTime(float time) { RunValues::levelTime(time); }

}  // namespace vt
