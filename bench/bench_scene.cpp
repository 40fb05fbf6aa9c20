// Loading and quitting a scene whose data file has very many objects: flat (every object a root)
// and deep (each object the only child of the one before). A data file must never make either
// slower than linear in its objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/world.h"

using namespace engine;

namespace {

// Every object carries a tag and a position, as authored objects do. Flat: every object a root;
// deep: chains of 10 000, each object the only child of the one before.
std::string SceneText(bool deep, int count) {
    const int chain = deep ? 10000 : 1;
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
             ", 1, 0]";
    }
    for (int k = 1; k < std::min(chain, count); ++k) s += "}]";
    s += "}]}";
    return s;
}

const std::string& Text(bool deep, int count) {
    static std::string cache[2];
    std::string& t = cache[deep];
    if (t.empty()) t = SceneText(deep, count);
    return t;
}

// Arg 0: 0 flat, 1 deep; arg 1: objects.
void BM_SceneLoad(benchmark::State& state) {
    const bool deep = state.range(0) != 0;
    const std::string& text = Text(deep, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        if (!world->LoadSceneFromJson(text, "bench")) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_SceneQuit(benchmark::State& state) {
    const bool deep = state.range(0) != 0;
    const std::string& text = Text(deep, static_cast<int>(state.range(1)));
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

BENCHMARK(BM_SceneLoad)->Args({0, 100000})->Args({1, 100000})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SceneQuit)->Args({0, 100000})->Args({1, 100000})->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
