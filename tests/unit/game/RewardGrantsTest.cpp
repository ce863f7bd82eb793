// The screens' parts of a rewarded video's pay-out: registered while a screen lives, run in the
// order they came, after what the dispatch pays itself, and said in the log when a part a player
// would miss is not up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/AdsManager.h"
#include "services/RewardGrants.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

struct Screen : Component {};

TEST(RewardGrants, RunInOrderForTheirFlagOnlyAndNotAfterTheirScreenIsGone) {
    test::ScratchApp s;
    Engine& engine = s.engine;
    RewardGrants& grants = s.app.GetRewardGrants();
    std::vector<std::string> ran;
    Screen* menu = nullptr;
    Screen* store = nullptr;
    engine.Build([&] {
        menu = &engine.CreateObject("Menu").AddComponent<Screen>();
        store = &engine.CreateObject("Store").AddComponent<Screen>();
    });
    grants.Add(RewardFlag::StoreCash, *menu, "main menu", [&] { ran.push_back("menu"); });
    grants.Add(RewardFlag::StoreCash, *store, "bus store", [&] { ran.push_back("store"); });
    grants.Add(RewardFlag::UnlockBus, *store, "bus store", [&] { ran.push_back("unlock"); });

    grants.Run(RewardFlag::StoreCash);
    EXPECT_EQ(ran, (std::vector<std::string>{"menu", "store"}));
    EXPECT_TRUE(grants.Has(RewardFlag::UnlockBus, "bus store"));
    EXPECT_FALSE(grants.Has(RewardFlag::UnlockBus, "main menu"));

    // Destroyed without taking its grants back (no OnDestroy of its own): they still never run.
    ran.clear();
    engine.Destroy(store->Owner());
    engine.Frame(1.0 / 60.0);
    grants.Run(RewardFlag::StoreCash);
    grants.Run(RewardFlag::UnlockBus);
    EXPECT_EQ(ran, (std::vector<std::string>{"menu"}));
    EXPECT_FALSE(grants.Has(RewardFlag::UnlockBus, "bus store"));

    ran.clear();
    grants.Remove(*menu);
    grants.Run(RewardFlag::StoreCash);
    EXPECT_TRUE(ran.empty());
}

TEST(RewardGrants, TheDispatchPaysItsOwnPartFirstAndNamesAMissingScreen) {
    test::ScratchApp s;
    AppContext& app = s.app;
    Engine& engine = s.engine;
    Prefs& prefs = s.prefs;
    adsManager* ads = nullptr;
    Screen* store = nullptr;
    engine.Build([&] {
        ads = &engine.CreateObject("Ads").AddComponent<adsManager>();
        store = &engine.CreateObject("Store").AddComponent<Screen>();
    });
    engine.Frame(1.0 / 60.0);

    int cashSeenByTheStore = -1;
    app.GetRewardGrants().Add(RewardFlag::StoreCash, *store, "bus store",
                              [&] { cashSeenByTheStore = prefs.GetInt("TotalCash"); });
    prefs.SetInt("TotalCash", 100);
    prefs.SetInt(KeyOf(RewardFlag::StoreCash), 1);
    ads->videoRewardDone();
    EXPECT_EQ(cashSeenByTheStore, 5100) << "the screen shows the cash already paid";

    // No level selection is up: its flag is still cleared, and the log says what was skipped.
    prefs.SetInt(KeyOf(RewardFlag::WatchToDirectlyUnlockLevel), 1);
    ads->videoRewardDone();
    EXPECT_EQ(prefs.GetInt(KeyOf(RewardFlag::WatchToDirectlyUnlockLevel)), 0);
    EXPECT_TRUE(app.GetLog().Contains("reward \"WatchToDirectlyUnlockLevel\": no level selection is loaded"));
    EXPECT_FALSE(app.GetLog().Contains("no bus store is loaded"));
}

}  // namespace
}  // namespace vt
