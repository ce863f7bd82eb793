// The navigation mesh of the Classic city: built from the scene's roads as the game finds them
// once the scene has loaded (the districts shown at load, and all of them), and a path query from
// one corner of the city to the far one.
#include <benchmark/benchmark.h>

#include <string>

#include "GameScene.h"
#include "platform/paths/NavMesh.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace {

// The Classic scene loaded, optionally with every district shown (the second one waits hidden
// for the later levels).
struct City {
    bench::GameScene game;
    std::string problem;

    explicit City(bool allDistricts) {
        problem = game.LoadAssets();
        if (problem.empty()) problem = game.Load("Gameplay");
        if (!problem.empty() || !allDistricts) return;
        for (const char* name : {"CityEnv", "CityEnv1", "City2"})
            if (vt::GameObject* district = game.GetEngine().Find(name, true)) district->SetActive(true);
    }
};

void BuildCity(benchmark::State& state, bool allDistricts) {
    City city(allDistricts);
    if (!city.problem.empty()) {
        state.SkipWithError(city.problem.c_str());
        return;
    }
    const vt::NavGeometry roads = vt::NavMesh::GatherRoads(city.game.GetEngine());
    vt::NavMesh mesh;
    for (auto _ : state) {
        if (const std::string error = mesh.Build(roads); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["roadTriangles"] = static_cast<double>(roads.TriangleCount());
    state.counters["polygons"] = mesh.PolygonCount();
}

void BM_BuildCityMeshShownAtLoad(benchmark::State& state) { BuildCity(state, false); }
BENCHMARK(BM_BuildCityMeshShownAtLoad)->Unit(benchmark::kMillisecond);

void BM_BuildCityMeshAllDistricts(benchmark::State& state) { BuildCity(state, true); }
BENCHMARK(BM_BuildCityMeshAllDistricts)->Unit(benchmark::kMillisecond);

// Gathering the roads from the loaded scene, the part of a load-time build that is not Recast's.
void BM_GatherCityRoads(benchmark::State& state) {
    City city(true);
    if (!city.problem.empty()) {
        state.SkipWithError(city.problem.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(vt::NavMesh::GatherRoads(city.game.GetEngine()));
}
BENCHMARK(BM_GatherCityRoads)->Unit(benchmark::kMicrosecond);

// From the south-west corner of the grid to the far north-east one of the second district.
void BM_PathAcrossCity(benchmark::State& state) {
    City city(true);
    if (!city.problem.empty()) {
        state.SkipWithError(city.problem.c_str());
        return;
    }
    vt::NavMesh mesh;
    if (const std::string error = mesh.Build(vt::NavMesh::GatherRoads(city.game.GetEngine())); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const glm::vec3 from{-400.0f, 0.0f, -400.0f}, to{600.0f, 0.0f, 400.0f};
    std::size_t corners = 0;
    for (auto _ : state) {
        const vt::NavPath path = mesh.FindPath(from, to);
        if (!path.Found()) {
            state.SkipWithError(std::string(vt::NavPathStatusName(path.status)).c_str());
            return;
        }
        corners = path.corners.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_PathAcrossCity)->Unit(benchmark::kMicrosecond);

}  // namespace
