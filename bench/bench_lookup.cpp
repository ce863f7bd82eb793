// What the window's frame pays to find the canvases to draw and the sound sources to mirror, in
// the game's largest scene: a walk of every object (how both were found before) against the
// engine's lists of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Canvas.h"

namespace {

constexpr const char* kScene = "Gameplay";

// The canvases to draw, found by walking the scene: root canvases on visible objects with the
// component enabled, by sort order, ties in tree order.
std::vector<vt::Canvas*> CanvasesByWalk(const vt::Engine& engine) {
    std::vector<vt::Canvas*> out;
    engine.ForEachObject(
        [&](vt::GameObject& o) {
            vt::Canvas* c = o.GetComponent<vt::Canvas>();
            if (c && c->Enabled()) out.push_back(c);
            return true;
        },
        false);
    std::erase_if(out, [](vt::Canvas* c) {
        const vt::GameObject* parent = c->Owner().Parent();
        return parent && parent->GetComponentInParent<vt::Canvas>();
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const vt::Canvas* a, const vt::Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// The sources on visible objects, found by walking the scene, the exact type asked for.
void SourcesByWalk(const vt::Engine& engine, std::vector<vt::AudioSource*>& found) {
    found.clear();
    engine.ForEachObject(
        [&](vt::GameObject& object) {
            for (std::size_t i = 0; i < object.ComponentCount(); ++i)
                if (vt::Component* c = object.ComponentAt(i); typeid(*c) == typeid(vt::AudioSource))
                    found.push_back(static_cast<vt::AudioSource*>(c));
            return true;
        },
        false);
}

void SourcesFromList(const vt::Engine& engine, std::vector<vt::AudioSource*>& found) {
    found.clear();
    if (const auto* shown = engine.FindRegistry<vt::AudioSource>())
        found.assign(shown->Items().begin(), shown->Items().end());
}

// The game's scene after a few frames, checked to give the same answers both ways.
class Loaded {
public:
    explicit Loaded(benchmark::State& state) {
        if (std::string problem = game_.LoadAssets(); !problem.empty()) {
            state.SkipWithError(("the game's assets: " + problem).c_str());
            return;
        }
        if (std::string problem = game_.Load(kScene); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        for (int i = 0; i < 10; ++i) game_.GetEngine().Frame(1.0 / 60.0);
        const vt::Engine& engine = game_.GetEngine();
        if (CanvasesByWalk(engine) != vt::Canvas::InDrawOrder(engine)) {
            state.SkipWithError("the list of canvases differs from the walk");
            return;
        }
        std::vector<vt::AudioSource*> walked, listed;
        SourcesByWalk(engine, walked);
        std::erase_if(walked, [](const vt::AudioSource* s) { return !s->Enabled(); });
        SourcesFromList(engine, listed);
        std::sort(walked.begin(), walked.end());
        std::sort(listed.begin(), listed.end());
        if (walked != listed) {
            state.SkipWithError("the list of sources differs from the walk");
            return;
        }
        label_ = std::string(kScene) + ", " + std::to_string(engine.ObjectCount()) + " objects, " +
                 std::to_string(vt::Canvas::InDrawOrder(engine).size()) + " canvases, " +
                 std::to_string(listed.size()) + " sources";
        ok_ = true;
    }
    bool Ok() const { return ok_; }
    const vt::Engine& GetEngine() { return game_.GetEngine(); }
    const std::string& Label() const { return label_; }

private:
    bench::GameScene game_;
    std::string label_;
    bool ok_ = false;
};

// The scene loaded and checked, then `find` run over and over against it.
template <class Find>
void Measure(benchmark::State& state, Find find) {
    Loaded scene(state);
    if (!scene.Ok()) return;
    for (auto _ : state) find(scene.GetEngine());
    state.SetLabel(scene.Label());
}

// The sources into one list kept from frame to frame, as the window's frame keeps it.
template <void (*Sources)(const vt::Engine&, std::vector<vt::AudioSource*>&)>
void MeasureSources(benchmark::State& state) {
    std::vector<vt::AudioSource*> found;
    Measure(state, [&](const vt::Engine& engine) {
        Sources(engine, found);
        benchmark::DoNotOptimize(found.data());
    });
}

void BM_CanvasesByWalk(benchmark::State& state) {
    Measure(state, [](const vt::Engine& engine) { benchmark::DoNotOptimize(CanvasesByWalk(engine)); });
}
BENCHMARK(BM_CanvasesByWalk)->Unit(benchmark::kMicrosecond);

void BM_CanvasesFromList(benchmark::State& state) {
    Measure(state, [](const vt::Engine& engine) { benchmark::DoNotOptimize(vt::Canvas::InDrawOrder(engine)); });
}
BENCHMARK(BM_CanvasesFromList)->Unit(benchmark::kMicrosecond);

void BM_SourcesByWalk(benchmark::State& state) { MeasureSources<SourcesByWalk>(state); }
BENCHMARK(BM_SourcesByWalk)->Unit(benchmark::kMicrosecond);

void BM_SourcesFromList(benchmark::State& state) { MeasureSources<SourcesFromList>(state); }
BENCHMARK(BM_SourcesFromList)->Unit(benchmark::kMicrosecond);

}  // namespace
