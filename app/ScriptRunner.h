#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vt {

struct ScriptOptions {
    std::optional<std::filesystem::path> prefs;  // a temporary file when not given
    unsigned seed = 1;
    bool stopOnFail = false;
    bool trace = false;
    std::filesystem::path sceneDir;  // the build list's folder
};

// The script runner: plays test scripts headless against the game, frames advancing only when a
// script says so. Exit status: 0 all expectations held, 1 some failed, 2 a script could not be
// read (nothing runs then).
int RunScripts(const std::vector<std::filesystem::path>& files, const ScriptOptions& options, std::ostream& out);

}  // namespace vt
