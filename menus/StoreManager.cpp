/*
 * Runs the bus store: browsing, buying, unlocking by video and going on to the race. The
 * preferences hold the lasting state, with cash under TotalCash, ownership under PlayerLock plus
 * the index and the bus on show under Ind; Index, _TotalCash and isBuy are working copies.
 * Browsing and buying write the preferences first and then call ShowBus, which loads Index from
 * Ind and refreshes labels and buttons. Video rewards come in through callbacks that are
 * registered in Awake and removed in OnDestroy.
 */
#include "menus/StoreManager.h"

#include <cmath>
#include <cstdio>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "menus/LoadingDots.h"
#include "menus/MenuLink.h"
#include "menus/StoreCompanions.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "services/AdsManager.h"
#include "services/RewardGrants.h"

namespace vt {

namespace {

constexpr double kStoreMatchSeconds = 5.0;
constexpr double kPurchasedShown = 2.0;
constexpr double kWheelDelay = 0.1;
constexpr int kStartingCash = 100;
constexpr int kVideoCashBonus = 100;  // RewardForWatchVideo
const glm::vec3 kInitialBusPos{-650.0f, -510.7f, 484.6f};

void ShowStoreObject(const Handle<GameObject>& o, bool shown) {
    if (GameObject* g = o.Get()) g->SetActive(shown);
}

bool Visible(const GameObject* o) { return o && o->Visible(); }

void ShowCashIn(Text* label, int cash) {
    if (label) label->text = std::to_string(cash);
}

}  // namespace

// Whole numbers below ten million print without decimals, so 5000 gives "5000"; others get up to
// seven significant digits, so 99.5 gives "99.5" and 20000000 gives "2e+07".
std::string StoreManager::FloatText(float value) {
    char out[32];
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e7f)
        std::snprintf(out, sizeof out, "%.0f", static_cast<double>(value));
    else
        std::snprintf(out, sizeof out, "%.7g", static_cast<double>(value));
    return out;
}

// These routines wait in real time, so they also finish while the game's time scale is 0.
StoreManager::StoreManager() {
    RegisterRoutine("SpinForwards", [this]() -> Routine {
        co_await WaitRealSeconds(kWheelDelay);
        // Index is read after the wait, so after two quick presses it is the bus on show by then
        // that spins.
        SpinWheels(true);
    });
    RegisterRoutine("SpinBackwards", [this]() -> Routine {
        co_await WaitRealSeconds(kWheelDelay);
        SpinWheels(false);
    });
    RegisterRoutine("HidePurchased", [this]() -> Routine {
        co_await WaitRealSeconds(kPurchasedShown);
        ShowStoreObject(PurchasedDialogue, false);
    });
    RegisterRoutine("LoadingTextForStore", [this] { return LoadingDots(LoadingTextForStore, *this, false); });
    RegisterRoutine("showPlayerMAtch", [this]() -> Routine {
        Engine& engine = GetEngine();
        if (GameObject* screen = MenuLink::Object(engine, "PlayerMAtchScreen")) screen->SetActive(true);
        co_await WaitRealSeconds(kStoreMatchSeconds);
        // Looked up again, since the screen may have gone during the five seconds.
        if (GameObject* screen = MenuLink::Object(engine, "PlayerMAtchScreen")) screen->SetActive(false);
        MenuLink::Call(engine, "LoadGamePlay");
    });
}

Prefs& StoreManager::StoredPrefs() const { return GetEngine().Service<Prefs>(); }

void StoreManager::Awake() {
    instance = this;
    RegisterRewardGrants();
}

// The callbacks capture this store, so they must be removed before it goes. The static handle is
// cleared only if it still points here, as another store's Awake may have taken it over.
void StoreManager::OnDestroy() {
    if (RewardGrants* grants = RewardGrants::Of(*this)) grants->Remove(*this);
    if (instance.Get() == this) instance = nullptr;
}

void StoreManager::RegisterRewardGrants() {
    constexpr const char* kScreen = "bus store";
    RewardGrants* grants = RewardGrants::Of(*this);
    if (!grants) return;
    grants->Add(RewardFlag::StoreCash, *this, kScreen, [this] {
        // The dispatch has paid the cash already; both cash labels show the new balance.
        const int cash = StoredPrefs().GetInt("TotalCash");
        ShowCashIn(MenuLink::TextField(GetEngine(), "CurrentCash"), cash);
        if (StoreManager* store = instance.Get()) ShowCashIn(store->TotalCash.Get(), cash);
    });
    grants->Add(RewardFlag::UnlockBus, *this, kScreen, [this] {
        // The store in the scene, which is this one while it lives.
        RewardToUnlockBus();
    });
}

