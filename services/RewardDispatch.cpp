// What a completed rewarded video pays. Each screen that offers a video writes its request flag
// (a stored int, 1) before asking for it; the first flag set in the order below is cleared and
// granted, the others wait for the next completed video. The order is the game's contract with
// its screens: a flag left by a skipped video on one screen is paid by a later video of any
// screen when it ranks higher.

#include <array>
#include <string>

#include "core/Prefs.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "route/PassengerTrigger.h"
#include "services/AdsManager.h"
#include "session/GameManagerU.h"

namespace vt {

namespace {

struct RewardRow {
    const char* flag;
    void (*grant)(Engine& engine, Prefs& prefs);
};

void AddCash(Prefs& prefs, int amount) { prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") + amount); }

// The screens these rewards land on are looked up when the reward arrives; one that is not in the
// loaded scenes misses its part of the reward (the flag is already cleared) rather than failing
// the whole dispatch.
void Missing(Engine& engine, const char* flag, const char* target) {
    engine.GetLog().Write(std::string("reward \"") + flag + "\": no " + target + " is loaded; its part is skipped");
}

// The level session of the loaded gameplay scene, or null (with the log line) when there is none.
GameManagerU* Session(Engine& engine, const char* flag) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm) Missing(engine, flag, "level session");
    return gm;
}

void WatchToUnlock(Engine& engine, Prefs&) {
    GameManagerU* gm = Session(engine, "WatchToUnlock");
    if (!gm) return;
    GameManagerU::SetShown(gm->levelFailedPanel, false);
    gm->MoveOnWatchVideoToUnlockLvl();
}

void FreeCashMenu(Engine&, Prefs& prefs) { AddCash(prefs, 1000); }

void FreeCashGameplay(Engine& engine, Prefs& prefs) {
    AddCash(prefs, 1000);
    GameManagerU* gm = Session(engine, "freecashGameplay");
    if (!gm) return;
    // The "Loading" text makes way for the paid message on the same panel.
    if (Text* loading = gm->loadingTextComplete.Get()) loading->SetEnabled(false);
    if (Text* paid = gm->loadingTextComplete1.Get()) paid->Owner().SetActive(true);
}

void StoreCash(Engine&, Prefs& prefs) { AddCash(prefs, 5000); }

void UnlockBus(Engine& engine, Prefs&) { Missing(engine, "UnlockBus", "bus store"); }

void UnlockLevel(Engine& engine, Prefs&) { Missing(engine, "WatchToDirectlyUnlockLevel", "level selection"); }

void Revive(Engine& engine, Prefs& prefs) {
    if (GameManagerU* gm = Session(engine, "revive")) {
        if (Image* ring = gm->TapToReviveImage.Get()) ring->SetFillAmount(1.0f);
        GameManagerU::SetShown(gm->TapToWatch, false);
        gm->ShowMiniMapCanvas();
    }
    if (PassengerTrigger* trigger = PassengerTrigger::instance.Get()) {
        if (GameObject* timerBg = trigger->TimerBG.Get()) timerBg->SetActive(true);
    } else {
        Missing(engine, "revive", "bus trigger");
    }
    // The session's frame rule turns this into the extra minute.
    prefs.SetInt("ExtraTime", 1);
}

void Refuel(Engine& engine, Prefs&) {
    GameManagerU* gm = Session(engine, "refuell");
    if (!gm) return;
    gm->AddFuel(0.05f);
    if (GameManagerU::Shown(gm->RefillCashPanel)) gm->DisbleOnVideoCompleted();
    if (Image* gauge = gm->fuelImage.Get()) gauge->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    gm->SetREfuelingBoolDefault();
    GameManagerU::SetShown(gm->watchVideoBtn, false);
}

constexpr std::array<RewardRow, 8> kRewardRows = {{
    {"WatchToUnlock", WatchToUnlock},
    {"freecashMenu", FreeCashMenu},
    {"freecashGameplay", FreeCashGameplay},
    {"StoreCash", StoreCash},
    {"UnlockBus", UnlockBus},
    {"WatchToDirectlyUnlockLevel", UnlockLevel},
    {"revive", Revive},
    {"refuell", Refuel},
}};

}  // namespace

void adsManager::videoRewardDone() {
    Prefs* prefs = StoredPrefs();
    if (!prefs) {
        Always("reward: no stored preferences; nothing can be granted");
        return;
    }
    // Read and reset by the session's animated "Loading..." texts.
    prefs->SetInt("SetText", 1);
    for (const RewardRow& row : kRewardRows) {
        if (prefs->GetInt(row.flag, 0) != 1) continue;
        prefs->SetInt(row.flag, 0);
        row.grant(GetEngine(), *prefs);
        return;
    }
}

}  // namespace vt
