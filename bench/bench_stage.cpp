// The first stage, "1_childRoom", at 1600 x 800 with an item in hand over the bedroom's far corner:
// one frame of the game (update, hover test, render) and the hover test with its target search.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"

namespace {

struct Stage {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    gameScript* game = nullptr;
    engine::Vector2 corner;

    Stage() {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Graphics::SetSize(1600, 800);
        world->LoadScene("1_childRoom");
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
        itemScript* tpl = game->GetItemType("itemBoardGame");
        auto* held = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        game->m_selectCurrentItem = held;
        game->m_selectCurrentState = gameScript::selectionState::held;
        game->selectCollisionSet(held);
        game->m_cameraOffset = {corner.x, corner.y, 0};
        game->UpdateCamera();
    }
    ~Stage() { itemScript::s_materials.clear(); }
};

void BM_StageFrame(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) stage.world->Step(1 / 150.0f);
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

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

}  // namespace
