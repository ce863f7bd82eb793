// The heaviest Classic level as the game plays it, frame by frame: Classic 14 on the autopilot,
// from the bus's arrival at its stop (four passengers walking to the door from 3 s to 11 s, as at
// every stop) on through the 60 cash notes that lie on its route's line. Each note is a trigger
// volume the moving bus drives through, and taking one pays it into "TotalCash" in the stored
// preferences and hides it; Classic 17 has 20 such notes and Classic 9 has 60 coins that pay
// nothing, and every other level far fewer volumes on its road. Played from each level's first
// stop, 14 costs the most a frame (run the benchmark with DenseRange(1, 20) in place of Arg to
// see them all).
//
// BM_LevelFrame is the whole engine frame, one physics step each (0.02 s), timed by hand, with
// counters: `physics_us`, the engine's physics hook (the simulation step and the trigger and
// collision callbacks it hands out, which are the game's), `rest_us`, everything else in the
// frame (the components' FixedUpdate and Update, delayed calls, routines, tweens), the slowest
// frame `frame_max_us` (a note taken saves the preferences file there and then), and what the
// stretch held: `walkers_max`, the most passengers walking at once, and `bus_m`, how far the bus
// went. BM_LevelBareStep is the same scene halfway through the same stretch, the bus on its way
// again, with every component of the game switched off so nothing is told of a trigger: the bare
// simulation step. Run on one core:
//   taskset -c 3 build/release/bench/bench_level
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "GameScene.h"
#include "app/Autopilot.h"
#include "app/LevelChoice.h"
#include "core/Prefs.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "route/pickupPoints.h"

namespace {

constexpr double kStep = 0.02;       // one physics step a frame
constexpr double kStretch = 30.0;    // seconds of play measured, from the arrival at the stop
constexpr double kReachStop = 240.0;  // game seconds the autopilot is given to get there
constexpr int kLevel = 14;

using Clock = std::chrono::steady_clock;

// Stamps the moment the FixedUpdate pass ends: added after the scene has started, it starts last
// and so runs last in the pass, and the physics hook comes next.
class PassEnd : public vt::Component {
public:
    Clock::time_point* at = nullptr;
    void FixedUpdate() override { *at = Clock::now(); }
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The level loaded and started as a player starts it, the autopilot driving, played up to the
// bus's arrival at its first stop. Empty when all went well, else why not.
std::string PlayToTheStop(bench::GameScene& game, int level) {
    if (std::string problem = game.LoadAssets(); !problem.empty()) return "the game's assets: " + problem;
    std::string error;
    if (!vt::ChooseLevel(1, level, error)) return error;
    vt::AppContext& app = game.App();
    app.GetAds().SetScripted(true);
    app.GetAds().SetLatency(0.0);
    app.GetRemoteConfig().SetScripted(true);
    app.GetPrefs().SetInt("ShowTutorial", 1);
    vt::Engine& engine = game.GetEngine();
    if (!engine.LoadScene(vt::GameplaySceneOf(1))) return "the gameplay scene did not load";
    engine.Frame(kStep);
    if (!vt::StartLevelOnAutopilot(engine, 1, error)) return error;
    for (int frame = 0; vt::pickupPoints::StandNmber < 1; ++frame) {
        if (frame > kReachStop / kStep) return "the autopilot did not reach the level's stop";
        engine.Frame(kStep);
    }
    return {};
}

int WalkersNow(const vt::Engine& engine) {
    int walking = 0;
    for (const vt::GameObject* p : engine.FindAllWithTag("station1"))
        if (const auto* walk = p->GetComponent<vt::PathFollower>(); walk && walk->IsMoving()) ++walking;
    return walking;
}

glm::vec3 BusAt(vt::Engine& engine) {
    const vt::VehicleController* bus = vt::VehicleController::Current(engine);
    return bus ? bus->Owner().Position() : glm::vec3(0.0f);
}

void BM_LevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    bench::GameScene game;
    if (const std::string problem = PlayToTheStop(game, level); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    vt::Engine& engine = game.GetEngine();
    // The physics hook's time, step by step (a frame of 0.02 s holds one step, now and then none
    // or two as the clock's sums round).
    Clock::time_point passEnd{};
    double inHook = 0.0;
    engine.Build([&] { engine.CreateObject("PassEnd").AddComponent<PassEnd>().at = &passEnd; });
    engine.Frame(kStep);  // its start
    const int hook = engine.AddHook(vt::FramePhase::PhysicsStep, [&] { inHook += Micros(Clock::now() - passEnd); });
    double frameTotal = 0.0, frameMax = 0.0;
    int walkersMax = 0;
    double busMoved = 0.0;
    glm::vec3 busWas = BusAt(engine);
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        engine.Frame(kStep);
        const double took = Micros(Clock::now() - begin);
        frameTotal += took;
        frameMax = std::max(frameMax, took);
        state.SetIterationTime(took * 1e-6);
        walkersMax = std::max(walkersMax, WalkersNow(engine));
        const glm::vec3 busNow = BusAt(engine);
        busMoved += glm::length(busNow - busWas);
        busWas = busNow;
    }
    engine.RemoveHook(hook);
    const double frames = static_cast<double>(state.iterations());
    state.counters["physics_us"] = inHook / frames;
    state.counters["rest_us"] = (frameTotal - inHook) / frames;
    state.counters["frame_max_us"] = frameMax;
    state.counters["walkers_max"] = walkersMax;
    state.counters["bus_m"] = busMoved;
    state.SetLabel("Classic " + std::to_string(level) + ", " + std::to_string(engine.ObjectCount()) + " objects");
}
BENCHMARK(BM_LevelFrame)
    ->Arg(kLevel)
    ->Iterations(static_cast<benchmark::IterationCount>(kStretch / kStep))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Only the simulation's own kinds are left on: colliders, bodies and the vehicles, whose wheels
// are part of the step.
bool PhysicsOwn(const vt::Component& c) {
    return dynamic_cast<const vt::Collider*>(&c) || dynamic_cast<const vt::Rigidbody*>(&c) ||
           dynamic_cast<const vt::VehicleController*>(&c);
}

void BM_LevelBareStep(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    bench::GameScene game;
    if (const std::string problem = PlayToTheStop(game, level); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    vt::Engine& engine = game.GetEngine();
    // Halfway through the measured stretch: the passengers are aboard and the bus is on its way
    // through the coins again.
    const double from = engine.GetTime().GameTime();
    while (engine.GetTime().GameTime() < from + kStretch / 2) engine.Frame(kStep);
    engine.ForEachObject([](vt::GameObject& o) {
        for (std::size_t i = 0; i < o.ComponentCount(); ++i)
            if (vt::Component* c = o.ComponentAt(i); !PhysicsOwn(*c)) c->SetEnabled(false);
        return true;
    });
    vt::PhysicsWorld& physics = game.App().GetPhysics();
    for (auto _ : state) physics.Step();
    state.SetLabel("Classic " + std::to_string(level) + ", " + std::to_string(physics.ColliderCount()) + " colliders");
}
BENCHMARK(BM_LevelBareStep)
    ->Arg(kLevel)
    ->Iterations(static_cast<benchmark::IterationCount>(kStretch / kStep))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
