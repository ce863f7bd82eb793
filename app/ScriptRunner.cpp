#include "app/ScriptRunner.h"

#include <unistd.h>

#include <optional>
#include <ostream>
#include <sstream>

#include "app/ScriptCommands.h"
#include "app/ScriptSession.h"
#include "core/Prefs.h"
#include "platform/runtime/JsonFile.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// Reads a script's lines and checks each against the command tables, so that a script which
// cannot run stops before anything of it has. `reading` carries on from the files before.
bool ReadLines(std::istream& in, const std::string& name, std::vector<script::Line>& lines, script::Reading& reading,
               std::ostream& out) {
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        script::Line line{name, number, "", {}};
        std::string error;
        if (!script::Tokenize(raw, line.words, line.text, error)) {
            out << "ERROR " << line.Where() << ": " << error << "\n" << std::flush;
            return false;
        }
        if (line.words.empty()) continue;
        if (error = script::CheckCommand(script::Args(line.words), reading); !error.empty()) {
            out << "ERROR " << line.Where() << ": " << error << "\n" << std::flush;
            return false;
        }
        lines.push_back(std::move(line));
    }
    if (in.bad()) {
        out << "ERROR " << name << ":" << number + 1 << ": cannot be read past line " << number << "\n" << std::flush;
        return false;
    }
    return true;
}

// A folder is no empty script ("0 passed") and a named pipe none to wait on: each is refused
// before a byte is read, as is a file far longer than any script.
bool ReadScript(const fs::path& file, std::vector<script::Line>& lines, script::Reading& reading, std::ostream& out) {
    constexpr std::size_t kMaxScriptBytes = 4u << 20;
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        out << "ERROR " << file.string() << ":0: is a folder, not a script\n" << std::flush;
        return false;
    }
    JsonError error;
    const std::optional<std::string> text = ReadTextFile(file, kMaxScriptBytes, error);
    if (!text) {
        out << "ERROR " << file.string() << ":0: " << error.what << "\n" << std::flush;
        return false;
    }
    std::istringstream in(*text);
    return ReadLines(in, file.string(), lines, reading, out);
}

// Plays the lines against one fresh game; the preferences live in a temporary folder unless the
// options name a file.
ScriptResult Play(const std::vector<script::Line>& lines, const ScriptOptions& options, std::ostream& out) {
    ScriptResult result;
    fs::path prefsFile;
    fs::path scratch;
    if (options.prefs) {
        if (auto what = Prefs::NotAFile(*options.prefs)) {
            out << "ERROR --prefs \"" << options.prefs->string() << "\" is " << *what
                << ", not a preference file; left it untouched and ran nothing\n"
                << std::flush;
            result.status = 2;
            return result;
        }
        prefsFile = *options.prefs;
    } else {
        std::string pattern = (fs::temp_directory_path() / "vantrell-script-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            out << "ERROR cannot make a temporary folder for the preferences\n" << std::flush;
            result.status = 2;
            return result;
        }
        scratch = pattern;
        prefsFile = scratch / "prefs.sqlite";
    }
    {
        script::Session session(options, out, prefsFile);
        for (const script::Line& line : lines) {
            session.Run(line);
            if (session.stop) break;
        }
        result.passed = session.passed;
        result.failed = session.failed;
    }
    if (!scratch.empty()) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    out << result.passed << " passed, " << result.failed << " failed\n" << std::flush;
    result.status = result.failed ? 1 : 0;
    return result;
}

}  // namespace

int RunScripts(const std::vector<fs::path>& files, const ScriptOptions& options, std::ostream& out) {
    std::vector<script::Line> lines;
    script::Reading reading;
    for (const auto& f : files)
        if (!ReadScript(f, lines, reading, out)) return 2;
    return Play(lines, options, out).status;
}

ScriptResult RunScriptText(std::string_view text, const ScriptOptions& options, std::ostream& out, std::string_view name) {
    std::vector<script::Line> lines;
    std::istringstream in{std::string(text)};
    script::Reading reading;
    if (!ReadLines(in, std::string(name), lines, reading, out)) return ScriptResult{2, 0, 0};
    return Play(lines, options, out);
}

}  // namespace vt
