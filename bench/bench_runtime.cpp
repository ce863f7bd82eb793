// A frame of the engine with 10,000 updating components, beside the plain loop of 10,000
// virtual calls that it has to stay close to (goal: at most 3x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PlainObjects.h"
#include "platform/runtime/Engine.h"

namespace {

constexpr int kObjects = 10000;  // the figure the goal is set for; smaller counts show the per-call cost

class Spinner final : public vt::Component {
public:
    float angle = 0.0f;
    void Update() override { angle += 0.5f; }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<bench::PlainBase>> items;
    for (int64_t i = 0; i < state.range(0); ++i) items.push_back(bench::MakePlainSpinner());
    for (auto _ : state) {
        for (auto& item : items) item->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(kObjects);

void BM_EngineFrame(benchmark::State& state) {
    vt::Log log;
    log.SetSinks({});
    vt::Engine engine(log);
    for (int64_t i = 0; i < state.range(0); ++i) engine.CreateObject("Spinner").AddComponent<Spinner>();
    engine.Frame(1.0 / 60.0);  // the first frame runs every Start
    for (auto _ : state) {
        engine.Frame(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1000)->Arg(kObjects);

}  // namespace
