#include "services/PushNotification.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/PushService.h"
#include "platform/services/ShareService.h"

namespace vt {

void PushNotification::Start() {
    PushService* push = GetEngine().FindService<PushService>();
    if (!push) {
        GetEngine().GetLog().Write("push: no push service; notifications are off this run");
        return;
    }
    push->Initialize(PushAppID);
    Handle<PushNotification> self(this);
    push->SetOpenedHandler([self](const std::string& payload) {
        if (PushNotification* p = self.Get()) p->HandleNotificationOpened(payload);
    });
    push->SetInFocusDisplay(PushDisplay::Notification);
    GetEngine().GetLog().Write("push: notifications initialised");
}

void PushNotification::HandleNotificationOpened(const std::string&) {}

void PushNotification::changeScene() { GetEngine().LoadScene(1); }

void SocialNetworks::ShareURL(Engine& engine, const std::string& title, const std::string& url) {
    // The platform's share plugin and its shared instance are looked up on every share, so a
    // share sheet that comes and goes with the window is always the current one.
    ShareService* pluginClass = engine.FindService<ShareService>();
    if (!pluginClass) {
        engine.GetLog().Write("share: no share sheet on this platform");
        return;
    }
    pluginClass->Share(title + "\n" + url);
}

}  // namespace vt
