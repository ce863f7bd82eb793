#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Where a banner sits on the screen; the values are the ones the game's data writes (0..6).
enum class BannerPosition : std::uint8_t {
    TopCentre = 0,
    BottomCentre = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Centre = 6,
};
// Nothing for a number outside 0..6, so bad data is refused rather than cast into a bad enum.
std::optional<BannerPosition> BannerPositionFromIndex(int index);
std::string_view BannerPositionName(BannerPosition position);

enum class AdEventType : std::uint8_t {
    Loaded,
    FailedToLoad,  // message says why
    Opening,
    Started,  // rewarded video only
    Rewarded,  // rewarded video only, and only for a video that ran to the end
    Closed,
    LeavingApplication,
};
inline constexpr std::size_t kAdEventTypeCount = 7;
std::string_view AdEventName(AdEventType type);

struct AdReward {
    std::string type;
    double amount = 0.0;
    bool operator==(const AdReward&) const = default;
};

struct AdEvent {
    AdEventType type = AdEventType::Loaded;
    std::string message;  // FailedToLoad
    AdReward reward;  // Rewarded
};

// Handlers always run on the frame thread, at the start of a frame.
using AdEventHandler = std::function<void(const AdEvent&)>;

// Every ad object takes one handler per event type: attaching replaces the one before (an empty
// handler detaches), so a screen that attaches each time it opens is not paid twice.
// Ad objects belong to the frame thread and must be gone before the network that made them.

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void On(AdEventType type, AdEventHandler handler) = 0;
    virtual void Load() = 0;
    // A banner is on screen once it has loaded, unless hidden; a new banner is not hidden.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the banner off the screen and drops its pending events; the destructor does it too.
    virtual void Destroy() = 0;
    virtual bool IsVisible() const = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void On(AdEventType type, AdEventHandler handler) = 0;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    // False (and no event) when it has not loaded or another full-screen ad is up. Showing uses
    // the load up: show again only after another Load.
    virtual bool Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    virtual void On(AdEventType type, AdEventHandler handler) = 0;
    virtual void Load(std::string unitId) = 0;
    virtual bool IsLoaded() const = 0;
    // As InterstitialAd::Show.
    virtual bool Show() = 0;
};

// The ad network the game talks to. The outside SDK is not part of the build; LocalAdNetwork
// stands in for it. Everything here is called from the frame thread.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(std::string appId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(std::string unitId, int width, int height,
                                                     BannerPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string unitId) = 0;
    // There is one rewarded video per app, shared by every screen that offers it.
    virtual RewardedVideo& Rewarded() = 0;
    // The mediation test screen, and who hears when the player dismisses it (on the frame thread;
    // empty: nobody).
    virtual void OpenTestSuite(std::string appId) = 0;
    virtual void SetTestSuiteDismissed(std::function<void()> handler) = 0;
};

}  // namespace vt
