// Presenting without a GPU: what the window costs per frame on the CPU for a 1600 x 800 frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/platform/present_scale.h"

using namespace engine;

namespace {

std::vector<uint32_t> Frame() {
    std::vector<uint32_t> px(size_t(1600) * 800);
    uint32_t seed = 1;
    for (auto& p : px) p = (seed = seed * 1664525u + 1013904223u) | 0xFF000000u;
    return px;
}

// A still frame: every row hashed and found unchanged, nothing converted or sent.
void BM_PresentStillFrame(benchmark::State& state) {
    auto px = Frame();
    PixelSource src{reinterpret_cast<const uint8_t*>(px.data()), 1600, 800, 0, false};
    FrameRowTracker tracker;
    std::vector<uint8_t> changed;
    tracker.Update(src, changed);
    for (auto _ : state) benchmark::DoNotOptimize(tracker.Update(src, changed));
    state.SetLabel("1600x800, no row changed");
}
BENCHMARK(BM_PresentStillFrame)->Unit(benchmark::kMillisecond);

// Every row converted into the surface at the given scale (the surface is 1600 k x 800 k).
void BM_PresentUpscaleAll(benchmark::State& state) {
    const int k = int(state.range(0));
    auto px = Frame();
    PixelSource src{reinterpret_cast<const uint8_t*>(px.data()), 1600, 800, 0, false};
    std::vector<uint32_t> surface(size_t(1600) * k * 800 * k);
    ScaledTarget t{reinterpret_cast<uint8_t*>(surface.data()), 1600 * k * 4, 0, 0, k, true};
    for (auto _ : state) {
        UpscaleRows(src, 0, 800, t);
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_PresentUpscaleAll)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
