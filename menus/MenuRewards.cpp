// The free-cash video and the menu's part of its reward, the cash gift, sharing, rating and the
// maker's other games.

#include "menus/MenuManager.h"

#include "core/Prefs.h"
#include "platform/runtime/Engine.h"
#include "services/AdsManager.h"
#include "services/PushNotification.h"
#include "services/RewardGrants.h"

namespace vt {

namespace {

constexpr int kGiftCash = 10000;

}  // namespace

void MenuManager::RegisterRewards(TypeBuilder<MenuManager>& type) {
    type.Operation("WatchVideo", &MenuManager::WatchVideo)
        .Operation("ClaimReward", &MenuManager::ClaimReward)
        .Operation("OnClickShare", &MenuManager::OnClickShare)
        .Operation("OnClickRateUs", &MenuManager::OnClickRateUs)
        .Operation("OnClickMoreGames", &MenuManager::OnClickMoreGames)
        .Operation("OnClickKestruneAd", &MenuManager::OnClickKestruneAd)
        .Operation("OnClickDovalkAd", &MenuManager::OnClickDovalkAd)
        .Operation("OnClickPelluminAd", &MenuManager::OnClickPelluminAd)
        .Operation("OpenCpLink", &MenuManager::OpenCpLink);
}

// The dispatch pays the cash into "TotalCash" itself; the menu's part is the balance the player
// is looking at. Both cash rows show the new total here, the store's own text is the store's part.
void MenuManager::RegisterRewardGrants() {
    constexpr const char* kScreen = "main menu";
    RewardGrants* grants = RewardGrants::Of(*this);
    if (!grants) return;
    for (const RewardFlag flag : {RewardFlag::freecashMenu, RewardFlag::StoreCash})
        grants->Add(flag, *this, kScreen, [this] {
            if (Text* cash = CurrentCash.Get()) cash->text = std::to_string(StoredPrefs().GetInt("TotalCash"));
        });
}

void MenuManager::WatchVideo() {
    if (adsManager* ads = Ads()) ads->ShowRewardedVideoAd();
    Prefs& prefs = StoredPrefs();
    prefs.SetInt(std::string(KeyOf(RewardFlag::freecashMenu)), 1);
    prefs.SetInt(std::string(KeyOf(RewardFlag::revive)), 0);
    prefs.SetInt(std::string(KeyOf(RewardFlag::WatchToUnlock)), 0);
    prefs.SetInt(std::string(KeyOf(RewardFlag::refuell)), 0);
}

void MenuManager::ClaimReward() {
    // The balance on screen stays as it was until the menu next comes up.
    Prefs& prefs = StoredPrefs();
    prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") + kGiftCash);
    prefs.Save();
    SetShown(NewYearRewardPanel, false);
    prefs.SetInt("NewYearReward", 1);
}

// ---------------------------------------------------------------- links

void MenuManager::OnClickShare() { SocialNetworks::ShareURL(GetEngine(), kShareTitle, StorePageLink); }
void MenuManager::OnClickRateUs() { OpenLink(StorePageLink); }
void MenuManager::OnClickMoreGames() { OpenLink(DeveloperPageLink); }
void MenuManager::OnClickKestruneAd() { OpenLink(KestruneLink); }
void MenuManager::OnClickDovalkAd() { OpenLink(DovalkLink); }
void MenuManager::OnClickPelluminAd() { OpenLink(PelluminLink); }

void MenuManager::OpenCpLink(const std::string& name) {
    if (name == "TarrowinCp") OpenLink(TarrowinLink);
    else if (name == "PelluminCp") OpenLink(PelluminLink);
}

}  // namespace vt
