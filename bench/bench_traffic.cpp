// The traffic of the Classic city on one core: 50, 200 and 1000 cars on the city's lanes (every
// district open), each frame the traffic's own pass and the physics step of the whole scene with
// the cars' kinematic bodies and their sensor volumes, and the robber car out on the road.
// Reported per frame and per car (`perCar`). Run on one core:
//   taskset -c 3 build/release/bench/bench_traffic
#include <benchmark/benchmark.h>

#include <string>

#include "GameScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSystem.h"
#include "route/TrafficCarHorn.h"

namespace {

struct CityTraffic {
    bench::GameScene game;
    vt::TrafficSystem* traffic = nullptr;
    vt::PhysicsWorld* physics = nullptr;
    std::string problem;
    double t = 0.0;

    explicit CityTraffic(int cars) {
        problem = game.LoadAssets();
        if (problem.empty()) problem = game.Load("Gameplay");
        if (!problem.empty()) return;
        vt::Engine& engine = game.GetEngine();
        if (vt::GameObject* east = engine.Find("City2", true)) east->SetActive(true);
        if (vt::GameObject* robber = engine.Find("RobberCar", true)) robber->SetActive(true);
        traffic = engine.FindObjectOfType<vt::TrafficSystem>();
        physics = engine.FindService<vt::PhysicsWorld>();
        if (!traffic || !physics) {
            problem = "no traffic or no physics in the Classic scene";
            return;
        }
        // Cars made as the scene's own are, where it has too few.
        vt::GameObject* parent = traffic->Owner().FindChild("Cars");
        const auto have = static_cast<int>(traffic->Owner().GetComponentsInChildren<vt::TrafficCar>(true).size());
        for (int k = have; k < cars; ++k) {
            vt::GameObject& o = engine.CreateObject("BenchCar" + std::to_string(k), parent);
            o.AddComponent<vt::TrafficCar>();
            auto& body = o.AddComponent<vt::Rigidbody>();
            body.SetIsKinematic(true);
            body.SetUseGravity(false);
            auto& box = o.AddComponent<vt::BoxCollider>();
            box.size = {1.9f, 1.2f, 4.4f};
            box.center = {0.0f, 0.85f, 0.0f};
            vt::GameObject& sensor = engine.CreateObject("Sensor", &o);
            auto& volume = sensor.AddComponent<vt::BoxCollider>();
            volume.size = {7.0f, 2.4f, 16.0f};
            volume.center = {0.0f, 1.8f, 2.0f};
            volume.isTrigger = true;
            sensor.AddComponent<vt::TrafficCarHorn>();
        }
        // All of the city's lanes, none left to the level's route.
        traffic->keepClearTag.clear();
        // Exactly `cars` of them on the road: the density that many make on the lanes a car is
        // put on (every lane but the ways across junctions).
        float length = 0.0f;
        for (const vt::TrafficLane& lane : traffic->Lanes()) {
            if (lane.junction) continue;
            for (std::size_t i = 1; i < lane.points.size(); ++i) {
                glm::vec3 d = lane.points[i] - lane.points[i - 1];
                d.y = 0.0f;
                length += glm::length(d);
            }
        }
        traffic->density = (static_cast<float>(cars) + 0.5f) * 1000.0f / length;
        Frame(true);
        if (traffic->CarCount() != cars) problem = "only " + std::to_string(traffic->CarCount()) + " cars found room";
        // Under way before the clock starts: queues at the lights, cars in the junctions.
        for (int k = 0; k < 1500 && problem.empty(); ++k) Frame(true);
    }

    void Frame(bool withPhysics) {
        traffic->Step(0.02, t);
        if (withPhysics) physics->Step();
        t += 0.02;
    }
};

void Run(benchmark::State& state, bool withPhysics) {
    const int cars = static_cast<int>(state.range(0));
    CityTraffic city(cars);
    if (!city.problem.empty()) {
        state.SkipWithError(city.problem.c_str());
        return;
    }
    for (auto _ : state) city.Frame(withPhysics);
    state.counters["cars"] = cars;
    state.counters["perCar"] = benchmark::Counter(cars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The traffic's pass alone: every car's way ahead, its speed, its cells, its pose.
void BM_TrafficLogic(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_TrafficLogic)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The frame's share of it: the pass and the physics step that moves the cars' bodies.
void BM_TrafficFrame(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_TrafficFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
