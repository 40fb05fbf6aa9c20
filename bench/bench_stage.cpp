// The first stage, "1_childRoom", at 1600 x 800 with an item in hand over the bedroom's far corner:
// one frame of the game (update, hover test, render) and the hover test with its target search; a
// frame while the camera pans, and one in the middle of a room change with both rooms drawn.
#include <filesystem>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <libdeflate.h>
#include <vector>
#include <memory>
#include <new>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/png.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "ui/uiCompleteScript.h"
#include "ui/uiSmallStarSpawner.h"
#include "state/saveData.h"
#include "title/gameLoaderScript.h"

#include <stdlib.h>

// Every allocation of the process, counted, so that a frame's can be told.
namespace {
long g_allocations = 0;
}  // namespace
// GCC sees the malloc under this new and the free under the delete below and takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Stage {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    gameScript* game = nullptr;
    engine::Vector2 corner;

    explicit Stage(const char* scene = "1_childRoom") {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Graphics::SetSize(1600, 800);
        world->LoadScene(scene);
        world->Step(1 / 150.0f);
        game = world->FindObjectOfType<gameScript>();
        zoneScript* room = game->zone();
        // The floor node farthest back: the corner where floor, both walls and furniture meet.
        float best = -1e9f;
        for (const auto& n : room->m_nodes)
            if (n.m_style == zoneScript::itemNode::nodeStyle::flat && n.m_position.y > best) {
                best = n.m_position.y;
                corner = {n.m_position.x, n.m_position.y};
            }
        PlaceEverything(*room);
        // A board game in hand; the studio has none, so its first type.
        itemScript* tpl = game->GetItemType("itemBoardGame");
        if (!tpl) tpl = game->m_itemTypes.front().get();
        auto* held = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        game->m_selection.item = held;
        game->m_selection.state = gameScript::selectionState::held;
        game->selectCollisionSet(held);
        game->m_camera.offset = {corner.x, corner.y, 0};
        game->UpdateCamera();
        world->Step(1 / 150.0f);
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint({corner.x, corner.y, 0});
        inputHandler::set_CursorPosition({at.x, at.y});
    }
    ~Stage() { itemScript::s_materials.clear(); }

    // Every boxed item on its authored place, the stacks built, the boxes cleared away.
    void PlaceEverything(zoneScript& room) {
        for (const auto& b : room.m_boxes)
            if (b) b->RemoveBox(&room);
        itemScript* base = nullptr;
        for (const auto& r : room.m_loadedItemData) {
            if (r.boxIndex < 0) continue;
            const size_t bar = r.name.find('|');
            itemScript* tpl = game->GetItemType(r.name.substr(0, bar));
            if (!tpl) continue;
            auto* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
            if (bar != std::string::npos) item->SetVariant(item->FindVariant(r.name.substr(bar + 1)));
            item->SetState(r.state);
            const int32_t node = room.GetClosestGrid(engine::Vector2(r.x, r.y));
            if (node < 0) continue;
            const auto style = room.GetStyle(node);
            if (r.stackCount > 0 && base) {
                int32_t x = 1, y = 1;
                base->GetStackDimentions(x, y);
                item->Position(base->TopStack()->StackPosition(item), itemScript::positionAction::placedValid, false,
                               base->TopStack(), node, base->m_maskId, room.GetGridForeground(node, x, y),
                               base->TopStack()->m_artPivot.get(), style, room.GetBoxSize(node));
                room.SetGrid(node, x, y, true, item->Stack(base->TopStack()));
            } else {
                base = item;
                item->Position(room.GetGrid(node), itemScript::positionAction::placedValid, false, nullptr, node,
                               room.GetMaskLevel(node, item->xWidth(), item->yWidth()),
                               room.GetGridForeground(node, item->xValidate(), item->yValidate()), room.GetParent(node),
                               style, room.GetBoxSize(node));
                room.SetGrid(node, item->xValidate(), item->yValidate(), true, item->sizeValidate());
            }
            item->AddItems(&room);
        }
    }
};

