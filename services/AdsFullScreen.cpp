// Interstitials and the rewarded video. Each is asked for again when it closes, and after a
// failed load once the retry delay (the first float record, in game seconds) has passed; a new
// failure calls off the retry still pending, so there is never more than one.

#include "services/AdsManager.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/services/ShareService.h"
#include "services/ShowToast.h"

namespace vt {

namespace {
// A reward amount as the network's number reads: "10", "2.5".
std::string AmountText(double amount) {
    char text[32];
    if (std::floor(amount) == amount && std::abs(amount) < 1e15) std::snprintf(text, sizeof text, "%.0f", amount);
    else std::snprintf(text, sizeof text, "%g", amount);
    return text;
}
}  // namespace

bool adsManager::RetryDelay(double& seconds) const {
    if (_FloatValues.empty()) return false;
    seconds = _FloatValues[0].value;
    return true;
}

void adsManager::ScheduleRetry(const char* request) {
    CancelInvoke(request);
    double delay = 0.0;
    if (RetryDelay(delay)) Invoke(request, delay);
    else Always(std::string("ads manager: no retry delay is set (the float records are empty); ") + request +
                " is not retried");
}

void adsManager::RequestInterstitialAd() { RequestInterstitial(myInterstitialAd, InterstitialAdID, true); }

void adsManager::RequestInterstitialAd2() { RequestInterstitial(myInterstitialAd2, InterstitialAdID2, false); }

void adsManager::RequestInterstitial(std::unique_ptr<InterstitialAd>& slot, const std::string& adId, bool first) {
    AdNetwork* network = Network();
    if (!network) return;
    // Replacing the object destroys the one before, with its handlers.
    slot = network->CreateInterstitial(adId);
    AttachInterstitialEvents(*slot, first);
    slot->Load();
}

void adsManager::ShowInterstitialAd() {
    if (myInterstitialAd && myInterstitialAd->IsLoaded()) myInterstitialAd->Show();
    Report("interstitial_showed");
}

void adsManager::ShowInterstitialAd2() {
    if (myInterstitialAd2 && myInterstitialAd2->IsLoaded()) myInterstitialAd2->Show();
}

void adsManager::AttachInterstitialEvents(InterstitialAd& ad, bool first) {
    const char* request = first ? "RequestInterstitialAd" : "RequestInterstitialAd2";
    ad.On(AdEventType::Loaded, [this](const AdEvent&) { Debug("HandleAdLoaded event received"); });
    ad.On(AdEventType::FailedToLoad, [this, first, request](const AdEvent& e) {
        if (first) Always("Interstitial failed to load");
        ScheduleRetry(request);
        Debug("HandleFailedToReceiveAd event received with message: " + e.message);
    });
    ad.On(AdEventType::Opening, [this](const AdEvent&) {
        Debug("HandleAdOpened event received");
        Report("interstitial_clicked");
    });
    ad.On(AdEventType::Closed, [this, first](const AdEvent&) {
        if (first) RequestInterstitialAd();
        else RequestInterstitialAd2();
        Debug("HandleAdClosed event received");
    });
    ad.On(AdEventType::LeavingApplication,
          [this](const AdEvent&) { Debug("HandleAdLeavingApplication event received"); });
}

void adsManager::RequestRewardedVideoAd() {
    isRewardedVideoAdLoaded = false;
    AdNetwork* network = Network();
    if (!network) return;
    rewardBasedVideo = &network->Rewarded();
    AttachRewardedEvents(*rewardBasedVideo);
    rewardBasedVideo->Load(RewardedVideoAdID);
}

void adsManager::ShowRewardedVideoAd() {
    isVideoCompleted = false;
    // With nothing loaded the caller hears nothing and its request flag stays for a later video.
    if (!isRewardedVideoAdLoaded || !rewardBasedVideo) return;
    rewardBasedVideo->Show();
    Report("rewarded_showed");
}

void adsManager::AttachRewardedEvents(RewardedVideo& video) {
    video.On(AdEventType::Loaded, [this](const AdEvent&) {
        isRewardedVideoAdLoaded = true;
        Debug("HandleRewardBasedVideoLoaded event received");
    });
    video.On(AdEventType::FailedToLoad, [this](const AdEvent& e) {
        isRewardedVideoAdLoaded = false;
        Always("rewarded video failed to load");
        ScheduleRetry("RequestRewardedVideoAd");
        Debug("HandleRewardBasedVideoFailedToLoad event received with message: " + e.message);
    });
    video.On(AdEventType::Opening, [this](const AdEvent&) {
        Debug("HandleRewardBasedVideoOpened event received");
        Report("rewarded_clicked");
    });
    video.On(AdEventType::Started, [this](const AdEvent&) { Debug("HandleRewardBasedVideoStarted event received"); });
    video.On(AdEventType::Rewarded, [this](const AdEvent& e) {
        isVideoCompleted = true;
        // What the network says it paid plays no part: the request flags decide.
        videoRewardDone();
        Debug("HandleRewardBasedVideoRewarded event received for " + AmountText(e.reward.amount) + " " + e.reward.type);
    });
    video.On(AdEventType::Closed, [this](const AdEvent&) {
        isRewardedVideoAdLoaded = false;
        RequestRewardedVideoAd();
        if (!isVideoCompleted) ShowToast::showToastMessage(GetEngine(), kSkippedToast);
        Debug("HandleRewardBasedVideoClosed event received");
    });
    video.On(AdEventType::LeavingApplication,
             [this](const AdEvent&) { Debug("HandleRewardBasedVideoLeftApplication event received"); });
}

}  // namespace vt
