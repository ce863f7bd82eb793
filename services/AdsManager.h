#pragma once

// The game's one gateway to the ad network, analytics and remote configuration, and the reward
// dispatch that turns a watched video into what the screen asked for.
//
// Screens never talk to the services themselves: they call adsManager::Instance (show or hide an
// ad, log an event) and, for a rewarded video, write their request flag into the stored
// preferences before asking for it. The flag, not the screen, says what the reward is, so a video
// skipped on one screen leaves its flag for the next completed video.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/RemoteConfig.h"

namespace vt {

class Analytics;
class Prefs;
class StaticFields;

// Remote-configuration records: `Name` is the remote key, `defaultValue` its registered default,
// `value` what the last copy read.
struct FloatValues {
    std::string Name;
    float value = 0.0f;
    float defaultValue = 0.0f;
};
struct StringValues {
    std::string Name;
    std::string value;
    std::string defaultValue;
};
struct BoleanValues {
    std::string Name;
    bool value = false;
    bool defaultValue = false;
};

class adsManager : public Component {
public:
    // The remote-configuration service's dependency status (0: available). 7 until the check
    // answers: not available, for no reason known yet.
    int dependencyStatus = 7;

    static inline Handle<adsManager> Instance;

    std::string AdAppID;
    int BannerAdPosition = 0;  // a BannerPosition, as the scene writes it
    std::string BannerAdID;
    std::string BannerAdIdTopRight;
    std::string InterstitialAdID;
    std::string InterstitialAdID2;
    std::string RewardedVideoAdID;
    std::string RectBannerAdID;
    std::string NativeAdvanceAdID;  // never requested; only swapped in test mode
    bool IsShowTestAds = false;
    bool ShowDebugLogs = false;

    bool isVideoCompleted = false;
    bool isBannerAdLoaded = false;
    bool isRectBannerAdLoaded = false;
    bool isRectBannerAdVisible = false;
    bool isBannerVisible = true;
    bool isRewardedVideoAdLoaded = false;

    std::unique_ptr<BannerView> myBannerView;
    std::unique_ptr<BannerView> BannerAdViewBottom;  // kept for the scene's sake; nothing uses it
    std::unique_ptr<BannerView> tempBannerView;
    std::unique_ptr<InterstitialAd> myInterstitialAd;
    std::unique_ptr<InterstitialAd> myInterstitialAd2;
    RewardedVideo* rewardBasedVideo = nullptr;  // the network's, shared by the whole app
    std::unique_ptr<BannerView> myRectBannerView;
    std::unique_ptr<BannerView> tempRectBannerView;

    Handle<GameObject> topbannerbackground;
    Handle<GameObject> topLeftbannerBackground;
    Handle<GameObject> topRightBannerbackground;
    Handle<GameObject> bottomBannerBackground;
    Handle<GameObject> bottomLeftBannerBackground;
    Handle<GameObject> BottomRightBannerBackground;
    Handle<GameObject> rectbannerBackground;

    std::vector<FloatValues> _FloatValues;
    std::vector<StringValues> _StringValues;
    std::vector<BoleanValues> _BoleanValues;

    // The game-start event has been scheduled in this run of the app.
    static inline bool gameStartedLogged = false;

    static constexpr int kTopBannerWidth = 290;
    static constexpr int kTopBannerHeight = 40;
    static constexpr int kRectBannerWidth = 240;
    static constexpr int kRectBannerHeight = 200;
    static constexpr double kGameStartDelaySeconds = 5.0;
    static constexpr const char* kGameStartEvent = "Game_Started...";
    static constexpr const char* kSkippedToast = "On Rewarded Video Skipped";

    adsManager();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Banners.
    void ShowBannerAd();
    void ShowBannerAdRight();
    void ShowBannerAdLeft();
    void ShowBannerAdBottom();
    void ShowBannerAdBottomLeft();
    void ShowBannerAdBottomRight();
    void HideBannerAd();
    void ShowRectBannerAd();
    void HideRectBannerAd();

    // Full-screen ads.
    void ShowInterstitialAd();
    void ShowInterstitialAd2();
    void ShowRewardedVideoAd();
    void RequestInterstitialAd();
    void RequestInterstitialAd2();
    void RequestRewardedVideoAd();
    void OnRewardedVideoComplete() { videoRewardDone(); }
    // What a completed video pays: the first request flag set, in the fixed order of the screens.
    void videoRewardDone();

    void LogEvent(const std::string& name);
    void ShowAdTestSuite();
    void DisplayAllKeys();

    void AnalyticsInitialization();
    void FetchDataAsync();
    void FetchComplete(FetchResult result);
    void getData();

    // Back to the state of a fresh app run (no instance, no game-start event yet). The host
    // calls this when a run begins.
    static void ResetForNewRun();
    static void BindStatics(StaticFields& statics);

private:
    void Debug(std::string line) const;
    void Always(std::string line) const;
    AdNetwork* Network() const;
    Analytics* AnalyticsService() const;
    RemoteConfig* Remote() const;
    Prefs* StoredPrefs() const;
    void SwapInTestIds();
    // The manager's own analytics events; a failing service costs a log line, not the caller.
    void Report(const char* name);

    void RequestBannerAd(BannerPosition position);
    void RequestBannerAdTopRight();
    // The next top banner, from `adId` at `position`, loading; the one up stays as the previous
    // until the new one has loaded or failed, and `oldBackdrop` comes down when the banner moves.
    BannerView& NextTopBanner(AdNetwork& network, const std::string& adId, BannerPosition position,
                              GameObject* oldBackdrop);
    void RequestRectBannerAd();
    void RequestInterstitial(std::unique_ptr<InterstitialAd>& slot, const std::string& adId, bool first);
    void AttachBannerEvents(BannerView& banner);
    void AttachRectBannerEvents(BannerView& banner);
    void AttachInterstitialEvents(InterstitialAd& ad, bool first);
    void AttachRewardedEvents(RewardedVideo& video);
    GameObject* BackdropOf(int position) const;
    static void SetShown(GameObject* o, bool shown);
    // The retry delay after a failed full-screen load; false when the scene gives none.
    bool RetryDelay(double& seconds) const;
    void ScheduleRetry(const char* request);

    Routine gameStartAnalyticsEventRoutine();

    bool isCopy_ = false;  // a later instance, destroying itself
};

// The placeholder holder of the ad areas: one for the run, found in the scene when asked for
// before any has been created.
class AdsManager : public Component {
public:
    Handle<GameObject> bannerArea;
    Handle<GameObject> cpBanner;
    Handle<GameObject> bannerAreaLeft;
    Handle<GameObject> bannerBottomArea;
    Handle<GameObject> rectArea;
    Handle<GameObject> bannerAreaClone;
    Handle<GameObject> bannerAreaLeftClone;
    Handle<GameObject> rectAreaClone;
    Handle<GameObject> privacyPanel;

    static inline Handle<AdsManager> _instance;
    static inline bool BannerAtLeft = false;

    void Awake() override;
    // The living holder; searches the scene (and keeps what it finds for the run) when none has
    // registered yet.
    static AdsManager* instance(Engine& engine);
};

}  // namespace vt
