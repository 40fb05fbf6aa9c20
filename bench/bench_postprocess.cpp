// The colour-adjust pass (the colour grading built-in) over a 1600 x 800 frame on one core: the
// sample room as the game draws it, and a frame of noise where no two neighbours share a colour.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/postprocess_effects.h"
#include "engine/render/postprocess_state.h"
#include "engine/render/screen.h"
#include "bench_util.h"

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
    state.counters["pixels_per_s"] = benchmark::Counter(double(state.iterations()) * 1600 * 800,
                                                        benchmark::Counter::kIsRate);
}

// The lit first stage's grading and vignette (its noon profile).
struct Lit {
    ColorGrading grading;
    Vignette vignette;
    Lit() {
        grading.colorFilter.Override(Color(1.0f, 0.96f, 0.9f, 1));
        grading.saturation.Override(10);
        grading.contrast.Override(5);
        vignette.intensity.Override(0.35f);
        vignette.smoothness.Override(0.45f);
    }
};

// The floor: grading and vignette fused in one AVX2 pass from the scene image to the target, the
// grading in float lanes with the renderer's operations in its order (so the same roundings), eight
// pixels equal to the eight before taking their answer, the vignette's blend only where a weight
// is set. It reads the baked table and weights the renderer made.
#pragma GCC push_options
#pragma GCC target("avx2")
void FusedFloor(const PostProcessLayer::State& st, uint32_t vignette, const uint32_t* src, uint32_t* dst, int W,
                int H) {
    const ColorAdjustTable& t = st.grading;
    const __m256 k0 = _mm256_set1_ps(t.m[0]), k1 = _mm256_set1_ps(t.m[1]), k2 = _mm256_set1_ps(t.m[2]),
                 k3 = _mm256_set1_ps(t.m[3]), k4 = _mm256_set1_ps(t.m[4]), k5 = _mm256_set1_ps(t.m[5]),
                 k6 = _mm256_set1_ps(t.m[6]), k7 = _mm256_set1_ps(t.m[7]), k8 = _mm256_set1_ps(t.m[8]),
                 o0 = _mm256_set1_ps(t.offset[0]), o1 = _mm256_set1_ps(t.offset[1]), o2 = _mm256_set1_ps(t.offset[2]),
                 lo = _mm256_setzero_ps(), hi = _mm256_set1_ps(255.0f);
    const __m256i byte = _mm256_set1_epi32(255), alpha = _mm256_set1_epi32(int(0xff000000u));
    const __m256i full = _mm256_set1_epi32(256), half = _mm256_set1_epi32(128);
    const __m256i tr = _mm256_set1_epi32(int((vignette & 255) << 16)),
                  tg = _mm256_set1_epi32(int(((vignette >> 8) & 255) << 16)),
                  tb = _mm256_set1_epi32(int(((vignette >> 16) & 255) << 16));
    auto channel = [&](__m256 r, __m256 g, __m256 b, __m256 kr, __m256 kg, __m256 kb, __m256 o) {
        __m256 v = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kr, r), _mm256_mul_ps(kg, g)),
                                 _mm256_add_ps(_mm256_mul_ps(kb, b), o));
        return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(v, lo), hi));
    };
    __m256i lastIn = _mm256_setzero_si256(), R = lastIn, G = lastIn, B = lastIn, A = lastIn;
    bool have = false;
    for (int y = 0; y < H; ++y, src += W, dst += W) {
        const uint16_t* weights = st.vignetteRow(y);
        for (int i = 0; i + 8 <= W; i += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            if (!have || !_mm256_testc_si256(_mm256_cmpeq_epi32(v, lastIn), _mm256_set1_epi32(-1))) {
                const __m256 r = _mm256_cvtepi32_ps(_mm256_and_si256(v, byte));
                const __m256 g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), byte));
                const __m256 b = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 16), byte));
                R = channel(r, g, b, k0, k1, k2, o0), G = channel(r, g, b, k3, k4, k5, o1),
                B = channel(r, g, b, k6, k7, k8, o2);
                A = _mm256_and_si256(v, alpha);
                lastIn = v, have = true;
            }
            const __m256i w = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i)));
            __m256i out;
            if (_mm256_testz_si256(w, w)) {
                out = _mm256_or_si256(_mm256_or_si256(R, _mm256_slli_epi32(G, 8)),
                                      _mm256_or_si256(_mm256_slli_epi32(B, 16), A));
            } else {
                // (a (256 - w) + b w + 128) >> 8 per channel: one multiply-add of the pairs (a, b) and (256 - w, w).
                const __m256i ww = _mm256_or_si256(_mm256_sub_epi32(full, w), _mm256_slli_epi32(w, 16));
                auto mix = [&](__m256i c, __m256i target) {
                    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_or_si256(c, target), ww), half),
                                             8);
                };
                out = _mm256_or_si256(_mm256_or_si256(mix(R, tr), _mm256_slli_epi32(mix(G, tg), 8)),
                                      _mm256_or_si256(_mm256_slli_epi32(mix(B, tb), 16), A));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
        }
    }  // the frames here are a whole number of groups wide
}
#pragma GCC pop_options

