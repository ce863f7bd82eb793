// The scene loader against mangled prefab files: each input is the prefab "fuzz" in a prefab
// folder of the driver's own, placed twice by a scene (once as it is, once with a child of the
// scene's). The seed prefabs lie beside it under their own names, so prefabs inside the input
// are found. LLVMFuzzerTestOneInput is libFuzzer's entry; the driver below runs anywhere.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzJson.h"
#include "tests/fuzz/SceneAssets.h"

namespace {

using vt::fuzz::Outcome;
namespace fs = std::filesystem;

vt::fuzz::SceneAssets& Assets() {
    static vt::fuzz::SceneAssets assets;
    return assets;
}

using vt::fuzz::Scratch;

fs::path PrefabDir() { return Scratch().Path() / "prefabs"; }

constexpr std::string_view kScene = R"({"objects": [
  {"name": "Placed", "prefab": "fuzz", "position": [1, 2, 3]},
  {"name": "Again", "prefab": "fuzz", "tag": "Player", "children": [{"name": "Extra"}]}]})";

Outcome FuzzOne(std::string_view text) {
    vt::fuzz::WriteFile(PrefabDir() / "fuzz.json", text);
    std::vector<vt::SceneProblem> problems;
    auto scene = vt::SceneFile::Parse(kScene, "fuzz-scene.json", PrefabDir(), Assets().Types(), Assets().Lookup(), problems);
    if ((scene != nullptr) != problems.empty()) {
        std::fprintf(stderr, "scene %s with %zu problems for the prefab:\n%.*s\n", scene ? "built" : "refused",
                     problems.size(), static_cast<int>(text.size()), text.data());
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
    fs::create_directories(PrefabDir());
    // The seeds, by their own names too: a prefab may name another.
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (argv[i][0] != '-' && fs::path(argv[i]).extension() == ".json" && fs::is_regular_file(argv[i], ec))
            fs::copy_file(argv[i], PrefabDir() / fs::path(argv[i]).filename(), fs::copy_options::overwrite_existing, ec);
    }
    auto option = [](std::string_view flag, const char* value) {
        if (flag != "--assets") return false;
        if (!Assets().Load(value)) std::exit(2);
        return true;
    };
    return vt::fuzz::RunDriver(argc, argv, "prefab", Assets().Keys(), FuzzOne, option);
}
#endif
