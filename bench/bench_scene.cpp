// Loading the largest scene file (the full read: parse, trial build, real build) beside parsing
// the same JSON with nothing built from it. The game's scenes are used when present; until then
// a generated town of the same kind stands in.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Registration.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Reflection.h"
#include "platform/scene_io/SceneFile.h"

namespace {

std::string GeneratedTown() {
    std::ostringstream s;
    s << "{\"objects\": [{\"name\": \"Road\", \"components\": [{\"type\": \"MeshCollider\", \"fields\": "
         "{\"vertices\": [[-900,0,-900],[900,0,-900],[900,0,900],[-900,0,900]], \"indices\": [0,2,1,0,3,2]}}]},"
         "{\"name\": \"Town\", \"children\": [";
    for (int i = 0; i < 2000; ++i) {
        s << (i ? "," : "") << "{\"name\": \"Building" << i << "\", \"position\": [" << (i % 45) * 12 - 270 << ", 2, "
          << (i / 45) * 12 - 270 << "], \"components\": [{\"type\": \"BoxCollider\", \"fields\": {\"size\": [6, 4, 6]}}]}";
    }
    s << "]}, {\"name\": \"Route\", \"children\": [";
    for (int i = 0; i < 200; ++i) s << (i ? "," : "") << "{\"name\": \"W" << i << "\", \"position\": [" << i * 3 << ", 0, 6]}";
    s << "]}]}";
    return s.str();
}

std::string LargestScene(std::string& label) {
    std::filesystem::path best;
    std::uintmax_t size = 0;
    std::error_code ec;
    for (const auto& f : vt::SceneFilesIn(std::filesystem::path(VANTRELL_ASSET_DIR) / "scenes"))
        if (auto n = std::filesystem::file_size(f, ec); !ec && n > size) {
            size = n;
            best = f;
        }
    if (best.empty() || size < 100000) {
        label = "generated town (2,000 buildings)";
        return GeneratedTown();
    }
    label = best.filename().string();
    std::ifstream in(best);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Decls {
    vt::TypeRegistry types;
    vt::StaticFields statics;
    Decls() { vt::RegisterGameTypes(types, statics); }
};

void BM_ParseJsonOnly(benchmark::State& state) {
    std::string label;
    const std::string text = LargestScene(label);
    for (auto _ : state) benchmark::DoNotOptimize(vt::Json::parse(text));
    state.SetLabel(label);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
    std::string label;
    const std::string text = LargestScene(label);
    Decls decls;
    for (auto _ : state) {
        vt::Log log;
        log.SetSinks({});
        vt::Engine engine(log);
        std::vector<vt::SceneProblem> problems;
        auto scene = vt::SceneFile::Parse(text, "bench.json", "", decls.types, nullptr, problems);
        engine.Build([&] { scene->Build(engine, problems); });
        if (!problems.empty()) state.SkipWithError(problems[0].Line().c_str());
        benchmark::DoNotOptimize(engine.ObjectCount());
    }
    state.SetLabel(label);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace
