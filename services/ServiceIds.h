#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vt {

// The identifiers the services are set up with that are not the scene's: the ad network's test
// identifiers (test mode and the mediation test screen), the sign-up provider reported to
// analytics and the analytics user id. They are configuration, kept in config/services.json of
// the game's assets:
//
//   {"ads": {"testAppId": "...",
//            "testUnits": {"banner": "...", "interstitial": "...", "rewarded": "...", "native": "..."}},
//    "analytics": {"signUpMethod": "...", "userId": "..."}}
//
// Every entry may be left out; an empty one is reported where it is needed.
struct ServiceIds {
    std::string testAppId;
    std::string testBannerUnit;
    std::string testInterstitialUnit;
    std::string testRewardedUnit;
    std::string testNativeUnit;
    std::string signUpMethod;
    std::string analyticsUserId;

    // Reads the file; what is wrong with it goes to `problems` (one line each, naming the file),
    // and whatever could be read is kept.
    static ServiceIds Load(const std::filesystem::path& file, std::vector<std::string>& problems);
};

}  // namespace vt
