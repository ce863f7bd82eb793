// The ads manager against the real local services: answers from the services' own threads reach
// the manager only through the frame loop. (This file also runs under ThreadSanitizer.)

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "services/AdsManager.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

using namespace std::chrono_literals;

struct Game : test::ScratchApp {
    LocalAdNetwork& ads = app.GetAds();

    // The test identifiers differ from the "unit-" ones that Make gives the manager, so a result
    // shows which set was used.
    Game() {
        // Small values let the threaded answers arrive well inside the 2 s and 3 s limits the
        // tests wait for.
        ads.SetLatency(0.01);
        ads.SetCountdown(0.01);
        auto& ids = app.GetServiceIds();
        ids.testAppId = "test-app";
        ids.testBannerUnit = "test-banner";
        ids.testInterstitialUnit = "test-interstitial";
        ids.testRewardedUnit = "test-rewarded";
        ids.signUpMethod = "unit-signup";
        ids.analyticsUserId = "unit-user";
    }

    // The fields are set inside the Build callback because the manager may read them before Build
    // returns: the test-mode test finds the app identifier in the network straight after Make,
    // with no frame run. `configure` comes last, so it can replace the defaults set here.
    adsManager& Make(const std::function<void(adsManager&)>& configure = {}) {
        adsManager* made = nullptr;
        engine.Build([&] {
            made = &engine.CreateObject("Ads").AddComponent<adsManager>();
            made->AdAppID = "unit-app";
            made->BannerAdID = "unit-banner";
            made->RewardedVideoAdID = "unit-video";
            made->InterstitialAdID = "unit-inter";
            made->ShowDebugLogs = true;
            // The order is key, current value, default. The 2.0 is the retry delay that the
            // failed-load test counts on.
            made->_FloatValues = {{"retry_delay", 2.0f, 2.0f}};
            if (configure) configure(*made);
        });
        return *made;
    }

    // Frames until `done` holds, letting the services' threads answer in between.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
        // The limit is real time, whereas each pass adds 1/60 s of game time. Two game seconds
        // take 120 passes, about 2.4 s if each wait lasts its full 20 ms, so a test that waits for
        // a delay should pass a larger limit.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            // The waits come before the frame, so an answer raised in this pass is delivered in
            // this pass. The condition is tested after the frame, so one frame runs even if it
            // held on entry.
            ads.WaitRaised(20ms);
            app.GetRemoteConfig().WaitForWorker();
            engine.Frame(1.0 / 60.0);
            if (done()) return true;
        }
        return false;
    }
};

TEST(AdsManagerThreads, EventsFromTheNetworksThreadChangeStateOnlyInAFrame) {
    Game g;
    adsManager& m = g.Make();
    g.engine.Frame(1.0 / 60.0);  // starts: asks for the video
    // Without this the check below could pass merely because the network had not answered yet.
    ASSERT_TRUE(g.ads.WaitRaised(2s));
    EXPECT_FALSE(m.isRewardedVideoAdLoaded) << "the loaded event must wait for the frame loop";
    g.engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(m.isRewardedVideoAdLoaded);

    // StoreCash set to 1 marks which reward is due. The pay-out adds 5000 to the 10 here, giving
    // 5010, and sets the flag back to 0 so that a later video does not pay it again.
    g.app.GetPrefs().SetInt("StoreCash", 1);
    g.app.GetPrefs().SetInt("TotalCash", 10);
    m.ShowRewardedVideoAd();
    ASSERT_TRUE(g.ads.IsRewardedShowing());
    ASSERT_TRUE(g.ads.CompleteVideo());
    ASSERT_TRUE(g.ads.WaitRaised(2s));
    EXPECT_EQ(g.app.GetPrefs().GetInt("TotalCash"), 10) << "paid off the frame loop";
    g.engine.Frame(1.0 / 60.0);
    EXPECT_EQ(g.app.GetPrefs().GetInt("TotalCash"), 5010);
    EXPECT_EQ(g.app.GetPrefs().GetInt("StoreCash"), 1 - 1);
    EXPECT_TRUE(m.isVideoCompleted);
    // Closed asks for the next video, which arrives through the same door.
    EXPECT_TRUE(g.FramesUntil([&] { return m.isRewardedVideoAdLoaded; }));
}

