#include <gtest/gtest.h>

#include "../core/PrefsTestSupport.h"
#include "app/AppContext.h"
#include "services/PushNotification.h"

namespace vt {
namespace {

TEST(SocialNetworks, SharesTitleLineBreakAndLinkAsOneText) {
    testing::ScratchDir dir;
    AppContext app(dir.Path() / "prefs.sqlite");
    app.GetLog().SetSinks({});
    SocialNetworks::ShareURL(app.GetEngine(), "Vantrell", "https://example.org/vantrell");
    EXPECT_EQ(app.GetShare().ClipboardText(), "Vantrell\nhttps://example.org/vantrell");
    EXPECT_EQ(app.GetShare().LastToast(), "Copied to clipboard");
}

TEST(PushNotification, StartsTheServiceAndHearsOpenedNotifications) {
    testing::ScratchDir dir;
    AppContext app(dir.Path() / "prefs.sqlite");
    app.GetLog().SetSinks({});
    LocalPushService& push = app.GetPush();
    push.SimulateOpened(R"({"id": 1})");  // the tap that launched the game, before start-up
    app.GetEngine().Build([&] {
        app.GetEngine().CreateObject("Push").AddComponent<PushNotification>().PushAppID = "push-app";
    });
    app.GetEngine().Frame(1.0 / 60.0);
    EXPECT_TRUE(push.IsInitialized());
    EXPECT_EQ(push.AppId(), "push-app");
    EXPECT_EQ(push.InFocusDisplay(), PushDisplay::Notification);
    app.GetEngine().Frame(1.0 / 60.0);
    EXPECT_EQ(push.OpenedCount(), 1) << "the waiting notification reaches the handler";
    EXPECT_TRUE(app.GetLog().Contains("push: notifications initialised"));
}

}  // namespace
}  // namespace vt
