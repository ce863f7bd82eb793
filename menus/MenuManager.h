#pragma once

// The menu scene's controller: the main panel and everything that hangs off it (the first-run
// profile, the mode selection, the containers of the three level lists, the way into the store,
// the settings, the quit dialog, the pop-up panels, cross-promotion, sharing and rating, the
// free-cash video and the cash gift), and the start of a level: the mode's loading picture, then
// the gameplay scene.
//
// One class, one file per concern: MenuManager.cpp (creation, start-up, the back key, the panel
// switch, helpers), MenuProfile.cpp (name and avatar), MenuNavigation.cpp (modes, level lists,
// notices, the store's entry, starting a level), MenuSettings.cpp (controls, volumes, audio,
// quit), MenuRewards.cpp (the free-cash video and its grant, the gift, links and sharing).

#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace vt {

class Prefs;
class adsManager;

using MenuObject = Handle<GameObject>;

// Every field the scene wires, in the menu's declared order, then the link values the menu's
// buttons open (configuration, so the scene holds them). This one list declares the members and
// binds them by name in MenuTypes.cpp. Each entry: type, name, initial value.
#define VT_MENUMANAGER_FIELDS(F) \
    F(MenuObject, MenuCanvas, {}) \
    F(MenuObject, PlayerMAtchScreen, {}) \
    F(MenuObject, ProfileCreator, {}) \
    F(MenuObject, MultiplayerModeLocked, {}) \
    F(MenuObject, HighwayNotify, {}) \
    F(MenuObject, MultiPlayerNotify, {}) \
    F(MenuObject, CongratsNotify, {}) \
    F(MenuObject, CongratsNotifyMultiPlayer, {}) \
    F(MenuObject, MenuPanel, {}) \
    F(MenuObject, ExtrasPanel, {}) \
    F(MenuObject, SelectionScreen, {}) \
    F(MenuObject, TempLoading, {}) \
    F(MenuObject, MountainLoading, {}) \
    F(MenuObject, MultiplayerLoading, {}) \
    F(MenuObject, LevelSelectionPanel, {}) \
    F(MenuObject, LevelSelectionSuperPremium, {}) \
    F(MenuObject, LevelSelectionPremiumPanel, {}) \
    F(MenuObject, LevelSelectionMultiplayer, {}) \
    F(MenuObject, QuitPanel, {}) \
    F(MenuObject, LoadingPanel, {}) \
    F(Handle<Text>, CurrentCash, {}) \
    F(MenuObject, StorePanel, {}) \
    F(MenuObject, SettingPanel, {}) \
    F(MenuObject, MainCam, {}) \
    F(Handle<Image>, Musicbtn, {}) \
    F(std::vector<std::string>, MusicSoundOnOff, {}) \
    F(bool, isMusic, false) \
    F(MenuObject, StoreElements, {}) \
    F(MenuObject, TiltSelector, {}) \
    F(MenuObject, ButtonSelector, {}) \
    F(MenuObject, SteerSelector, {}) \
    F(MenuObject, NewYearRewardPanel, {}) \
    F(MenuObject, LevelPromoPanel, {}) \
    F(MenuObject, StorePromoPanel, {}) \
    F(MenuObject, DovalkAd, {}) \
    F(Handle<InputField>, inputText, {}) \
    F(MenuObject, EnterNameButton, {}) \
    F(MenuObject, InpputNameField, {}) \
    F(MenuObject, YourNameText, {}) \
    F(MenuObject, SkipButton, {}) \
    F(MenuObject, NxtBtonToLoadPlayerMatchScreen, {}) \
    F(MenuObject, InputFlare, {}) \
    F(std::vector<Handle<RectTransform>>, PlayerAvatars, {}) \
    F(Handle<RectTransform>, PlayIcon, {}) \
    F(AudioMixerRef, mixer, {}) \
    F(AudioMixerRef, SoundsMixer, {}) \
    F(Handle<Slider>, AudioSlider, {}) \
    F(Handle<Slider>, SoundsSlider, {}) \
    F(MenuObject, KeysPanel, {}) \
    F(std::string, StorePageLink, {}) \
    F(std::string, DeveloperPageLink, {}) \
    F(std::string, KestruneLink, {}) \
    F(std::string, DovalkLink, {}) \
    F(std::string, PelluminLink, {}) \
    F(std::string, TarrowinLink, {})

