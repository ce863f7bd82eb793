/*
 * Simulates an ad service: ad objects hold only an id, and their state lives in records that the
 * network looks up by that id. A load or show request queues timed events through Raise, and
 * Deliver later applies each event to its record and calls the handler. In threaded mode a worker
 * waits out the delays and posts to the engine; in scripted mode PumpScripted does so frame by
 * frame. Records belong to the frame thread, and the mutex guards just the worker's queue and stop
 * flag. Serial numbers in the records let Deliver discard events that have been overtaken.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>
#include <exception>

namespace vt {

namespace {

constexpr double kTimeSlack = 1e-7;  // frame steps do not add up to the latency exactly

// Orders by due time, then by order of raising, so Opening still comes before Started when both
// are raised in one scripted frame and share a due time.
bool Earlier(const auto& a, const auto& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }

std::string_view KindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Rect: return "rectangle banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded video";
    }
    return "ad";
}

}  // namespace

// ---------------------------------------------------------------- ad objects

// What every kind of ad object is here: a handle on one record of the network, answering the
// calls all kinds share the same way.
template <class Kind>
class LocalAdNetwork::AdObject : public Kind {
public:
    AdObject(LocalAdNetwork& network, AdId id) : network_(network), id_(id) {}

    void On(AdEventType type, AdEventHandler handler) override { network_.Attach(id_, type, std::move(handler)); }

protected:
    bool Loaded() const {
        // The record is looked up on each call rather than kept as a pointer, so an ad already
        // destroyed simply reads as not loaded.
        const Record* r = network_.Find(id_);
        return r && r->loaded;
    }
    // Takes the record off the network, once however often it is called.
    void ForgetOnce() {
        if (destroyed_) return;
        destroyed_ = true;
        network_.Forget(id_);
    }

    LocalAdNetwork& network_;
    const AdId id_;

private:
    bool destroyed_ = false;
};

// Show and Hide just flip a flag in the record. A banner hidden before its answer arrives
// therefore stays off screen when the load succeeds, until Show is called.
class LocalAdNetwork::Banner final : public AdObject<BannerView> {
public:
    using AdObject::AdObject;
    // Runs while the base part still exists, as ForgetOnce needs its network reference and id.
    // After an explicit Destroy this does nothing more.
    ~Banner() override { Destroy(); }

    void Load() override { network_.RequestLoad(id_); }
    void Show() override {
        if (Record* r = network_.Find(id_)) r->hidden = false;
    }
    void Hide() override {
        if (Record* r = network_.Find(id_)) r->hidden = true;
    }
    void Destroy() override { ForgetOnce(); }
    bool IsVisible() const override {
        const Record* r = network_.Find(id_);
        return r && r->loaded && !r->hidden;
    }
};

class LocalAdNetwork::Interstitial final : public AdObject<InterstitialAd> {
public:
    using AdObject::AdObject;
    ~Interstitial() override { Destroy(); }

    void Load() override { network_.RequestLoad(id_); }
    bool IsLoaded() const override { return Loaded(); }
    bool Show() override { return network_.ShowFullScreen(id_); }
    void Destroy() override { ForgetOnce(); }
};

// The one rewarded video lives as long as the network and is never forgotten.
class LocalAdNetwork::Video final : public AdObject<RewardedVideo> {
public:
    using AdObject::AdObject;

    void Load(std::string unitId) override {
        // While a load is out the new unit id is ignored, because RequestLoad will ignore the
        // request too; the record keeps the unit that is being answered.
        if (Record* r = network_.Find(id_); r && !r->loading) r->unitId = std::move(unitId);
        network_.RequestLoad(id_);
    }
    bool IsLoaded() const override { return Loaded(); }
    bool Show() override { return network_.ShowFullScreen(id_); }
};

// ---------------------------------------------------------------- the network

LocalAdNetwork::LocalAdNetwork(Engine& engine) : LocalAdNetwork(engine, Settings{}) {}

// The generator is seeded from settings_, not from the parameter, which has been moved from by
// then; this relies on settings_ being declared before rng_.
LocalAdNetwork::LocalAdNetwork(Engine& engine, Settings settings)
    : engine_(engine), settings_(std::move(settings)), rng_(settings_.seed) {
    // Passing the values through their setters clamps them: a fill rate of 1.5 becomes 1.0, which
    // bernoulli_distribution needs, and a negative latency becomes 0.
    SetFillRate(settings_.fillRate);
    SetLatency(settings_.latencySeconds);
    Record video;
    video.kind = AdKind::Rewarded;
    videoId_ = Register(std::move(video));
    video_ = std::make_unique<Video>(*this, videoId_);
    worker_ = std::thread([this] { WorkerLoop(); });
}

LocalAdNetwork::~LocalAdNetwork() {
    {
        // Set under the lock so the worker cannot miss it between testing stop_ and starting to
        // wait. The lock must be released before join, since the worker needs it to leave its
        // wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    video_.reset();
    // Expires the weak pointers held by calls already posted, so they return without touching the
    // network. The worker has been joined by now and can post no more.
    alive_.reset();
}

void LocalAdNetwork::Initialize(std::string appId) {
    appId_ = std::move(appId);
    initialized_ = true;
}

std::unique_ptr<BannerView> LocalAdNetwork::CreateBanner(std::string unitId, int width, int height,
                                                         BannerPosition position) {
    Record r;
    // Rectangles are stored as Banner too; strip or rectangle is worked out from the height
    // wherever it matters.
    r.kind = AdKind::Banner;
    r.unitId = std::move(unitId);
    r.width = width;
    r.height = height;
    r.position = position;
    return std::make_unique<Banner>(*this, Register(std::move(r)));
}

std::unique_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(std::string unitId) {
    Record r;
    r.kind = AdKind::Interstitial;
    r.unitId = std::move(unitId);
    return std::make_unique<Interstitial>(*this, Register(std::move(r)));
}

RewardedVideo& LocalAdNetwork::Rewarded() { return *video_; }

void LocalAdNetwork::OpenTestSuite(std::string appId) {
    ++testSuiteOpenings_;
    testSuiteOpen_ = true;
    testSuiteAppId_ = std::move(appId);
    engine_.GetLog().Write("ads: mediation test suite opened for " + testSuiteAppId_);
}

bool LocalAdNetwork::CloseTestSuite() {
    if (!testSuiteOpen_) return false;
    testSuiteOpen_ = false;
    engine_.GetLog().Write("ads: mediation test suite dismissed");
    std::weak_ptr<int> alive = alive_;
    engine_.Post([this, alive] {
        if (alive.expired()) return;
        // The handler is read when the call runs, so one set after the dismissal but before
        // delivery is the one used. The copy lets it replace itself while running.
        if (auto handler = testSuiteDismissed_) handler();
    });
    return true;
}

LocalAdNetwork::AdId LocalAdNetwork::Register(Record record) {
    // Ids only count up and are not reused, so a late event for a forgotten ad cannot reach a
    // newer one.
    const AdId id = nextId_++;
    records_.emplace(id, std::move(record));
    // The map has no useful order; this list keeps the order of creation for drawing and for
    // choosing which ad a tap hits.
    order_.push_back(id);
    return id;
}

void LocalAdNetwork::Forget(AdId id) {
    records_.erase(id);
    std::erase(order_, id);
    // Whatever already reached the engine is dropped at delivery, as the record is gone.
    std::erase_if(scriptedQueue_, [id](const Timed& t) { return t.delivery.ad == id; });
    {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [id](const Timed& t) { return t.delivery.ad == id; });
    }
    // Removing events may have emptied the queue, which is what WaitRaised is waiting for.
    idle_.notify_all();
}

LocalAdNetwork::Record* LocalAdNetwork::Find(AdId id) {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

const LocalAdNetwork::Record* LocalAdNetwork::Find(AdId id) const {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

void LocalAdNetwork::Attach(AdId id, AdEventType type, AdEventHandler handler) {
    if (Record* r = Find(id)) r->handlers[static_cast<std::size_t>(type)] = std::move(handler);
}

void LocalAdNetwork::RequestLoad(AdId id) {
    Record* r = Find(id);
    // A second request while one is out would answer twice for one ad; the first one answers.
    if (!r || r->loading) return;
    r->loading = true;
    // An earlier load is given up at once, so the ad counts as not loaded until the new answer is
    // delivered.
    r->loaded = false;
    ++r->loadSerial;
    AdEvent event;
    if (!initialized_) {
        event = {AdEventType::FailedToLoad, kNotInitialized, {}};
    } else if (std::bernoulli_distribution(settings_.fillRate)(rng_)) {
        // Success is drawn now, not when the answer arrives, so later changes to the fill rate
        // leave this request alone. Requests before Initialize draw nothing and do not advance the
        // random sequence.
        event.type = AdEventType::Loaded;
    } else {
        event = {AdEventType::FailedToLoad, kNoFill, {}};
    }
    Raise(id, Tag::Load, r->loadSerial, std::move(event), settings_.latencySeconds);
}

bool LocalAdNetwork::ShowFullScreen(AdId id) {
    Record* r = Find(id);
    if (!r) return false;
    // Refusing while another ad is up keeps at most one record showing, which ShowingRecord
    // depends on when it returns the first it finds.
    if (!r->loaded || ShowingRecord()) {
        engine_.GetLog().Write(std::string("ads: ") + std::string(KindName(r->kind)) +
                               (r->loaded ? " not shown: another full-screen ad is up" : " shown before it loaded"));
        return false;
    }
    r->loaded = false;
    r->showing = true;
    r->videoEnded = false;
    r->shownAt = engine_.GetTime().RealTime();
    // Gives this showing its own number, which the VideoEnd event carries and Deliver compares.
    ++r->countdownSerial;
    const bool video = r->kind == AdKind::Rewarded;
    const std::uint64_t countdown = r->countdownSerial;
    Raise(id, AdEventType::Opening);
    if (video) Raise(id, AdEventType::Started);
    // Headless, the runner decides when the video ends.
    if (video && !scripted_)
        Raise(id, Tag::VideoEnd, countdown, AdEvent{AdEventType::Rewarded, {}, settings_.reward},
              settings_.countdownSeconds);
    return true;
}

const LocalAdNetwork::Record* LocalAdNetwork::ShowingRecord() const {
    for (const auto& [id, r] : records_)
        if (r.showing) return &r;
    return nullptr;
}

LocalAdNetwork::Record* LocalAdNetwork::ShowingRecord() {
    // Going through as_const selects the const overload; without it this would call itself
    // forever. Casting const away is valid because this object is not const here.
    return const_cast<Record*>(std::as_const(*this).ShowingRecord());
}

// Ends the showing at once, while the events reach handlers later. For example, a video shown with
// serial 1 moves to 2 here, so its pending VideoEnd, still carrying 1, is dropped by Deliver. The
// reward is raised before Closed, and handlers see them in that order.
void LocalAdNetwork::EndFullScreen(Record& r, AdId id, bool pay) {
    r.showing = false;
    ++r.countdownSerial;  // the video's end, if still on its way, no longer pays
    if (pay) Raise(id, Tag::Show, 0, AdEvent{AdEventType::Rewarded, {}, settings_.reward});
    Raise(id, AdEventType::Closed);
}

bool LocalAdNetwork::CompleteVideo() {
    Record* r = Find(videoId_);
    if (!r || !r->showing) return false;
    // Pays only if the countdown has not already done so, so one showing gives one reward.
    EndFullScreen(*r, videoId_, !r->videoEnded);
    return true;
}

bool LocalAdNetwork::SkipVideo() {
    Record* r = Find(videoId_);
    if (!r || !r->showing) return false;
    EndFullScreen(*r, videoId_, false);
    return true;
}

bool LocalAdNetwork::CloseInterstitial() {
    for (AdId id : order_) {
        Record& r = records_.at(id);
        if (r.kind == AdKind::Interstitial && r.showing) {
            EndFullScreen(r, id, false);
            return true;
        }
    }
    return false;
}

bool LocalAdNetwork::CloseShowing() {
    if (IsRewardedShowing()) return SkipVideo();  // pays nothing more: a finished video was paid at its end
    if (IsInterstitialShowing() && CountdownLeft() <= 0.0) return CloseInterstitial();
    return false;
}

bool LocalAdNetwork::TapAd(AdKind kind) {
    for (AdId id : order_) {
        const Record& r = records_.at(id);
        // The height must match the kind asked for: at 50 a banner answers to Banner, at 250 to
        // Rect.
        const bool banner = r.kind == AdKind::Banner && r.loaded && !r.hidden &&
                            IsRectangle(r.height) == (kind == AdKind::Rect);
        // The test on kind is needed because a strip also matches the height comparison when kind
        // is Interstitial or Rewarded.
        if ((kind == AdKind::Banner || kind == AdKind::Rect) && banner) {
            Raise(id, AdEventType::Opening);
            Raise(id, AdEventType::LeavingApplication);
            Raise(id, AdEventType::Closed);
            return true;
        }
        if (r.kind == kind && r.showing) {
            Raise(id, AdEventType::LeavingApplication);
            return true;
        }
    }
    return false;
}

double LocalAdNetwork::CountdownLeft() const {
    const Record* r = ShowingRecord();
    if (!r) return 0.0;
    // Shown at 10 s with a 5 s countdown, an ad has 3 s left at 12 s. A remainder within the slack
    // counts as 0, so the close button is not held back by rounding.
    const double left = r->shownAt + settings_.countdownSeconds - engine_.GetTime().RealTime();
    return left > kTimeSlack ? left : 0.0;
}

std::vector<LocalAdNetwork::ShownBanner> LocalAdNetwork::ShownBanners() const {
    std::vector<ShownBanner> out;
    for (AdId id : order_) {
        const Record& r = records_.at(id);
        if (r.kind == AdKind::Banner && r.loaded && !r.hidden) out.push_back({r.unitId, r.position, r.width, r.height});
    }
    return out;
}

bool LocalAdNetwork::IsInterstitialShowing() const {
    const Record* r = ShowingRecord();
    return r && r->kind == AdKind::Interstitial;
}

bool LocalAdNetwork::IsRewardedShowing() const {
    const Record* r = ShowingRecord();
    return r && r->kind == AdKind::Rewarded;
}

bool LocalAdNetwork::AdShown(AdKind kind) const {
    switch (kind) {
        case AdKind::Interstitial: return IsInterstitialShowing();
        case AdKind::Rewarded: return IsRewardedShowing();
        case AdKind::Banner:
        case AdKind::Rect:
            for (const ShownBanner& b : ShownBanners())
                if (IsRectangle(b.height) == (kind == AdKind::Rect)) return true;
            return false;
    }
    return false;
}

// ---------------------------------------------------------------- events

void LocalAdNetwork::Raise(AdId id, Tag tag, std::uint64_t serial, AdEvent event, double delay) {
    // The due time is filled in below, as each mode has its own clock: engine real time when
    // scripted, the steady clock when threaded.
    Timed timed{0.0, nextSeq_++, Delivery{id, tag, serial, std::move(event)}};
    if (scripted_) {
        timed.due = engine_.GetTime().RealTime() + delay;
        scriptedQueue_.push_back(std::move(timed));
        // One posted pump serves the whole queue, however many events are raised before it runs.
        if (!pumpPosted_) {
            pumpPosted_ = true;
            engine_.Post([this, alive = std::weak_ptr<int>(alive_)] {
                if (!alive.expired()) PumpScripted();
            });
        }
        return;
    }
    timed.due = Now() + delay;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(timed));
    }
    wake_.notify_one();
}

void LocalAdNetwork::PumpScripted() {
    // Cleared first, so an event raised by a handler below can post the next pump itself.
    pumpPosted_ = false;
    // With the slack, an event due at 0.5 is delivered in a frame whose time is 0.49999995 instead
    // of one frame later.
    const double now = engine_.GetTime().RealTime() + kTimeSlack;
    std::stable_sort(scriptedQueue_.begin(), scriptedQueue_.end(), [](const Timed& a, const Timed& b) { return Earlier(a, b); });
    auto end = std::find_if(scriptedQueue_.begin(), scriptedQueue_.end(), [now](const Timed& t) { return t.due > now; });
    // Due events are moved out before any handler runs, because a handler may raise events or
    // destroy ads, and both change scriptedQueue_.
    std::vector<Timed> ready(std::make_move_iterator(scriptedQueue_.begin()), std::make_move_iterator(end));
    scriptedQueue_.erase(scriptedQueue_.begin(), end);
    // Events a handler raises here wait for the next frame, as in threaded mode.
    for (const Timed& t : ready) Deliver(t.delivery);
    // Keeps pumping once per frame while events are still waiting, unless a handler's event has
    // already posted a pump.
    if (!scriptedQueue_.empty() && !pumpPosted_) {
        pumpPosted_ = true;
        engine_.Post([this, alive = std::weak_ptr<int>(alive_)] {
            if (!alive.expired()) PumpScripted();
        });
    }
}

// Updates the record first and calls the handler second, so a handler for Loaded already finds
// IsLoaded true. The update happens even when no handler is attached.
void LocalAdNetwork::Deliver(const Delivery& d) {
    Record* r = Find(d.ad);
    if (!r) return;  // destroyed since it was raised
    switch (d.tag) {
        case Tag::Load:
            if (d.serial != r->loadSerial) return;
            r->loading = false;
            r->loaded = d.event.type == AdEventType::Loaded;
            break;
        case Tag::VideoEnd:
            // Drops the end of a video that was closed meanwhile, even if a later showing has
            // begun, as that one has a different serial.
            if (d.serial != r->countdownSerial || !r->showing) return;
            r->videoEnded = true;
            break;
        case Tag::Show: break;
    }
    // A copy: the handler may replace itself or destroy its ad.
    AdEventHandler handler = r->handlers[static_cast<std::size_t>(d.event.type)];
    if (!handler) return;
    // A handler that throws a standard exception is logged here, so the remaining events of the
    // frame are still delivered.
    try {
        handler(d.event);
    } catch (const std::exception& e) {
        engine_.GetLog().Write("ads: a handler of \"" + std::string(AdEventName(d.event.type)) + "\" failed: " + e.what());
    }
}

double LocalAdNetwork::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void LocalAdNetwork::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (queue_.empty()) {
            idle_.notify_all();
            // Releases the lock while asleep. Waking without cause is harmless, because the loop
            // tests stop_ and the queue again.
            wake_.wait(lock);
            continue;
        }
        auto next = std::min_element(queue_.begin(), queue_.end(), [](const Timed& a, const Timed& b) { return Earlier(a, b); });
        const double wait = next->due - Now();
        if (wait > 0.0) {
            // Sleeps until the earliest event is due, or less if Raise adds one. The search then
            // starts over, since the queue may have changed and next may no longer be valid.
            wake_.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        Delivery d = std::move(next->delivery);
        queue_.erase(next);
        // Posted under the lock, so a queue seen empty means every event has reached the engine.
        engine_.Post([this, alive = aliveWeak_, d = std::move(d)] {
            if (!alive.expired()) Deliver(d);
        });
    }
}

bool LocalAdNetwork::WaitRaised(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return queue_.empty(); });
}

}  // namespace vt
