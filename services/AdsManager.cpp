// The ads manager's life: creation, start-up, analytics and remote configuration, events.
// Banners are in AdsBanners.cpp, full-screen ads in AdsFullScreen.cpp, rewards in
// RewardDispatch.cpp.

#include "services/AdsManager.h"

#include <ctime>
#include <exception>

#include "core/Prefs.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/Analytics.h"
#include "services/ServiceIds.h"

namespace vt {

namespace {
// The fallback is a function-local static, so the returned reference stays valid and callers read
// a default-constructed set of ids instead of testing for null.
const ServiceIds& IdsOf(const Engine& engine) {
    static const ServiceIds none;
    const ServiceIds* ids = engine.FindService<ServiceIds>();
    return ids ? *ids : none;
}

// Seconds since 1970 as the service's clock reads them, as UTC date and time.
std::string ClockText(double seconds) {
    // The cast drops the fraction, so 59.9 reads as second 59.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Fills the local struct instead of the static buffer gmtime shares between calls, and gives
    // UTC to match the suffix below.
    gmtime_r(&t, &parts);
    // A four-digit year takes 23 characters plus the terminator, which leaves room to spare.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}
}  // namespace

adsManager::adsManager() {
    // Start passes this same name to StartRoutine; the two strings must stay equal.
    RegisterRoutine("gameStartAnalyticsEventRoutine", [this] { return gameStartAnalyticsEventRoutine(); });
    // The retries are delayed calls by name, so a new failure can call off the one pending.
    RegisterCall("RequestInterstitialAd", [this] { RequestInterstitialAd(); });
    // The failed-load handlers hand these exact names to ScheduleRetry, which cancels and invokes
    // by name, so a rename has to be made on both sides.
    RegisterCall("RequestInterstitialAd2", [this] { RequestInterstitialAd2(); });
    RegisterCall("RequestRewardedVideoAd", [this] { RequestRewardedVideoAd(); });
}

// The caller builds the text even when ShowDebugLogs is off; the flag only decides whether it is
// written.
void adsManager::Debug(std::string line) const {
    if (ShowDebugLogs) GetEngine().GetLog().Write(std::move(line));
}
// Ignores ShowDebugLogs, for messages that must reach the log in every configuration.
void adsManager::Always(std::string line) const { GetEngine().GetLog().Write(std::move(line)); }

// These four look the service up on each call and keep no pointer. A service may be absent, so
// callers test the result for null.
AdNetwork* adsManager::Network() const { return GetEngine().FindService<AdNetwork>(); }
Analytics* adsManager::AnalyticsService() const { return GetEngine().FindService<Analytics>(); }
RemoteConfig* adsManager::Remote() const { return GetEngine().FindService<RemoteConfig>(); }
Prefs* adsManager::StoredPrefs() const { return GetEngine().FindService<Prefs>(); }

void adsManager::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.Get() != this) {
        // The first one lives for the run; a scene that brings its own copy loses it.
        isCopy_ = true;
        GetEngine().Destroy(Owner());
    }
    GetEngine().DontDestroyOnLoad(Owner());
    // Must come before Initialize, which takes AdAppID, and before Start, whose first requests use
    // the unit ids.
    if (IsShowTestAds) SwapInTestIds();
    if (AdNetwork* network = Network()) network->Initialize(AdAppID);
    else Always("ads manager: no ad network; no ads this run");
}

// Each id is replaced on its own: with a test banner unit configured but no test rewarded unit,
// banners run on the test id while rewarded videos keep the scene's.
void adsManager::SwapInTestIds() {
    const ServiceIds& ids = IdsOf(GetEngine());
    auto swap = [this](std::string& id, const std::string& test, const char* what) {
        if (test.empty()) {
            Always(std::string("ads manager: test mode, but no test identifier for ") + what +
                   " is configured; the scene's stays");
            return;
        }
        id = test;
    };
    swap(AdAppID, ids.testAppId, "the application");
    // The three banner ids share one test unit, so when it is empty the same message is logged
    // three times.
    swap(BannerAdID, ids.testBannerUnit, "banners");
    swap(BannerAdIdTopRight, ids.testBannerUnit, "banners");
    swap(RectBannerAdID, ids.testBannerUnit, "banners");
    swap(InterstitialAdID, ids.testInterstitialUnit, "interstitials");
    swap(InterstitialAdID2, ids.testInterstitialUnit, "interstitials");
    swap(RewardedVideoAdID, ids.testRewardedUnit, "rewarded videos");
    swap(NativeAdvanceAdID, ids.testNativeUnit, "native ads");
}

