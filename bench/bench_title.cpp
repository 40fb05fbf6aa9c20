// Start-up and title at 1600 x 800 on one core: an intro frame decoded and converted, a boot frame
// that shows the video, a title frame with the pan moving and the menu shown, the brightness pass,
// and "title" read and parsed on the worker. Each figure sits beside a floor measured in the same
// run (a plain copy of the same frame), so the ratio holds where absolute times do not.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

// The boot's main-thread cost of a frame that shows the video: taking the due frame and drawing it
// over the camera's 1600 x 800 image, scaled twice.
void BM_BootFrameShowsVideo(benchmark::State& state) {
    engine::Assets::SetDataRoot(kData);
    engine::World world;
    auto* player = world.CreateObject("Video")->AddComponent<engine::VideoPlayer>();
    player->url = "video/intro.mkv";
    engine::VideoPlayer::s_waitForLateFrames = true;
    world.Step(1.0f / 30);
    engine::VideoPlayer::s_waitForLateFrames = false;
    engine::Framebuffer target(1600, 800, {0, 0, 0, 255});
    for (auto _ : state) {
        player->DrawOver(target);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_BootFrameShowsVideo)->Unit(benchmark::kMillisecond);

void BM_BrightnessPass(benchmark::State& state) {
    engine::Framebuffer src(1600, 800, {120, 90, 60, 255}), dst(1600, 800);
    float b = -30;
    for (auto _ : state) {
        brightnessGamma::Run(src, dst, b, 0.5f);
        b = b < 0 ? b + 0.1f : -30;  // a new table each frame, as during the fade
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_BrightnessPass)->Unit(benchmark::kMillisecond);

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
