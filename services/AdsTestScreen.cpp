/*
 * Puts ad and remote-configuration features behind plain button handlers. The handlers that need
 * the ads manager look it up again on each press through Ads, so a press with no manager running
 * costs one log line and nothing else. Some also log an analytics event after the ad call.
 */
#include "services/AdsTestScreen.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/AdNetwork.h"
#include "services/AdsManager.h"

namespace vt {

namespace {
adsManager* Ads(const Component& screen) {
    adsManager* ads = adsManager::Instance.Get();
    if (!ads) screen.GetEngine().GetLog().Write("test screen: no ads manager is running");
    return ads;
}
}  // namespace

void test::bannerShow() {
    if (adsManager* ads = Ads(*this)) ads->ShowBannerAd();
}

void test::bannerhide() {
    if (adsManager* ads = Ads(*this)) {
        ads->HideBannerAd();
        ads->LogEvent("banner_hidecliked");
    }
}

void test::interstitialshow() {
    if (adsManager* ads = Ads(*this)) {
        ads->ShowInterstitialAd();
        ads->LogEvent("int_shown");
    }
}

void test::rewardedVideo() {
    if (adsManager* ads = Ads(*this)) ads->ShowRewardedVideoAd();
}

void test::ShowAdTestSuite() {
    adsManager* ads = Ads(*this);
    if (!ads) return;
    if (AdNetwork* network = GetEngine().FindService<AdNetwork>()) {
        // The screen may be gone when the suite is dismissed, so the callback holds a handle and
        // does nothing once it is empty. It is set before the suite opens.
        Handle<test> self(this);
        network->SetTestSuiteDismissed([self] {
            if (test* t = self.Get()) t->HandleAdTestSuiteDismissed();
        });
    }
    ads->ShowAdTestSuite();
}

void test::Remoteconfigurationbtn() {
    Log& log = GetEngine().GetLog();
    log.Write("clicked");
    adsManager* ads = Ads(*this);
    // The switch is the first bool record by position, not by name, so reordering the records
    // changes what gates the panel.
    if (!ads || ads->_BoleanValues.empty() || !ads->_BoleanValues[0].value) return;
    log.Write("in");
    if (GameObject* panel = remoteobje.Get()) panel->SetActive(!panel->ActiveSelf());
}

void test::LoadNative() { GetEngine().LoadScene(GetEngine().ActiveSceneIndex() + 1); }

void test::HandleAdTestSuiteDismissed() { GetEngine().GetLog().Write("test screen: the ad test suite was dismissed"); }

}  // namespace vt