void adsManager::Start() {
    // A copy on its way out must not request ads or take over the shared video's events.
    if (isCopy_) return;
    // A failure in the analytics set-up is logged and goes no further, so the ad requests below
    // are still made.
    try {
        AnalyticsInitialization();
    } catch (const std::exception& e) {
        Debug(std::string("Exception Generated ") + e.what());
    }
    // These are only the first requests. From here on, the closed and failed-to-load handlers keep
    // each ad coming.
    RequestInterstitialAd();
    RequestInterstitialAd2();
    RequestRewardedVideoAd();
    // Set as soon as the routine is started, not when the event is sent; ResetForNewRun clears it.
    if (!gameStartedLogged) {
        StartRoutine("gameStartAnalyticsEventRoutine");
        gameStartedLogged = true;
    }
}

// Banners and interstitials are owned here, but the rewarded video belongs to the network. Each of
// its event types gets an empty handler, so no later event calls into a destroyed manager.
void adsManager::OnDestroy() {
    // The shared video outlives this manager; its handlers point here.
    if (rewardBasedVideo && !isCopy_)
        for (std::size_t t = 0; t < kAdEventTypeCount; ++t) rewardBasedVideo->On(static_cast<AdEventType>(t), {});
    rewardBasedVideo = nullptr;
}

Routine adsManager::gameStartAnalyticsEventRoutine() {
    // Real time, so a paused first screen still reports the start.
    co_await WaitRealSeconds(kGameStartDelaySeconds);
    Report(kGameStartEvent);
}

// Only starts the chain: the dependency check calls back, the callback sets up analytics and the
// defaults, then FetchDataAsync asks for the remote values.
void adsManager::AnalyticsInitialization() {
    RemoteConfig* remote = Remote();
    if (!remote) {
        Always("ads manager: no remote-configuration service; analytics and remote values are not set up");
        return;
    }
    // The callback holds a handle, not this, because the manager may be gone when the answer
    // comes; Get then gives null and the callback stops.
    Handle<adsManager> self(this);
    remote->CheckDependencies([self](int status) {
        adsManager* m = self.Get();
        if (!m) return;
        // The try block in Start no longer covers this body once the callback runs after Start has
        // returned, so it catches for itself.
        try {
            // Stored before the test because getData reads it later to decide whether remote
            // values may be used.
            m->dependencyStatus = status;
            if (status != RemoteConfig::kDependenciesAvailable) {
                m->Debug("Could not resolve all remote-configuration dependencies: " + std::to_string(status));
                return;
            }
            const ServiceIds& ids = IdsOf(m->GetEngine());
            // Analytics is optional: without it the defaults are still set and the fetch still
            // made.
            if (Analytics* analytics = m->AnalyticsService()) {
                m->Debug("Enabling data collection.");
                analytics->SetCollectionEnabled(true);
                m->Debug("Set user properties.");
                if (!ids.signUpMethod.empty()) analytics->SetUserProperty("sign_up_method", ids.signUpMethod);
                if (!ids.analyticsUserId.empty()) analytics->SetUserId(ids.analyticsUserId);
                analytics->SetMinimumSessionDuration(10.0);
                analytics->SetSessionTimeout(30.0 * 60.0);
            }
            ConfigValues defaults;
            // Names share one map whatever their type, and emplace never overwrites. A name
            // declared as both a float and a string keeps the float default, because floats are
            // added first.
            auto add = [m, &defaults](const std::string& name, ConfigValue value) {
                if (!defaults.emplace(name, std::move(value)).second)
                    m->Always("ads manager: remote value \"" + name + "\" is declared twice; the first default stands");
            };
            for (const auto& r : m->_FloatValues) add(r.Name, static_cast<double>(r.defaultValue));
            for (const auto& r : m->_StringValues) add(r.Name, r.defaultValue);
            for (const auto& r : m->_BoleanValues) add(r.Name, r.defaultValue);
            // The defaults go in before the fetch, so a name the server doesn't supply still has a
            // value.
            if (RemoteConfig* remote = m->Remote()) remote->SetDefaults(std::move(defaults));
            m->Debug("RemoteConfig configured and ready!");
            m->FetchDataAsync();
        } catch (const std::exception& e) {
            m->Debug(std::string("Exception Generated ") + e.what());
        }
    });
}

void adsManager::FetchDataAsync() {
    RemoteConfig* remote = Remote();
    if (!remote) return;
    Handle<adsManager> self(this);
    // Expiry 0: always ask the server.
    remote->Fetch(0.0, [self](FetchResult result) {
        if (adsManager* m = self.Get()) m->FetchComplete(result);
    });
}

