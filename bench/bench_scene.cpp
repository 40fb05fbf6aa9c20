// Loading, replacing and quitting a scene whose data file has very many objects: flat (every object
// a root), deep (each object the only child of the one before) and sprites (flat, each object with
// a sprite renderer, so teardown empties the world's renderer list). A data file must never make
// any of them slower than linear in its objects; sprites stay within a small factor of bare objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/world.h"

using namespace engine;

namespace {

enum Kind { kFlat = 0, kDeep = 1, kSprites = 2 };

// Every object carries a tag and a position, as authored objects do. Flat: every object a root;
// deep: chains of 10 000, each object the only child of the one before.
std::string SceneText(Kind kind, int count) {
    const int chain = kind == kDeep ? 10000 : 1;
    const char* components = kind == kSprites
                                 ? ", \"components\": [{\"type\": \"SpriteRenderer\", \"sortingOrder\": 3}]"
                                 : "";
    std::string s = "{\"objects\": [";
    for (int i = 0; i < count; ++i) {
        const bool first = i % chain == 0;
        if (i > 0 && first) {
            for (int k = 1; k < chain; ++k) s += "}]";
            s += "}, ";
        } else if (i > 0) {
            s += ", \"children\": [";
        }
        s += "{\"name\": \"o" + std::to_string(i) + "\", \"tag\": \"prop\", \"position\": [" + std::to_string(i % 97) +
             ", 1, 0]" + components;
    }
    for (int k = 1; k < std::min(chain, count); ++k) s += "}]";
    s += "}]}";
    return s;
}

const std::string& Text(Kind kind, int count) {
    static std::map<std::pair<int, int>, std::string> cache;
    std::string& t = cache[{kind, count}];
    if (t.empty()) t = SceneText(kind, count);
    return t;
}

// Arg 0: the kind; arg 1: objects.
Kind KindOf(const benchmark::State& state) { return static_cast<Kind>(state.range(0)); }

// Times a scene load on a world `prepare` made ready; making and freeing the world is not timed.
template <class Prepare> void TimeLoad(benchmark::State& state, Prepare prepare) {
    const std::string& text = Text(KindOf(state), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        prepare(*world, text);
        state.ResumeTiming();
        if (!world->LoadSceneFromJson(text, "bench")) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_SceneLoad(benchmark::State& state) {
    TimeLoad(state, [](World&, const std::string&) {});
}

// A scene loaded over one of the same size: the old one is torn down, the new one built.
void BM_SceneReplace(benchmark::State& state) {
    TimeLoad(state, [](World& world, const std::string& text) { world.LoadSceneFromJson(text, "first"); });
}

void BM_SceneQuit(benchmark::State& state) {
    const std::string& text = Text(KindOf(state), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->LoadSceneFromJson(text, "bench");
        state.ResumeTiming();
        world->Quit();
        world.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({kDeep, 100000});
    for (int kind : {kFlat, kSprites})
        for (int n : {50000, 100000, 200000}) b->Args({kind, n});
    b->ArgNames({"kind", "objects"})->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK(BM_SceneLoad)->Apply(Sizes);
BENCHMARK(BM_SceneReplace)->Apply(Sizes);
BENCHMARK(BM_SceneQuit)->Apply(Sizes);

}  // namespace
