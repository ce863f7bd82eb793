// The session's side of the rewarded videos on a small session built in code: what the reward
// dispatch does to the session for each of its rows (with the frame time chosen, with panels the
// scene scripts cannot arrange, with no session or no bus trigger), and the cash refill's sums.

#include <gtest/gtest.h>

#include <string>

#include "SessionFixture.h"
#include "services/AdsManager.h"

namespace vt::videos_test {
namespace {

// Grants video rewards and cash refills on a hand-built session and checks preferences, panels,
// gauge and latches right after the call. The constructor first runs one frame of a chosen length,
// because both refills scale with the last frame time, and builds the session afterwards. Video
// tests go through Reward, which raises a preference flag, lets the ads manager dispatch it and
// checks that it was used up; the cash test calls the controller directly. No further frame runs,
// so delayed calls, routines and scene loads are seen pending, not finished.
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

struct VideoSession : testing::SessionFixture {
    adsManager* ads = nullptr;
    PassengerTrigger* trigger = nullptr;
    GameObject* hud = nullptr;
    GameObject* refill = nullptr;
    GameObject* success = nullptr;
    GameObject* videoBtn = nullptr;
    GameObject* offer = nullptr;
    GameObject* minimap = nullptr;
    GameObject* controls = nullptr;
    GameObject* failed = nullptr;
    GameObject* timerBg = nullptr;
    Image* gauge = nullptr;
    Image* ring = nullptr;
    Text* loading = nullptr;
    Text* paid = nullptr;

