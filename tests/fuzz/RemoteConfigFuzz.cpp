// The remote configuration's two files against mangled text: each input is read as the file
// that stands for the server (a fetch) and as the values kept from the last run (read when the
// service starts). What a fetch activates is kept, and must read back the same.
// LLVMFuzzerTestOneInput is libFuzzer's entry; the driver below runs anywhere.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/services/LocalRemoteConfig.h"
#include "tests/fuzz/FuzzJson.h"

namespace {

using vt::fuzz::Outcome;
namespace fs = std::filesystem;

using vt::fuzz::Scratch;

struct World {
    vt::Log log;
    vt::Engine engine{(log.SetSinks({}), log)};
};

World& TheWorld() {
    static World world;
    return world;
}

std::string_view g_input;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\nlog:\n", what.c_str());
    for (const auto& line : TheWorld().log.Lines()) std::fprintf(stderr, "  %s\n", line.c_str());
    std::fprintf(stderr, "for input:\n%.*s\n", static_cast<int>(g_input.size()), g_input.data());
    __builtin_trap();
}

std::unique_ptr<vt::LocalRemoteConfig> Make(const fs::path& server, const fs::path& active) {
    vt::LocalRemoteConfig::Settings settings;
    settings.serverFile = server;
    settings.activeFile = active;
    settings.clock = [] { return 1000.0; };
    auto config = std::make_unique<vt::LocalRemoteConfig>(TheWorld().engine, settings);
    config->SetScripted(true);  // no thread: the fetch is done in the next frame
    return config;
}

bool OnlyLine(const std::string& start) {
    const auto lines = TheWorld().log.Lines();
    return lines.size() == 1 && lines[0].starts_with(start);
}

Outcome FuzzOne(std::string_view text) {
    g_input = text;
    World& w = TheWorld();
    const fs::path server = Scratch().Path() / "remote-config.json";
    const fs::path active = Scratch().Path() / "remote-config-active.json";
    const fs::path kept = Scratch().Path() / "kept.json";

    // As the kept values: taken without a word, or ignored with one line saying why.
    w.log.Clear();
    vt::fuzz::WriteFile(active, text);
    Make(server, active);
    if (!w.log.Lines().empty() && !OnlyLine("remote config: the kept values in \"" + active.string() + "\" are damaged ("))
        Fail("the kept file was not ignored with one line");

    // As the server's answer.
    w.log.Clear();
    std::error_code ec;
    fs::remove(kept, ec);
    vt::fuzz::WriteFile(server, text);
    auto config = Make(server, kept);
    std::optional<vt::FetchResult> result;
    config->Fetch(0.0, [&](vt::FetchResult r) { result = r; });
    w.engine.Frame(1.0 / 60.0);
    if (!result) Fail("the fetch never finished");
    if (*result != vt::FetchResult::Completed) {
        if (!OnlyLine("remote config: fetch failed: " + server.string())) Fail("a failed fetch without its line");
        return Outcome::Refused;
    }
    if (!w.log.Lines().empty()) Fail("a completed fetch with a log line");
    if (!config->Activate()) Fail("a completed fetch with nothing to activate");
    if (!w.log.Lines().empty()) {
        // Too large to keep is said so; the next run starts from what the file held.
        if (!OnlyLine("remote config: cannot keep the activated values in \"" + kept.string() + "\"")) Fail("keeping failed");
        return Outcome::Accepted;
    }
    const auto again = Make(server, kept);
    if (!w.log.Lines().empty()) Fail("the values this run kept are not read back");
    if (again->Keys() != config->Keys()) Fail("the kept values have other names");
    for (const auto& name : config->Keys())
        if (again->GetString(name) != config->GetString(name)) Fail("the kept value of \"" + name + "\" differs");
    return Outcome::Accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}

#ifndef VANTRELL_LIBFUZZER
int main(int argc, char** argv) {
    return vt::fuzz::RunDriver(argc, argv, "remote configuration",
                               {"format", "fetchTime", "values", "retry_delay", "welcome_text",
                                                     "ads_enabled", "speed_limit"},
                               FuzzOne);
}
#endif
