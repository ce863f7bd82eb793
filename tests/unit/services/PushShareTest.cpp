/*
 * Tests the local push and share services on an engine whose frames the tests run by hand. An
 * opened notification may be reported from any thread; its payload waits until a frame runs and a
 * handler is set, and is then handed over once on the thread that runs the frame. Shared text goes
 * to an installed clipboard function, or to an in-memory one if there is none, and the outcome is
 * told as a toast. The fixture is declared before the service in each test, so the service, which
 * is built on the engine, is destroyed first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/PushService.h"
#include "platform/services/ShareService.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt {
namespace {

using Strings = std::vector<std::string>;

TEST(PushServiceTest, InitialisingLogsOneLineForTheAppId) {
    struct Case {
        Strings appIds;
        Strings lines;
        bool initialized;
    };
    // The first id stays for good: repeating it adds no line, and another id is logged and
    // ignored. An empty id leaves the service not set up. Whole logs are compared, so an extra
    // line fails too.
    const std::vector<Case> cases = {
        {{"vantrell-42"}, {"push notifications set up for vantrell-42"}, true},
        {{"vantrell-42", "vantrell-42"}, {"push notifications set up for vantrell-42"}, true},
        {{"a", "b"},
         {"push notifications set up for a", "push notifications: already set up for a; ignoring b"},
         true},
        {{""}, {"push notifications: no app id; not set up"}, false},
    };
    for (const Case& c : cases) {
        test::EngineFixture f;
        LocalPushService push(f.engine);
        for (const auto& id : c.appIds) push.Initialize(id);
        EXPECT_EQ(f.log.Lines(), c.lines) << c.appIds.front();
        EXPECT_EQ(push.IsInitialized(), c.initialized);
    }
}

TEST(PushServiceTest, AnOpenedNotificationReachesTheHandlerOnTheFrameThread) {
    test::EngineFixture f;
    LocalPushService push(f.engine);
    push.Initialize("vantrell-42");
    Strings payloads;
    std::vector<std::thread::id> threads;
    push.SetOpenedHandler([&](const std::string& payload) {
        payloads.push_back(payload);
        threads.push_back(std::this_thread::get_id());
    });
    // The platform calls from its own thread.
    std::thread platform([&] {
        push.SimulateOpened(R"({"reward":"coins"})");
        push.SimulateOpened(R"({"level":3})");
    });
    platform.join();
    // Reading payloads here is free of a race because the other thread has been joined. It is
    // still empty, so nothing ran inside SimulateOpened().
    EXPECT_TRUE(payloads.empty());
    f.host.RunFrames(1);
    // One frame delivers both payloads, in the order they were opened.
    EXPECT_EQ(payloads, (Strings{R"({"reward":"coins"})", R"({"level":3})"}));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], std::this_thread::get_id());
    EXPECT_EQ(push.OpenedCount(), 2);
}

TEST(PushServiceTest, ANotificationOpenedBeforeTheHandlerIsSetIsHandedOverLater) {
    test::EngineFixture f;
    LocalPushService push(f.engine);
    push.SimulateOpened("launch");
    // Frames that pass without a handler must not use up the payload.
    f.host.RunFrames(2);
    Strings payloads;
    push.SetOpenedHandler([&](const std::string& payload) { payloads.push_back(payload); });
    EXPECT_TRUE(payloads.empty()) << "ran inside SetOpenedHandler()";
    f.host.RunFrames(1);
    EXPECT_EQ(payloads, (Strings{"launch"}));
    // A further frame must not deliver the same payload again.
    f.host.RunFrames(1);
    EXPECT_EQ(payloads.size(), 1u);
}

TEST(PushServiceTest, InFocusDisplayIsKeptAndAGoneServiceRunsNoHandler) {
    test::EngineFixture f;
    bool called = false;
    {
        LocalPushService push(f.engine);
        EXPECT_EQ(push.InFocusDisplay(), PushDisplay::Notification);
        for (PushDisplay d : {PushDisplay::None, PushDisplay::InAppAlert, PushDisplay::Notification}) {
            push.SetInFocusDisplay(d);
            EXPECT_EQ(push.InFocusDisplay(), d) << PushDisplayName(d);
        }
        push.SetOpenedHandler([&](const std::string&) { called = true; });
        // The payload is still waiting when the block ends and destroys the service. The frame
        // after it must not run the handler, whose target, called, lives outside the block so that
        // it can be checked.
        push.SimulateOpened("late");
    }
    f.host.RunFrames(1);
    EXPECT_FALSE(called);
}

TEST(ShareServiceTest, SharingPutsTheTextOnTheClipboardAndSaysSo) {
    // Without a window the clipboard, the log and the toast count behave the same; only
    // CurrentToast() differs, as a later test shows.
    for (bool headless : {false, true}) {
        test::EngineFixture f;
        LocalShareService share(f.engine, headless);
        share.Share("I drove 42 km in Vantrell!");
        EXPECT_EQ(share.ClipboardText(), "I drove 42 km in Vantrell!");
        EXPECT_EQ(share.LastToast(), "Copied to clipboard");
        EXPECT_EQ(share.ToastCount(), 1);
        EXPECT_TRUE(f.log.Contains("share: copied to clipboard: I drove 42 km in Vantrell!"));
        EXPECT_TRUE(f.log.Contains("toast: Copied to clipboard"));
    }
}

TEST(ShareServiceTest, AnInstalledClipboardGetsTheTextAndItsFailureIsToldToo) {
    struct Case {
        bool works;
        const char* toast;
    };
    for (const Case c : {Case{true, "Copied to clipboard"}, Case{false, "Could not copy to clipboard"}}) {
        test::EngineFixture f;
        LocalShareService share(f.engine, false);
        Strings received;
        // The function's return value picks the toast. A failure does not fall back to the
        // in-memory clipboard, which stays empty in both cases.
        share.SetClipboard([&](const std::string& text) {
            received.push_back(text);
            return c.works;
        });
        share.Share("route 7");
        EXPECT_EQ(received, (Strings{"route 7"}));
        EXPECT_EQ(share.ClipboardText(), "") << "the in-memory clipboard was used";
        ASSERT_TRUE(share.CurrentToast());
        EXPECT_EQ(share.CurrentToast()->text, c.toast);
    }
}

// A toast is logged and counted either way, but it is current only where there is a window to show
// it in.
TEST(ShareServiceTest, AToastShowsForTwoSecondsOfRealTimeInAWindowOnly) {
    for (bool headless : {false, true}) {
        test::EngineFixture f;
        LocalShareService share(f.engine, headless);
        f.host.RunFrames(1);
        f.engine.GetTime().SetTimeScale(0.0);  // a paused game still shows it for as long
        share.ShowToast("Level unlocked");
        EXPECT_EQ(share.ToastCount(), 1);
        EXPECT_EQ(share.LastToast(), "Level unlocked");
        EXPECT_TRUE(f.log.Contains("toast: Level unlocked"));
        if (headless) {
            EXPECT_FALSE(share.CurrentToast());
            continue;
        }
        ASSERT_TRUE(share.CurrentToast());
        EXPECT_EQ(share.CurrentToast()->text, "Level unlocked");
        f.host.RunFor(1.9);
        EXPECT_TRUE(share.CurrentToast());
        share.ShowToast("Copied to clipboard");  // replaces, and starts its own two seconds
        // 3.8 seconds have passed since the first toast, beyond its two seconds, yet only 1.9
        // since the second. Had the old deadline been kept, nothing would be showing now. The 0.2
        // below brings the second to 2.1, and it goes.
        f.host.RunFor(1.9);
        ASSERT_TRUE(share.CurrentToast());
        EXPECT_EQ(share.CurrentToast()->text, "Copied to clipboard");
        f.host.RunFor(0.2);
        EXPECT_FALSE(share.CurrentToast());
        EXPECT_EQ(share.ToastCount(), 2);
    }
}

}  // namespace
}  // namespace vt
