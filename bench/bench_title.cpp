// Start-up and title at 1600 x 800 on one core: an intro frame decoded and converted, a boot frame
// that shows the video, a title frame with the pan moving and the menu shown, the brightness pass,
// and "title" read and parsed on the worker. Each figure sits beside a floor measured in the same
// run (a plain copy of the same frame), so the ratio holds where absolute times do not.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"

#include "engine/core/assets.h"
#include "engine/core/core.h"
#include "engine/media/video_decoder.h"
#include "engine/media/video_player.h"
#include "engine/platform/headless.h"
#include "engine/platform/screen.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "state/gameStateScript.h"
#include "title/brightnessGamma.h"

namespace {

const std::string kData = std::string(TARROWICK_SOURCE_DIR) + "/data";

// The floor every frame figure is set against: copying a 1600 x 800 frame once.
void BM_FrameCopyFloor(benchmark::State& state) {
    engine::Framebuffer src(1600, 800, {40, 30, 20, 255}), dst(1600, 800);
    for (auto _ : state) {
        dst.CopyFrom(src, 0, 0);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMillisecond);

// One intro frame off the file, decoded and converted to RGBA (the worker's work per frame).
void BM_IntroFrameDecode(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::VideoDecoder decoder(1);
        decoder.Start(kData + "/video/intro.mkv");
        decoder.WaitPrepared();
        state.ResumeTiming();
        int frames = 0;
        while (auto f = decoder.Take(true)) {
            benchmark::DoNotOptimize(f->image.data());
            ++frames;
        }
        state.counters["frames"] = frames;
    }
}
// Timed per clip; the figure per frame is the clip's time over its 120 frames (docs/performance.md).
BENCHMARK(BM_IntroFrameDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

// Medians of ours and of the copy timed in turns, and their ratio.
void ReportVsCopy(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& copies) {
    const double o = bench::Median(ours), f = bench::Median(copies);
    state.counters["ours_ms"] = o;
    state.counters["copy_ms"] = f;
    state.counters["vs_copy"] = f > 0 ? o / f : 0;
}

// The boot's main-thread cost of a frame that shows the video: taking the due frame and drawing it
// over the camera's 1600 x 800 image, scaled twice; interleaved frame by frame with one copy of the
// frame (`copy_ms`, the floor), `vs_copy` the ratio of the medians. Arg 1: the fade half way.
void BM_BootFrameShowsVideo(benchmark::State& state) {
    engine::Assets::SetDataRoot(kData);
    engine::World world;
    auto* player = world.CreateObject("Video")->AddComponent<engine::VideoPlayer>();
    player->url = "video/intro.mkv";
    engine::VideoPlayer::s_waitForLateFrames = true;
    world.Step(1.0f / 30);
    engine::VideoPlayer::s_waitForLateFrames = false;
    player->targetCameraAlpha = state.range(0) ? 0.5f : 1.0f;
    engine::Framebuffer target(1600, 800, {0, 0, 0, 255}), copy(1600, 800), other(1600, 800, {9, 8, 7, 255});
    std::vector<double> ours, floor;
    for (auto _ : state) {
        ours.push_back(bench::TimeMs([&] { player->DrawOver(target); }));
        floor.push_back(bench::TimeMs([&] { copy.CopyFrom(other, 0, 0); }));
        benchmark::DoNotOptimize(target.data());
        benchmark::DoNotOptimize(copy.data());
    }
    ReportVsCopy(state, ours, floor);
}
BENCHMARK(BM_BootFrameShowsVideo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The brightness and gamma pass over a frame (a new channel table each frame, as during the fade),
// beside one copy of the frame. Arg 0: the video's frame drawn twice as large, as the fade shows it;
// arg 1: noise, every pixel a new colour (the worst case).
void BM_BrightnessPass(benchmark::State& state) {
    engine::Framebuffer src(1600, 800), dst(1600, 800), copy(1600, 800);
    uint32_t seed = 12345;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1600; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint32_t p = (seed >> 8) | 0xFF000000u;
            if (state.range(0) == 0) p = (x & 1) ? src.row(y)[x - 1] : (y & 1) ? src.row(y - 1)[x] : p;
            src.row(y)[x] = p;
        }
    float b = -30;
    std::vector<double> ours, floor;
    for (auto _ : state) {
        ours.push_back(bench::TimeMs([&] { brightnessGamma::Run(src, dst, b, 0.5f); }));
        floor.push_back(bench::TimeMs([&] { copy.CopyFrom(src, 0, 0); }));
        b = b < 0 ? b + 0.1f : -30;
        benchmark::DoNotOptimize(dst.data());
        benchmark::DoNotOptimize(copy.data());
    }
    ReportVsCopy(state, ours, floor);
}
BENCHMARK(BM_BrightnessPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A title frame at 1600 x 800: the pan moving, the menu shown, the frame drawn.
void BM_TitleFrame(benchmark::State& state) {
    engine::Assets::SetDataRoot(kData);
    engine::HeadlessBackend backend(engine::HeadlessConfig{1600, 800});
    engine::Screen::SetBackend(&backend);
    engine::Graphics::SetSize(1600, 800);
    engine::World world;
    world.LoadScene("title");
    for (int i = 0; i < 150; ++i) world.Step(1.0f / 60);  // past the intro: the menu is up
    for (auto _ : state) world.Step(1.0f / 60);
    engine::Screen::SetBackend(nullptr);
    gameStateScript::s_instance = nullptr;
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

// "title" read and parsed on the worker (the part of its load that runs beside the boot).
void BM_TitleReadOnWorker(benchmark::State& state) {
    engine::Assets::SetDataRoot(kData);
    engine::World world;
    for (auto _ : state) {
        auto load = world.LoadSceneAsync("title");
        load->allowSceneActivation = false;
        load->WaitRead();
        benchmark::DoNotOptimize(load.get());
    }
}
BENCHMARK(BM_TitleReadOnWorker)->Unit(benchmark::kMillisecond);

}  // namespace