// With no fill both loads fail, and each failure schedules its request again by method name, which
// is what IsInvoking looks up.
TEST(AdsManagerThreads, FailedLoadsRetryAfterTheDelayOnTheFrameLoop) {
    Game g;
    g.ads.SetFill(false);
    adsManager& m = g.Make();
    g.engine.Frame(1.0 / 60.0);
    ASSERT_TRUE(g.FramesUntil([&] { return m.IsInvoking("RequestInterstitialAd"); }));
    EXPECT_TRUE(m.IsInvoking("RequestRewardedVideoAd"));
    // The retries are still pending here, so they are the first requests to find ads.
    g.ads.SetFill(true);
    // 2 s of game time, then the retries load.
    EXPECT_TRUE(g.FramesUntil([&] { return m.isRewardedVideoAdLoaded; }, 10s));
    EXPECT_FALSE(m.IsInvoking("RequestRewardedVideoAd"));
    // A lower bound on game time shows that the video came from the delayed retry and not from an
    // earlier request.
    EXPECT_GE(g.engine.GetTime().GameTime(), 2.0);
}

TEST(AdsManagerThreads, RemoteValuesAndAnalyticsSetUpWhenTheDependenciesAreThere) {
    Game g;
    {
        // The inner scope closes the stream, so the whole JSON is on disk before the manager is
        // built and a fetch can read it.
        std::ofstream server(g.dir.Path() / "remote-config.json");
        server << R"({"retry_delay": 6, "config_test_show": true})";
    }
    adsManager& m = g.Make([](adsManager& a) {
        // Scene value 0, default 2 and server value 6 all differ, so the number found later tells
        // where it came from.
        a._FloatValues = {{"retry_delay", 0.0f, 2.0f}};
        a._BoleanValues = {{"config_test_show", true, false}};
    });
    ASSERT_TRUE(g.FramesUntil([&] { return g.app.GetLog().Contains("Remote data loaded and ready"); }));
    EXPECT_EQ(m.dependencyStatus, 0);
    EXPECT_EQ(m._FloatValues[0].value, 2.0f) << "the default, read before the fetch is activated";
    EXPECT_FALSE(m._BoleanValues[0].value);
    EXPECT_EQ(g.app.GetAnalytics().UserId(), "unit-user");
    EXPECT_EQ(g.app.GetAnalytics().UserProperty("sign_up_method"), "unit-signup");
    EXPECT_EQ(g.app.GetAnalytics().MinimumSessionDuration(), 10.0);
    EXPECT_EQ(g.app.GetAnalytics().SessionTimeout(), 1800.0);
    EXPECT_EQ(g.app.GetRemoteConfig().GetDouble("retry_delay"), 6.0) << "activated after the copy";
    // Copies the service's values into the manager again. By now the fetched ones are active, so 2
    // becomes 6 and false becomes true.
    m.getData();
    EXPECT_EQ(m._FloatValues[0].value, 6.0f);
    EXPECT_TRUE(m._BoleanValues[0].value);
}

TEST(AdsManagerThreads, AFailedDependencyCheckSkipsAnalyticsAndRemoteValues) {
    Game g;
    // Any status but 0 would do for the skip; 3 is also looked for in the log line.
    g.app.GetRemoteConfig().SetDependencyStatus(3);
    // The scene's 7 differs from the default 2, so a default copied by mistake would show at the
    // end.
    adsManager& m = g.Make([](adsManager& a) { a._FloatValues = {{"retry_delay", 7.0f, 2.0f}}; });
    ASSERT_TRUE(g.FramesUntil([&] { return m.dependencyStatus == 3; }));
    EXPECT_TRUE(g.FramesUntil([&] { return m.isRewardedVideoAdLoaded; })) << "ads work as usual";
    EXPECT_TRUE(g.app.GetLog().Contains("Could not resolve all remote-configuration dependencies: 3"));
    EXPECT_FALSE(g.app.GetLog().Contains("Enabling data collection."));
    EXPECT_EQ(g.app.GetAnalytics().UserId(), "");
    EXPECT_EQ(g.app.GetRemoteConfig().Keys(), std::vector<std::string>{}) << "no defaults registered";
    m.getData();
    EXPECT_EQ(m._FloatValues[0].value, 7.0f) << "the scene's value stays";
}

