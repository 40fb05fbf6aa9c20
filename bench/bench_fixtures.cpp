// The child's room's fixtures at 1600 x 800: a frame with the dresser and the ceiling lamp at rest
// beside the same frame with both switched off (the peer measured in the same run), a frame while a
// drawer slides, one while the lamp's glow fades, and the stage's load.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "props/environmentLampScript.h"
#include "stage/gameScript.h"

namespace {

struct Room {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    gameScript* game = nullptr;
    zoneScript* room = nullptr;
    drawerManagerScript* stack = nullptr;
    environmentLampScript* lamp = nullptr;

    Room() {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Graphics::SetSize(1600, 800);
        world->LoadScene("1_childRoom");
        world->Step(1 / 150.0f);
        game = world->FindObjectOfType<gameScript>();
        room = game->zone();
        for (const auto& b : room->m_boxes)
            if (b) b->RemoveBox(room);
        stack = room->m_drawers[0].get();
        lamp = room->m_lamps[0].get();
        for (int i = 0; i < 30; ++i) world->Step(1 / 150.0f);
    }
    ~Room() { itemScript::s_materials.clear(); }
};

// Arg 1: the fixtures as the stage has them, at rest. Arg 0: the dresser's drawers and the lamp
// switched off, the same room otherwise.
void BM_FixturesAtRest(benchmark::State& state) {
    Room r;
    if (state.range(0) == 0) {
        r.stack->gameObject().SetActive(false);
        r.lamp->transform().parent()->gameObject().SetActive(false);
        for (int i = 0; i < 30; ++i) r.world->Step(1 / 150.0f);
    }
    for (auto _ : state) r.world->Step(1 / 150.0f);
}
BENCHMARK(BM_FixturesAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The bottom drawer going out and in without a stop, as a replay moves it.
void BM_FixturesDrawerSliding(benchmark::State& state) {
    Room r;
    drawerScript* d = r.stack->m_drawerStack[0].get();
    for (auto _ : state) {
        if (!d->moving()) r.stack->PlaybackUse(d->usableIndex(), true);
        r.world->Step(1 / 150.0f);
    }
}
BENCHMARK(BM_FixturesDrawerSliding)->Unit(benchmark::kMicrosecond);

// The lamp's glow fading in and out without end.
void BM_FixturesLampFading(benchmark::State& state) {
    Room r;
    for (auto _ : state) {
        if (r.lamp->m_lerp <= 0 || r.lamp->m_lerp >= 1) r.lamp->SetLamp(r.lamp->isOn() ? 0 : 1);
        r.world->Step(1 / 150.0f);
    }
}
BENCHMARK(BM_FixturesLampFading)->Unit(benchmark::kMicrosecond);

// Loading the stage (one room) to its first frame.
void BM_FixturesStageLoad(benchmark::State& state) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    engine::Graphics::SetSize(1600, 800);
    for (auto _ : state) {
        auto world = std::make_unique<engine::World>();
        world->LoadScene("1_childRoom");
        world->Step(1 / 150.0f);
        state.PauseTiming();
        world.reset();
        itemScript::s_materials.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FixturesStageLoad)->Unit(benchmark::kMillisecond);

}  // namespace
