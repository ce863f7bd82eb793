#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Bounds for a run that has to end whatever its scripts ask (the fuzz driver's runs): frames,
// game time (each frame's step times the time scale: what the physics steps follow) and
// wall-clock sleep. Where one would be passed, the run stops with a STOP line naming it and the
// summary follows. 0: no bound.
struct ScriptLimits {
    std::uint64_t frames = 0;
    double gameSeconds = 0;
    double sleepSeconds = 0;
};

struct ScriptOptions {
    std::optional<std::filesystem::path> prefs;  // a temporary file when not given
    unsigned seed = 1;
    bool stopOnFail = false;
    bool trace = false;
    std::filesystem::path sceneDir;  // the build list's folder
    ScriptLimits limits;
};

// The script runner: plays test scripts headless against the game, frames advancing only when a
// script says so. Exit status: 0 all expectations held, 1 some failed, 2 a script could not be
// read (nothing runs then).
int RunScripts(const std::vector<std::filesystem::path>& files, const ScriptOptions& options, std::ostream& out);

struct ScriptResult {
    int status = 0;  // as RunScripts'
    int passed = 0, failed = 0;
};

// One script given as text, read, checked and played as a file would be, against a fresh
// preference file (removed afterwards unless options.prefs names one); `name` stands for the file
// in what is printed.
ScriptResult RunScriptText(std::string_view text, const ScriptOptions& options, std::ostream& out,
                           std::string_view name = "script");

}  // namespace vt
