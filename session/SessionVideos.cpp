// The rescues of a level session: the revive offer of an expired clock, the refuel pop-up, the
// skip-level and free-cash videos. A video request writes its flag first; the ads manager's reward
// dispatch pays whichever flag ranks first when a video completes and calls back in here.

#include "session/GameManagerU.h"

#include <initializer_list>
#include <string>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "services/AdsManager.h"
#include "services/RewardFlags.h"
#include "services/RewardGrants.h"

namespace vt {

namespace {

constexpr int kRefuelPrice = 200;
constexpr int kSkipLevelBonus = 5000;
constexpr float kCashRefuelRate = 0.1f;
constexpr double kReviveStep = 0.03;  // real seconds between two drains of the ring
constexpr float kReviveDrain = 0.17f;  // of the ring, per second of frame time
constexpr float kDeclineShownAt = 0.244f;
constexpr int kLoadingSteps = 50;
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// What the "Loading" animation writes at step j, or null for a step that leaves the text alone.
// The dots cycle every three steps up to step 34; by step 37 a video would have opened, so the
// player is told none came, and the message is cleared at the last step.
const char* LoadingStepText(int j) {
    static const char* const kDots[] = {"Loading", "Loading.", "Loading..", "Loading..."};
    if (j == 37) return "Video Not Found!";
    if (j == kLoadingSteps) return "";
    if (j >= 1 && j <= 34 && (j - 1) % 3 == 0) return kDots[((j - 1) / 3) % 4];
    return nullptr;
}

struct LoadingVariant {
    Handle<Text> GameManagerU::*text;
    // A reward granted since the last animation leaves "SetText" = 1: this animation then only
    // clears its text.
    bool honoursSetText;
    // The refuel and skip-level flows end by calling off every routine of the session, pending
    // messages and door closings included.
    bool stopsAllAtEnd;
};

constexpr LoadingVariant kReviveLoading{&GameManagerU::revivetext, true, false};
constexpr LoadingVariant kRefuelLoading{&GameManagerU::loading_text, true, true};
constexpr LoadingVariant kFreeCashLoading{&GameManagerU::loadingTextComplete, false, false};
constexpr LoadingVariant kNextLevelLoading{&GameManagerU::loadingVideotextToNext, false, true};

Routine LoadingText(GameManagerU& gm, LoadingVariant v) {
    if (v.honoursSetText) {
        Prefs& prefs = gm.StoredPrefs();
        if (prefs.GetInt("SetText") == 1) {
            prefs.SetInt("SetText", 0);
            gm.set_loading_text(gm.*v.text, "");
            co_return;
        }
    }
    for (int j = 1; j <= kLoadingSteps; ++j) {
        if (const char* st = LoadingStepText(j)) gm.set_loading_text(gm.*v.text, st);
        co_await WaitSeconds(0.0);
    }
    if (v.stopsAllAtEnd) gm.StopAllRoutines();
}

// The ring drains by the frame time, not by the real-time step, so under a near-frozen game it
// drains only as fast as the frame time lets it.
Routine ReviveCountdown(GameManagerU& gm) {
    for (;;) {
        Image* ring = gm.TapToReviveImage.Get();
        if (!ring || ring->FillAmount() <= 0.0f) break;
        co_await WaitRealSeconds(kReviveStep);
        ring = gm.TapToReviveImage.Get();
        if (!ring) break;
        ring->SetFillAmount(ring->FillAmount() - kReviveDrain * static_cast<float>(gm.GetTime().DeltaTime()));
        if (ring->FillAmount() <= kDeclineShownAt) GameManagerU::SetShown(gm.NoThanksButtonForRevive, true);
    }
    GameManagerU::SetShown(gm.TapToWatch, false);
    // The time bomb of the last Classic level goes off with the lost revive.
    if (RunValues::currentLevel == 20)
        if (GameObject* bus = gm.GetEngine().FindWithTag("Player"); bus && bus->ChildCount() > 0)
            bus->Child(0)->SetActive(true);
    gm.Invoke("showLevelFailed", 0.2, [&gm] { gm.showLevelFailed(); });
}

Routine NotEnoughCash(GameManagerU& gm) {
    if (Text* t = gm.NotEnoughCashText.Get()) t->text = "Not enough cash";
    co_await WaitRealSeconds(3.0);
    if (Text* t = gm.NotEnoughCashText.Get()) t->text = "";
}

Routine ShowRefuelDone(GameManagerU& gm) {
    GameManagerU::SetShown(gm.RefuelCompleted, true);
    co_await WaitSeconds(3.0);
    GameManagerU::SetShown(gm.RefuelCompleted, false);
}

// A video request's flag, by the one spelling of the flags.
void Request(Prefs& prefs, RewardFlag flag, int value) { prefs.SetInt(KeyOf(flag), value); }

struct FlagValue {
    RewardFlag flag;
    int value;
};

// A video asked for: its flags written in this order, its "Loading" animation started when it has
// one, then the video.
void AskForVideo(GameManagerU& gm, std::initializer_list<FlagValue> flags, const char* loading = nullptr) {
    Prefs& prefs = gm.StoredPrefs();
    for (const FlagValue& f : flags) Request(prefs, f.flag, f.value);
    if (loading) gm.StartRoutine(loading);
    if (adsManager* ads = GameManagerU::Ads()) ads->ShowRewardedVideoAd();
}

}  // namespace

void GameManagerU::InitVideos() {
    RegisterRoutine("ReviveCoroutine", [this] { return ReviveCountdown(*this); });
    RegisterRoutine("ReviveLoadingText", [this] { return LoadingText(*this, kReviveLoading); });
    RegisterRoutine("RefuelLoadingText", [this] { return LoadingText(*this, kRefuelLoading); });
    RegisterRoutine("FreeCashLoadingText", [this] { return LoadingText(*this, kFreeCashLoading); });
    RegisterRoutine("loadingVideo_text_To_Next", [this] { return LoadingText(*this, kNextLevelLoading); });
    RegisterRoutine("NotEnoughCash", [this] { return NotEnoughCash(*this); });
    RegisterRoutine("ShowRefuelDone", [this] { return ShowRefuelDone(*this); });
    RegisterCall("DisAbleRefillSuccessPnl", [this] { DisAbleRefillSuccessPnl(); });
}

void GameManagerU::RegisterVideos(TypeBuilder<GameManagerU>& type) {
    type.Operation("showTapPanel", &GameManagerU::showTapPanel)
        .Operation("HideTapPanel", &GameManagerU::HideTapPanel)
        .Operation("TapToWatchAndcontinue", &GameManagerU::TapToWatchAndcontinue)
        .Operation("RefillOnCash", &GameManagerU::RefillOnCash)
        .Operation("CloseRefuelPopUp", &GameManagerU::CloseRefuelPopUp)
        .Operation("DisAbleRefillSuccessPnl", &GameManagerU::DisAbleRefillSuccessPnl)
        .Operation("WatchVideo1", &GameManagerU::WatchVideo1)
        .Operation("WatchVideo2", &GameManagerU::WatchVideo2)
        .Operation("WatchVideoToGiveCash", &GameManagerU::WatchVideoToGiveCash)
        .Operation("WatchVideoToUnlockLvl", &GameManagerU::WatchVideoToUnlockLvl)
        .Operation("watchVideo", &GameManagerU::watchVideo)
        .Operation("MoveOnWatchVideoToUnlockLvl", &GameManagerU::MoveOnWatchVideoToUnlockLvl)
        .Operation("DisbleOnVideoCompleted", &GameManagerU::DisbleOnVideoCompleted)
        .Operation("SetREfuelingBoolDefault", &GameManagerU::SetREfuelingBoolDefault);
}

// ---------------------------------------------------------------- the session's part of the rewards

void GameManagerU::RegisterRewardGrants() {
    constexpr const char* kScreen = "level session";
    RewardGrants* grants = RewardGrants::Of(*this);
    if (!grants) return;
    grants->Add(RewardFlag::WatchToUnlock, *this, kScreen, [this] {
        SetShown(levelFailedPanel, false);
        MoveOnWatchVideoToUnlockLvl();
    });
    grants->Add(RewardFlag::freecashGameplay, *this, kScreen, [this] {
        // The "Loading" text makes way for the paid message on the same panel.
        if (Text* loading = loadingTextComplete.Get()) loading->SetEnabled(false);
        if (Text* paid = loadingTextComplete1.Get()) paid->Owner().SetActive(true);
    });
    grants->Add(RewardFlag::revive, *this, kScreen, [this] {
        if (Image* ring = TapToReviveImage.Get()) ring->SetFillAmount(1.0f);
        SetShown(TapToWatch, false);
        ShowMiniMapCanvas();
    });
    grants->Add(RewardFlag::refuell, *this, kScreen, [this] {
        AddFuel(0.05f);
        if (Shown(RefillCashPanel)) DisbleOnVideoCompleted();
        if (Image* gauge = fuelImage.Get()) gauge->color = kGreen;
        SetREfuelingBoolDefault();
        SetShown(watchVideoBtn, false);
    });
}

void GameManagerU::OnDestroy() {
    if (RewardGrants* grants = RewardGrants::Of(*this)) grants->Remove(*this);
}

void GameManagerU::AddFuel(float rate) {
    Image* gauge = fuelImage.Get();
    if (!gauge) return;
    const float step = rate * static_cast<float>(GetTime().DeltaTime());
    for (int i = 0; i < 1001; ++i) gauge->SetFillAmount(gauge->FillAmount() + step);
}

// ---------------------------------------------------------------- revive

void GameManagerU::showTapPanel() {
    SetShown(TapToWatch, true);
    HideMiniMapCanvas();
    SetShown(UIGrp, false);
    SetShown(NoThanksButtonForRevive, false);
}

void GameManagerU::HideTapPanel() { SetShown(TapToWatch, false); }

void GameManagerU::TapToWatchAndcontinue() {
    AskForVideo(*this, {{RewardFlag::revive, 1}, {RewardFlag::WatchToUnlock, 0}, {RewardFlag::refuell, 0}},
                "ReviveLoadingText");
}

// ---------------------------------------------------------------- refuel

void GameManagerU::RefillOnCash() {
    Prefs& prefs = StoredPrefs();
    if (prefs.GetInt("TotalCash") < kRefuelPrice) {
        StartRoutine("NotEnoughCash");
        return;
    }
    // Paying cash answers any refuel video still asked for.
    Request(prefs, RewardFlag::refuell, 1);
    if (prefs.GetInt(KeyOf(RewardFlag::refuell)) == 1) {
        Request(prefs, RewardFlag::refuell, 0);
        AddFuel(kCashRefuelRate);
    }
    if (Image* gauge = fuelImage.Get(); gauge && gauge->FillAmount() == 1.0f) {
        SetShown(RefillCashPanel, false);
        SetShown(RefillSuccessfulPnl, true);
        Invoke("DisAbleRefillSuccessPnl", 2.0);
    }
    if (Image* gauge = fuelImage.Get()) gauge->color = kGreen;
    SetShown(watchVideoBtn, false);
    prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") - kRefuelPrice);
    SetREfuelingBoolDefault();
}

void GameManagerU::DisAbleRefillSuccessPnl() {
    SetShown(RefillSuccessfulPnl, false);
    StartRoutine("ShowRefuelDone");
    ShowMiniMapCanvas();
}

void GameManagerU::CloseRefuelPopUp() {
    SetShown(RefillCashPanel, false);
    ShowMiniMapCanvas();
}

void GameManagerU::DisbleOnVideoCompleted() {
    SetShown(RefillCashPanel, false);
    SetShown(RefillSuccessfulPnl, true);
    Invoke("DisAbleRefillSuccessPnl", 2.0);
}

void GameManagerU::SetREfuelingBoolDefault() {
    // The low-fuel colour and message come again with the next tank.
    RefuelMsgBool = true;
    Refuel = true;
}

void GameManagerU::WatchVideo1() {
    AskForVideo(*this, {{RewardFlag::revive, 0}, {RewardFlag::WatchToUnlock, 0}, {RewardFlag::refuell, 1}},
                "RefuelLoadingText");
}

void GameManagerU::WatchVideo2() {
    AskForVideo(*this, {{RewardFlag::revive, 0}, {RewardFlag::WatchToUnlock, 0}, {RewardFlag::refuell, 1}});
}

// ---------------------------------------------------------------- result screens

void GameManagerU::WatchVideoToGiveCash() {
    AskForVideo(*this,
                {{RewardFlag::revive, 0},
                 {RewardFlag::WatchToUnlock, 0},
                 {RewardFlag::refuell, 0},
                 {RewardFlag::freecashGameplay, 1},
                 {RewardFlag::freecashMenu, 0}},
                "FreeCashLoadingText");
}

void GameManagerU::WatchVideoToUnlockLvl() {
    AskForVideo(*this, {{RewardFlag::revive, 0}, {RewardFlag::WatchToUnlock, 1}, {RewardFlag::refuell, 0}},
                "loadingVideo_text_To_Next");
    if (adsManager* ads = Ads()) {
        ads->HideBannerAd();
        ads->HideRectBannerAd();
    }
}

void GameManagerU::MoveOnWatchVideoToUnlockLvl() {
    levelUnlockCheck();
    Prefs& prefs = StoredPrefs();
    prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") + kSkipLevelBonus);
    // The menu opens on the level list, with the next level ready.
    prefs.SetInt("isLevelSelection1", 1);
    // The player watched a whole video for this: a kill during the menu's load must not take the
    // level or the cash back.
    prefs.Save();
    ALLOperation = GetEngine().LoadSceneAsync("Menu_");
}

void GameManagerU::watchVideo() {
    SetActivePanel(false, false, false, false, false, false, true);
    GetEngine().GetTime().SetTimeScale(ZeroTime);
}

// ---------------------------------------------------------------- loading texts

void GameManagerU::set_loading_text(const Handle<Text>& tex, const std::string& st) {
    Text* t = tex.Get();
    if (t && t->Owner().ActiveSelf()) t->text = st;
}

void GameManagerU::set_loading_text_revive(const Handle<Text>& tex, const std::string& st) { set_loading_text(tex, st); }

void GameManagerU::set_loading_text_To_Next(const Handle<Text>& tex, const std::string& st) {
    set_loading_text(tex, st);
}

}  // namespace vt
