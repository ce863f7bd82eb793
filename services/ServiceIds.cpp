/*
 * Reads the services' identifiers from a JSON file, keeping whatever is usable. Load parses the
 * file, Section steps into the nested objects and Take copies single strings; all three add to one
 * problem list and carry on, so a bad entry doesn't cost its neighbours.
 */
#include "services/ServiceIds.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/JsonFile.h"

namespace vt {

namespace {
// One string entry of an object; a problem line when it is there but not a string.
void Take(const nlohmann::json& object, const char* key, std::string& out, const std::string& where,
          std::vector<std::string>& problems) {
    // A missing key is no problem: `out` keeps what it had, here the empty string of a fresh
    // ServiceIds.
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_string()) {
        problems.push_back(where + "." + key + ": expected a string");
        return;
    }
    out = it->get<std::string>();
}

const nlohmann::json* Section(const nlohmann::json& root, const char* key, const std::string& where,
                              std::vector<std::string>& problems) {
    // `where` must already end in its separator, while Take adds the dot itself: a bad section
    // reads "ads.testUnits: expected an object", a bad entry in it "ads.testUnits.banner: expected
    // a string".
    auto it = root.find(key);
    if (it == root.end()) return nullptr;
    if (!it->is_object()) {
        problems.push_back(where + key + ": expected an object");
        return nullptr;
    }
    // Points into `root`, so it is good only while the parsed document lives.
    return &*it;
}
}  // namespace

ServiceIds ServiceIds::Load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    ServiceIds ids;
    const std::string where = file.string() + ": ";
    // A handful of identifiers: 64 KiB is far more than they take.
    JsonError error;
    const std::optional<nlohmann::json> parsed = ReadJsonFile<nlohmann::json>(file, {.maxBytes = 64u << 10}, error);
    // An unreadable file still gives a usable result, with every identifier empty.
    if (!parsed) {
        problems.push_back(where + error.what);
        return ids;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        problems.push_back(where + "not a JSON object");
        return ids;
    }
    if (const auto* ads = Section(root, "ads", where, problems)) {
        Take(*ads, "testAppId", ids.testAppId, where + "ads", problems);
        if (const auto* units = Section(*ads, "testUnits", where + "ads.", problems)) {
            const std::string at = where + "ads.testUnits";
            Take(*units, "banner", ids.testBannerUnit, at, problems);
            Take(*units, "interstitial", ids.testInterstitialUnit, at, problems);
            Take(*units, "rewarded", ids.testRewardedUnit, at, problems);
            Take(*units, "native", ids.testNativeUnit, at, problems);
        }
    }
    if (const auto* analytics = Section(root, "analytics", where, problems)) {
        Take(*analytics, "signUpMethod", ids.signUpMethod, where + "analytics", problems);
        Take(*analytics, "userId", ids.analyticsUserId, where + "analytics", problems);
    }
    return ids;
}

}  // namespace vt
