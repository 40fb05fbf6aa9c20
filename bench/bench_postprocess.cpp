// The colour-adjust pass (the colour grading built-in) over a 1600 x 800 frame on one core: the
// sample room as the game draws it, and a frame of noise where no two neighbours share a colour.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/postprocess_effects.h"
#include "engine/render/screen.h"

using namespace engine;

namespace {

ColorAdjustTable Grading() {
    ColorGrading g;
    g.postExposure.Override(0.3f);
    g.contrast.Override(20);
    g.colorFilter.Override(Color(1.0f, 0.9f, 0.8f, 1));
    g.hueShift.Override(10);
    g.saturation.Override(-20);
    return ColorAdjustTable::Bake(g);
}

const Framebuffer& RoomFrame() {
    static const Framebuffer frame = [] {
        World world;
        Graphics::SetSize(1600, 800);
        LogCapture quiet;  // the sample camera's sizing component lives in the executable
        world.LoadScene("sample");
        world.Step(1.0f / 60.0f);
        return Graphics::framebuffer();
    }();
    return frame;
}

const Framebuffer& NoiseFrame() {
    static const Framebuffer frame = [] {
        Framebuffer f(1600, 800);
        uint32_t rng = 1;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                rng = rng * 1664525u + 1013904223u;
                f.row(y)[x] = rng | 0xff000000u;
            }
        return f;
    }();
    return frame;
}

void run(benchmark::State& state, const Framebuffer& source) {
    const ColorAdjustTable table = Grading();
    Framebuffer work = source;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        ApplyColorAdjust(table, work);
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["pixels_per_s"] = benchmark::Counter(double(state.iterations()) * 1600 * 800, benchmark::Counter::kIsRate);
}

void BM_ColorAdjustRoom(benchmark::State& state) { run(state, RoomFrame()); }
BENCHMARK(BM_ColorAdjustRoom)->Unit(benchmark::kMillisecond);

void BM_ColorAdjustNoise(benchmark::State& state) { run(state, NoiseFrame()); }
BENCHMARK(BM_ColorAdjustNoise)->Unit(benchmark::kMillisecond);

}  // namespace