void StoreManager::Start() {
    if (Index == 0)
        for (std::size_t k = 0; k < BusesNames.size(); ++k) ShowStoreObject(BusesNames[k], k == 0);
    Prefs& prefs = StoredPrefs();
    if (!prefs.HasKey("TotalCash")) prefs.SetInt("TotalCash", kStartingCash);
    // PlayerLock0 stands for the whole set: once it exists the loop is skipped, so later visits
    // don't wipe purchases. The loop writes 0 to it as well, which is why the 1 that gives the
    // player the first bus comes afterwards.
    if (!prefs.HasKey("PlayerLock0")) {
        for (int i = 0; i <= Count() - 2; ++i) prefs.SetInt("PlayerLock" + std::to_string(i), 0);
        prefs.SetInt("PlayerLock0", 1);
    }
    if (!prefs.HasKey("SelectedPlayer")) prefs.SetInt("SelectedPlayer", 0);
    _TotalCash = static_cast<float>(prefs.GetInt("TotalCash"));
    ShowCash();
    ShowBus();
}

void StoreManager::ShowCash() {
    if (Text* label = TotalCash.Get()) label->text = FloatText(_TotalCash);
}

// Works on the current Index, so that must be set first. Only a stored 1 counts as owned; isBuy
// then decides whether Buy does anything.
void StoreManager::ApplyBuyState() {
    const bool owned = StoredPrefs().GetInt("PlayerLock" + std::to_string(Index)) == 1;
    ShowStoreObject(NextButton, owned);
    ShowStoreObject(BuyButton, !owned);
    ShowStoreObject(LockImage, !owned);
    isBuy = !owned;
}

void StoreManager::ShowBus() {
    // The stored value wins over the one in memory: a caller that changes Index must save it under
    // Ind first or the change is lost here.
    Index = StoredPrefs().GetInt("Ind");
    if (Text* price = _PriceText.Get()) price->text = "";
    // An index outside 0 to 6 leaves the name objects as they were.
    if (Index >= 0 && Index <= 6)
        for (std::size_t k = 0; k < BusesNames.size(); ++k) ShowStoreObject(BusesNames[k], static_cast<int>(k) == Index);
    // Null when the index is outside the catalogue; the name is then empty and the price counts as
    // 0.
    const _StoreElementProperties* entry =
        Index >= 0 && Index < Count() ? &StoreElements[static_cast<std::size_t>(Index)] : nullptr;
    if (Text* name = _NameText.Get()) name->text = entry ? entry->_Name : "";
    Text* priceLabel = PriceTextUI ? PriceTextUI->GetComponent<Text>() : nullptr;
    // The first bus is given to the player at the start, so it shows no price.
    if (Index < 1) {
        if (Text* price = _PriceText.Get()) price->text = "";
        if (priceLabel) priceLabel->SetEnabled(false);
    } else {
        if (priceLabel) priceLabel->SetEnabled(true);
        if (Text* price = _PriceText.Get()) price->text = "$ " + FloatText(entry ? entry->_Price : 0.0f);
    }
    ApplyBuyState();
}

// Enabling the component is enough: it starts its own timer and switches itself off again.
// Forwards and backwards are separate components, so a wheel lacking the one asked for is skipped.
void StoreManager::SpinWheels(bool forwards) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= Tyres.size()) return;
    GameObject* tyres = Tyres[static_cast<std::size_t>(Index)].Get();
    if (!tyres) return;
    for (std::size_t k = 0; k < tyres->ChildCount(); ++k) {
        GameObject* wheel = tyres->Child(k);
        if (forwards) {
            if (auto* spin = wheel->GetComponent<WheelRotation1>()) spin->SetEnabled(true);
        } else if (auto* spin = wheel->GetComponent<WheelRotation2>()) {
            spin->SetEnabled(true);
        }
    }
}

void StoreManager::Next() {
    // LerpBuses::stopbuses may have set the time scale to 0.
    GetEngine().GetTime().SetTimeScale(1.0);
    if (LerpBuses* row = LerpBuses::instance.Get()) row->Next();
    // The row steps by its own target and the store by Index, so both must move on each press and
    // wrap at the same place. With six entries, index 5 goes to 0.
    Index = Index >= Count() - 1 ? 0 : Index + 1;
    StoredPrefs().SetInt("Ind", Index);
    ShowBus();
    StartRoutine("SpinForwards");
}

void StoreManager::Previous() {
    GetEngine().GetTime().SetTimeScale(1.0);
    if (LerpBuses* row = LerpBuses::instance.Get()) row->Previous();
    Index = Index <= 0 ? Count() - 1 : Index - 1;
    StoredPrefs().SetInt("Ind", Index);
    ShowBus();
    StartRoutine("SpinBackwards");
}

void StoreManager::Buy() {
    if (!isBuy) return;
    Prefs& prefs = StoredPrefs();
    // Cash that came in while the store was open (the menu's gift, a cash video) counts.
    _TotalCash = static_cast<float>(prefs.GetInt("TotalCash"));
    const float price = Index >= 0 && Index < Count() ? StoreElements[static_cast<std::size_t>(Index)]._Price : 0.0f;
    // Also ends a HidePurchased still waiting from an earlier purchase, which would close the new
    // dialogue too soon.
    StopAllRoutines();
    // Cash equal to the price is enough and leaves 0.
    if (_TotalCash >= price) {
        _TotalCash -= price;
        ShowCash();
        prefs.SetInt("TotalCash", static_cast<int>(std::lround(_TotalCash)));
        // The lock and Ind must be stored before ShowBus, which reads both to swap the buy button
        // for the next button.
        prefs.SetInt("PlayerLock" + std::to_string(Index), 1);
        prefs.SetInt("Ind", Index);
        ShowBus();
        ShowStoreObject(PurchasedDialogue, true);
        StartRoutine("HidePurchased");
    } else if (RectTransform* dialog = _DialoguePanel.Get()) {
        dialog->Owner().SetActive(true);
    }
}

