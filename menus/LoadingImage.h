#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/RectTransform.h"

namespace vt {

// The splash scene's controller: a loading wheel, the privacy consent on the first launch, the
// launch pop-up on every later one, an interstitial when a pop-up is closed, and then, seven real
// seconds later, the menu scene. Placed in the menu scene it is only the spinning wheel.
class loadingImage : public Component {
public:
    // Presses of the launch pop-up's close button still to come before it closes, counted up
    // towards 1: at 0 the first press closes it, at -1 the second.
    int CrossCount = 0;
    Handle<GameObject> LaunchPopUpBG;
    Handle<GameObject> PrivacyPanel;
    Handle<RectTransform> wheel;
    // The privacy policy's page (configuration, so the scene holds it).
    std::string PrivacyURL;

    loadingImage();

    void Start() override;

    void OnAcceptClicked();
    void OpenPrivacyURL();
    void ClosePrivacyPanel();
    void CloseLaunchPanel();
    void showAd();
    void PrivacyPopUp();
    void LaunchPopUp();
    void LoadNextLevel();
};

}  // namespace vt
