// Settings (the steering control, the music and effects volumes, audio on and off, the way to the
// keys and buttons) and the quit dialog with its way back to the main panel.

#include "menus/MenuManager.h"

#include "core/Prefs.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"
#include "services/AdsManager.h"

namespace vt {

namespace {

// Without an AudioSystem service this does nothing, so callers need no check of their own.
void PauseAudio(Engine& engine, bool paused) {
    if (auto* audio = engine.FindService<AudioSystem>()) audio->SetPaused(paused);
}

}  // namespace

void MenuManager::RegisterSettings(TypeBuilder<MenuManager>& type) {
    type.Operation("OnClickSetting", &MenuManager::OnClickSetting)
        .Operation("OpenSettingPAnel", &MenuManager::OpenSettingPAnel)
        .Operation("CloseSettingPAnel", &MenuManager::CloseSettingPAnel)
        .Operation("ControlSelector", &MenuManager::ControlSelector)
        .Operation("ButtonsControl", &MenuManager::ButtonsControl)
        .Operation("Volume_Controller", &MenuManager::Volume_Controller)
        .Operation("Sounds_Controller", &MenuManager::Sounds_Controller)
        .Operation("Sound", &MenuManager::Sound)
        .Operation("OpenKeysPanel", &MenuManager::OpenKeysPanel)
        .Operation("CloseKeysPanel", &MenuManager::CloseKeysPanel)
        .Operation("ShowQuit", &MenuManager::ShowQuit)
        .Operation("ShowMenu", &MenuManager::ShowMenu)
        .Operation("OnClickYES", &MenuManager::OnClickYES)
        .Operation("OnClickNO", &MenuManager::OnClickNO);
}

// ---------------------------------------------------------------- the settings panel

void MenuManager::OnClickSetting() {
    PanelActivity(false, true, false, false, false, false);
    if (adsManager* ads = Ads()) {
        // The rectangle banner stands in for the normal one while the settings are up;
        // CloseSettingPAnel swaps them back.
        ads->ShowRectBannerAd();
        ads->HideBannerAd();
    }
}

void MenuManager::OpenSettingPAnel() {
    PanelActivity(false, true, false, false, false, false);
    if (adsManager* ads = Ads()) {
        ads->HideBannerAd();
        ads->ShowRectBannerAd();
    }
}

void MenuManager::CloseSettingPAnel() {
    PanelActivity(false, false, false, false, false, false);
    PanelActivity(true, false, false, false, false, false);
    if (adsManager* ads = Ads()) {
        ads->ShowBannerAd();
        ads->HideRectBannerAd();
    }
}

void MenuManager::ControlSelector(int index) {
    // Anything outside 0 to 2 is refused before the pref or the marks change; 0 is steer, 1 is
    // button and 2 is tilt, so the call leaves one mark shown.
    if (index < 0 || index > 2) return;
    StoredPrefs().SetInt("ControlSelected", index);
    SetShown(SteerSelector, index == 0);
    SetShown(ButtonSelector, index == 1);
    SetShown(TiltSelector, index == 2);
}

void MenuManager::ButtonsControl(const std::string& btnName) {
    // The marks move with the choice; "ControlSelected" is ControlSelector's alone.
    int tilt = 0, steer = 0, button = 0;
    // An unknown name returns before any write, so a call that does write sets exactly one of the
    // three prefs to 1: "button" stores tiltMode 0, SteerMode 0 and ButtonMode 1.
    if (btnName == "steer") steer = 1;
    else if (btnName == "button") button = 1;
    else if (btnName == "tilt") tilt = 1;
    else return;
    SetShown(SteerSelector, steer == 1);
    SetShown(ButtonSelector, button == 1);
    SetShown(TiltSelector, tilt == 1);
    Prefs& prefs = StoredPrefs();
    prefs.SetInt("tiltMode", tilt);
    prefs.SetInt("SteerMode", steer);
    prefs.SetInt("ButtonMode", button);
}

void MenuManager::Volume_Controller(float val) {
    // A value of 0 would be minus infinity decibels: that is silence, as the mixer takes it.
    if (mixer) mixer->SetFloat("MusicVol", GainToDecibels(val));
    // The value is stored as it came in, not in decibels, and it is stored even with no mixer to
    // take it.
    StoredPrefs().SetFloat("GameVolume", val);
}

void MenuManager::Sounds_Controller(float val) {
    if (SoundsMixer) SoundsMixer->SetFloat("SoundsVol", GainToDecibels(val));
    StoredPrefs().SetFloat("GameSounds", val);
}

void MenuManager::Sound() {
    const bool turnOn = !isMusic;
    isMusic = turnOn;
    // The pref is inverted: 0 means sound on and 1 means off. With isMusic true, a press stores 1,
    // pauses the audio and picks picture 1.
    StoredPrefs().SetInt("music", turnOn ? 0 : 1);
    PauseAudio(GetEngine(), !turnOn);
    const std::size_t picture = turnOn ? 0 : 1;
    if (Image* button = Musicbtn.Get(); button && picture < MusicSoundOnOff.size())
        button->sprite = MusicSoundOnOff[picture];
}

// The rectangle banner of the settings would lie over the rows: it waits until the settings are
// back.
void MenuManager::OpenKeysPanel() {
    if (!OwnFlagUp(SettingPanel)) return;
    SetShown(KeysPanel, true);
    if (adsManager* ads = Ads()) ads->HideRectBannerAd();
}

void MenuManager::CloseKeysPanel() {
    if (!OwnFlagUp(KeysPanel)) return;
    SetShown(KeysPanel, false);
    // The rectangle banner belongs to the settings, so it returns only when they are still up
    // behind the keys.
    if (adsManager* ads = Ads(); ads && OwnFlagUp(SettingPanel)) ads->ShowRectBannerAd();
}

// ---------------------------------------------------------------- quit dialog and back to the menu

void MenuManager::ShowQuit() {
    // A second request while the dialog is up stops here, before it could ask for another
    // interstitial.
    if (OwnFlagUp(QuitPanel)) return;
    PanelActivity(false, false, false, true, false, false);
    // Paused here only when the pref says sound is on. With it off, Sound has already paused the
    // audio, and ShowMenu makes the same test so that closing the dialog does not unpause what the
    // player switched off.
    if (StoredPrefs().GetInt("music") == 0) PauseAudio(GetEngine(), true);
    if (adsManager* ads = Ads()) {
        ads->ShowRectBannerAd();
        ads->HideBannerAd();
        ads->ShowInterstitialAd();
    }
}

// The common way back to the main panel: it reverses ShowQuit's banner and audio changes, and also
// closes the mode screen, reactivates the store's objects and puts the time scale back to 1.
void MenuManager::ShowMenu() {
    PanelActivity(true, false, false, false, false, false);
    if (OwnFlagUp(SelectionScreen)) SetShown(SelectionScreen, false);
    if (GameObject* storeObjects = StoreObject("StoreObjects")) storeObjects->SetActive(true);
    GetEngine().GetTime().SetTimeScale(1.0);
    if (StoredPrefs().GetInt("music") == 0) PauseAudio(GetEngine(), false);
    if (adsManager* ads = Ads()) {
        ads->ShowBannerAd();
        ads->HideRectBannerAd();
    }
}

void MenuManager::OnClickYES() {
    // The menu's own Quit gets the prefs before the app is told to end; the engine is ended
    // directly only when there is no Application service.
    Quit(StoredPrefs());
    if (auto* app = GetEngine().FindService<Application>()) app->Quit();
    else GetEngine().Quit();
}

void MenuManager::OnClickNO() { ShowMenu(); }

}  // namespace vt
