// The top banner (290 x 40, at one of seven positions) and the rectangle banner (240 x 200, bottom
// left). A request makes a new view and keeps the old one as "previous" until the new one has
// loaded or failed, so the screen is never left without a banner while the next one loads.

#include "services/AdsManager.h"

#include "platform/runtime/Engine.h"

namespace vt {

GameObject* adsManager::BackdropOf(int position) const {
    switch (position) {
        case 0: return topbannerbackground.Get();
        case 1: return bottomBannerBackground.Get();
        case 2: return topLeftbannerBackground.Get();
        case 3: return topRightBannerbackground.Get();
        case 4: return bottomLeftBannerBackground.Get();
        default: return BottomRightBannerBackground.Get();
    }
}

void adsManager::SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void adsManager::ShowBannerAd() { RequestBannerAd(BannerPosition::TopCentre); }
void adsManager::ShowBannerAdLeft() { RequestBannerAd(BannerPosition::TopLeft); }
void adsManager::ShowBannerAdBottom() { RequestBannerAd(BannerPosition::BottomCentre); }
void adsManager::ShowBannerAdBottomLeft() { RequestBannerAd(BannerPosition::BottomLeft); }
void adsManager::ShowBannerAdBottomRight() { RequestBannerAd(BannerPosition::BottomRight); }
void adsManager::ShowBannerAdRight() { RequestBannerAdTopRight(); }
void adsManager::ShowRectBannerAd() { RequestRectBannerAd(); }

void adsManager::RequestBannerAd(BannerPosition position) {
    AdNetwork* network = Network();
    if (!network) return;
    isBannerVisible = true;
    // Shown by its loaded event, if still wanted then.
    NextTopBanner(*network, BannerAdID, position, BackdropOf(BannerAdPosition)).Hide();
}

// The second slot sits at the top centre too, but is shown at once and leaves the wish for a
// banner (isBannerVisible) as it is: a screen that hid the banner gets this one without a backdrop.
void adsManager::RequestBannerAdTopRight() {
    AdNetwork* network = Network();
    if (!network) return;
    NextTopBanner(*network, BannerAdIdTopRight, BannerPosition::TopCentre, topRightBannerbackground.Get()).Show();
}

BannerView& adsManager::NextTopBanner(AdNetwork& network, const std::string& adId, BannerPosition position,
                                      GameObject* oldBackdrop) {
    const bool hadCurrent = myBannerView != nullptr;
    if (hadCurrent) tempBannerView = std::move(myBannerView);  // replacing destroys the one before
    const int p = static_cast<int>(position);
    if (p != BannerAdPosition) {
        SetShown(oldBackdrop, false);
        if (hadCurrent) tempBannerView->Hide();
    }
    BannerAdPosition = p;
    myBannerView = network.CreateBanner(adId, kTopBannerWidth, kTopBannerHeight, position);
    AttachBannerEvents(*myBannerView);
    myBannerView->Load();
    return *myBannerView;
}

void adsManager::HideBannerAd() {
    isBannerVisible = false;
    if (!myBannerView) return;
    myBannerView->Hide();
    SetShown(BackdropOf(BannerAdPosition), false);
}

void adsManager::AttachBannerEvents(BannerView& banner) {
    banner.On(AdEventType::Loaded, [this](const AdEvent&) {
        tempBannerView.reset();
        if (isBannerVisible) {
            if (myBannerView) myBannerView->Show();
            SetShown(BackdropOf(BannerAdPosition), true);
        }
        isBannerAdLoaded = true;
        Always("HandleAdLoaded event received");
    });
    banner.On(AdEventType::FailedToLoad, [this](const AdEvent& e) {
        tempBannerView.reset();
        for (int p = 0; p <= 5; ++p) SetShown(BackdropOf(p), false);
        Debug("HandleFailedToReceiveAd event received with message: " + e.message);
    });
    banner.On(AdEventType::Opening, [this](const AdEvent&) { Debug("HandleAdOpened event received"); });
    banner.On(AdEventType::Closed, [this](const AdEvent&) { Debug("HandleAdClosed event received"); });
    banner.On(AdEventType::LeavingApplication,
              [this](const AdEvent&) { Debug("HandleAdLeavingApplication event received"); });
}

void adsManager::RequestRectBannerAd() {
    Always("rect banner ad requested...");
    AdNetwork* network = Network();
    if (!network) return;
    if (myRectBannerView) tempRectBannerView = std::move(myRectBannerView);
    isRectBannerAdVisible = true;
    myRectBannerView = network->CreateBanner(RectBannerAdID, kRectBannerWidth, kRectBannerHeight, BannerPosition::BottomLeft);
    AttachRectBannerEvents(*myRectBannerView);
    myRectBannerView->Load();
    myRectBannerView->Hide();
}

void adsManager::HideRectBannerAd() {
    isRectBannerAdVisible = false;
    if (!myRectBannerView) return;
    myRectBannerView->Hide();
    SetShown(rectbannerBackground.Get(), false);
}

void adsManager::AttachRectBannerEvents(BannerView& banner) {
    banner.On(AdEventType::Loaded, [this](const AdEvent&) {
        isRectBannerAdLoaded = true;
        tempRectBannerView.reset();
        Always("HandleAdLoaded event received");
        if (isRectBannerAdVisible) {
            if (myRectBannerView) myRectBannerView->Show();
            SetShown(rectbannerBackground.Get(), true);
        }
    });
    banner.On(AdEventType::FailedToLoad, [this](const AdEvent& e) {
        isRectBannerAdLoaded = false;
        Always("rect banner failed to load");
        tempRectBannerView.reset();
        SetShown(rectbannerBackground.Get(), false);
        Debug("HandleFailedToReceiveAd event received with message: " + e.message);
    });
    banner.On(AdEventType::Opening, [this](const AdEvent&) { Debug("HandleAdOpened event received"); });
    banner.On(AdEventType::Closed, [this](const AdEvent&) { Debug("HandleAdClosed event received"); });
    banner.On(AdEventType::LeavingApplication,
              [this](const AdEvent&) { Debug("HandleAdLeavingApplication event received"); });
}

}  // namespace vt
