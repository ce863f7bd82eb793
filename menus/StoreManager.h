#pragma once

// The bus store of the menu scene: one bus of the catalogue at a time on a row of models that
// slides sideways; a locked bus is bought with cash or taken for one visit by watching a video,
// and the shown bus is confirmed as the one to drive ("SelectedPlayer"). Ownership lives in
// "PlayerLock" + index, the bus last shown in "Ind".

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {

class GameObject;
class Prefs;

// One bus of the catalogue; its index is the bus index everywhere.
struct _StoreElementProperties {
    std::string _Name;
    float _Price = 0.0f;
    Handle<GameObject> _Element;
};

class StoreManager : public Component {
public:
    static inline Handle<StoreManager> instance;
    // The shown bus; kept across scene loads, but read again from "Ind" whenever a bus is shown.
    static inline int Index = 0;

    Handle<GameObject> NextButton;
    Handle<GameObject> BuyButton;
    Handle<GameObject> PurchasedDialogue;
    std::vector<Handle<GameObject>> BusesNames;
    float _TotalCash = 0.0f;
    Handle<Text> LoadingTextForStore;
    bool isBuy = false;
    Handle<Text> TotalCash;
    Handle<Text> _NameText;
    Handle<Text> _PriceText;
    Handle<GameObject> LockImage;
    Handle<RectTransform> _DialoguePanel;
    std::vector<_StoreElementProperties> StoreElements;
    Handle<GameObject> StoreObjects;
    Handle<GameObject> StorePromoPanel;
    std::vector<Handle<GameObject>> _Buses;
    Handle<GameObject> RightNav;
    Handle<GameObject> LeftNav;
    Handle<GameObject> PriceTextUI;
    std::vector<Handle<GameObject>> Tyres;

    StoreManager();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Next();
    void Previous();
    void Buy();
    void LoadLevel();
    void BackToMenu();
    void WatchRewardedToUnlockBus();
    void WatchRewardedForCashInStore();
    void AddCashWatchVideo();
    void CloseStorePromo();
    void MoveBusToInitialPos();
    void ShowStoreElementForStart();
    void RewardForWatchVideo();
    void RewardToUnlockBus();

    // A float as the store prints it: whole numbers without decimals, up to seven digits.
    static std::string FloatText(float value);

private:
    Prefs& StoredPrefs() const;
    int Count() const { return static_cast<int>(StoreElements.size()); }
    void ShowBus();
    void ApplyBuyState();
    void ShowCash();
    void SpinWheels(bool forwards);
    void RegisterRewardGrants();
};

}  // namespace vt