void BM_StageFrame(benchmark::State& state) {
    Stage stage;
    const long before = g_allocations;
    for (auto _ : state) stage.world->Step(1 / 150.0f);
    state.counters["allocations"] = double(g_allocations - before) / double(state.iterations());
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

// The render phase of those frames alone (the lit camera, its volumes, the cursor's canvas).
void BM_StageRenderPhase(benchmark::State& state) {
    Stage stage;
    const long before = g_allocations;
    for (auto _ : state) engine::RenderSystem::RenderFrame(*stage.world);
    state.counters["allocations"] = double(g_allocations - before) / double(state.iterations());
}
BENCHMARK(BM_StageRenderPhase)->Unit(benchmark::kMicrosecond);

// The same with the cursor moving every frame: the held item is searched for and redrawn each time.
void BM_StageFrameMoving(benchmark::State& state) {
    Stage stage;
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint({stage.corner.x, stage.corner.y, 0});
    int frame = 0;
    for (auto _ : state) {
        const float dx = static_cast<float>(frame++ % 8) * 6.0f;
        inputHandler::set_CursorPosition({at.x + dx, at.y + dx * 0.5f});
        stage.world->Step(1 / 150.0f);
    }
}
BENCHMARK(BM_StageFrameMoving)->Unit(benchmark::kMicrosecond);

void BM_StageHover(benchmark::State& state) {
    Stage stage;
    gameScript::frameInput in;
    in.world = stage.corner;
    in.aim = stage.corner;
    for (auto _ : state) {
        auto r = stage.game->HoverTest(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_StageHover)->Unit(benchmark::kMicrosecond);

// The camera moving every frame, zoomed in so the room is larger than the view: every frame is drawn
// afresh. The point looked at swings up and down across the room, a new place every frame.
void BM_StageFramePanning(benchmark::State& state, const char* scene) {
    Stage stage(scene);
    gameScript& game = *stage.game;
    // An item in hand holds the camera: the hand is emptied first.
    engine::Destroy(&game.m_selection.item->gameObject());
    game.m_selection.item = nullptr;
    game.m_selection.state = gameScript::selectionState::none;
    game.selectCollisionSet(nullptr);
    game.itemMoving = false;
    game.Zoom(1);
    // The zoom settles before the frames are timed (an easing zoom draws at a fractional scale),
    // without drawing, so a profile of the run is one of the timed frames.
    engine::World::SetRenderPhase(nullptr);
    for (int i = 0; i < 600 && game.GetZoom() != game.m_camera.zoomTarget; ++i) stage.world->Step(1 / 150.0f);
    engine::World::SetRenderPhase([](engine::World& w) { engine::RenderSystem::RenderFrame(w); });
    const float centre = game.zone()->m_zoneBounds.center.y;
    int frame = 0;
    double travel = 0;
    for (auto _ : state) {
        const float before = game.transform().position().y;
        game.m_camera.offset.y = centre + 0.4f * std::sin(0.2f * static_cast<float>(frame++));
        stage.world->Step(1 / 150.0f);
        travel += std::abs(game.transform().position().y - before);
    }
    state.counters["zoom"] = game.GetZoom();
    // How far the camera moved a frame, on average (units).
    state.counters["travel"] = travel / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_StageFramePanning, childRoom, "1_childRoom")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageFramePanning, studioApt, "2_studioApt")->Unit(benchmark::kMicrosecond);

// Half way through a room change: the bedroom and a copy of it slide side by side. The stage has one
// room, so its copy stands in for the second.
void BM_StageFrameRoomChange(benchmark::State& state) {
    Stage stage;
    gameScript& game = *stage.game;
    zoneScript* room = game.zone();
    engine::Object* copy = engine::Instantiate(&room->gameObject());
    copy->SetActive(false);
    game.m_zones.emplace_back(copy->GetComponent<zoneScript>());
    game.ChangeZone(1);
    int frame = 0;
    for (auto _ : state) {
        // Between 0.3 and 0.7 of the way, a new place every frame, never reaching the end.
        game.m_roomChange.lerp = 0.3f + 0.02f * static_cast<float>(frame++ % 20);
        stage.world->Step(1 / 150.0f);
    }
    state.counters["changing"] = game.m_roomChange.active ? 1 : 0;
}
BENCHMARK(BM_StageFrameRoomChange)->Unit(benchmark::kMicrosecond);

// Saving: an album current in a scratch data folder (nothing is written to disk here; the album's file
// is written later by the deferred save), the stage unpacked.
struct SavingStage : Stage {
    std::string dir;
    explicit SavingStage(const char* scene = "1_childRoom") : Stage(scene) {
        char tmpl[] = "/tmp/bench-stage-save-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        saveData::Reset();
        saveData::LoadMain();
        saveData::NewSave("bench", 0);
        game->m_selection.item = nullptr;
        game->m_selection.state = gameScript::selectionState::none;
    }
    ~SavingStage() {
        saveData::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A stage save: every room's record, the 1024 x 512 photo render, its 584 x 330 RGB PNG, into the album.
// The floor beside it, timed in the same loop: one deflate of the photo's raw RGB rows at libdeflate's
// lightest level, what any PNG of the photo must at least do.
void BM_StageFileSave(benchmark::State& state, const char* scene) {
    SavingStage stage(scene);
    const engine::RgbaImage photo = engine::Png::Decode(stage.game->ZoneScreenshot());
    std::vector<uint8_t> raw;
    for (size_t i = 0; i < photo.pixels.size(); i += 4) raw.insert(raw.end(), &photo.pixels[i], &photo.pixels[i] + 3);
    libdeflate_compressor* deflater = libdeflate_alloc_compressor(1);
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(deflater, raw.size()));
    size_t bytes = 0;
    double ours = 0, floor = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        stage.game->FileSave(gameScript::gameEndMode::unfinished);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            libdeflate_zlib_compress(deflater, raw.data(), raw.size(), packed.data(), packed.size()));
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        floor += std::chrono::duration<double, std::milli>(t2 - t1).count();
        bytes = saveData::GetStage(stage.game->currentStage()).image->size();
    }
    libdeflate_free_compressor(deflater);
    state.counters["photoBytes"] = double(bytes);
    // The iteration's time holds both: the save alone is save_ms.
    state.counters["save_ms"] = ours / double(state.iterations());
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["vs_floor"] = ours / std::max(floor, 1e-9);
}
BENCHMARK_CAPTURE(BM_StageFileSave, childRoom, "1_childRoom")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageFileSave, studioApt, "2_studioApt")->Unit(benchmark::kMicrosecond);

