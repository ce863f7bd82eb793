#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The developers' screen for trying the ads and the remote configuration by hand.
class test : public Component {
public:
    Handle<GameObject> remoteobje;  // the panel the remote-configuration button toggles

    void bannerShow();
    void bannerhide();
    void interstitialshow();
    void rewardedVideo();
    void ShowAdTestSuite();
    void Remoteconfigurationbtn();
    void LoadNative();
    void HandleAdTestSuiteDismissed();
};

}  // namespace vt
