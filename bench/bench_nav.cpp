// The navigation mesh of the Classic city: built from the scene's roads as the game finds them
// once the scene has loaded (the districts shown at load, and all of them), a path query from
// one corner of the city to the far one, and a frame of the robbers' driving in Classic 3.
#include <benchmark/benchmark.h>

#include <string>

#include "GameScene.h"
#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/paths/NavAgent.h"
#include "platform/paths/NavMesh.h"
#include "platform/physics/NavDriver.h"
#include "route/EnemyAI.h"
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

// One frame of Classic level 3's robbers chasing a bus along the avenue, the mesh the session
// built: the choice of target, the agent's planning (a new path each time the place behind the bus
// has moved on by the agent's replanning distance) and its driver's inputs for one physics step.
void BM_RobberDriverFrame(benchmark::State& state) {
    bench::GameScene game;
    vt::RunValues::CurrentModeSelected = 1;
    vt::RunValues::currentLevel = 3;
    vt::RunValues::currentTime = 900.0f;
    std::string problem = game.LoadAssets();
    vt::Engine& engine = game.GetEngine();
    // Loaded by hand: this level's load says how long its mesh took, which is no problem.
    if (problem.empty() && !engine.LoadScene("Gameplay")) problem = "the Classic scene did not load";
    for (int k = 0; k < 3; ++k) engine.Frame(1.0 / 60.0);
    vt::GameObject* robber = engine.FindWithTag("RobberCar");
    vt::GameObject* bus = engine.FindWithTag("Player");
    const vt::NavMesh* mesh = engine.FindService<vt::NavMesh>();
    if (!problem.empty() || !robber || !bus || !mesh || !mesh->Ready()) {
        if (problem.empty())
            problem = std::string("Classic 3 without ") + (!robber ? "robbers" : !bus ? "a bus" : "a mesh") + " (" +
                      (game.App().GetLog().Lines().empty() ? "" : game.App().GetLog().Lines().back()) + ")";
        state.SkipWithError(problem.c_str());
        vt::RunValues::ResetForNewRun();
        return;
    }
    auto* ai = robber->GetComponent<vt::EnemyAI>();
    auto* agent = robber->GetComponent<vt::NavAgent>();
    auto* driver = robber->GetComponent<vt::NavDriver>();
    game.App().GetPrefs().SetInt("StopRobberCar", 0);
    game.App().GetPrefs().SetInt("changeTarget", 0);
    agent->SetEnabled(true);
    const glm::vec3 start = bus->Position();
    int frame = 0;
    for (auto _ : state) {
        // The bus at 50 km/h up the avenue and back, one frame at a time.
        const float along = static_cast<float>(frame++ % 600) * (50.0f / 3.6f / 60.0f);
        bus->SetPosition(start + glm::vec3(0.0f, 0.0f, along));
        ai->Update();
        agent->Update();
        driver->FixedUpdate();
        benchmark::DoNotOptimize(driver->TargetSpeed());
    }
    state.counters["corners"] = static_cast<double>(agent->PathCorners().size());
    vt::RunValues::ResetForNewRun();
}
BENCHMARK(BM_RobberDriverFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