// The revisit copy: the same record without a photo.
void BM_StageFileSaveTemp(benchmark::State& state, const char* scene) {
    SavingStage stage(scene);
    for (auto _ : state) stage.game->FileSaveTemp();
}
BENCHMARK_CAPTURE(BM_StageFileSaveTemp, childRoom, "1_childRoom")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageFileSaveTemp, studioApt, "2_studioApt")->Unit(benchmark::kMicrosecond);

// The photo alone (render and encode), and its floor: the encode of the same 584 x 330 block, fast
// (as the photo is written) and standard, and one plain deflate of its raw rows at libdeflate's
// lightest level (what any PNG of it must at least do).
void BM_StagePhoto(benchmark::State& state) {
    SavingStage stage;
    for (auto _ : state) benchmark::DoNotOptimize(stage.game->ZoneScreenshot());
}
BENCHMARK(BM_StagePhoto)->Unit(benchmark::kMicrosecond);

void BM_StagePhotoEncode(benchmark::State& state) {
    SavingStage stage;
    const engine::RgbaImage photo = engine::Png::Decode(stage.game->ZoneScreenshot());
    const auto speed = state.range(0) ? engine::Png::Speed::fast : engine::Png::Speed::standard;
    size_t bytes = 0;
    for (auto _ : state)
        bytes = engine::Png::Encode(engine::PixelSource{photo.pixels.data(), photo.width, photo.height, 0, false},
                                    false, speed)
                    .size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_StagePhotoEncode)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/render/postprocess.h"

