/*
 * Fills the clip library from a JSON list of names and lengths. A file that cannot be read or has
 * the wrong outer shape gives a single problem line and adds nothing. Past that point each entry
 * is judged alone, so a bad one costs only itself and the rest still load.
 */
#include "platform/audio/ClipList.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClips.h"
#include "platform/runtime/JsonFile.h"

namespace vt {

std::vector<std::string> LoadClipList(AudioClips& clips, const std::filesystem::path& file) {
    const std::string where = file.string() + ": ";
    // A list of names and lengths: a megabyte is thousands of clips.
    JsonError error;
    const std::optional<nlohmann::json> parsed = ReadJsonFile<nlohmann::json>(file, {.maxBytes = 1u << 20}, error);
    if (!parsed) {
        // Said once here, or the only trace is every scene's own "no clip" for each sound it names.
        if (error.kind == JsonError::Kind::Missing)
            return {where + "the clip list is missing, so no sound clip is known (" + error.what + ")"};
        return {where + error.what};
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) return {where + "holds {\"clips\": [...]}"};
    std::vector<std::string> problems;
    std::set<std::string> seen;
    for (const auto& c : j["clips"]) {
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty()) {
            problems.push_back(where + "every clip needs a \"name\"");
            continue;
        }
        const std::string name = c["name"].get<std::string>();
        if (!c.contains("seconds") || !c["seconds"].is_number() || !std::isfinite(c["seconds"].get<double>()) ||
            c["seconds"].get<double>() <= 0.0) {
            problems.push_back(where + name + ": \"seconds\" must be a length above 0");
            continue;
        }
        // A name counts as seen only once its length has passed, so a bad entry does not block a
        // later good one: Horn with 0 seconds, then Horn with 0.8, reports the first and adds the
        // second. Of two good entries the first wins.
        if (!seen.insert(name).second) {
            problems.push_back(where + name + ": listed twice");
            continue;
        }
        clips.Add(name, c["seconds"].get<double>());
    }
    return problems;
}

}  // namespace vt