void StoreManager::AddCashWatchVideo() {
    StopAllRoutines();
    if (RectTransform* dialog = _DialoguePanel.Get()) dialog->Owner().SetActive(true);
}

void StoreManager::WatchRewardedForCashInStore() {
    // The flag is stored before the video is asked for. It is the same RewardFlag that
    // RegisterRewardGrants ties to the cash labels, so the two must be changed together.
    StoredPrefs().SetInt(std::string(KeyOf(RewardFlag::StoreCash)), 1);
    if (adsManager* ads = adsManager::Instance.Get()) ads->ShowRewardedVideoAd();
}

void StoreManager::WatchRewardedToUnlockBus() {
    StoredPrefs().SetInt(std::string(KeyOf(RewardFlag::UnlockBus)), 1);
    StartRoutine("LoadingTextForStore");
    if (adsManager* ads = adsManager::Instance.Get()) ads->ShowRewardedVideoAd();
}

void StoreManager::RewardToUnlockBus() {
    // For this visit only: the next time the store shows the bus, it is locked again.
    ShowStoreObject(NextButton, true);
    ShowStoreObject(BuyButton, false);
    ShowStoreObject(LockImage, false);
    if (RectTransform* dialog = _DialoguePanel.Get()) dialog->Owner().SetActive(false);
}

void StoreManager::RewardForWatchVideo() {
    _TotalCash += static_cast<float>(kVideoCashBonus);
    StoredPrefs().SetInt("TotalCash", static_cast<int>(std::lround(_TotalCash)));
    ShowCash();
}

void StoreManager::LoadLevel() {
    Prefs& prefs = StoredPrefs();
    // When FromStore is set, the menu's own play action takes over and SelectedPlayer is left
    // alone.
    if (prefs.GetInt("FromStore") != 0) {
        MenuLink::Call(GetEngine(), "OnclickPlay");
        return;
    }
    // This is the value busselection reads to paint the bus; Ind only remembers which bus the
    // store shows.
    prefs.SetInt("SelectedPlayer", Index);
    // Mode 3 goes by way of the match screen, and its routine loads the gameplay five seconds
    // later.
    if (RunValues::CurrentModeSelected == 3)
        StartRoutine("showPlayerMAtch");
    else
        MenuLink::Call(GetEngine(), "LoadGamePlay");
}

void StoreManager::BackToMenu() { MenuLink::Call(GetEngine(), "ShowMenu"); }

// Closes one layer per call: the DovalkAd object if it is visible, otherwise the promo panel.
// Either way the main camera then goes off and the store's models come on.
void StoreManager::CloseStorePromo() {
    Engine& engine = GetEngine();
    GameObject* dovalk = MenuLink::Object(engine, "DovalkAd");
    if (Visible(dovalk))
        dovalk->SetActive(false);
    else
        ShowStoreObject(StorePromoPanel, false);
    // Hides at most one overlay, the first visible one in this order.
    for (const char* overlay : {"TempLoading", "MountainLoading", "MultiplayerLoading"}) {
        GameObject* o = MenuLink::Object(engine, overlay);
        if (Visible(o)) {
            o->SetActive(false);
            break;
        }
    }
    if (GameObject* cam = MenuLink::Object(engine, "MainCam")) cam->SetActive(false);
    if (GameObject* models = MenuLink::Object(engine, "StoreElements")) models->SetActive(true);
}

void StoreManager::MoveBusToInitialPos() {
    if (Index < 0 || static_cast<std::size_t>(Index) >= _Buses.size()) return;
    if (GameObject* bus = _Buses[static_cast<std::size_t>(Index)].Get()) {
        // Put back before it is switched off, so it stands at the start position when it is next
        // shown.
        bus->SetLocalPosition(kInitialBusPos);
        bus->SetActive(false);
    }
}

void StoreManager::ShowStoreElementForStart() {
    if (Text* price = _PriceText.Get()) price->text = "";
    const _StoreElementProperties* entry =
        Index >= 0 && Index < Count() ? &StoreElements[static_cast<std::size_t>(Index)] : nullptr;
    if (Text* name = _NameText.Get()) name->text = entry ? entry->_Name : "";
    // Unlike ShowBus, this adds no "$ " and shows a price for the first bus too: 5000 reads "5000"
    // here and "$ 5000" there.
    if (Text* price = _PriceText.Get()) price->text = FloatText(entry ? entry->_Price : 0.0f);
    ApplyBuyState();
    Index = StoredPrefs().GetInt("Ind");
}

}  // namespace vt
