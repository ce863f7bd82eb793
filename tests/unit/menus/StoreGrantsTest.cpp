// What the store adds to a completed video's pay-out: the 5000 cash shown on both cash labels
// (the store's and the main menu's), and the shown bus taken for this visit; gone with the store.

#include <gtest/gtest.h>

#include "menus/SelectionTypes.h"
#include "menus/StoreManager.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Text.h"
#include "services/RewardGrants.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

// Takes the place of the real menu component. The fixture registers it as "MenuManager" with its
// CurrentCash field, so the label can be found by those names without the menu's own class.
class CashMenuStandIn : public Component {
public:
    Handle<Text> CurrentCash;
};

struct StoreFixture : test::ScratchApp {
    TypeRegistry types;
    StaticFields statics;
    StoreManager* store = nullptr;
    Text* menuCash = nullptr;
    Text* storeCash = nullptr;
    GameObject* next = nullptr;
    GameObject* buy = nullptr;
    GameObject* lock = nullptr;
    GameObject* dialog = nullptr;

    StoreFixture() {
        // The selection statics outlive a single fixture, so they are reset here and again in the
        // destructor. Otherwise the bus chosen in one test would carry over to the next.
        ResetSelectionStatics();
        RegisterSelectionTypes(types, statics);
        types.Add<CashMenuStandIn>("MenuManager").Field("CurrentCash", &CashMenuStandIn::CurrentCash);
        engine.Provide<TypeRegistry>(&types);
        // Set before the objects are built and the first frame runs, so the store starts with this
        // balance. The first test relies on it when it expects "300" on the label.
        prefs.SetInt("TotalCash", 300);
        engine.Build([&] {
            auto& menu = engine.CreateObject("Menu").AddComponent<CashMenuStandIn>();
            menuCash = &engine.CreateObject("CurrentCash").AddComponent<Text>();
            menu.CurrentCash = menuCash;
            GameObject& s = engine.CreateObject("Store");
            store = &s.AddComponent<StoreManager>();
            storeCash = &engine.CreateObject("TotalCash", &s).AddComponent<Text>();
            store->TotalCash = storeCash;
            next = &engine.CreateObject("Next", &s);
            buy = &engine.CreateObject("Buy", &s);
            lock = &engine.CreateObject("Lock", &s);
            dialog = &engine.CreateObject("Dialog", &s);
            store->NextButton = next;
            store->BuyButton = buy;
            store->LockImage = lock;
            store->_DialoguePanel = &dialog->AddComponent<RectTransform>();
            // Bus 0 costs nothing and bus 1 costs 1000. With no purchase stored, one call to Next
            // lands on a locked bus.
            store->StoreElements = {{"Zero", 0.0f, {}}, {"One", 1000.0f, {}}};
        });
        engine.Frame(1.0 / 60.0);
    }
    ~StoreFixture() { ResetSelectionStatics(); }
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;

    RewardGrants& Grants() { return engine.Service<RewardGrants>(); }
};

TEST(StoreGrants, CashVideoShowsTheNewBalanceOnBothLabels) {
    StoreFixture f;
    EXPECT_EQ(f.storeCash->text, "300");
    // The dispatch pays the cash first, then runs the screens' parts.
    f.prefs.SetInt("TotalCash", 5300);
    // Run does not add the cash here. The test has already stored 300 + 5000 = 5300, and the grant
    // only has to bring both labels up to date.
    f.Grants().Run(RewardFlag::StoreCash);
    EXPECT_EQ(f.storeCash->text, "5300");
    EXPECT_EQ(f.menuCash->text, "5300");
}

TEST(StoreGrants, UnlockVideoLetsTheShownBusBeDrivenThisVisit) {
    StoreFixture f;
    f.store->Next();  // bus 1, locked
    ASSERT_TRUE(f.buy->ActiveSelf());
    // Opened by hand so that the check below can show the grant closing it.
    f.dialog->SetActive(true);
    f.Grants().Run(RewardFlag::UnlockBus);
    EXPECT_TRUE(f.next->ActiveSelf());
    EXPECT_FALSE(f.buy->ActiveSelf());
    EXPECT_FALSE(f.lock->ActiveSelf());
    EXPECT_FALSE(f.dialog->ActiveSelf());
    // The lock entry still reads 0, so the bus is opened for this visit without being recorded as
    // bought.
    EXPECT_EQ(f.prefs.GetInt("PlayerLock1"), 0);
    // Other rows are not the store's.
    f.buy->SetActive(true);
    f.Grants().Run(RewardFlag::revive);
    EXPECT_TRUE(f.buy->ActiveSelf());
}

TEST(StoreGrants, GoneWithTheStore) {
    StoreFixture f;
    EXPECT_TRUE(f.Grants().Has(RewardFlag::StoreCash, "bus store"));
    EXPECT_TRUE(f.Grants().Has(RewardFlag::UnlockBus, "bus store"));
    // A row the store does not register, which shows that Has tells rows apart and does not answer
    // for the owner's name alone.
    EXPECT_FALSE(f.Grants().Has(RewardFlag::freecashMenu, "bus store"));
    f.engine.Destroy(f.store->Owner());
    // The frame lets the destruction take effect before the grants and the static handle are
    // checked.
    f.engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(f.Grants().Has(RewardFlag::StoreCash, "bus store"));
    EXPECT_FALSE(f.Grants().Has(RewardFlag::UnlockBus, "bus store"));
    EXPECT_EQ(StoreManager::instance.Get(), nullptr);
}

}  // namespace
}  // namespace vt