// Ours as the lit stage's frame does it (the scene image copied to the target, then grading and
// vignette over it; the Time column) and reading the scene image straight, against the fused
// floor, interleaved; the frames are checked against each other once.
void gradingAndVignette(benchmark::State& state, const Framebuffer& source) {
    const Lit lit;
    PostProcessLayer::State st;
    Framebuffer ours(source.width(), source.height()), floor(source.width(), source.height());
    auto mine = [&] {
        ours.CopyRect(source, {0, 0, source.width(), source.height()});
        ApplyBuiltIns(st, nullptr, &lit.grading, &lit.vignette, ours);
    };
    mine();
    const uint32_t target = PackColor(Color32(lit.vignette.color.value));
    auto fused = [&] { FusedFloor(st, target, source.data(), floor.data(), source.width(), source.height()); };
    const bool floorOk = bench::HaveAvx2() && source.width() % 8 == 0;
    if (floorOk) {
        fused();
        if (!(floor == ours)) {
            state.SkipWithError("the fused floor's frame differs from ours");
            return;
        }
    }
    // Ours reading the scene image straight, as a camera without bound canvases can.
    Framebuffer direct(source.width(), source.height());
    auto fromSource = [&] { ApplyBuiltIns(st, nullptr, &lit.grading, &lit.vignette, direct, nullptr, &source); };
    fromSource();
    if (!(direct == ours)) {
        state.SkipWithError("the pass from the source differs from the pass in place");
        return;
    }
    // The two passes the frame made before grading and vignette were one: the copy, the grading
    // over the whole frame, then the vignette over its ring.
    PostProcessLayer::State st2;
    Framebuffer twice(source.width(), source.height());
    auto twoPasses = [&] {
        twice.CopyRect(source, {0, 0, source.width(), source.height()});
        ApplyColorAdjust(st.grading, twice);
        ApplyBuiltIns(st2, nullptr, nullptr, &lit.vignette, twice);
    };
    twoPasses();
    if (!(twice == ours)) {
        state.SkipWithError("the two passes differ from the one");
        return;
    }
    std::vector<double> tOurs, tFloor, tCopy, tDirect, tTwice, tInPlace;
    Framebuffer copy(source.width(), source.height());
    for (auto _ : state) {
        tDirect.push_back(bench::TimeMs(fromSource));
        tTwice.push_back(bench::TimeMs(twoPasses));
        twice.CopyRect(source, {0, 0, source.width(), source.height()});
        tInPlace.push_back(bench::TimeMs([&] { ApplyBuiltIns(st, nullptr, &lit.grading, &lit.vignette, twice); }));
        const double t = bench::TimeMs(mine);
        tOurs.push_back(t);
        state.SetIterationTime(t / 1000);
        if (floorOk) tFloor.push_back(bench::TimeMs(fused));
        tCopy.push_back(bench::TimeMs([&] { std::memcpy(copy.data(), source.data(), source.byteSize()); }));
        benchmark::DoNotOptimize(floor.data());
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["ours_ms"] = bench::Median(tOurs);
    state.counters["memcpy_ms"] = bench::Median(tCopy);
    state.counters["from_source_ms"] = bench::Median(tDirect);
    state.counters["two_passes_ms"] = bench::Median(tTwice);
    state.counters["in_place_ms"] = bench::Median(tInPlace);
    if (floorOk) {
        state.counters["floor_ms"] = bench::Median(tFloor);
        state.counters["vs_floor"] = bench::Median(tOurs) / bench::Median(tFloor);
        state.counters["from_source_vs_floor"] = bench::Median(tDirect) / bench::Median(tFloor);
        state.counters["two_passes_vs_floor"] = bench::Median(tTwice) / bench::Median(tFloor);
    }
}

void BM_GradingVignetteRoom(benchmark::State& state) { gradingAndVignette(state, RoomFrame()); }
BENCHMARK(BM_GradingVignetteRoom)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GradingVignetteNoise(benchmark::State& state) { gradingAndVignette(state, NoiseFrame()); }
BENCHMARK(BM_GradingVignetteNoise)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ColorAdjustRoom(benchmark::State& state) { run(state, RoomFrame()); }
BENCHMARK(BM_ColorAdjustRoom)->Unit(benchmark::kMillisecond);

void BM_ColorAdjustNoise(benchmark::State& state) { run(state, NoiseFrame()); }
BENCHMARK(BM_ColorAdjustNoise)->Unit(benchmark::kMillisecond);

}  // namespace
