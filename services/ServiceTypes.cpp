/*
 * Describes the service components to the type registry, so that their fields and operations can
 * be reached by text name, and binds two of their static flags the same way. The
 * remote-configuration records get field traits of their own, which turn each one to and from a
 * JSON object. The ads manager also comes with a check that looks at its banner position and at
 * the record names across its three lists.
 */
#include "services/ServiceTypes.h"

#include <set>

#include "platform/runtime/Reflection.h"
#include "services/AdsManager.h"
#include "services/AdsTestScreen.h"
#include "services/PushNotification.h"

namespace vt {

// A remote-configuration record is written {"Name": "...", "value": v, "defaultValue": v}. The
// base of three traits of the field binding, so it has a name of its own rather than none.
template <class R>
struct ConfigRecordTraits {
    using Value = decltype(R::value);
    // A record counts as one field value, so its three keys are read and written together through
    // Get and Set below.
    static constexpr FieldKind kind = FieldKind::Record;
    // The value type is taken from the record's own `value` member, so one body serves float,
    // string and bool.
    static Json Get(const R& r) {
        return Json{{"Name", r.Name},
                    {"value", FieldTraits<Value>::Get(r.value)},
                    {"defaultValue", FieldTraits<Value>::Get(r.defaultValue)}};
    }
    // Returns an empty string on success, otherwise the first problem with its key in front, such
    // as "value: ..." from the value's own traits. Keys that are left out keep what the record
    // already holds. The record is changed as the loop goes, so keys handled before a bad one stay
    // written.
    static std::string Set(R& r, const Json& j, const RefResolver& refs) {
        if (!j.is_object()) return detail::Expected("a record {\"Name\", \"value\", \"defaultValue\"}", j);
        for (const auto& [key, value] : j.items()) {
            std::string error;
            if (key == "Name") error = FieldTraits<std::string>::Set(r.Name, value, refs);
            else if (key == "value") error = FieldTraits<Value>::Set(r.value, value, refs);
            else if (key == "defaultValue") error = FieldTraits<Value>::Set(r.defaultValue, value, refs);
            else error = "unknown record key \"" + key + "\"";
            // An unknown key stops the read too, so a misspelt "defaultvalue" is reported instead
            // of quietly leaving the default at zero.
            if (!error.empty()) return key + ": " + error;
        }
        return "";
    }
};

// These specialisations have to stand before RegisterServiceTypes: C++ requires them to be
// declared before the first use that would instantiate the general template, and the record lists
// are bound there.
template <>
struct FieldTraits<FloatValues> : ConfigRecordTraits<FloatValues> {};
template <>
struct FieldTraits<StringValues> : ConfigRecordTraits<StringValues> {};
template <>
struct FieldTraits<BoleanValues> : ConfigRecordTraits<BoleanValues> {};

namespace {
// Collects every problem rather than stopping at the first; an empty list means the component
// passed.
std::vector<std::string> CheckAdsManager(const adsManager& m) {
    std::vector<std::string> problems;
    // The position is stored as a plain int, so nothing else here keeps it in range. Both ends are
    // allowed: 0 and 6 pass, -1 and 7 are reported.
    if (m.BannerAdPosition < 0 || m.BannerAdPosition > 6)
        problems.push_back("BannerAdPosition: " + std::to_string(m.BannerAdPosition) + " is not a banner position (0..6)");
    // The names are the keys of one defaults table.
    std::set<std::string> names;
    // `insert` gives false in `second` when the name is already in the set, so the later record is
    // the one reported. Three records of one name give two lines. An empty name is never put in
    // the set, so two nameless records are reported as nameless, not as duplicates.
    auto check = [&](const char* field, const std::string& name) {
        if (name.empty()) problems.push_back(std::string(field) + ": a record has no Name");
        else if (!names.insert(name).second) problems.push_back(std::string(field) + ": \"" + name + "\" is declared twice");
    };
    // All three lists share the one set, so a name must be unique across the types as well. With
    // "speed" as both a float and a bool, the bool is blamed, because its list is checked last:
    // `_BoleanValues: "speed" is declared twice`.
    for (const auto& r : m._FloatValues) check("_FloatValues", r.Name);
    for (const auto& r : m._StringValues) check("_StringValues", r.Name);
    for (const auto& r : m._BoleanValues) check("_BoleanValues", r.Name);
    return problems;
}
}  // namespace

// The texts are the names data and scripts go by, and the compiler doesn't tie them to the members
// beside them. Renaming a member is harmless while its text stays; changing a text breaks whatever
// still uses the old one. The ad objects the manager owns are not listed, since they are made
// while it runs and have no stored form.
void RegisterServiceTypes(TypeRegistry& types, StaticFields& statics) {
    types.Add<adsManager>("adsManager")
        .Field("dependencyStatus", &adsManager::dependencyStatus)
        .Field("AdAppID", &adsManager::AdAppID)
        .Field("BannerAdPosition", &adsManager::BannerAdPosition)
        .Field("BannerAdID", &adsManager::BannerAdID)
        .Field("BannerAdIdTopRight", &adsManager::BannerAdIdTopRight)
        .Field("InterstitialAdID", &adsManager::InterstitialAdID)
        .Field("InterstitialAdID2", &adsManager::InterstitialAdID2)
        .Field("RewardedVideoAdID", &adsManager::RewardedVideoAdID)
        .Field("RectBannerAdID", &adsManager::RectBannerAdID)
        .Field("NativeAdvanceAdID", &adsManager::NativeAdvanceAdID)
        .Field("IsShowTestAds", &adsManager::IsShowTestAds)
        .Field("ShowDebugLogs", &adsManager::ShowDebugLogs)
        .Field("isVideoCompleted", &adsManager::isVideoCompleted)
        .Field("isBannerAdLoaded", &adsManager::isBannerAdLoaded)
        .Field("isRectBannerAdLoaded", &adsManager::isRectBannerAdLoaded)
        .Field("isRectBannerAdVisible", &adsManager::isRectBannerAdVisible)
        .Field("isBannerVisible", &adsManager::isBannerVisible)
        .Field("isRewardedVideoAdLoaded", &adsManager::isRewardedVideoAdLoaded)
        .Field("topbannerbackground", &adsManager::topbannerbackground)
        .Field("topLeftbannerBackground", &adsManager::topLeftbannerBackground)
        .Field("topRightBannerbackground", &adsManager::topRightBannerbackground)
        .Field("bottomBannerBackground", &adsManager::bottomBannerBackground)
        .Field("bottomLeftBannerBackground", &adsManager::bottomLeftBannerBackground)
        .Field("BottomRightBannerBackground", &adsManager::BottomRightBannerBackground)
        .Field("rectbannerBackground", &adsManager::rectbannerBackground)
        .Field("_FloatValues", &adsManager::_FloatValues)
        .Field("_StringValues", &adsManager::_StringValues)
        .Field("_BoleanValues", &adsManager::_BoleanValues)
        .Operation("ShowBannerAd", &adsManager::ShowBannerAd)
        .Operation("ShowBannerAdRight", &adsManager::ShowBannerAdRight)
        .Operation("ShowBannerAdLeft", &adsManager::ShowBannerAdLeft)
        .Operation("ShowBannerAdBottom", &adsManager::ShowBannerAdBottom)
        .Operation("ShowBannerAdBottomLeft", &adsManager::ShowBannerAdBottomLeft)
        .Operation("ShowBannerAdBottomRight", &adsManager::ShowBannerAdBottomRight)
        .Operation("HideBannerAd", &adsManager::HideBannerAd)
        .Operation("ShowRectBannerAd", &adsManager::ShowRectBannerAd)
        .Operation("HideRectBannerAd", &adsManager::HideRectBannerAd)
        .Operation("ShowInterstitialAd", &adsManager::ShowInterstitialAd)
        .Operation("ShowInterstitialAd2", &adsManager::ShowInterstitialAd2)
        .Operation("ShowRewardedVideoAd", &adsManager::ShowRewardedVideoAd)
        .Operation("RequestInterstitialAd", &adsManager::RequestInterstitialAd)
        .Operation("RequestInterstitialAd2", &adsManager::RequestInterstitialAd2)
        .Operation("RequestRewardedVideoAd", &adsManager::RequestRewardedVideoAd)
        .Operation("OnRewardedVideoComplete", &adsManager::OnRewardedVideoComplete)
        .Operation("videoRewardDone", &adsManager::videoRewardDone)
        .Operation("LogEvent", &adsManager::LogEvent)
        .Operation("ShowAdTestSuite", &adsManager::ShowAdTestSuite)
        .Operation("DisplayAllKeys", &adsManager::DisplayAllKeys)
        .Operation("FetchDataAsync", &adsManager::FetchDataAsync)
        .Operation("getData", &adsManager::getData)
        .Validate(CheckAdsManager);
    // Bound by address, which holds because the flag is a static and outlives every instance. The
    // class name in front keeps it apart from the other class's statics.
    statics.Bind("adsManager.gameStartedLogged", &adsManager::gameStartedLogged);

    // A separate type from "adsManager" above: the two names differ only in the case of the first
    // letter, so a slip in case picks the other class. This one exposes object references only,
    // with no operations.
    types.Add<AdsManager>("AdsManager")
        .Field("bannerArea", &AdsManager::bannerArea)
        .Field("cpBanner", &AdsManager::cpBanner)
        .Field("bannerAreaLeft", &AdsManager::bannerAreaLeft)
        .Field("bannerBottomArea", &AdsManager::bannerBottomArea)
        .Field("rectArea", &AdsManager::rectArea)
        .Field("bannerAreaClone", &AdsManager::bannerAreaClone)
        .Field("bannerAreaLeftClone", &AdsManager::bannerAreaLeftClone)
        .Field("rectAreaClone", &AdsManager::rectAreaClone)
        .Field("privacyPanel", &AdsManager::privacyPanel);
    statics.Bind("AdsManager.BannerAtLeft", &AdsManager::BannerAtLeft);

    // The opened-notification handler isn't listed, as Start hands it to the push service
    // directly.
    types.Add<PushNotification>("PushNotification")
        .Field("PushAppID", &PushNotification::PushAppID)
        .Operation("changeScene", &PushNotification::changeScene);

    // Each button handler is an operation, so it can be called by its name. The dismissal handler
    // is listed as well, although the ad network's callback also reaches it.
    types.Add<test>("test")
        .Field("remoteobje", &test::remoteobje)
        .Operation("bannerShow", &test::bannerShow)
        .Operation("bannerhide", &test::bannerhide)
        .Operation("interstitialshow", &test::interstitialshow)
        .Operation("rewardedVideo", &test::rewardedVideo)
        .Operation("ShowAdTestSuite", &test::ShowAdTestSuite)
        .Operation("Remoteconfigurationbtn", &test::Remoteconfigurationbtn)
        .Operation("LoadNative", &test::LoadNative)
        .Operation("HandleAdTestSuiteDismissed", &test::HandleAdTestSuiteDismissed);
}

// A free function lets the caller reset the statics through the small header, which only
// forward-declares its types, without including the ads manager's.
void ResetServiceStatics() { adsManager::ResetForNewRun(); }

}  // namespace vt
