// What a completed rewarded video pays. Each screen that offers a video writes its request flag
// (a stored int, 1) before asking for it; the first flag set in the order of RewardFlag is
// cleared and granted, the others wait for the next completed video. The order is the game's
// contract with its screens: a flag left by a skipped video on one screen is paid by a later video
// of any screen when it ranks higher.
//
// The dispatch pays what lives in the stored preferences itself; the rest is the part each
// screen registered (RewardGrants). A screen that is not up misses its part of the reward (the
// flag is already cleared) rather than failing the whole dispatch.

#include <array>
#include <string>

#include "core/Prefs.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "services/AdsManager.h"
#include "services/RewardGrants.h"

namespace vt {

namespace {

struct RewardRow {
    int cash = 0;            // into "TotalCash" before the screens' part
    bool extraTime = false;  // "ExtraTime" = 1: the session's frame rule turns it into the extra minute
    // The screens whose part a player would miss, each said in the log when it is not up. The
    // menu's and the store's cash texts are no such part: the cash shows wherever the player
    // next looks.
    std::array<const char*, 2> expected{};
};

constexpr std::array<RewardRow, 8> kRows = {{
    /* WatchToUnlock */ {0, false, {"level session"}},
    /* freecashMenu */ {1000, false, {}},
    /* freecashGameplay */ {1000, false, {"level session"}},
    /* StoreCash */ {5000, false, {}},
    /* UnlockBus */ {0, false, {"bus store"}},
    /* WatchToDirectlyUnlockLevel */ {0, false, {"level selection"}},
    /* revive */ {0, true, {"level session", "bus trigger"}},
    /* refuell */ {0, false, {"level session"}},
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
    for (const RewardFlag flag : kRewardOrder) {
        const std::string key(KeyOf(flag));
        if (prefs->GetInt(key, 0) != 1) continue;
        prefs->SetInt(key, 0);
        const RewardRow& row = kRows[static_cast<std::size_t>(flag)];
        if (row.cash) prefs->SetInt("TotalCash", prefs->GetInt("TotalCash") + row.cash);
        RewardGrants* grants = GetEngine().FindService<RewardGrants>();
        for (const char* screen : row.expected)
            if (screen && !(grants && grants->Has(flag, screen)))
                GetEngine().GetLog().Write("reward \"" + key + "\": no " + std::string(screen) +
                                           " is loaded; its part is skipped");
        if (grants) grants->Run(flag);
        if (row.extraTime) prefs->SetInt("ExtraTime", 1);
        return;
    }
}

}  // namespace vt
