#include "services/ServiceIds.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vt {

namespace {
// One string entry of an object; a problem line when it is there but not a string.
void Take(const nlohmann::json& object, const char* key, std::string& out, const std::string& where,
          std::vector<std::string>& problems) {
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
    auto it = root.find(key);
    if (it == root.end()) return nullptr;
    if (!it->is_object()) {
        problems.push_back(where + key + ": expected an object");
        return nullptr;
    }
    return &*it;
}
}  // namespace

ServiceIds ServiceIds::Load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    ServiceIds ids;
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(name + ": cannot be read");
        return ids;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back(name + ": not a JSON object");
        return ids;
    }
    const std::string where = name + ": ";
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
