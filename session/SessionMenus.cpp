// The session's menus: pause and resume, restart, home and next (every way out of a level is a
// scene load), the loading screen, and the water and pedestrian rule of the controller's own
// trigger volume.

#include "session/GameManagerU.h"

#include <string_view>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "route/PassengerTrigger.h"
#include "services/AdsManager.h"
#include "session/PanelFlags.h"

namespace vt {

namespace {

constexpr std::string_view kMenuScene = "Menu_";
// A scene button's pause: the world crawls instead of standing.
constexpr double kSlowPauseScale = 0.001;
constexpr double kFreezeRealSeconds = 1.0;

ObjectRef MainBGOfTrigger() {
    PassengerTrigger* trigger = PassengerTrigger::instance.Get();
    return trigger ? trigger->MainBG : ObjectRef();
}

void HideMainBGIfUp() {
    ObjectRef hud = MainBGOfTrigger();
    if (OwnFlagUp(hud)) GameManagerU::SetShown(hud, false);
}

// The task HUD of these Classic levels comes back on resume; the other levels never showed one.
bool HasTaskHud(int level) {
    switch (level) {
        case 2:
        case 8:
        case 9:
        case 10:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18: return true;
        default: return false;
    }
}

// Holds the bus still for a moment, so the pause does not catch it mid-bounce with the world
// frozen around it.
Routine BriefFreeze(ObjectRef bus) {
    if (GameObject* b = bus.Get())
        if (auto* rb = b->GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
    co_await WaitRealSeconds(kFreezeRealSeconds);
    if (GameObject* b = bus.Get())
        if (auto* rb = b->GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
}

}  // namespace

void GameManagerU::InitMenus() {}

void GameManagerU::RegisterMenus(TypeBuilder<GameManagerU>& type) {
    type.Operation("OnClickPause", &GameManagerU::OnClickPause)
        .Operation("showPause", &GameManagerU::showPause)
        .Operation("pausee", &GameManagerU::pausee)
        .Operation("OnClickResume", &GameManagerU::OnClickResume)
        .Operation("OnClickRestart", &GameManagerU::OnClickRestart)
        .Operation("OnClickHome", &GameManagerU::OnClickHome)
        .Operation("OnClickNext", &GameManagerU::OnClickNext)
        .Operation("showLoading", &GameManagerU::showLoading);
}

void GameManagerU::OnClickPause() {
    HideMainBGIfUp();
    showPause();
}

void GameManagerU::showPause() {
    HideMiniMapCanvas();
    HideMainBGIfUp();
    if (VehicleController* bus = PlayerBus()) bus->OffBusSounds();
    StartRoutine("BriefFreeze", BriefFreeze(playerNew));
    SetActivePanel(false, true, false, false, false, false, false);
    Prefs& prefs = StoredPrefs();
    if (Slider* s = AudioSlider.Get()) s->SetValue(prefs.GetFloat("GameVolume", 1.0f));
    if (Slider* s = SoundsSlider.Get()) s->SetValue(prefs.GetFloat("GameSounds", 1.0f));
    GetEngine().GetTime().SetTimeScale(ZeroTime);
    if (adsManager* ads = Ads()) {
        ads->ShowRectBannerAd();
        ads->ShowInterstitialAd();
    }
    SetShown(GameplayMusic, false);
    SetShown(TrafficHornSoundsObj, false);
    SetShown(UIGrp, false);
}

void GameManagerU::pausee() {
    showPause();
    SetShown(GamePlayPanel, false);
    GetEngine().GetTime().SetTimeScale(kSlowPauseScale);
}

void GameManagerU::OnClickResume() {
    if (Mode() == 1 && HasTaskHud(RunValues::currentLevel)) SetShown(MainBGOfTrigger(), true);
    // The engine button goes away once the engine runs; before that the map stays closed.
    if (!OwnFlagUp(engineBtn)) ShowMiniMapCanvas();
    showGameplay();
    SetShown(GameplayMusic, true);
    SetShown(TrafficHornSoundsObj, true);
    if (adsManager* ads = Ads()) ads->HideRectBannerAd();
}

void GameManagerU::OnClickRestart() {
    // Between frames the reload replaces this scene at once, this controller with it: nothing
    // after it may reach the controller.
    Engine& engine = GetEngine();
    StoredPrefs().SetInt("OK", 0);
    engine.ReloadScene();
    engine.GetTime().SetTimeScale(1.0);
    if (adsManager* ads = Ads()) ads->HideRectBannerAd();
}

void GameManagerU::OnClickHome() {
    if (loadMenu) return;
    loadMenu = true;
    Prefs& prefs = StoredPrefs();
    prefs.SetInt("isLevelSelection1", 1);
    prefs.Save();
    ALLOperation = GetEngine().LoadSceneAsync(kMenuScene);
    if (adsManager* ads = Ads()) {
        ads->HideRectBannerAd();
        ads->HideBannerAd();
    }
}

void GameManagerU::OnClickNext() {
    if (!ClickNextBool) {
        ClickNextBool = true;
        StoredPrefs().SetInt("isLevelSelection", 1);
        ALLOperation = GetEngine().LoadSceneAsync(kMenuScene);
    }
    if (adsManager* ads = Ads()) {
        ads->HideRectBannerAd();
        ads->HideBannerAd();
    }
}

void GameManagerU::showLoading() {
    SetActivePanel(false, false, false, false, false, true, false);
    if (adsManager* ads = Ads()) ads->ShowInterstitialAd();
}

void GameManagerU::OnTriggerEnter(Collider& other) {
    const GameObject& body = other.Owner();
    if (body.CompareTag("water") || body.CompareTag("people")) showLevelFailed();
}

}  // namespace vt
