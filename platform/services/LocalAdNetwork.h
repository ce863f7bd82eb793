#pragma once

// The ad network on this machine: it behaves like the outside service (answers come later, from
// its own thread, and reach the game only through the frame loop) without any outside SDK.
//
// The app makes one next to the engine and provides it:
//     vt::LocalAdNetwork network(engine);
//     engine.Provide<vt::AdNetwork>(&network);
// It must be destroyed before the engine (it posts into it), and every ad object it made must be
// destroyed before it.
//
// Two ways of keeping time:
// - threaded (the default): a worker thread waits out the latency and the video's countdown in
//   wall-clock time and posts each event with Engine::Post;
// - scripted (headless runs): the latency is measured in the engine's real time, so a script's
//   frames make it pass, and the runner plays the viewer (CompleteVideo, SkipVideo, ...).
// Either way an event is handed over with Engine::Post, and ad state changes only on the frame
// thread when the event is delivered, just before its handler runs.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/services/AdNetwork.h"

namespace vt {

enum class AdKind : std::uint8_t { Banner, Rect, Interstitial, Rewarded };

class LocalAdNetwork final : public AdNetwork {
public:
    struct Settings {
        double latencySeconds = 0.5;  // from a load request to its answer
        double fillRate = 1.0;  // chance that a load succeeds
        std::uint32_t seed = 1;
        double countdownSeconds = 5.0;  // of a full-screen ad in a window
        AdReward reward{"coins", 10.0};
    };
    // A banner this tall or taller is a rectangle (medium rectangle and the like), not a strip.
    static constexpr int kRectMinHeight = 100;
    static bool IsRectangle(int height) { return height >= kRectMinHeight; }
    static constexpr const char* kNoFill = "No fill";
    static constexpr const char* kNotInitialized = "Not initialized";

    explicit LocalAdNetwork(Engine& engine);
    LocalAdNetwork(Engine& engine, Settings settings);
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    // AdNetwork. Loads before Initialize fail with kNotInitialized.
    void Initialize(std::string appId) override;
    std::unique_ptr<BannerView> CreateBanner(std::string unitId, int width, int height,
                                             BannerPosition position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string unitId) override;
    RewardedVideo& Rewarded() override;
    void OpenTestSuite(std::string appId) override;
    void SetTestSuiteDismissed(std::function<void()> handler) override { testSuiteDismissed_ = std::move(handler); }

    bool IsInitialized() const { return initialized_; }
    const std::string& AppId() const { return appId_; }
    int TestSuiteOpenings() const { return testSuiteOpenings_; }
    const std::string& TestSuiteAppId() const { return testSuiteAppId_; }
    bool IsTestSuiteOpen() const { return testSuiteOpen_; }
    // The player dismisses the test screen; its handler runs at the start of the next frame.
    bool CloseTestSuite();

    // Settings; they apply to requests made from then on.
    void SetScripted(bool scripted) { scripted_ = scripted; }
    bool IsScripted() const { return scripted_; }
    void SetLatency(double seconds) { settings_.latencySeconds = seconds < 0.0 ? 0.0 : seconds; }
    void SetFillRate(double rate) { settings_.fillRate = rate < 0.0 ? 0.0 : rate > 1.0 ? 1.0 : rate; }
    void SetFill(bool fill) { SetFillRate(fill ? 1.0 : 0.0); }
    void SetReward(AdReward reward) { settings_.reward = std::move(reward); }
    void SetCountdown(double seconds) { settings_.countdownSeconds = seconds < 0.0 ? 0.0 : seconds; }
    const Settings& GetSettings() const { return settings_; }

    // The viewer. Each is false (and raises nothing) when there is nothing to act on.
    // The rewarded video now showing plays to the end: rewarded, then closed.
    bool CompleteVideo();
    // The video now showing is closed early: closed, no reward.
    bool SkipVideo();
    bool CloseInterstitial();
    // The window's close button: an interstitial only once its countdown is over; a video at any
    // time, paying only if it already reached its end.
    bool CloseShowing();
    // A tap on an ad on screen: a banner opens its page (opening, leaving application, closed once
    // back); a full-screen ad leaves the application.
    bool TapAd(AdKind kind);
    // Real seconds left of the full-screen ad's countdown (0 when none is showing).
    double CountdownLeft() const;