namespace {
// The render phase of frames whose lighting blend changed: one volume's weight moved a step each
// frame (as the level clock does while it catches up), so the whole frame is graded and vignetted
// again. The floor beside it: one memcpy of the frame, timed in the same run. The Time column is
// the frame's alone.
void BM_StageRelitFrame(benchmark::State& state) {
    Stage stage;
    std::vector<engine::PostProcessVolume*> volumes = stage.world->FindObjectsOfType<engine::PostProcessVolume>();
    engine::PostProcessVolume* volume = nullptr;
    for (auto* v : volumes)
        if (v->weight() > 0.05f && v->weight() < 0.95f) volume = v;
    if (!volume && !volumes.empty()) volume = volumes.front();
    if (!volume) return state.SkipWithError("no volume");
    const float base = volume->weight();
    std::vector<uint32_t> a(1600 * 800), b(1600 * 800);
    double ours = 0, floor = 0;
    int frame = 0;
    for (auto _ : state) {
        volume->set_weight(base + ((frame++ & 1) ? 1 / 128.0f : 0) * (base > 0.5f ? -1 : 1));
        const auto t0 = std::chrono::steady_clock::now();
        engine::RenderSystem::RenderFrame(*stage.world);
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(a.data(), b.data(), a.size() * 4);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        floor += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["memcpy_ms"] = floor / double(state.iterations());
    state.counters["vs_memcpy"] = ours / std::max(floor, 1e-9);
}
BENCHMARK(BM_StageRelitFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
}  // namespace

// ---- the in-level screens --------------------------------------------------------------------------------

// A frame of the studio with its HUD after the year intro: the star holding with all 26 sparkles alive
// and both room buttons pulsing.
void BM_StageFrameHudStar(benchmark::State& state) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    engine::Graphics::SetSize(1600, 800);
    auto world = std::make_unique<engine::World>();
    world->LoadScene("2_studioApt");
    world->Step(1 / 150.0f);
    auto* game = world->FindObjectOfType<gameScript>();
    game->m_dateNodeTime = 5.0f;
    world->Step(1 / 150.0f);
    auto* star = world->FindObjectOfType<uiCompleteScript>(true);
    star->Active(gameScript::gameEndMode::allItemsValid);
    for (int i = 0; i < 150; ++i) world->Step(1 / 150.0f);
    auto* spawner = world->FindObjectOfType<uiSmallStarSpawner>(true);
    spawner->Burst(0, 0);
    for (int i = 0; i < 10; ++i) world->Step(1 / 150.0f);
    for (auto& s : spawner->m_smallStars)
        if (!s.m_active) s.Spawn(0.3f, engine::Color::white(), nullptr);
    for (auto& s : spawner->m_smallStars) s.m_lifetime = 1e9f;
    if (uiZoneChangeButtons* buttons = game->m_zoneChangeButton.get()) buttons->SetPulse(true, true, true, true, true);
    const long before = g_allocations;
    for (auto _ : state) world->Step(1 / 150.0f);
    state.counters["allocations"] = double(g_allocations - before) / double(state.iterations());
    state.counters["sparkles"] = double(spawner->ActiveCount());
    state.counters["holding"] = star->m_state == uiCompleteScript::uiCompleteState::hold ? 1 : 0;
    itemScript::s_materials.clear();
}
BENCHMARK(BM_StageFrameHudStar)->Unit(benchmark::kMicrosecond);

// ---- every stage's content --------------------------------------------------------------------------------

namespace {
// A stage scene loaded whole: its templates, art and rooms, and the first frame that sets them up.
void BM_StageContentLoad(benchmark::State& state, const char* scene) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    engine::Graphics::SetSize(1600, 800);
    for (auto _ : state) {
        auto world = std::make_unique<engine::World>();
        world->LoadScene(scene);
        world->Step(1 / 150.0f);
        benchmark::DoNotOptimize(world.get());
        world.reset();
        itemScript::s_materials.clear();
    }
}
BENCHMARK_CAPTURE(BM_StageContentLoad, childRoom, "1_childRoom")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageContentLoad, studioApt, "2_studioApt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageContentLoad, shareHouse, "3_shareHouse")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageContentLoad, boyfriendApt, "4_boyfriendApt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageContentLoad, parentHouse, "5_parentHouse")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageContentLoad, soloApt, "6_soloApt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageContentLoad, partnerApt, "7_partnerApt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageContentLoad, house, "8_house")->Unit(benchmark::kMillisecond);