// Two separate answers are handled: the result of this call decides whether the records are read,
// and the service's own fetch status decides whether the new values are activated.
void adsManager::FetchComplete(FetchResult result) {
    RemoteConfig* remote = Remote();
    if (!remote) return;
    switch (result) {
        case FetchResult::Cancelled: Debug("Fetch canceled."); break;
        case FetchResult::Failed: Debug("Fetch encountered an error."); break;
        case FetchResult::Completed:
            Debug("Fetch completed successfully!");
            // Before Activate: the records take the values that were active until now.
            getData();
            break;
    }
    const FetchInfo info = remote->LastFetchInfo();
    switch (info.status) {
        case FetchStatus::Success:
            // Takes effect for the records one fetch later. If the server changes a value from 5
            // to 8, getData above has just read 5, and 8 is read at the next completed fetch.
            remote->Activate();
            Debug("Remote data loaded and ready (last fetch time " + ClockText(info.fetchTime) + ").");
            break;
        case FetchStatus::Failure:
            if (info.failure == FetchFailure::Throttled) Debug("Fetch throttled until " + ClockText(info.throttledUntil));
            else Debug("Fetch failed for unknown reason");
            break;
        case FetchStatus::Pending: Debug("Latest Fetch call still pending."); break;
        case FetchStatus::None: break;
    }
}

// If a read throws, the records already assigned keep their new values and the rest keep their old
// ones.
void adsManager::getData() {
    if (dependencyStatus != RemoteConfig::kDependenciesAvailable) return;
    RemoteConfig* remote = Remote();
    if (!remote) return;
    try {
        // Record 0 is also the retry delay that RetryDelay reads, so the order of this list
        // matters.
        for (auto& r : _FloatValues) r.value = static_cast<float>(remote->GetDouble(r.Name));
        for (auto& r : _StringValues) r.value = remote->GetString(r.Name);
        for (auto& r : _BoleanValues) r.value = remote->GetBool(r.Name);
    } catch (const std::exception& e) {
        Debug(std::string("Exception Generated ") + e.what());
    }
}

// The debug line is written even when there is no analytics service to take the event.
void adsManager::LogEvent(const std::string& name) {
    try {
        if (Analytics* analytics = AnalyticsService()) analytics->LogEvent(name);
        Debug("Logging an Event: " + name);
    } catch (const std::exception& e) {
        Debug(std::string("Exception Generated ") + e.what());
    }
}

// Like LogEvent but silent on success. Exceptions stop here, so a failed report can't break off
// the ad handler or routine that made it.
void adsManager::Report(const char* name) {
    try {
        if (Analytics* analytics = AnalyticsService()) analytics->LogEvent(name);
    } catch (const std::exception& e) {
        Debug(std::string("Exception Generated ") + e.what());
    }
}

void adsManager::ShowAdTestSuite() {
    AdNetwork* network = Network();
    if (!network) return;
    const ServiceIds& ids = IdsOf(GetEngine());
    // A missing id is only logged; the suite is opened all the same, with the empty id.
    if (ids.testAppId.empty()) Always("ads manager: no test application id is configured for the test suite");
    network->OpenTestSuite(ids.testAppId);
}

// Output goes through Debug, so nothing appears unless ShowDebugLogs is on.
void adsManager::DisplayAllKeys() {
    RemoteConfig* remote = Remote();
    if (!remote) return;
    static constexpr std::string_view kPrefix = "config_test_s";
    Debug("Current Keys:");
    for (const auto& key : remote->Keys()) Debug("    " + key);
    Debug("GetKeysByPrefix(\"" + std::string(kPrefix) + "\"):");
    for (const auto& key : remote->KeysWithPrefix(kPrefix)) Debug("    " + key);
}

// Clears what outlives a single manager, for both classes. Left set, gameStartedLogged would keep
// the next run from reporting its start.
void adsManager::ResetForNewRun() {
    Instance = nullptr;
    gameStartedLogged = false;
    AdsManager::_instance = nullptr;
    AdsManager::BannerAtLeft = false;
}

// ---------------------------------------------------------------- the placeholder holder

void AdsManager::Awake() {
    // When instance() has found this object before its Awake, _instance is already this one and
    // neither branch runs; instance() has made it persistent by then.
    if (!_instance) {
        _instance = this;
        GetEngine().DontDestroyOnLoad(Owner());
    } else if (_instance.Get() != this) {
        GetEngine().Destroy(Owner());
    }
}

// Searches the scene only while no holder is known, and never creates one, so the result is null
// when the search finds nothing.
AdsManager* AdsManager::instance(Engine& engine) {
    if (!_instance)
        if (AdsManager* found = engine.FindObjectOfType<AdsManager>()) {
            _instance = found;
            engine.DontDestroyOnLoad(found->Owner());
        }
    return _instance.Get();
}

}  // namespace vt