    // What is on screen now, for the window to draw.
    struct ShownBanner {
        std::string unitId;
        BannerPosition position;
        int width;
        int height;
        bool operator==(const ShownBanner&) const = default;
    };
    std::vector<ShownBanner> ShownBanners() const;  // in order of creation
    bool IsInterstitialShowing() const;
    bool IsRewardedShowing() const;
    // Banner counts the strips; Rect the rectangles (see IsRectangle).
    bool AdShown(AdKind kind) const;

    // Threaded mode: blocks until the worker has handed every queued event to the engine, or the
    // limit passes; true if it did. The events still run only at the next frame.
    bool WaitRaised(std::chrono::milliseconds limit);

private:
    template <class Kind>
    class AdObject;
    class Banner;
    class Interstitial;
    class Video;
    friend class Banner;
    friend class Interstitial;
    friend class Video;

    using AdId = std::uint64_t;
    enum class Tag : std::uint8_t { Load, Show, VideoEnd };
    struct Delivery {
        AdId ad = 0;
        Tag tag = Tag::Show;
        std::uint64_t serial = 0;  // the load or countdown it belongs to
        AdEvent event;
    };
    struct Timed {
        double due;
        std::uint64_t seq;
        Delivery delivery;
    };
    struct Record {
        AdKind kind = AdKind::Banner;
        std::string unitId;
        int width = 0;
        int height = 0;
        BannerPosition position = BannerPosition::TopCentre;
        AdEventHandler handlers[kAdEventTypeCount];
        bool loading = false;
        bool loaded = false;
        bool hidden = false;  // banners
        bool showing = false;  // full-screen ads
        bool videoEnded = false;
        double shownAt = 0.0;  // engine real time
        std::uint64_t loadSerial = 0;
        std::uint64_t countdownSerial = 0;
    };

    // Called by the ad objects, on the frame thread.
    AdId Register(Record record);
    void Forget(AdId id);
    Record* Find(AdId id);
    const Record* Find(AdId id) const;
    void Attach(AdId id, AdEventType type, AdEventHandler handler);
    void RequestLoad(AdId id);
    bool ShowFullScreen(AdId id);

    void Raise(AdId id, Tag tag, std::uint64_t serial, AdEvent event, double delay = 0.0);
    void Raise(AdId id, AdEventType type) { Raise(id, Tag::Show, 0, AdEvent{type, {}, {}}); }
    void Deliver(const Delivery& d);
    void PumpScripted();
    const Record* ShowingRecord() const;
    Record* ShowingRecord();
    void EndFullScreen(Record& r, AdId id, bool pay);

    void WorkerLoop();
    static double Now();

    Engine& engine_;
    Settings settings_;
    std::mt19937 rng_;
    bool scripted_ = false;
    bool initialized_ = false;
    std::string appId_;
    int testSuiteOpenings_ = 0;
    bool testSuiteOpen_ = false;
    std::string testSuiteAppId_;
    std::function<void()> testSuiteDismissed_;

    // Frame thread only.
    std::unordered_map<AdId, Record> records_;
    std::vector<AdId> order_;
    AdId nextId_ = 1;
    AdId videoId_ = 0;
    std::unique_ptr<Video> video_;
    std::vector<Timed> scriptedQueue_;
    bool pumpPosted_ = false;
    std::uint64_t nextSeq_ = 0;
    // Posted calls check this before touching the network, so one still in the engine's queue
    // when the network is gone does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Timed> queue_;
    bool stop_ = false;
    std::weak_ptr<int> aliveWeak_ = alive_;  // fixed before the worker starts
    std::thread worker_;  // last: starts once everything it reads is built
};

}  // namespace vt