// A frame of the first room with every item of its boxes on its place, the cursor still (Moving 0) or
// moving over the room's far corner each frame (Moving 1).
void BM_StageContentFrame(benchmark::State& state, const char* scene) {
    Stage stage(scene);
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint({stage.corner.x, stage.corner.y, 0});
    const bool moving = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        if (moving) {
            const float dx = static_cast<float>(frame++ % 8) * 6.0f;
            inputHandler::set_CursorPosition({at.x + dx, at.y + dx * 0.5f});
        }
        stage.world->Step(1 / 150.0f);
    }
    state.counters["items"] = double(stage.game->zone()->m_items.size());
}
BENCHMARK_CAPTURE(BM_StageContentFrame, childRoom, "1_childRoom")
    ->ArgName("Moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageContentFrame, studioApt, "2_studioApt")
    ->ArgName("Moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageContentFrame, shareHouse, "3_shareHouse")
    ->ArgName("Moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageContentFrame, boyfriendApt, "4_boyfriendApt")
    ->ArgName("Moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageContentFrame, parentHouse, "5_parentHouse")
    ->ArgName("Moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
}  // namespace

// ---- the carry-over into the seventh home ------------------------------------------------------------

namespace {
// A home's scene loaded the way the stage start has it before the carry-over: rooms set up and
// their authored contents out.
std::unique_ptr<engine::World> LoadHome(const char* scene, gameScript::gameState mode, gameScript*& game) {
    auto world = std::make_unique<engine::World>();
    gameLoaderScript::state().s_init = true;
    world->LoadScene(scene);
    game = world->FindObjectOfType<gameScript>();
    game->m_state = mode;
    for (auto& z : game->m_zones) z->Init(game);
    for (auto& z : game->m_zones) z->LoadItems();
    return world;
}

// The seventh home furnished from the sixth as saved finished all valid: every room's release, match,
// remainder and wildcard passes (the loads around them are not timed).
void BM_StageCarryOver(benchmark::State& state) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    itemScript::InitMaterials({});
    auto saved = std::make_shared<std::vector<saveData::saveDataZone>>();
    {
        gameScript* sixth = nullptr;
        auto world = LoadHome("6_soloApt", gameScript::gameState::arrange, sixth);
        for (auto& z : sixth->m_zones) saved->push_back(z->GetSaveData());
    }
    size_t carried = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gameScript* seventh = nullptr;
        auto world = LoadHome("7_partnerApt", gameScript::gameState::play, seventh);
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        saveData::saveDataStage& s = (*saveData::store().m_data->stages)[5];
        s = saveData::saveDataStage();
        s.state = 2;
        s.zones = saved;
        state.ResumeTiming();
        seventh->MatchItemsToStage(5);
        state.PauseTiming();
        carried = 0;
        for (const auto& z : seventh->m_zones) carried += z->m_items.size();
        world.reset();
        state.ResumeTiming();
    }
    itemScript::s_materials.clear();
    state.counters["items"] = double(carried);
}
BENCHMARK(BM_StageCarryOver)->Iterations(40)->Unit(benchmark::kMillisecond);
}  // namespace
