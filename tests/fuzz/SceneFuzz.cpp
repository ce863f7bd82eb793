// The scene loader against mangled scene files. LLVMFuzzerTestOneInput is libFuzzer's entry, so
// the same target runs under a coverage-guided fuzzer where clang is at hand; the driver below
// runs it anywhere by mutating the seed scenes for a given time, with a dictionary of the scene
// format's keys, the game's component types and fields, and JSON's own tokens.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzJson.h"
#include "tests/fuzz/SceneAssets.h"

namespace {

using vt::fuzz::Outcome;

vt::fuzz::SceneAssets& Assets() {
    static vt::fuzz::SceneAssets assets;
    return assets;
}

std::filesystem::path g_prefabs;

Outcome FuzzOne(std::string_view text) {
    std::vector<vt::SceneProblem> problems;
    auto scene = vt::SceneFile::Parse(text, "fuzz.json", g_prefabs, Assets().Types(), Assets().Lookup(), problems);
    // A scene is either good or has problems, never both, never neither.
    if ((scene != nullptr) != problems.empty()) {
        std::fprintf(stderr, "scene %s with %zu problems for input:\n%.*s\n", scene ? "built" : "refused", problems.size(),
                     static_cast<int>(text.size()), text.data());
        for (const auto& p : problems) std::fprintf(stderr, "  %s\n", p.Line().c_str());
        __builtin_trap();
    }
    return scene ? Outcome::Accepted : Outcome::Refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}

#ifndef VANTRELL_LIBFUZZER
int main(int argc, char** argv) {
    auto option = [](std::string_view flag, const char* value) {
        if (flag == "--prefabs") g_prefabs = value;
        else if (flag == "--assets") {
            if (!Assets().Load(value)) std::exit(2);
        } else return false;
        return true;
    };
    return vt::fuzz::RunDriver(argc, argv, "scene", Assets().Keys(), FuzzOne, option);
}
#endif