TEST(AdsManager, TestModeRequestsUseTheTestIdentifiers) {
    Game g;
    g.ads.SetScripted(true);
    g.ads.SetLatency(0);
    adsManager& m = g.Make([](adsManager& a) {
        a.IsShowTestAds = true;
        // The manager has its own rectangle identifier here, yet both banners below must come from
        // the one test unit; position and the last two numbers tell them apart.
        a.RectBannerAdID = "unit-rect";
    });
    EXPECT_EQ(g.ads.AppId(), "test-app");
    g.engine.Frame(1.0 / 60.0);
    m.ShowBannerAd();
    m.ShowRectBannerAd();
    g.engine.Frame(1.0 / 60.0);
    const auto shown = g.ads.ShownBanners();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (LocalAdNetwork::ShownBanner{"test-banner", BannerPosition::TopCentre, 290, 40}));
    EXPECT_EQ(shown[1], (LocalAdNetwork::ShownBanner{"test-banner", BannerPosition::BottomLeft, 240, 200}));
    m.ShowAdTestSuite();
    EXPECT_EQ(g.ads.TestSuiteAppId(), "test-app");
}

TEST(AdsManager, ADestroyedManagerLeavesTheSharedVideoSafe) {
    Game g;
    g.ads.SetScripted(true);
    g.ads.SetLatency(0);
    adsManager& first = g.Make();
    g.engine.Frame(1.0 / 60.0);
    g.engine.Frame(1.0 / 60.0);
    ASSERT_TRUE(first.isRewardedVideoAdLoaded);
    first.ShowRewardedVideoAd();
    // The manager goes while its video is still on screen. Treat `first` as dangling once the next
    // frame has run.
    g.engine.Destroy(first.Owner());
    g.engine.Frame(1.0 / 60.0);
    // The video's reward and close arrive with nobody to hear them.
    ASSERT_TRUE(g.ads.CompleteVideo());
    g.engine.Frame(1.0 / 60.0);
    EXPECT_EQ(g.app.GetPrefs().HasKey("SetText"), false);
    // A new manager takes the video over.
    adsManager& second = g.Make();
    EXPECT_EQ(adsManager::Instance.Get(), &second);
    // Two frames again, as for the first manager: one to ask for the video, one to deliver the
    // answer.
    g.engine.Frame(1.0 / 60.0);
    g.engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(second.isRewardedVideoAdLoaded);
}

// Stands in for the analytics service and fails at one point, LogEvent; the other calls do nothing
// and collection reports itself as enabled. The using-declaration keeps the base class's other
// LogEvent overloads visible, which the override would otherwise hide.
class ThrowingAnalytics final : public Analytics {
public:
    void SetCollectionEnabled(bool) override {}
    bool IsCollectionEnabled() const override { return true; }
    using Analytics::LogEvent;
    void LogEvent(std::string_view, const Params&) override { throw std::runtime_error("analytics is down"); }
    void SetUserProperty(std::string_view, std::string_view) override {}
    void SetUserId(std::string_view) override {}
    void SetMinimumSessionDuration(double) override {}
    void SetSessionTimeout(double) override {}
};

TEST(AdsManager, AnalyticsFailuresAreCaughtAndLogged) {
    Game g;
    ThrowingAnalytics broken;
    // Provided before Make, so the manager meets the failing service from its start.
    g.engine.Provide<Analytics>(&broken);
    adsManager& m = g.Make();
    EXPECT_NO_THROW(m.LogEvent("Level1Completed"));
    EXPECT_TRUE(g.app.GetLog().Contains("Exception Generated analytics is down"));
    // The success line must be missing: the exception leaves the normal path before it is written.
    EXPECT_FALSE(g.app.GetLog().Contains("Logging an Event: Level1Completed"));
    g.engine.Destroy(m.Owner());
    g.engine.Frame(1.0 / 60.0);
    // `broken` is a local declared after `g` and so dies first. The real service goes back in
    // after the manager is destroyed, leaving the engine no pointer to a dead object.
    g.engine.Provide<Analytics>(&g.app.GetAnalytics());
}

}  // namespace
}  // namespace vt
