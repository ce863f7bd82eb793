// How a level ends: the reward screen, what a won level pays and unlocks, the rate panel that
// interrupts every fifth Classic level, and the failed screen.

#include "session/GameManagerU.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/app/Application.h"
#include "platform/physics/VehicleController.h"
#include "route/PassengerTrigger.h"
#include "services/AdsManager.h"

namespace vt {

namespace {

constexpr double kRewardScreenSeconds = 3.0;
constexpr double kRatePanelDelaySeconds = 2.0;
// Every won level pays this on top of its own reward; Highway and Multiplayer pay only this.
constexpr int kCompletionBonus = 5000;
// Level 16 is paid only on the level-complete screen, after the arrival times are known.
constexpr int kLevel16Reward = 45000;
constexpr int kLevel14Reward = 40000;
constexpr int kCashNoteBonus = 100;
constexpr int kLevel4EarlyReward = 12000;
constexpr int kLevel4LateReward = 10000;
// Level 16's clock starts at five minutes; the arrival lines count from there.
constexpr float kLevel16Clock = 300.0f;

// Classic rewards by level; 0 marks the levels whose pay has a rule of its own (4, 14, 16).
constexpr int kClassicRewards[RunValues::kClassicLevels] = {
    5000,  8000,  10000, 0,     17000, 20000, 22000, 25000, 27000, 30000,
    33000, 35000, 37000, 0,     42000, 0,     47000, 50000, 52000, 55000,
};

constexpr const char* kMailSubject = "FEEDBACK/SUGGESTION";

void AddCash(Prefs& prefs, int amount) { prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") + amount); }

void WriteText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}

// The analytics name of a mode's levels; empty before a mode is chosen.
std::string EventPrefix(int mode) {
    switch (mode) {
        case 1: return "Level";
        case 2: return "HighwayLevel";
        case 3: return "MultiplayerLevel";
        default: return "";
    }
}

void LogLevelEvent(int mode, int level, const char* outcome) {
    const std::string prefix = EventPrefix(mode);
    if (prefix.empty()) return;
    if (adsManager* ads = GameManagerU::Ads()) ads->LogEvent(prefix + std::to_string(level) + outcome);
}

void AskForResultAds() {
    if (adsManager* ads = GameManagerU::Ads()) {
        ads->ShowRectBannerAd();
        ads->ShowInterstitialAd();
    }
}

// The level's own reward, before the bonus every level pays.
void PayClassicReward(GameManagerU& gm, int level) {
    Prefs& prefs = gm.StoredPrefs();
    int amount = 0;
    std::string text;
    if (level == 4) {
        // Only the two values the arrival detectors write pay; anything else pays the bonus alone.
        const int late = prefs.GetInt("lateArrival");
        if (late == 1) amount = kLevel4LateReward;
        else if (late == 0) amount = kLevel4EarlyReward;
        else return;
        text = std::to_string(amount);
    } else if (level == 14) {
        // The screen shows the level's price; the collected notes are a bonus on top.
        amount = kLevel14Reward + kCashNoteBonus * PassengerTrigger::cashcount;
        text = std::to_string(kLevel14Reward);
    } else if (level >= 1 && level <= RunValues::kClassicLevels && kClassicRewards[level - 1] > 0) {
        amount = kClassicRewards[level - 1];
        text = std::to_string(amount);
    } else {
        return;
    }
    AddCash(prefs, amount);
    WriteText(gm.AcievedScore, text);
}

std::string FormatTimer(float seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int rest = static_cast<int>(std::floor(seconds - 60.0f * static_cast<float>(minutes)));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, rest);
    return buffer;
}

// Percent-escapes everything but the unreserved characters. Spaces become %20, not "+": mail
// composers take a "+" in a mailto link literally.
std::string EscapeForMail(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

void GameManagerU::InitOutcome() {
    RegisterRoutine("showRewardPanel", [this] { return showRewardPanel(); });
    RegisterRoutine("LevelCompleted", [this] { return LevelCompletedRoutine(); });
    RegisterRoutine("RateUsPanel", [this] { return RatePanelRoutine(); });
}

void GameManagerU::RegisterOutcome(TypeBuilder<GameManagerU>& type) {
    type.Field("StorePageLink", &GameManagerU::StorePageLink)
        .Field("SupportEmail", &GameManagerU::SupportEmail)
        .Operation("CallRewardCoroutine", &GameManagerU::CallRewardCoroutine)
        .Operation("showlevelComplete", &GameManagerU::showlevelComplete)
        .Operation("LevelComp", &GameManagerU::LevelComp)
        .Operation("showLevelFailed", &GameManagerU::showLevelFailed)
        .Operation("levelUnlockCheck", &GameManagerU::levelUnlockCheck)
        .Operation("Star1", &GameManagerU::Star1)
        .Operation("Star2", &GameManagerU::Star2)
        .Operation("Star3", &GameManagerU::Star3)
        .Operation("Star4", &GameManagerU::Star4)
        .Operation("Star5", &GameManagerU::Star5)
        .Operation("Thansks", &GameManagerU::Thansks)
        .Operation("RateUs", &GameManagerU::RateUs)
        .Operation("ThanksFtn", &GameManagerU::ThanksFtn)
        .Operation("OnRateUsClosed", &GameManagerU::OnRateUsClosed)
        .Operation("RateFtn", &GameManagerU::RateFtn)
        .Operation("OnClickRateUs", &GameManagerU::OnClickRateUs)
        .Operation("EmailUs", &GameManagerU::EmailUs)
        .Operation("Completed", &GameManagerU::Completed);
}

// ---------------------------------------------------------------- level complete

void GameManagerU::CallRewardCoroutine() { StartRoutine("showRewardPanel"); }

Routine GameManagerU::showRewardPanel() {
    HideMiniMapCanvas();
    SetShown(UIGrp, false);
    SetShown(GamePlayPanel, false);
    SetShown(RewardPanel, true);
    co_await WaitRealSeconds(kRewardScreenSeconds);
    SetShown(RewardPanel, false);
}

void GameManagerU::showlevelComplete() {
    StartRoutine("LevelCompleted");
    SetShown(GameplayMusic, false);
    SetShown(TrafficHornSoundsObj, false);
}

Routine GameManagerU::LevelCompletedRoutine() {
    // Real time: the reward screen counts down whatever the time scale is.
    co_await WaitRealSeconds(kRewardScreenSeconds);
    FinishLevel(false);
}

void GameManagerU::LevelComp() { FinishLevel(true); }

void GameManagerU::FinishLevel(bool immediate) {
    HideTaskHud();
    HideMiniMapCanvas();
    SetShown(UIGrp, false);

    Prefs& prefs = StoredPrefs();
    const int mode = Mode();
    if (mode == 1) {
        const int level = RunValues::currentLevel;
        PayClassicReward(*this, level);
        if (level % 5 == 0) {
            StartRoutine("RateUsPanel");
        } else {
            SetActivePanel(false, false, false, true, false, false, false);
            if (level == 16) {
                AddCash(prefs, kLevel16Reward);
                if (immediate) {
                    SetShown(EarlyArrivalTimeObj, true);
                    SetShown(TotalTimeObj, true);
                    ArrivalTime = kLevel16Clock - LevelTime;
                    ArrivalTime1 = kLevel16Clock - ArrivalTime;
                    WriteText(ArrivalTimeText, FormatTimer(ArrivalTime1));
                }
            }
            AskForResultAds();
        }
    } else if (mode == 2 || mode == 3) {
        ShowCompleteScreen();
    }

    levelUnlockCheck();
    AddCash(prefs, kCompletionBonus);
    if (immediate) {
        SetShown(GameplayMusic, false);
        SetShown(TrafficHornSoundsObj, false);
    }
    LogLevelEvent(mode, Level(), "Completed");
}

void GameManagerU::levelUnlockCheck() {
    Prefs& prefs = StoredPrefs();
    const int next = Level() + 1;
    // The last level of a mode unlocks the key one past it too, but the level selection keeps
    // offering the last level.
    switch (Mode()) {
        case 1:
            prefs.SetInt("ClassicLevel_" + std::to_string(next), 1);
            if (next - 1 != RunValues::kClassicLevels) prefs.SetInt("ClassicLastSelectedLevel_", next);
            break;
        case 2:
            prefs.SetInt("HighwayLevel_" + std::to_string(next), 1);
            if (next - 1 != RunValues::kHighwayLevels) prefs.SetInt("HighwayLastSelectedLevel_", next);
            break;
        case 3:
            prefs.SetInt("MultiplayerLevel_" + std::to_string(next), 1);
            if (next - 1 != RunValues::kMultiplayerLevels) prefs.SetInt("MultiLastSelectedLevel_", next);
            break;
        default: break;
    }
}

void GameManagerU::HideTaskHud() {
    if (PassengerTrigger* trigger = PassengerTrigger::instance.Get())
        if (Shown(trigger->MainBG)) SetShown(trigger->MainBG, false);
}

void GameManagerU::ShowCompleteScreen() {
    SetActivePanel(false, false, false, true, false, false, false);
    AskForResultAds();
}

// ---------------------------------------------------------------- rate panel

Routine GameManagerU::RatePanelRoutine() {
    co_await WaitRealSeconds(kRatePanelDelaySeconds);
    SetShown(RateUSPanel, true);
}

namespace {
void ShowStars(GameManagerU& gm, int filled) {
    const ObjectRef* stars[] = {&gm.Starfill1, &gm.Starfill2, &gm.Starfill3, &gm.Starfill4, &gm.Starfill5};
    for (int k = 0; k < 5; ++k) GameManagerU::SetShown(*stars[k], k < filled);
}
}  // namespace

void GameManagerU::Star1() { ShowStars(*this, 1); }
void GameManagerU::Star2() { ShowStars(*this, 2); }
void GameManagerU::Star3() { ShowStars(*this, 3); }
void GameManagerU::Star4() { ShowStars(*this, 4); }
void GameManagerU::Star5() { ShowStars(*this, 5); }

void GameManagerU::Thansks() {
    SetShown(ThanksBtn, true);
    SetShown(RateUsBtn, false);
}

void GameManagerU::RateUs() {
    SetShown(ThanksBtn, false);
    SetShown(RateUsBtn, true);
}

void GameManagerU::ThanksFtn() {
    SetShown(RateUSPanel, false);
    EmailUs();
    Completed();
}

void GameManagerU::RateFtn() {
    OpenLink(StorePageLink);
    SetShown(RateUSPanel, false);
    Completed();
}

void GameManagerU::OnRateUsClosed() {
    SetShown(RateUSPanel, false);
    Completed();
}

void GameManagerU::OnClickRateUs() { OpenLink(StorePageLink); }

std::string GameManagerU::FeedbackMailUrl(const std::string& address, const std::string& deviceModel,
                                          const std::string& operatingSystem) {
    const std::string body = "Please Enter your message here\n\n\n\n________\n\nPlease Do Not Modify This\n\nModel: " +
                             deviceModel + "\n\nOS: " + operatingSystem + "\n\n________";
    return "mailto:" + address + "?subject=" + EscapeForMail(kMailSubject) + "&body=" + EscapeForMail(body);
}

void GameManagerU::EmailUs() {
    Application* app = GetEngine().FindService<Application>();
    if (!app) return;
    app->OpenUrl(FeedbackMailUrl(SupportEmail, app->DeviceModel(), app->OperatingSystem()));
}

bool GameManagerU::OpenLink(const std::string& url) {
    Application* app = GetEngine().FindService<Application>();
    return app && app->OpenUrl(url);
}

void GameManagerU::Completed() {
    HideTaskHud();
    ShowCompleteScreen();
}

// ---------------------------------------------------------------- level failed

void GameManagerU::showLevelFailed() {
    HideMiniMapCanvas();
    SetShown(UIGrp, false);
    HideTaskHud();
    if (VehicleController* bus = PlayerBus()) bus->OffBusSounds();
    SetActivePanel(false, false, false, false, true, false, false);
    Prefs& prefs = StoredPrefs();
    // Setting the sliders runs their handlers, so the mixers follow the stored volumes.
    if (Slider* music = AudioSliderFailPanel.Get()) music->SetValue(prefs.GetFloat("GameVolume", 1.0f));
    if (Slider* sounds = SoundsSliderFailPanel.Get()) sounds->SetValue(prefs.GetFloat("GameSounds", 1.0f));
    // Almost 0, not 0: physics stands still while real-time waits and the frame rule go on.
    GetEngine().GetTime().SetTimeScale(ZeroTime);
    AskForResultAds();
    SetShown(GameplayMusic, false);
    SetShown(TrafficHornSoundsObj, false);
    LogLevelEvent(Mode(), Level(), "Failed");
}

}  // namespace vt
