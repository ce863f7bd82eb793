/*
 * Drives the local ad network through the life of its ads: load, show, reward, close and destroy.
 * A call changes the network's state at once, but its events reach the handlers later, when the
 * engine runs a frame, so the tests alternate calls with frames and compare journals of event
 * lines. Most tests use the scripted mode, where latency passes in frames and results are
 * repeatable. The rest use the worker thread and wait for it with a time limit before running a
 * frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../runtime/Fixture.h"
#include "platform/services/LocalAdNetwork.h"

namespace vt::test {
namespace {

// Watch attaches one handler for each entry, so an event type left out here would be missing from
// the journals and a test could not notice it being raised.
constexpr AdEventType kAllEvents[] = {AdEventType::Loaded,   AdEventType::FailedToLoad, AdEventType::Opening,
                                      AdEventType::Started,  AdEventType::Rewarded,     AdEventType::Closed,
                                      AdEventType::LeavingApplication};

// Writes every event of an ad as "name" or "name:detail", and the thread it ran on.
struct Journal {
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;

    // A template because rewarded videos, interstitials and banners are separate types that share
    // the On call. The handlers keep a pointer to this journal, so it must stay where it is for as
    // long as frames may deliver events.
    template <class Ad>
    void Watch(Ad& ad) {
        for (AdEventType type : kAllEvents)
            ad.On(type, [this](const AdEvent& e) {
                std::string line(AdEventName(e.type));
                if (e.type == AdEventType::FailedToLoad) line += ":" + e.message;
                if (e.type == AdEventType::Rewarded) line += ":" + e.reward.type + "=" + std::to_string(int(e.reward.amount));
                lines.push_back(line);
                threads.push_back(std::this_thread::get_id());
            });
    }
    // Hands the lines over and leaves the list empty, so the next call sees just what has arrived
    // since. The thread ids are not cleared and cover the journal's whole life.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

// An initialized network in scripted mode. With the default latency of zero, an answer arrives on
// the next frame. The engine lives in the base class, so it is constructed before the network that
// refers to it and destroyed after it.
struct ScriptedAds : EngineFixture {
    LocalAdNetwork ads{engine};
    explicit ScriptedAds(double latency = 0.0) {
        ads.SetScripted(true);
        ads.SetLatency(latency);
        ads.Initialize("app-1");
    }
    // Loads the shared video and lets its answer arrive.
    void LoadVideo() {
        ads.Rewarded().Load("video-unit");
        host.RunFrames(1);
    }
};

// Pins down the exact frame of an answer, and that it comes once.
TEST(ScriptedLoads, AnswerOnceTheLatencyHasPassedInFrames) {
    struct Case {
        bool fill;
        double latency;
        std::uint64_t framesBefore;  // frames that pass with no answer yet
        Lines answer;
    };
    // The numbers follow from 60 frames a second: 0.5 s is 30 frames, so 29 pass in silence and
    // the 30th answers; 0.25 s is 15 frames, so 14 pass first. A latency of zero still takes one
    // frame, because an answer is not given inside Load.
    const Case cases[] = {
        {true, 0.0, 0, {"loaded"}},
        {true, 0.5, 29, {"loaded"}},
        {false, 0.0, 0, {"failed to load:No fill"}},
        {false, 0.25, 14, {"failed to load:No fill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", latency " << c.latency);
        ScriptedAds f(c.latency);
        f.ads.SetFill(c.fill);
        auto ad = f.ads.CreateInterstitial("inter-unit");
        Journal journal;
        journal.Watch(*ad);
        ad->Load();
        EXPECT_TRUE(journal.lines.empty()) << "answered before the frame loop";
        f.host.RunFrames(c.framesBefore);
        EXPECT_TRUE(journal.lines.empty());
        EXPECT_FALSE(ad->IsLoaded());
        f.host.RunFrames(1);
        EXPECT_EQ(journal.Take(), c.answer);
        EXPECT_EQ(ad->IsLoaded(), c.fill);
        f.host.RunFrames(5);
        EXPECT_TRUE(journal.lines.empty()) << "answered twice";
    }
}

TEST(ScriptedLoads, FailClearlyBeforeInitializeAndFollowTheSeededFillRate) {
    EngineFixture f;
    LocalAdNetwork ads(f.engine);
    ads.SetScripted(true);
    ads.SetLatency(0.0);
    Journal journal;
    journal.Watch(ads.Rewarded());
    ads.Rewarded().Load("video-unit");
    f.host.RunFrames(1);
    // A missing Initialize is reported through the same event as an unfilled request, so a game
    // needs one path for both.
    EXPECT_EQ(journal.Take(), (Lines{"failed to load:Not initialized"}));

    // The same seed draws the same answers; a rate of one half fills some and not all.
    auto draw = [](std::uint32_t seed) {
        EngineFixture g;
        LocalAdNetwork::Settings settings;
        settings.seed = seed;
        settings.fillRate = 0.5;
        settings.latencySeconds = 0.0;
        LocalAdNetwork network(g.engine, settings);
        network.SetScripted(true);
        network.Initialize("app");
        std::string answers;
        for (int i = 0; i < 40; ++i) {
            network.Rewarded().Load("unit");
            g.host.RunFrames(1);
            answers += network.Rewarded().IsLoaded() ? '1' : '0';
        }
        return answers;
    };
    const std::string first = draw(7);
    EXPECT_EQ(first, draw(7));
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

// The same run with two endings. The reward must come before the closing event, and a skipped
// video gives the closing event alone.
TEST(ScriptedRewardedVideo, PaysOnlyAVideoThatRanToTheEnd) {
    struct Case {
        const char* name;
        bool complete;
        Lines ending;
    };
    const Case cases[] = {
        {"completed", true, {"rewarded:coins=10", "closed"}},
        {"skipped", false, {"closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAds f;
        Journal journal;
        journal.Watch(f.ads.Rewarded());
        f.LoadVideo();
        ASSERT_EQ(journal.Take(), (Lines{"loaded"}));

        ASSERT_TRUE(f.ads.Rewarded().Show());
        EXPECT_TRUE(f.ads.IsRewardedShowing());
        EXPECT_TRUE(f.ads.AdShown(AdKind::Rewarded));
        // The video is used up by Show itself, not by its end, so a second showing needs another
        // load.
        EXPECT_FALSE(f.ads.Rewarded().IsLoaded()) << "a shown video is used up";
        f.host.RunFrames(1);
        EXPECT_EQ(journal.Take(), (Lines{"opening", "started"}));

        // The state changes inside the call, while the events wait for the next frame. This is why
        // the video counts as no longer showing before the journal has its ending.
        EXPECT_TRUE(c.complete ? f.ads.CompleteVideo() : f.ads.SkipVideo());
        EXPECT_FALSE(f.ads.IsRewardedShowing());
        f.host.RunFrames(1);
        EXPECT_EQ(journal.Take(), c.ending);
        EXPECT_FALSE(f.ads.CompleteVideo()) << "nothing left to complete";
        EXPECT_FALSE(f.ads.SkipVideo());
        f.host.RunFrames(3);
        EXPECT_TRUE(journal.lines.empty());
    }
}

// Tries both states in which a video is not ready: never requested, and requested but waiting out
// its latency of one second. The two frames run here are far from enough for the answer, so the
// journal must stay empty: a refusal goes to the log, not to the handlers.
TEST(ScriptedRewardedVideo, ShowingWhatHasNotLoadedIsRefusedAndSaysSo) {
    ScriptedAds f(1.0);
    Journal journal;
    journal.Watch(f.ads.Rewarded());
    EXPECT_FALSE(f.ads.Rewarded().Show());
    f.ads.Rewarded().Load("video-unit");
    EXPECT_FALSE(f.ads.Rewarded().Show()) << "still loading";
    f.host.RunFrames(2);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(f.ads.IsRewardedShowing());
    EXPECT_TRUE(f.log.Contains("rewarded video shown before it loaded"));
}

// Two ads are ready at once and compete for the screen. A refusal because the screen is taken must
// not use up the waiting video.
TEST(ScriptedInterstitial, ShowsAndClosesAndKeepsOtherFullScreenAdsOut) {
    ScriptedAds f;
    f.ads.SetReward({"gems", 3});
    auto inter = f.ads.CreateInterstitial("inter-unit");
    Journal interJournal, videoJournal;
    interJournal.Watch(*inter);
    videoJournal.Watch(f.ads.Rewarded());
    inter->Load();
    // The single frame run inside LoadVideo also delivers the answer of the interstitial requested
    // just before.
    f.LoadVideo();
    ASSERT_TRUE(inter->IsLoaded());

    ASSERT_TRUE(inter->Show());
    EXPECT_TRUE(f.ads.IsInterstitialShowing());
    EXPECT_TRUE(f.ads.AdShown(AdKind::Interstitial));
    EXPECT_FALSE(f.ads.Rewarded().Show()) << "one full-screen ad at a time";
    EXPECT_TRUE(f.ads.TapAd(AdKind::Interstitial));
    f.host.RunFrames(1);
    // The tap does not close an interstitial, so no closing event follows yet. There is no
    // "started" either, which belongs to videos.
    EXPECT_EQ(interJournal.Take(), (Lines{"loaded", "opening", "leaving application"}));

    EXPECT_TRUE(f.ads.CloseInterstitial());
    EXPECT_FALSE(f.ads.IsInterstitialShowing());
    EXPECT_FALSE(f.ads.CloseInterstitial());
    EXPECT_FALSE(inter->Show()) << "used up by the first show";
    f.host.RunFrames(1);
    EXPECT_EQ(interJournal.Take(), (Lines{"closed"}));

    // The video waited its turn and still pays the configured reward.
    ASSERT_TRUE(f.ads.Rewarded().Show());
    f.ads.CompleteVideo();
    f.host.RunFrames(1);
    // One "opening" only, so the Show refused earlier left no event behind.
    EXPECT_EQ(videoJournal.Take(), (Lines{"loaded", "opening", "started", "rewarded:gems=3", "closed"}));
}

// Banners appear by themselves when their answer arrives, with no call to Show. The small banner
// is found under AdKind::Banner and the 300 by 250 one under AdKind::Rect, so the two can be asked
// about and tapped separately.
TEST(ScriptedBanners, ShowAtTheirPositionsOnceLoadedAndHide) {
    ScriptedAds f;
    auto top = f.ads.CreateBanner("top-unit", 320, 50, BannerPosition::TopCentre);
    auto rect = f.ads.CreateBanner("rect-unit", 300, 250, BannerPosition::Centre);
    Journal journal;
    journal.Watch(*rect);
    EXPECT_TRUE(f.ads.ShownBanners().empty());
    top->Load();
    rect->Load();
    EXPECT_FALSE(top->IsVisible()) << "not before it loaded";
    f.host.RunFrames(1);

    using Shown = LocalAdNetwork::ShownBanner;
    EXPECT_EQ(f.ads.ShownBanners(), (std::vector<Shown>{{"top-unit", BannerPosition::TopCentre, 320, 50},
                                                         {"rect-unit", BannerPosition::Centre, 300, 250}}));
    EXPECT_TRUE(f.ads.AdShown(AdKind::Banner));
    EXPECT_TRUE(f.ads.AdShown(AdKind::Rect));

    top->Hide();
    EXPECT_FALSE(top->IsVisible());
    EXPECT_FALSE(f.ads.AdShown(AdKind::Banner));
    EXPECT_TRUE(f.ads.AdShown(AdKind::Rect)) << "hiding one banner leaves the other";
    EXPECT_EQ(f.ads.ShownBanners().size(), 1u);

    EXPECT_TRUE(f.ads.TapAd(AdKind::Rect));
    EXPECT_FALSE(f.ads.TapAd(AdKind::Banner)) << "a hidden banner cannot be tapped";
    f.host.RunFrames(1);
    // A tap on a banner gives the full round of opening, leaving and closing, unlike a tap on an
    // interstitial, which stays open.
    EXPECT_EQ(journal.Take(), (Lines{"loaded", "opening", "leaving application", "closed"}));

    // A hidden banner keeps its loaded ad, so Show brings it back without another load or frame.
    // Destroy takes the other off the screen, yet its object can still be asked whether it is
    // visible.
    top->Show();
    rect->Destroy();
    EXPECT_EQ(f.ads.ShownBanners(), (std::vector<Shown>{{"top-unit", BannerPosition::TopCentre, 320, 50}}));
    EXPECT_FALSE(rect->IsVisible());
}

// The accepted numbers run from 0 to 6. Values on either side give an empty optional, so a number
// from outside has to be checked before use.
TEST(ScriptedBanners, PositionsComeFromTheirNumbers) {
    EXPECT_EQ(BannerPositionFromIndex(0), BannerPosition::TopCentre);
    EXPECT_EQ(BannerPositionFromIndex(5), BannerPosition::BottomRight);
    EXPECT_EQ(BannerPositionFromIndex(6), BannerPosition::Centre);
    EXPECT_EQ(BannerPositionFromIndex(7), std::nullopt);
    EXPECT_EQ(BannerPositionFromIndex(-1), std::nullopt);
}

TEST(AdEvents, DestroyingAnAdCancelsWhatItHasPending) {
    struct Case {
        const char* name;
        bool fromHandler;  // destroyed by the handler that runs just before its answer, same frame
        double latency;
    };
    // In the first case the banner goes while its answer is half a second away. In the second both
    // answers fall due in the same frame, so the banner's must be dropped at the moment of
    // delivery.
    const Case cases[] = {{"between frames, still waiting", false, 0.5}, {"answer already handed over", true, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAds f(c.latency);
        auto inter = f.ads.CreateInterstitial("unit");
        auto banner = f.ads.CreateBanner("unit", 320, 50, BannerPosition::BottomCentre);
        int interLoaded = 0, bannerLoaded = 0;
        inter->On(AdEventType::Loaded, [&](const AdEvent&) {
            ++interLoaded;
            if (c.fromHandler) banner.reset();
        });
        banner->On(AdEventType::Loaded, [&](const AdEvent&) { ++bannerLoaded; });
        // Requested first so that its answer is delivered first. In the second case its handler
        // has to run before the banner's answer to be able to destroy the banner.
        inter->Load();
        banner->Load();
        if (!c.fromHandler) {
            f.host.RunFrames(1);
            banner.reset();
        }
        f.host.RunFor(1.0);
        EXPECT_EQ(interLoaded, 1) << "the other ad still answers";
        EXPECT_EQ(bannerLoaded, 0);
        EXPECT_EQ(banner, nullptr);
        EXPECT_TRUE(f.ads.ShownBanners().empty());
    }
}

// An ad holds one handler for each event type. The same counter is attached twice, and a total of
// 1 shows that handlers replace each other and do not add up.
TEST(AdEvents, AttachingAgainReplacesTheHandler) {
    ScriptedAds f;
    int first = 0, second = 0;
    auto inter = f.ads.CreateInterstitial("unit");
    inter->On(AdEventType::Loaded, [&](const AdEvent&) { ++first; });
    inter->On(AdEventType::Loaded, [&](const AdEvent&) { ++second; });
    inter->On(AdEventType::Loaded, [&](const AdEvent&) { ++second; });
    inter->Load();
    f.host.RunFrames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    inter->On(AdEventType::Loaded, nullptr);
    inter->Load();
    f.host.RunFrames(1);
    EXPECT_EQ(second, 1) << "an empty handler detaches";
}

// Game code can touch engine objects in its handlers without locking only if they run on the
// thread that runs the frames. The worker may raise an event, but must not call the handler
// itself.
TEST(AdEvents, RunOnTheFrameThreadInBothModes) {
    for (bool scripted : {true, false}) {
        SCOPED_TRACE(scripted ? "scripted" : "threaded");
        EngineFixture f;
        LocalAdNetwork ads(f.engine);
        ads.SetScripted(scripted);
        ads.SetLatency(0.01);
        ads.Initialize("app");
        Journal journal;
        journal.Watch(ads.Rewarded());
        ads.Rewarded().Load("unit");
        // Frames until the answer arrives; between frames, a bounded wait on the worker.
        for (int i = 0; i < 200 && journal.lines.empty(); ++i) {
            ads.WaitRaised(std::chrono::milliseconds(50));
            f.host.RunFrames(1);
        }
        ASSERT_EQ(journal.Take(), (Lines{"loaded"}));
        ASSERT_TRUE(ads.Rewarded().Show());
        ads.CompleteVideo();
        for (int i = 0; i < 200 && journal.lines.size() < 4; ++i) {
            ads.WaitRaised(std::chrono::milliseconds(50));
            f.host.RunFrames(1);
        }
        EXPECT_EQ(journal.Take(), (Lines{"opening", "started", "rewarded:coins=10", "closed"}));
        for (const auto& id : journal.threads) EXPECT_EQ(id, std::this_thread::get_id());
    }
}

// Uses the worker thread, as SetScripted is not called. With a countdown of zero the reward falls
// due right after the showing begins, without a call to CompleteVideo.
TEST(Countdowns, AWindowedVideoPaysAtTheEndOfItsCountdownAndClosesOnlyWhenTold) {
    EngineFixture f;
    LocalAdNetwork::Settings settings;
    settings.latencySeconds = 0.0;
    settings.countdownSeconds = 0.0;
    LocalAdNetwork ads(f.engine, settings);
    ads.Initialize("app");
    Journal journal;
    journal.Watch(ads.Rewarded());
    ads.Rewarded().Load("unit");
    ASSERT_TRUE(ads.WaitRaised(std::chrono::seconds(10)));
    f.host.RunFrames(1);
    ASSERT_TRUE(ads.Rewarded().Show());
    ASSERT_TRUE(ads.WaitRaised(std::chrono::seconds(10)));
    f.host.RunFrames(1);
    EXPECT_EQ(journal.Take(), (Lines{"loaded", "opening", "started", "rewarded:coins=10"}));
    // Paying does not close the video. It stays up until CloseShowing, which then adds "closed"
    // and no second reward.
    EXPECT_TRUE(ads.IsRewardedShowing());

    EXPECT_TRUE(ads.CloseShowing());
    ASSERT_TRUE(ads.WaitRaised(std::chrono::seconds(10)));
    f.host.RunFrames(1);
    EXPECT_EQ(journal.Take(), (Lines{"closed"})) << "paid once, at the end";
}

// Without the full countdown the closing call is refused and the ad stays. The time passes in
// frames here, so five seconds cost no real waiting.
TEST(Countdowns, AnInterstitialInAWindowClosesOnlyAfterItsCountdown) {
    ScriptedAds f;
    f.ads.SetCountdown(5.0);
    auto inter = f.ads.CreateInterstitial("unit");
    inter->Load();
    f.host.RunFrames(1);
    ASSERT_TRUE(inter->Show());
    EXPECT_DOUBLE_EQ(f.ads.CountdownLeft(), 5.0);
    EXPECT_FALSE(f.ads.CloseShowing());
    f.host.RunFor(5.0);
    // An exact comparison: the time left must stop at zero, with no small remainder or negative
    // value after the last frame.
    EXPECT_EQ(f.ads.CountdownLeft(), 0.0);
    EXPECT_TRUE(f.ads.CloseShowing());
    EXPECT_FALSE(f.ads.IsInterstitialShowing());
}

// Destroys the network while one event is queued in the engine and another load is still waiting
// on the worker. The counter lives outside the block, so a handler called too late would still
// show up in it.
TEST(ThreadedAds, TheDestructorJoinsWithEventsPendingAndLeavesNothingBehind) {
    EngineFixture f;
    int called = 0;
    {
        LocalAdNetwork ads(f.engine);
        ads.Initialize("app");
        ads.SetLatency(0.0);
        ads.Rewarded().On(AdEventType::Loaded, [&](const AdEvent&) { ++called; });
        ads.Rewarded().Load("unit");  // handed to the engine, not yet run
        ASSERT_TRUE(ads.WaitRaised(std::chrono::seconds(10)));
        auto inter = ads.CreateInterstitial("unit");
        // Applies to loads made from here on; the first load was raised with a latency of zero.
        // Leaving the block must not sit out this hour.
        ads.SetLatency(3600.0);
        inter->On(AdEventType::Loaded, [&](const AdEvent&) { ++called; });
        inter->Load();  // still waiting on the worker
        EXPECT_FALSE(ads.WaitRaised(std::chrono::milliseconds(1)));
    }
    // Gives the queued event its chance to run. It has to find its network gone and do nothing.
    f.host.RunFrames(2);
    EXPECT_EQ(called, 0);
}

// The engine hands out the very object it was given, under its interface type. The test suite is
// opened through that interface and then observed through the local network, which counts the
// openings and keeps the app id it was called with.
TEST(AdNetworkService, IsReachedThroughTheEngineAndOpensTheTestSuite) {
    ScriptedAds f;
    f.engine.Provide<AdNetwork>(&f.ads);
    AdNetwork& network = f.engine.Service<AdNetwork>();
    EXPECT_EQ(&network, &f.ads);
    EXPECT_EQ(f.ads.AppId(), "app-1");
    EXPECT_FALSE(f.ads.IsTestSuiteOpen());
    network.OpenTestSuite("app-1");
    EXPECT_TRUE(f.ads.IsTestSuiteOpen());
    EXPECT_EQ(f.ads.TestSuiteOpenings(), 1);
    EXPECT_EQ(f.ads.TestSuiteAppId(), "app-1");
    f.ads.CloseTestSuite();
    EXPECT_FALSE(f.ads.IsTestSuiteOpen());
}

}  // namespace
}  // namespace vt::test
