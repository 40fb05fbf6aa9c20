// The studio, "2_studioApt", unpacked onto the first free places of its three rooms (so most items
// stand misplaced) and saved finished in an album of a scratch data folder:
// - a validate-phase frame at 1600 x 800 with the outline pulsing (the outline globals change every
//   frame, so every outlined item draws again), and the same frame with the outline off as its floor;
// - a GIF-mode replay of that play's history with no frame captured: every step runs back to back in
//   one frame, as uncaptured steps do; items_per_second is steps per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {

using sel = gameScript::selectionType;

struct Studio {
    std::string dir;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    gameScript* game = nullptr;

    Studio() {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Graphics::SetSize(1600, 800);
        char tmpl[] = "/tmp/bench-phases-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        saveData::Reset();
        saveData::LoadMain();
        saveData::NewSave("bench", 0);
        Open(0);
        for (size_t k = 0; k < game->m_zones.size(); ++k) {
            UnpackRoom();
            if (k + 1 < game->m_zones.size()) {
                game->ChangeZone(1);
                for (int i = 0; i < 120 && game->m_roomChange.active; ++i) world->Step(1 / 60.0f);
            }
        }
        for (int i = 0; i < 90; ++i) world->Step(1 / 60.0f);  // the countdown to validate
        game->FileSave(gameScript::gameEndMode::allItemsValid);
    }
    ~Studio() {
        world.reset();
        itemScript::s_materials.clear();
        saveData::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Open(int replay) {
        itemScript::s_materials.clear();
        if (replay) gameStateScript::SetPlaybackStage(replay);
        world->LoadScene("2_studioApt");
        game = world->FindObjectOfType<gameScript>();
        game->set_gamePan(false);
        world->Step(1 / 60.0f);
    }
    void Press(sel type, engine::Transform* target) {
        game->m_hover.result = {};
        game->m_hover.result.type = type;
        game->m_hover.result.target = target;
        gameScript::frameInput in;
        in.liftPress = true;
        (void)game->TakeStep(in);
    }
    // Every box of the current room emptied onto the first free places, then cleared away.
    void UnpackRoom() {
        zoneScript* room = game->zone();
        for (int guard = 0; guard < 200; ++guard) {
            boxScript* box = nullptr;
            for (const auto& b : room->m_boxes)
                if (b && b->m_active && !b->Empty()) box = b.get();
            if (!box) break;
            Press(sel::box, &box->transform());
            for (int i = 0; i < 40 && game->m_selection.state != gameScript::selectionState::held; ++i)
                world->Step(1 / 20.0f);
            if (!game->m_selection.item) continue;
            for (int32_t n = 0; n < room->nodeCount() && game->m_selection.item; ++n) {
                const auto& node = room->m_nodes[static_cast<size_t>(n)];
                if (node.m_used) continue;
                gameScript::frameInput in;
                in.world = {node.m_position.x, node.m_position.y};
                in.aim = in.world;
                game->m_hover.result = game->HoverTest(in);
                in.liftPress = true;
                game->HeldStep(in);
            }
            if (game->m_selection.item) break;  // nowhere left: the rest stays boxed
        }
        for (const auto& b : room->m_boxes)
            if (b && b->m_active) Press(sel::boxEmpty, &b->transform());
        for (int i = 0; i < 20; ++i) world->Step(1 / 20.0f);
    }
};

Studio& Shared() {
    static Studio studio;
    return studio;
}

// A frame of the validate phase, the outline pulsing (range 1) or off (range 0, the floor).
void BM_ValidateFrame(benchmark::State& state) {
    Studio& s = Shared();
    s.Open(0);
    gameScript& game = *s.game;
    // The room with the most misplaced items in view.
    int most = -1;
    for (size_t k = 0; k < game.m_zones.size(); ++k) {
        int n = 0;
        for (const auto& i : game.m_zones[k]->m_items) n += i && !i->isValid() ? 1 : 0;
        if (n > most) most = n, game.m_currentZone = static_cast<int32_t>(k);
    }
    game.ShowOnlyCurrentZone();
    if (zoneScript* z = game.zone()) game.m_camera.offset = z->m_zoneBounds.center;
    game.UpdateCamera();
    game.m_phase = gameScript::gamePhase::validate;
    game.m_endMode = gameScript::gameEndMode::unfinished;
    game.m_itemsValidAnywhere = false;
    game.SetValidation(state.range(0) ? gameScript::validationEffect::show : gameScript::validationEffect::none);
    // The first free places suit most items: every other one is shown misplaced, so the outline has
    // items to draw.
    int outlined = 0, k = 0;
    for (const auto& i : game.zone()->m_items)
        if (i && (k++ % 2 == 0 || !i->isValid())) {
            i->SetDisplay(itemScript::displayType::invalid);
            ++outlined;
        }
    for (auto _ : state) s.world->Step(1 / 60.0f);
    state.counters["misplaced"] = outlined;
}
BENCHMARK(BM_ValidateFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Every recorded step of the play replayed as a GIF with no frame captured: back to back in one frame.
// Each iteration loads the stage afresh (untimed) and runs its replay start by hand, so the timed part
// is the steps alone.
void BM_GifReplaySteps(benchmark::State& state) {
    Studio& s = Shared();
    int32_t count = 0;
    bool ended = true;
    for (auto _ : state) {
        state.PauseTiming();
        itemScript::s_materials.clear();
        gameStateScript::SetPlaybackStage(1);
        s.world->LoadScene("2_studioApt");
        gameScript& game = *s.world->FindObjectOfType<gameScript>();
        game.Start();
        game.set_enabled(false);
        game.m_history.playbackCaptureZone = -1;
        count = static_cast<int32_t>(game.m_history.playbackEvents.size());
        state.ResumeTiming();
        do {
            game.PlaybackUpdate();
        } while (game.m_history.playbackRepeat);
        ended = ended && !game.m_history.playbackBroken && game.m_history.playbackStep == count + 1;
    }
    if (!ended) state.SkipWithError("the replay did not run to its end");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["steps"] = count;
}
BENCHMARK(BM_GifReplaySteps)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
