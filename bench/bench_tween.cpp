// A frame with many tweens running at once: each of N objects sliding back and forth on an
// endless yoyo move, and the same count of value tweens through a getter and a setter (the UI's
// fades). Items are tweens, so the figure reads as time per tween per frame. The engine frame
// without any tweens is alongside, to show what of the figure is the frame itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

void BM_EmptyFrame(benchmark::State& state) {
    vt::Log log;
    log.SetSinks({});
    vt::Engine engine(log);
    vt::TweenSystem tweens(engine);
    for (int64_t i = 0; i < state.range(0); ++i) engine.CreateObject("bus");
    engine.Frame(kStep);
    for (auto _ : state) {
        engine.Frame(kStep);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyFrame)->Arg(1000);

void BM_FrameOfMoveTweens(benchmark::State& state) {
    vt::Log log;
    log.SetSinks({});
    vt::Engine engine(log);
    vt::TweenSystem tweens(engine);
    for (int64_t i = 0; i < state.range(0); ++i) {
        vt::GameObject& o = engine.CreateObject("bus");
        tweens.Move(o, {static_cast<float>(i), 0.0f, 10.0f}, 1.0).SetLoops(vt::kEndlessLoops, vt::LoopType::Yoyo);
    }
    engine.Frame(kStep);  // every tween reads its start here
    for (auto _ : state) {
        engine.Frame(kStep);
        benchmark::ClobberMemory();
    }
    if (tweens.ActiveCount() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("tweens ended");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfMoveTweens)->Arg(1000)->Arg(10000);

void BM_FrameOfValueTweens(benchmark::State& state) {
    vt::Log log;
    log.SetSinks({});
    vt::Engine engine(log);
    vt::TweenSystem tweens(engine);
    std::vector<float> alphas(static_cast<std::size_t>(state.range(0)), 0.0f);
    for (float& a : alphas)
        tweens.To([&a] { return a; }, [&a](float v) { a = v; }, 1.0f, 1.0)
            .SetLoops(vt::kEndlessLoops, vt::LoopType::Yoyo);
    engine.Frame(kStep);
    for (auto _ : state) {
        engine.Frame(kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfValueTweens)->Arg(1000);

}  // namespace
