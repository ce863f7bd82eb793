/*
 * Builds the mixers from a JSON file, checking each one's entries before adding it and then
 * filling in its parameters and groups. An unreadable file or a wrong outer shape ends the load
 * with one problem line. A malformed mixer is skipped whole and the next is still tried; once a
 * mixer has been added, a group that fails costs only itself.
 */
#include "platform/audio/MixerFile.h"

#include <nlohmann/json.hpp>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/JsonFile.h"

namespace vt {

std::vector<std::string> LoadMixers(AudioSystem& audio, const std::filesystem::path& file) {
    std::vector<std::string> problems;
    const std::string where = file.string() + ": ";
    // A few mixers with their parameters and groups: a megabyte is far more than any needs.
    JsonError error;
    // The ordered kind of JSON keeps keys as written, so parameters are exposed, and their
    // problems listed, in file order.
    const auto parsed = ReadJsonFile<nlohmann::ordered_json>(file, {.maxBytes = 1u << 20}, error);
    if (!parsed) {
        // Said once here, or the only trace is every scene's "no mixer group" for each source.
        if (error.kind == JsonError::Kind::Missing)
            return {where + "the mixer list is missing, so no mixer group is known (" + error.what + ")"};
        return {where + error.what};
    }
    const nlohmann::ordered_json& j = *parsed;
    if (!j.is_object() || !j.contains("mixers") || !j["mixers"].is_array()) return {where + "holds {\"mixers\": [...]}"};
    for (const auto& m : j["mixers"]) {
        if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) {
            problems.push_back(where + "every mixer needs a \"name\"");
            continue;
        }
        const std::string name = m["name"].get<std::string>();
        const std::string here = where + name + ": ";
        // The checks below all run before the count is compared, so one load reports every
        // malformed entry of a mixer: 2 problems before and 4 after means two lines and no mixer.
        const std::size_t before = problems.size();
        if (m.contains("parameters") && !m["parameters"].is_object()) problems.push_back(here + "\"parameters\" must be {...}");
        if (m.contains("groups") && !m["groups"].is_array()) problems.push_back(here + "\"groups\" must be a list");
        if (m.contains("parameters") && m["parameters"].is_object())
            for (const auto& [param, db] : m["parameters"].items())
                if (!db.is_number()) problems.push_back(here + param + ": expected decibels, a number");
        if (m.contains("groups") && m["groups"].is_array())
            for (const auto& g : m["groups"])
                if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
                    problems.push_back(here + "every group needs a \"name\"");
        if (problems.size() > before) continue;

        // AddMixer replaces a mixer of the same name, so it waits until the checks have passed; a
        // malformed entry leaves an earlier mixer in place.
        AudioMixerRef mixer = audio.AddMixer(name);
        // Parameters go in before groups, because a group's volume must name one that the mixer
        // already has.
        if (m.contains("parameters"))
            for (const auto& [param, db] : m["parameters"].items()) mixer->ExposeParameter(param, db.get<float>());
        if (m.contains("groups"))
            for (const auto& g : m["groups"]) {
                const std::string volume = g.contains("volume") && g["volume"].is_string() ? g["volume"].get<std::string>() : "";
                const std::string parent = g.contains("parent") && g["parent"].is_string() ? g["parent"].get<std::string>() : "Master";
                if (!volume.empty() && !mixer->HasParameter(volume)) {
                    problems.push_back(here + g["name"].get<std::string>() + ": no parameter \"" + volume + "\"");
                    continue;
                }
                // Groups are made in file order, so a parent has to be listed above its children:
                // Sounds can sit under Music only if Music comes first.
                if (!mixer->FindGroup(parent)) {
                    problems.push_back(here + g["name"].get<std::string>() + ": no parent group \"" + parent + "\"");
                    continue;
                }
                // A group the mixer refuses by throwing becomes a problem line too, and the loop
                // goes on to the next group.
                try {
                    mixer->AddGroup(g["name"].get<std::string>(), volume, parent);
                } catch (const std::exception& e) {
                    problems.push_back(here + e.what());
                }
            }
    }
    return problems;
}

}  // namespace vt