    // The rewards read the frame time of the last frame run: one frame of `frameTime` runs before
    // the session exists, so its own start-up never runs.
    VideoSession(double frameTime, bool withSession = true, bool withTrigger = true) {
        // Level 9 is why the unlock test expects "ClassicLevel_10". It is set here because the
        // base constructor has just reset the run-wide values.
        ChooseLevel(1, 9);
        engine.Build([&] { ads = &engine.CreateObject("Ads").AddComponent<adsManager>(); });
        engine.Frame(frameTime);
        // Without a session the controller, panel and trigger pointers stay null and withTrigger
        // has no effect, so such a test may look only at the preferences, the log and the engine.
        if (!withSession) return;
        engine.Build([&] {
            GameObject& root = engine.CreateObject("Session");
            gm = &root.AddComponent<GameManagerU>();
            // Common parent of the panels: switching it off takes them out of view while their own
            // flags stay as they were.
            hud = &engine.CreateObject("Hud", &root);
            refill = MakeObject("RefillCashPanel", hud, false);
            // From here on the panels start in the state opposite to the one a reward should
            // leave, so that a change can be seen: the offer starts shown, the minimap hidden.
            success = MakeObject("RefillSuccessfulPnl", hud, false);
            videoBtn = MakeObject("watchVideoBtn", hud, true);
            offer = MakeObject("TapToWatch", hud, true);
            minimap = MakeObject("MinimapCity", hud, false);
            controls = MakeObject("UIGrp", hud, false);
            failed = MakeObject("levelFailedPanel", hud, true);
            gauge = &MakeObject("Fuel", hud, true)->AddComponent<Image>();
            ring = &MakeObject("Ring", offer, true)->AddComponent<Image>();
            loading = &MakeObject("LoadingComplete", hud, true)->AddComponent<Text>();
            paid = &MakeObject("LoadingComplete1", hud, false)->AddComponent<Text>();
            gm->RefillCashPanel = refill;
            gm->RefillSuccessfulPnl = success;
            gm->watchVideoBtn = videoBtn;
            gm->TapToWatch = offer;
            gm->MinimaPCanvasCity = minimap;
            gm->UIGrp = controls;
            gm->levelFailedPanel = failed;
            gm->fuelImage = gauge;
            gm->TapToReviveImage = ring;
            gm->loadingTextComplete = loading;
            gm->loadingTextComplete1 = paid;
            // Left out, trigger and timerBg stay null and a test must not touch them. The timer
            // background hangs under the bus, so hiding the HUD does not affect it.
            if (withTrigger) {
                trigger = &engine.CreateObject("Bus").AddComponent<PassengerTrigger>();
                timerBg = MakeObject("TimerBG", &trigger->Owner(), false);
                trigger->TimerBG = timerBg;
            }
        });
    }
    // Plays the part of a finished video: the flag names the reward, the dispatch grants it. The
    // flag must be back at 0, or the same reward could be granted again by a later dispatch.
    void Reward(const char* flag) {
        prefs.SetInt(flag, 1);
        ads->videoRewardDone();
        EXPECT_EQ(prefs.GetInt(flag), 0) << flag << " is cleared when granted";
        EXPECT_EQ(prefs.GetInt("SetText"), 1);
    }
};

struct RefuelRewardCase {
    const char* name;
    double frameTime;
    float startFill;
    bool popUpOwnFlag;
    bool hudShown;      // false: the pop-up is on but not in the scene's view
    float expectedFill;
};

TEST(VideoRewards, RefuelRaisesTheGaugeByFiftyTimesTheFrameTimeAndClosesOnlyAVisiblePopUp) {
    // The gauge rises by 50.05 times the frame time and stops at 1. A 10 ms frame gives 0.2 +
    // 0.5005 = 0.7005; at 60 Hz the rise is about 0.834, so half a tank is capped at 1 while an
    // empty one stays short of full.
    const RefuelRewardCase cases[] = {
        {"pop-up open, a 10 ms frame", 0.01, 0.2f, true, true, 0.7005f},
        {"HUD button, a 60 Hz frame from half a tank", 1.0 / 60.0, 0.5f, false, true, 1.0f},
        {"an empty tank at 60 Hz is not full afterwards", 1.0 / 60.0, 0.0f, false, true, 50.05f / 60.0f},
        {"pop-up switched on under a hidden HUD", 0.01, 0.2f, true, false, 0.7005f},
    };
    for (const RefuelRewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        VideoSession s(c.frameTime);
        s.gauge->SetFillAmount(c.startFill);
        // Red beforehand, so that green can only come from the reward.
        s.gauge->color = kRed;
        s.refill->SetActive(c.popUpOwnFlag);
        s.hud->SetActive(c.hudShown);
        // Both latches are lowered first; the reward has to arm them again.
        s.gm->Refuel = false;
        s.gm->RefuelMsgBool = false;
        s.Reward("refuell");

        EXPECT_NEAR(s.gauge->FillAmount(), c.expectedFill, 1e-4f);
        EXPECT_EQ(s.gauge->color, kGreen);
        EXPECT_TRUE(s.gm->Refuel);
        EXPECT_TRUE(s.gm->RefuelMsgBool);
        EXPECT_FALSE(s.videoBtn->ActiveSelf());
        // The pop-up counts as open when its own flag and the HUD above it are both on. Under a
        // hidden HUD it keeps its flag and no success panel appears.
        const bool closed = c.popUpOwnFlag && c.hudShown;
        EXPECT_EQ(s.refill->ActiveSelf(), c.popUpOwnFlag && !closed);
        EXPECT_EQ(s.success->ActiveSelf(), closed);
        // The success panel is taken down by a delayed call, which is only queued at this point.
        EXPECT_EQ(s.gm->IsInvoking("DisAbleRefillSuccessPnl"), closed);
    }
}

TEST(VideoRewards, FreeCashSwitchesOffTheLoadingTextAndShowsThePaidOne) {
    VideoSession s(1.0 / 60.0);
    s.prefs.SetInt("TotalCash", 40);
    s.Reward("freecashGameplay");
    // The reward adds 1000 to the 40 already there.
    EXPECT_EQ(s.prefs.GetInt("TotalCash"), 1040);
    // The component goes, its object stays: the panel's layout does not move.
    EXPECT_FALSE(s.loading->Enabled());
    EXPECT_TRUE(s.loading->Owner().ActiveSelf());
    EXPECT_TRUE(s.paid->Owner().ActiveSelf());
}

TEST(VideoRewards, ReviveRefillsTheRingAndAddsTheMinuteWithOrWithoutTheBusTrigger) {
    for (bool withTrigger : {true, false}) {
        SCOPED_TRACE(withTrigger ? "with the bus trigger" : "without the bus trigger");
        VideoSession s(1.0 / 60.0, true, withTrigger);
        s.ring->SetFillAmount(0.3f);
        s.Reward("revive");
        // The ring sits under the offer that the reward hides, so its fill is read from an object
        // out of view.
        EXPECT_FLOAT_EQ(s.ring->FillAmount(), 1.0f);
        EXPECT_FALSE(s.offer->ActiveSelf());
        EXPECT_TRUE(s.minimap->ActiveSelf());
        EXPECT_TRUE(s.controls->ActiveSelf());
        EXPECT_EQ(s.prefs.GetInt("ExtraTime"), 1);
        if (withTrigger) {
            EXPECT_TRUE(s.timerBg->ActiveSelf());
        }
        // Compared both ways: the message must be logged without the trigger and must be absent
        // with it.
        EXPECT_EQ(s.app.GetLog().Contains("reward \"revive\": no bus trigger is loaded"), !withTrigger);
    }
}

TEST(VideoRewards, UnlockClosesTheFailedScreenPaysAndHeadsForTheMenu) {
    VideoSession s(1.0 / 60.0);
    s.engine.AddScene("Menu_", [] { return SceneBuilder([](Engine&) {}); });
    s.prefs.SetInt("TotalCash", 300);
    s.Reward("WatchToUnlock");
    EXPECT_FALSE(s.failed->ActiveSelf());
    EXPECT_EQ(s.prefs.GetInt("ClassicLevel_10"), 1);
    // The unlock pays 5000 on top of the 300.
    EXPECT_EQ(s.prefs.GetInt("TotalCash"), 5300);
    EXPECT_EQ(s.prefs.GetInt("isLevelSelection1"), 1);
    // Stops the test when no load was started, since the next check dereferences the operation.
    ASSERT_TRUE(s.gm->ALLOperation);
    EXPECT_EQ(s.gm->ALLOperation->SceneName(), "Menu_");
    EXPECT_TRUE(s.engine.IsLoading());
}

TEST(VideoRewards, WithNoLevelSessionTheSessionRowsPayOnlyWhatNeedsNoSession) {
    struct Case {
        const char* flag;
        int cash;         // the rise of "TotalCash"
        bool extraTime;   // "ExtraTime" written
    };
    // Free cash still pays its 1000 and revive still writes "ExtraTime", as neither needs a
    // controller; the unlock and the refuel leave both values alone.
    const Case cases[] = {
        {"WatchToUnlock", 0, false},
        {"freecashGameplay", 1000, false},
        {"revive", 0, true},
        {"refuell", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        VideoSession s(1.0 / 60.0, false);
        // The menu scene is registered even here, so that an absent load is the reward's own
        // choice and not the lack of a scene to go to.
        s.engine.AddScene("Menu_", [] { return SceneBuilder([](Engine&) {}); });
        s.Reward(c.flag);
        EXPECT_EQ(s.prefs.GetInt("TotalCash"), c.cash);
        EXPECT_EQ(s.prefs.HasKey("ExtraTime"), c.extraTime);
        EXPECT_FALSE(s.engine.IsLoading());
        EXPECT_TRUE(s.app.GetLog().Contains(std::string("reward \"") + c.flag + "\": no level session is loaded"));
    }
}

struct CashRefillCase {
    const char* name;
    double frameTime;
    int cash;
    bool refilled;      // charged, gauge green, latches armed again
    float expectedFill;
    bool popUpClosed;   // only a full tank closes the pop-up
};

TEST(CashRefill, TwoHundredBuysTheRefillAndOnlyAFullTankClosesThePopUp) {
    // The price is 200 and having exactly that is enough. The gauge rises by 100.1 times the frame
    // time: 1 ms gives 0.2 + 0.1001 = 0.3001, charged in full with the pop-up left open, while a
    // 60 Hz frame passes 1 and is capped.
    const CashRefillCase cases[] = {
        {"199 is not enough", 1.0 / 60.0, 199, false, 0.2f, false},
        {"200 fills the tank at 60 Hz", 1.0 / 60.0, 200, true, 1.0f, true},
        {"a 1 ms frame charges for a tenth of a tank", 0.001, 500, true, 0.3001f, false},
    };
    for (const CashRefillCase& c : cases) {
        SCOPED_TRACE(c.name);
        VideoSession s(c.frameTime);
        s.prefs.SetInt("TotalCash", c.cash);
        // A paid refill must clear this request, so that it does not linger after the tank was
        // filled with cash; a refused one leaves it at 1.
        s.prefs.SetInt("refuell", 1);  // a refuel video asked for and never watched
        s.gauge->SetFillAmount(0.2f);
        s.gauge->color = kRed;
        s.refill->SetActive(true);
        s.gm->Refuel = false;
        s.gm->RefuelMsgBool = false;
        s.gm->RefillOnCash();

        EXPECT_NEAR(s.gauge->FillAmount(), c.expectedFill, 1e-4f);
        EXPECT_EQ(s.prefs.GetInt("TotalCash"), c.refilled ? c.cash - 200 : c.cash);
        EXPECT_EQ(s.prefs.GetInt("refuell"), c.refilled ? 0 : 1);
        EXPECT_EQ(s.gauge->color, c.refilled ? kGreen : kRed);
        EXPECT_EQ(s.gm->Refuel, c.refilled);
        EXPECT_EQ(s.gm->RefuelMsgBool, c.refilled);
        // The video button follows the payment, not the fill level: it goes even when the tank is
        // not full and the pop-up stays.
        EXPECT_EQ(s.videoBtn->ActiveSelf(), !c.refilled);
        EXPECT_EQ(s.refill->ActiveSelf(), !c.popUpClosed);
        EXPECT_EQ(s.success->ActiveSelf(), c.popUpClosed);
        // Too little cash starts this routine in place of the refill, and the balance stays as it
        // was.
        EXPECT_EQ(s.gm->IsRoutineRunning("NotEnoughCash"), !c.refilled);
    }
}

}  // namespace
}  // namespace vt::videos_test
