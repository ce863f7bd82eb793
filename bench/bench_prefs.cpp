// Stored preferences against what they must stay close to: a plain hash map for the per-frame
// write and read, and a plain fsync'd file for a save.

#include "core/Prefs.h"
#include "platform/runtime/Log.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder for one benchmark, gone when it ends: the tests' own.
using BenchDir = vt::test::TempDir;

vt::Log& QuietLog() {
    static vt::Log log;
    log.SetSinks({});
    return log;
}

// "changeTarget" is the key one level writes every frame; the longer one is past the standard
// library's short-string buffer, where a lookup that built a std::string would allocate.
constexpr std::string_view kShortKey = "changeTarget";
constexpr std::string_view kLongKey = "HighwayLevel5BestTime";

// Besides the key under test, the store holds state.range(0) other keys.
std::string OtherKey(int i) { return "level" + std::to_string(i) + "Unlocked"; }

void BM_PrefsSetGetInt(benchmark::State& state, std::string_view key) {
    BenchDir dir;
    vt::Prefs prefs(dir.Path() / "prefs.sqlite", QuietLog());
    for (int i = 0; i < state.range(0); ++i) prefs.SetInt(OtherKey(i), i);
    prefs.SetInt(key, 0);
    int frame = 0;
    for (auto _ : state) {
        prefs.SetInt(key, ++frame);
        benchmark::DoNotOptimize(prefs.GetInt(key));
    }
}

void BM_MapSetGetInt(benchmark::State& state, std::string_view key) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < state.range(0); ++i) map[OtherKey(i)] = i;
    const std::string name(key);
    map[name] = 0;
    int frame = 0;
    for (auto _ : state) {
        map[name] = ++frame;
        benchmark::DoNotOptimize(map.find(name)->second);
    }
}

BENCHMARK_CAPTURE(BM_PrefsSetGetInt, changeTarget, kShortKey)->Arg(0)->Arg(60);
BENCHMARK_CAPTURE(BM_MapSetGetInt, changeTarget, kShortKey)->Arg(0)->Arg(60);
BENCHMARK_CAPTURE(BM_PrefsSetGetInt, longKey, kLongKey)->Arg(0)->Arg(60);
BENCHMARK_CAPTURE(BM_MapSetGetInt, longKey, kLongKey)->Arg(0)->Arg(60);

// Writing one key and reading another, so no lookup can reuse the one before it.
void BM_PrefsSetOneGetAnother(benchmark::State& state) {
    BenchDir dir;
    vt::Prefs prefs(dir.Path() / "prefs.sqlite", QuietLog());
    for (int i = 0; i < state.range(0); ++i) prefs.SetInt(OtherKey(i), i);
    prefs.SetInt(kShortKey, 0);
    prefs.SetInt(kLongKey, 0);
    int frame = 0;
    for (auto _ : state) {
        prefs.SetInt(kShortKey, ++frame);
        benchmark::DoNotOptimize(prefs.GetInt(kLongKey));
    }
}

void BM_MapSetOneGetAnother(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < state.range(0); ++i) map[OtherKey(i)] = i;
    const std::string written(kShortKey), read(kLongKey);
    map[written] = 0;
    map[read] = 0;
    int frame = 0;
    for (auto _ : state) {
        map[written] = ++frame;
        benchmark::DoNotOptimize(map.find(read)->second);
    }
}

BENCHMARK(BM_PrefsSetOneGetAnother)->Arg(0)->Arg(60);
BENCHMARK(BM_MapSetOneGetAnother)->Arg(0)->Arg(60);

constexpr int kSaveKeys = 200;

void BM_PrefsSave200Changed(benchmark::State& state) {
    BenchDir dir;
    vt::Prefs prefs(dir.Path() / "prefs.sqlite", QuietLog());
    std::vector<std::string> keys;
    for (int i = 0; i < kSaveKeys; ++i) keys.push_back("level" + std::to_string(i) + "BestTime");
    int generation = 0;
    for (auto& key : keys) prefs.SetInt(key, generation);
    if (!prefs.Save()) state.SkipWithError("first save failed");
    for (auto _ : state) {
        ++generation;
        for (auto& key : keys) prefs.SetInt(key, generation);
        if (!prefs.Save()) state.SkipWithError("save failed");
    }
}

void BM_FileWrite200LinesFsync(benchmark::State& state) {
    BenchDir dir;
    const std::string path = (dir.Path() / "prefs.txt").string();
    int generation = 0;
    for (auto _ : state) {
        ++generation;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        for (int i = 0; i < kSaveKeys; ++i) {
            std::string line =
                "level" + std::to_string(i) + "BestTime=" + std::to_string(generation) + "\n";
            if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                state.SkipWithError("write failed");
        }
        if (fsync(fd) != 0) state.SkipWithError("fsync failed");
        close(fd);
    }
}

BENCHMARK(BM_PrefsSave200Changed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileWrite200LinesFsync)->Unit(benchmark::kMicrosecond);

}  // namespace