class MenuManager : public Component {
public:
    static inline Handle<MenuManager> instance;
    // Store entries of this run, for the promo rotation: 1, 2, 3, then 0 again.
    static inline int rand = 0;
    // (CurrentModeSelected and currentTime are the run-wide values of core/RunValues, bound to
    // this class's names there.)

#define VT_DECLARE_MENU_FIELD(type, name, init) type name = init;
    VT_MENUMANAGER_FIELDS(VT_DECLARE_MENU_FIELD)
#undef VT_DECLARE_MENU_FIELD

    // The title the share sheet gets with the store page.
    static constexpr const char* kShareTitle = "Vantrell";

    MenuManager();

    // ------------------------------------------------------------------ MenuManager.cpp
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Shows exactly the panels flagged, in this order: menu, level selection, settings, quit,
    // loading, store.
    void PanelActivity(bool isMenu, bool isSetting, bool isLevelSelect, bool isQuit, bool isLoading, bool isStore);
    // What quitting the app leaves behind: no level list to reopen at the next start.
    static void Quit(Prefs& prefs);
    // Once, when the app starts: Quit on the app's quit event, before the app saves.
    static void RunOnStart(Engine& engine);

    // ------------------------------------------------------------------ MenuProfile.cpp
    void EnterName();
    void OnAvatarClick();
    void ProfileSaved();
    void LoadMenuAfterProfileCreation();

    // ------------------------------------------------------------------ MenuNavigation.cpp
    void OpenSelectionScreen();
    void OpenMenuPanel();
    void OnclickPlay();
    void OpenSuperPremium();
    void OpenMultiPlayer();
    void StartLoading();
    void ShowLevelSelection();
    void ShowLevelSelection2();
    void OpenLevelPromoPanel();
    void CloseLevelPromo();
    void HighwayNotification();
    void CloseHighwayNotification();
    void MultiPlayerNotification();
    void CloseMultiPlayerNotification();
    void CloseHighwayCongratsNotification();
    void CloseMultiplayerCongratsNotification();
    void OnclickStore();
    void OpenStorePromoPanel();
    void OpenStorePromoPAnel();
    void SetStorePref();
    void ShowStore(bool isTrue);
    void HidesStore();
    void OpenExtrasPanel();
    void CloseExtrasPanel();
    void CloseStorePromo();
    void LoadGamePlay();
    // The one writer of the level time (RunValues::levelTime) as a button reaches it.
    void levelTime(float time);

    // ------------------------------------------------------------------ MenuSettings.cpp
    void OnClickSetting();
    void OpenSettingPAnel();
    void CloseSettingPAnel();
    void ControlSelector(int index);
    void ButtonsControl(const std::string& btnName);
    void Volume_Controller(float val);
    void Sounds_Controller(float val);
    void Sound();
    // The keys and buttons (KeyBindingsPanel) over the settings, and back to them.
    void OpenKeysPanel();
    void CloseKeysPanel();
    void ShowQuit();
    void ShowMenu();
    void OnClickYES();
    void OnClickNO();

    // ------------------------------------------------------------------ MenuRewards.cpp
    void WatchVideo();
    void ClaimReward();
    void OnClickShare();
    void OnClickRateUs();
    void OnClickMoreGames();
    void OnClickKestruneAd();
    void OnClickDovalkAd();
    void OnClickPelluminAd();
    void OpenCpLink(const std::string& name);

    // ------------------------------------------------------------------ helpers every concern uses
    Prefs& StoredPrefs() const;
    static adsManager* Ads();
    static void SetShown(const MenuObject& o, bool shown);
    static bool Visible(const MenuObject& o);     // shown together with its parents
    static bool OwnFlagUp(const MenuObject& o);   // its own active flag
    // The loading overlay of a mode (1..3); empty for any other value.
    MenuObject LoadingOverlayOf(int mode) const;
    // Hides the first of the three overlays that is visible; false when none was.
    bool HideFirstVisibleOverlay();
    // An object field of the store controller ("StoreObjects", "_DialoguePanel"): the one on this
    // object, or else the scene's; null while no store is there. The store is reached by its
    // declared name, so the menu holds no part of the store's code.
    GameObject* StoreObject(std::string_view field) const;
    bool OpenLink(const std::string& url);

    static void RegisterProfile(TypeBuilder<MenuManager>& type);
    static void RegisterNavigation(TypeBuilder<MenuManager>& type);
    static void RegisterSettings(TypeBuilder<MenuManager>& type);
    static void RegisterRewards(TypeBuilder<MenuManager>& type);
    static void ResetForNewRun();

private:
    void RegisterRewardGrants();
    void ApplyMultiplayerLock();
};

}  // namespace vt
