// Loading the game's largest scene as the game does (the full read: parse, trial build, real
// build) beside parsing the same JSON with nothing built from it, plainly and through the game's
// reader.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameScene.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/JsonFile.h"
#include "platform/scene_io/SceneFile.h"

namespace {

namespace fs = std::filesystem;

// The game's biggest scene file: its scene name in the build list and its text.
struct LargestScene {
    std::string name;
    std::string file;
    std::string text;

    LargestScene() {
        const fs::path dir = fs::path(VANTRELL_ASSET_DIR) / "scenes";
        std::ifstream list(dir / "buildlist.json");
        std::ostringstream listText;
        listText << list.rdbuf();
        std::uintmax_t size = 0;
        std::error_code ec;
        const vt::Json buildList = vt::Json::parse(listText.str());
        for (const auto& entry : buildList["scenes"]) {
            const std::string f = entry["file"].get<std::string>();
            if (const auto n = fs::file_size(dir / f, ec); !ec && n > size) {
                size = n;
                name = entry["name"].get<std::string>();
                file = f;
            }
        }
        std::ifstream in(dir / file);
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
};

void BM_ParseJsonOnly(benchmark::State& state) {
    const LargestScene scene;
    if (scene.text.empty()) {
        state.SkipWithError("no scene file found under the asset folder");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(vt::Json::parse(scene.text));
    state.SetLabel(scene.file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.text.size()));
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

// The same text through the game's reader, which holds the nesting limit while it parses: beside
// BM_ParseJsonOnly, what the limit costs.
void BM_ParseJsonText(benchmark::State& state) {
    const LargestScene scene;
    if (scene.text.empty()) {
        state.SkipWithError("no scene file found under the asset folder");
        return;
    }
    for (auto _ : state) {
        vt::JsonError error;
        auto parsed = vt::ParseJsonText<vt::Json>(scene.text, scene.file, {}, error);
        if (!parsed) {
            state.SkipWithError(error.Line().c_str());
            break;
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.SetLabel(scene.file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.text.size()));
}
BENCHMARK(BM_ParseJsonText)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
    const LargestScene scene;
    bench::GameScene game;
    if (const std::string problem = game.LoadAssets(); !problem.empty()) {
        state.SkipWithError(("the game's assets: " + problem).c_str());
        return;
    }
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.GetEngine().DestroyAllObjects();
        state.ResumeTiming();
        if (const std::string problem = game.Load(scene.name); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
        objects = game.GetEngine().ObjectCount();
    }
    state.SetLabel(scene.file + ", " + std::to_string(objects) + " objects");
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace
