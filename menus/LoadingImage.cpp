/*
 * Schedules one of two pop-ups by a stored flag and, once the player closes it, moves on to the
 * next scene. Start picks the pop-up and a delayed call shows it; the close handlers hide it and
 * start the waiting routine, which ends in LoadNextLevel. Calls and routine are started by name,
 * so the constructor's registrations must match those strings.
 */
#include "menus/LoadingImage.h"

#include "core/Prefs.h"
#include "platform/app/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/TweenSystem.h"
#include "services/AdsManager.h"

namespace vt {

namespace {

constexpr const char* kMenuScene = "Menu_";
constexpr double kPrivacyDelay = 5.0;
constexpr double kLaunchDelay = 6.0;
// Real seconds between a closed pop-up and the menu: the interstitial shown on closing gets its
// time on screen first, whatever the time scale.
constexpr double kMenuWait = 7.0;

// The splash is held by handle and looked up again after the wait, since it may be gone by then.
Routine LoadMenuLater(Handle<loadingImage> splash) {
    co_await WaitRealSeconds(kMenuWait);
    if (loadingImage* s = splash.Get()) s->LoadNextLevel();
}

void ShowSplashPanel(const Handle<GameObject>& o, bool shown) {
    if (GameObject* obj = o.Get()) obj->SetActive(shown);
}

}  // namespace

loadingImage::loadingImage() {
    RegisterCall("PrivacyPopUp", [this] { PrivacyPopUp(); });
    RegisterCall("LaunchPopUp", [this] { LaunchPopUp(); });
    RegisterRoutine("LoadMenuLater", [this] { return LoadMenuLater(Handle<loadingImage>(this)); });
}

void loadingImage::Start() {
    Engine& engine = GetEngine();
    if (engine.ActiveSceneName() != kMenuScene) {
        Prefs& prefs = engine.Service<Prefs>();
        if (!prefs.HasKey("declined")) prefs.SetInt("declined", 1);
        // The flag stays 1 until accepting or closing the privacy panel stores 0; from then on a
        // start takes the launch pop-up.
        if (prefs.GetInt("declined") == 1) Invoke("PrivacyPopUp", kPrivacyDelay);
        else Invoke("LaunchPopUp", kLaunchDelay);
    }
    // One turn a second; the linear ease keeps the speed even where one loop meets the next.
    if (RectTransform* w = wheel.Get())
        if (auto* tweens = engine.FindService<TweenSystem>())
            tweens->Rotate(w->Owner(), {0.0f, 0.0f, -360.0f}, 1.0, RotateMode::WorldAxisAdd)
                .SetEase(Ease::Linear)
                .SetLoops(kEndlessLoops);
}

void loadingImage::OnAcceptClicked() {
    Prefs& prefs = GetEngine().Service<Prefs>();
    prefs.SetInt("declined", 0);
    prefs.Save();
}

void loadingImage::OpenPrivacyURL() {
    if (auto* app = GetEngine().FindService<Application>()) app->OpenUrl(PrivacyURL);
}

void loadingImage::ClosePrivacyPanel() {
    GetEngine().Service<Prefs>().SetInt("declined", 0);
    ShowSplashPanel(PrivacyPanel, false);
    if (adsManager* ads = adsManager::Instance.Get()) ads->ShowInterstitialAd();
    StartRoutine("LoadMenuLater");
}

void loadingImage::CloseLaunchPanel() {
    // The interstitial is asked for even on a press that leaves the panel open, as the count is
    // checked only afterwards.
    showAd();
    ++CrossCount;
    if (CrossCount <= 0) return;
    ShowSplashPanel(LaunchPopUpBG, false);
    StartRoutine("LoadMenuLater");
    CrossCount = 0;
}

void loadingImage::showAd() {
    if (adsManager* ads = adsManager::Instance.Get()) ads->ShowInterstitialAd();
}

void loadingImage::PrivacyPopUp() { ShowSplashPanel(PrivacyPanel, true); }
void loadingImage::LaunchPopUp() { ShowSplashPanel(LaunchPopUpBG, true); }

void loadingImage::LoadNextLevel() {
    // Goes by scene order, so the menu has to come right after the splash.
    Engine& engine = GetEngine();
    engine.LoadSceneAsync(engine.ActiveSceneIndex() + 1);
}

}  // namespace vt
