/*
 * Checks two small links to local services: sharing a text, which ends up on the clipboard with a
 * toast, and the push component, which starts its service with its own identifier and then
 * receives opened notifications.
 */
#include <gtest/gtest.h>

#include "services/PushNotification.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

TEST(SocialNetworks, SharesTitleLineBreakAndLinkAsOneText) {
    test::ScratchApp s;
    AppContext& app = s.app;
    SocialNetworks::ShareURL(s.engine, "Vantrell", "https://example.org/vantrell");
    EXPECT_EQ(app.GetShare().ClipboardText(), "Vantrell\nhttps://example.org/vantrell");
    EXPECT_EQ(app.GetShare().LastToast(), "Copied to clipboard");
}

TEST(PushNotification, StartsTheServiceAndHearsOpenedNotifications) {
    test::ScratchApp s;
    AppContext& app = s.app;
    LocalPushService& push = app.GetPush();
    // Raised before the component exists, so the service has to keep it until someone listens.
    push.SimulateOpened(R"({"id": 1})");  // the tap that launched the game, before start-up
    s.engine.Build([&] { s.engine.CreateObject("Push").AddComponent<PushNotification>().PushAppID = "push-app"; });
    s.engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(push.IsInitialized());
    EXPECT_EQ(push.AppId(), "push-app");
    EXPECT_EQ(push.InFocusDisplay(), PushDisplay::Notification);
    // The first frame starts the service; this second one gives the waiting notification its turn
    // to be delivered.
    s.engine.Frame(1.0 / 60.0);
    EXPECT_EQ(push.OpenedCount(), 1) << "the waiting notification reaches the handler";
    EXPECT_TRUE(app.GetLog().Contains("push: notifications initialised"));
}

}  // namespace
}  // namespace vt
