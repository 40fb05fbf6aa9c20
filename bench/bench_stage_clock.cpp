// The first stage after an item is taken out of a box: the level clock catches up with the new
// share of items for about five seconds, and its lighting weights change the whole post-processed
// picture whenever they are written. Five seconds of frames after the take against five seconds of
// the same stage left alone (the floor: the clock creeping, the sun beam flickering). Counters: the
// frames whose lighting blend changed ("relit"), which are drawn and finished whole.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"

namespace {

constexpr float kDt = 1 / 60.0f;
constexpr int kFrames = 300;

struct Stage {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    gameScript* game = nullptr;
    boxScript* box = nullptr;

    Stage() {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Graphics::SetSize(1600, 800);
        world->LoadScene("1_childRoom");
        world->Step(kDt);
        game = world->FindObjectOfType<gameScript>();
        for (const auto& b : game->zone()->m_boxes)
            if (b) box = b.get();
        game->TakeFromBox(box, {});  // opens it
        Frames(120);
    }
    ~Stage() {
        world.reset();
        itemScript::s_materials.clear();
    }
    // Steps n frames; the number whose post-processing blend changed.
    int Frames(int n) {
        int relit = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t before = engine::Camera::main()->drawList().postSignature();
            world->Step(kDt);
            relit += engine::Camera::main()->drawList().postSignature() != before;
        }
        return relit;
    }
};

// Arg: 1 takes an item out first, 0 leaves the stage alone.
void BM_StageAfterTake(benchmark::State& state) {
    int relit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        if (state.range(0)) {
            stage->game->TakeFromBox(stage->box, {});
            stage->Frames(30);  // the raise of the item out of the box, drawn wherever it moves
        }
        state.ResumeTiming();
        relit += stage->Frames(kFrames);
        state.PauseTiming();
        stage.reset();
        state.ResumeTiming();
    }
    state.counters["relit"] = double(relit) / double(state.iterations());
    // Seconds a frame, shown with a unit prefix (u for microseconds).
    state.counters["per_frame"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageAfterTake)->Arg(0)->Arg(1)->ArgName("take")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
