// Links and fixtures at 1600 x 800: a standing item carried along the first stage's shelf stand (a
// new slot under the cursor every frame: the hover test and the stand's preview), a frame while a
// folding door swings beside a frame at rest (in the first stage once it has one, and in the links
// test room), and loading each stage per room.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zoneScript.h"
#include "engine/physics/collider.h"
#include "props/doorFoldingScript.h"
#include "stage/gameScript.h"

namespace {

std::unique_ptr<engine::World> OpenStage(const char* scene) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    engine::Graphics::SetSize(1600, 800);
    auto world = std::make_unique<engine::World>();
    world->LoadScene(scene);
    world->Step(1 / 150.0f);
    return world;
}

void BM_StandingItemAlongTheStand(benchmark::State& state) {
    auto world = OpenStage("1_childRoom");
    auto* game = world->FindObjectOfType<gameScript>();
    zoneScript* room = game ? game->zone() : nullptr;
    shelfStandScript* stand = nullptr;
    if (room)
        for (const auto& s : room->m_shelves)
            if (s && s->m_shelfSizePixel > 0) stand = s.get();
    itemScript* tpl = nullptr;
    if (game)
        for (const auto& t : game->m_itemTypes)
            if (t && t->m_usesStanding) tpl = t.get();
    if (!stand || !tpl) {
        state.SkipWithError("the first stage has no shelf stand or no standing item");
        itemScript::s_materials.clear();
        return;
    }
    auto* held = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
    game->m_selection.item = held;
    game->m_selection.state = gameScript::selectionState::held;
    game->selectCollisionSet(held);
    // The cursor runs across the stand's hit shape, a pixel further each frame.
    const auto* shape = stand->GetComponent<engine::Collider2D>();
    const engine::Bounds b = shape ? shape->bounds() : engine::Bounds{};
    const int32_t steps = std::max(1, static_cast<int32_t>(b.size().x * 100));
    int32_t step = 0;
    int64_t onStand = 0;
    for (auto _ : state) {
        step = (step + 1) % steps;
        gameScript::frameInput in;
        in.world = {b.min().x + (static_cast<float>(step) + 0.5f) * 0.01f, b.center.y};
        in.aim = in.world;
        game->m_hover.result = game->HoverTest(in);
        game->HeldStep(in);
        const auto type = game->m_hover.result.type;
        if (type == gameScript::selectionType::itemShelf || type == gameScript::selectionType::specialShelf) ++onStand;
    }
    // How often the stand was the target: the figure means nothing when it never is.
    state.counters["on_stand"] = static_cast<double>(onStand) / static_cast<double>(state.iterations());
    itemScript::s_materials.clear();
}
BENCHMARK(BM_StandingItemAlongTheStand)->Unit(benchmark::kMicrosecond);

// Frames at rest and frames of a swinging folding door, interleaved so both see the same load.
void FoldingDoorFrames(benchmark::State& state, engine::World& world, doorFoldingScript* door) {
    double rest = 0, swing = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(1 / 150.0f);
        const auto t1 = std::chrono::steady_clock::now();
        if (!door->moving()) door->Use();
        world.Step(1 / 150.0f);
        const auto t2 = std::chrono::steady_clock::now();
        rest += std::chrono::duration<double, std::micro>(t1 - t0).count();
        swing += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++frames;
    }
    state.counters["rest_us"] = rest / static_cast<double>(frames);
    state.counters["swing_us"] = swing / static_cast<double>(frames);
    itemScript::s_materials.clear();
}

void BM_StageFrameFoldingDoor(benchmark::State& state) {
    auto world = OpenStage("1_childRoom");
    doorFoldingScript* door = world->FindObjectOfType<doorFoldingScript>();
    if (!door) {
        state.SkipWithError("the first stage has no folding door yet");
        itemScript::s_materials.clear();
        return;
    }
    FoldingDoorFrames(state, *world, door);
}
BENCHMARK(BM_StageFrameFoldingDoor)->Unit(benchmark::kMicrosecond);

// The same in the links test room (tests/data/links), drawn at 1600 x 800: its one door and drawer.
void BM_LinksRoomFrameFoldingDoor(benchmark::State& state) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/tests/data");
    engine::Graphics::SetSize(1600, 800);
    auto world = std::make_unique<engine::World>();
    std::ifstream in(std::string(TARROWICK_SOURCE_DIR) + "/tests/data/links/room.json");
    std::stringstream text;
    text << in.rdbuf();
    world->LoadSceneFromJson(text.str(), "links", "links/room.json");
    doorFoldingScript* door = world->FindObjectOfType<doorFoldingScript>();
    auto* game = world->FindObjectOfType<gameScript>();
    if (!door || !game) {
        state.SkipWithError("the links room did not load");
    } else {
        engine::Object* cam = world->CreateObject("Camera");
        cam->transform().set_position({2.0f, 1.3f, -10});
        cam->AddComponent<engine::Camera>()->set_orthographicSize(1.0f);
        world->Step(1 / 150.0f);
        FoldingDoorFrames(state, *world, door);
    }
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
}
BENCHMARK(BM_LinksRoomFrameFoldingDoor)->Unit(benchmark::kMicrosecond);

// Opening a stage and its first frame, without drawing it.
void BM_StageLoadPerRoom(benchmark::State& state, const char* scene) {
    engine::World::SetRenderPhase(nullptr);
    double ms = 0, rooms = 1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto world = OpenStage(scene);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (auto* game = world->FindObjectOfType<gameScript>())
            rooms = static_cast<double>(std::max<size_t>(1, game->m_zones.size()));
        state.PauseTiming();
        world.reset();
        itemScript::s_materials.clear();
        state.ResumeTiming();
    }
    engine::World::SetRenderPhase([](engine::World& w) { engine::RenderSystem::RenderFrame(w); });
    state.counters["rooms"] = rooms;
    state.counters["ms_per_room"] = ms / static_cast<double>(state.iterations()) / rooms;
}
BENCHMARK_CAPTURE(BM_StageLoadPerRoom, childRoom, "1_childRoom")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StageLoadPerRoom, studioApt, "2_studioApt")->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
