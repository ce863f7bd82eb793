/*
 * Ties the names used in scenes and scripts to the C++ members of the level, store and match
 * screen components. Each chain pairs strings with member pointers, so the strings are the
 * contract with the outside: a member can be renamed in C++ as long as its string stays. The
 * specialisation for store entries comes first because the StoreElements field further down needs
 * it to go to and from JSON. The reset function then deals with what the registered types keep in
 * statics, which outlives the components themselves.
 */
#include "menus/SelectionTypes.h"

#include "menus/LevelScrollers.h"
#include "menus/LevelSelection1.h"
#include "menus/RandomAIFinderNew.h"
#include "menus/StoreCompanions.h"
#include "menus/StoreManager.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/UiTypes.h"

namespace vt {

// A catalogue entry as a scene writes it: {"_Name": "...", "_Price": 5000, "_Element": "path"}.
template <>
struct FieldTraits<_StoreElementProperties> {
    static constexpr FieldKind kind = FieldKind::Record;
    // Writes the same three keys that Set accepts, so an entry written here can be read back.
    static Json Get(const _StoreElementProperties& e) {
        return Json{{"_Name", e._Name}, {"_Price", e._Price}, {"_Element", FieldTraits<Handle<GameObject>>::Get(e._Element)}};
    }
    // Returns an empty string on success and an error text otherwise. The entry is built on the
    // side and moved into e only when every key has been read, so refused input leaves e as it
    // was.
    static std::string Set(_StoreElementProperties& e, const Json& j, const RefResolver& r) {
        if (!j.is_object()) return detail::Expected("an object", j);
        // Starts from a default entry, not from e: a key left out of the JSON puts that field back
        // to its default instead of keeping the old value.
        _StoreElementProperties out;
        for (const auto& [key, value] : j.items()) {
            std::string error;
            if (key == "_Name")
                error = FieldTraits<std::string>::Set(out._Name, value, r);
            else if (key == "_Price")
                error = FieldTraits<float>::Set(out._Price, value, r);
            else if (key == "_Element")
                error = FieldTraits<Handle<GameObject>>::Set(out._Element, value, r);
            else
                error = "no field \"" + key + "\"";
            // Stops at the first bad key and puts the key in front of the message. An entry with
            // "_Cost" gives: _Cost: no field "_Cost". A misspelt key is therefore reported, not
            // dropped.
            if (!error.empty()) return key + ": " + error;
        }
        e = std::move(out);
        return "";
    }
};

// The compiler checks the member pointers but not the strings: removing a member breaks the build
// here, while a changed string still compiles and only stops matching the scenes that use the old
// one.
void RegisterSelectionTypes(TypeRegistry& types, StaticFields& statics) {
    types.Add<LevelSelection1>("LevelSelection1")
        .Field("Levels", &LevelSelection1::Levels)
        .Field("LevelsHighwayMode", &LevelSelection1::LevelsHighwayMode)
        .Field("LevelsMultiMode", &LevelSelection1::LevelsMultiMode)
        .Field("GlowHighwayMode", &LevelSelection1::GlowHighwayMode)
        .Field("UpdatedIntHighwayMode", &LevelSelection1::UpdatedIntHighwayMode)
        .Field("loading_text", &LevelSelection1::loading_text)
        .Field("loadingTextHighwayMode", &LevelSelection1::loadingTextHighwayMode)
        .Field("LevelImagesHighway", &LevelSelection1::LevelImagesHighway)
        .Field("LevelImagesClassic", &LevelSelection1::LevelImagesClassic)
        .Field("LevelImagesMultiplayer", &LevelSelection1::LevelImagesMultiplayer)
        .Operation("CallingMethod", &LevelSelection1::CallingMethod)
        .Operation("CallingMethodHighwayMode", &LevelSelection1::CallingMethodHighwayMode)
        .Operation("CallingMethodMultiMode", &LevelSelection1::CallingMethodMultiMode)
        .Operation("OnClickNext", &LevelSelection1::OnClickNext)
        .Operation("WatchVideoToUnlockLevel", &LevelSelection1::WatchVideoToUnlockLevel)
        .Operation("UnlockLevelVideo", &LevelSelection1::UnlockLevelVideo)
        .Operation("PanelSetup", &LevelSelection1::PanelSetup)
        .Operation("PanelSetupReverse", &LevelSelection1::PanelSetupReverse)
        .Operation("LevelStatusHighwayMode", &LevelSelection1::LevelStatusHighwayMode)
        .Operation("LevelStatus", &LevelSelection1::LevelStatus);
    // Added by name alone, so none of its members can be reached through this table.
    types.Add<ChangeRectTransform>("ChangeRectTransform");
    // ScrollChk2 below uses the same operation name; each chain points at its own class's method.
    types.Add<ScrollChk>("ScrollChk")
        .Field("scrollerPremium", &ScrollChk::scrollerPremium)
        .Operation("ChangeScrollerValue", &ScrollChk::ChangeScrollerValue);
    types.Add<ScrollChk2>("ScrollChk2")
        .Field("scrollerSuperPremium", &ScrollChk2::scrollerSuperPremium)
        .Operation("ChangeScrollerValue", &ScrollChk2::ChangeScrollerValue);
    // The second string refers to the ScrollChk2 entry just above, so the two spellings must stay
    // the same.
    types.Add<ScrollChk3>("ScrollChk3", "ScrollChk2");
    // The strings keep the members' mixed capitals (levelSelection, OnClickNext, onClickBack), so
    // a name found in a scene can be searched for in the code as it is.
    types.Add<LevelSelectionDemo>("LevelSelectionDemo")
        .Field("currentLevel", &LevelSelectionDemo::currentLevel)
        .Field("levelpanel", &LevelSelectionDemo::levelpanel)
        .Field("Selectors", &LevelSelectionDemo::Selectors)
        .Field("NextBtn", &LevelSelectionDemo::NextBtn)
        .Operation("levelSelection", &LevelSelectionDemo::levelSelection)
        .Operation("OnClickNext", &LevelSelectionDemo::OnClickNext)
        .Operation("onClickBack", &LevelSelectionDemo::onClickBack);
    types.Add<ScrollChecker>("ScrollChecker").Operation("ListenerMethod", &ScrollChecker::ListenerMethod);
    types.Add<RewardText>("RewardText")
        .Field("rewards", &RewardText::rewards)
        .Field("AcievedScore", &RewardText::AcievedScore);

    // _TotalCash is the amount and TotalCash the label that shows it. StoreManager::Start
    // overwrites _TotalCash and isBuy from the stored preferences, so values a scene gives them
    // don't last beyond it. Index is missing from the chain because it is static; it is bound
    // separately below.
    types.Add<StoreManager>("StoreManager")
        .Field("NextButton", &StoreManager::NextButton)
        .Field("BuyButton", &StoreManager::BuyButton)
        .Field("PurchasedDialogue", &StoreManager::PurchasedDialogue)
        .Field("BusesNames", &StoreManager::BusesNames)
        .Field("_TotalCash", &StoreManager::_TotalCash)
        .Field("LoadingTextForStore", &StoreManager::LoadingTextForStore)
        .Field("isBuy", &StoreManager::isBuy)
        .Field("TotalCash", &StoreManager::TotalCash)
        .Field("_NameText", &StoreManager::_NameText)
        .Field("_PriceText", &StoreManager::_PriceText)
        .Field("LockImage", &StoreManager::LockImage)
        .Field("_DialoguePanel", &StoreManager::_DialoguePanel)
        .Field("StoreElements", &StoreManager::StoreElements)
        .Field("StoreObjects", &StoreManager::StoreObjects)
        .Field("StorePromoPanel", &StoreManager::StorePromoPanel)
        .Field("_Buses", &StoreManager::_Buses)
        .Field("RightNav", &StoreManager::RightNav)
        .Field("LeftNav", &StoreManager::LeftNav)
        .Field("PriceTextUI", &StoreManager::PriceTextUI)
        .Field("Tyres", &StoreManager::Tyres)
        .Operation("Next", &StoreManager::Next)
        .Operation("Previous", &StoreManager::Previous)
        .Operation("Buy", &StoreManager::Buy)
        .Operation("LoadLevel", &StoreManager::LoadLevel)
        .Operation("BackToMenu", &StoreManager::BackToMenu)
        .Operation("WatchRewardedToUnlockBus", &StoreManager::WatchRewardedToUnlockBus)
        .Operation("WatchRewardedForCashInStore", &StoreManager::WatchRewardedForCashInStore)
        .Operation("AddCashWatchVideo", &StoreManager::AddCashWatchVideo)
        .Operation("CloseStorePromo", &StoreManager::CloseStorePromo)
        .Operation("MoveBusToInitialPos", &StoreManager::MoveBusToInitialPos)
        .Operation("ShowStoreElementForStart", &StoreManager::ShowStoreElementForStart)
        .Operation("RewardForWatchVideo", &StoreManager::RewardForWatchVideo)
        .Operation("RewardToUnlockBus", &StoreManager::RewardToUnlockBus);
    // The range belongs to targetx, the field just before it, and is far wider than the browsing
    // positions, which run from 37 to 437 for six buses.
    types.Add<LerpBuses>("LerpBuses")
        .Field("Buses", &LerpBuses::Buses)
        .Field("TargetTransform", &LerpBuses::TargetTransform)
        .Field("targetx", &LerpBuses::targetx).Range(-1e5, 1e5)
        .Operation("Next", &LerpBuses::Next)
        .Operation("Previous", &LerpBuses::Previous)
        .Operation("stopbuses", &LerpBuses::stopbuses)
        .Operation("MoveBuses", &LerpBuses::MoveBuses);
    // The wheel sets its own speed, 800 and later 200, so it is offered for reading only. The
    // member is declared in the base StoreWheelSpin; the lambda takes the derived type and so
    // spares a pointer to a base member.
    types.Add<WheelRotation1>("WheelRotation1").ReadOnly("speed", [](const WheelRotation1& w) { return w.speed; });
    types.Add<WheelRotation2>("WheelRotation2").ReadOnly("speed", [](const WheelRotation2& w) { return w.speed; });
    // Both positions are local and are read each time the component is enabled, so a change shows
    // at the next drive-in. DoMoveToNext uses neither: its destination is a constant.
    types.Add<DoMoveBus>("DoMoveBus")
        .Field("Bus", &DoMoveBus::Bus)
        .Field("Wheels", &DoMoveBus::Wheels)
        .Field("initialPosition", &DoMoveBus::initialPosition)
        .Field("targetPosition", &DoMoveBus::targetPosition)
        .Operation("DoMoveToNext", &DoMoveBus::DoMoveToNext);
    // Colors is indexed by the stored SelectedPlayer, which the store writes from its Index, so
    // its order must follow that of StoreElements.
    types.Add<busselection>("busselection")
        .Field("Colors", &busselection::Colors)
        .Field("Body", &busselection::Body);

    // The first two operations normally run when a strip's slide ends. Called by name they draw at
    // once, and EnableRandomAIName still brings the flare on after its delay.
    types.Add<RandomAIFinderNew>("RandomAIFinderNew")
        .Field("AIPlayers", &RandomAIFinderNew::AIPlayers)
        .Field("PlayerToactivate", &RandomAIFinderNew::PlayerToactivate)
        .Field("PlayerNametoActivate", &RandomAIFinderNew::PlayerNametoActivate)
        .Field("AINames", &RandomAIFinderNew::AINames)
        .Field("Names", &RandomAIFinderNew::Names)
        .Field("PlayerName", &RandomAIFinderNew::PlayerName)
        .Field("PlayerAvatar", &RandomAIFinderNew::PlayerAvatar)
        .Field("Flare", &RandomAIFinderNew::Flare)
        .Operation("EnableRandomAI", &RandomAIFinderNew::EnableRandomAI)
        .Operation("EnableRandomAIName", &RandomAIFinderNew::EnableRandomAIName)
        .Operation("EnableFlare", &RandomAIFinderNew::EnableFlare);

    // The address of a static member is an ordinary int pointer, not a pointer to member, so it
    // can't go through Field. It stays valid with no store in the scene.
    statics.Bind("StoreManager.Index", &StoreManager::Index);
}

// Meant for a moment when none of these components is in use: StoreManager, for one, sets its
// handle only in Awake, so a live store would no longer be found through it.
void ResetSelectionStatics() {
    LevelSelection1::instance = nullptr;
    LevelSelectionDemo::instance = nullptr;
    ScrollChecker::instance = nullptr;
    StoreManager::instance = nullptr;
    // Only the copy in memory goes back to 0. The stored "Ind" stays, and ShowBus loads Index from
    // it again.
    StoreManager::Index = 0;
    LerpBuses::instance = nullptr;
    DoMoveBus::instance = nullptr;
}

}  // namespace vt
