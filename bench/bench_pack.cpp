// The pack marks' stacking rule over a room of 150 items in stacks of three, beside its floor: the
// same walk up every stack with no list to look in.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"

namespace {

constexpr int kStacks = 50, kHeight = 3;  // 150 items

struct Room {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    zoneScript* zone = nullptr;
    gameScript* game = nullptr;
    Room() {
        itemScript::InitMaterials({});
        zone = world->CreateObject("BenchZone")->AddComponent<zoneScript>();
        // A room knows its stage controller once set up; the pack state shows the marks.
        game = world->CreateObject("Game")->AddComponent<gameScript>();
        game->m_state = gameScript::gameState::pack;
        zone->game = game;
        for (int s = 0; s < kStacks; ++s) {
            itemScript* below = nullptr;
            for (int h = 0; h < kHeight; ++h) {
                auto* item = world->CreateObject("itemPlate", &zone->transform())->AddComponent<itemScript>();
                item->m_stackCount = h;
                if (below) {
                    item->m_stackParent = below;
                    below->m_stackChild = item;
                }
                zone->m_items.emplace_back(item);
                // Every kind of stack the rule meets, all of them valid so every call walks them all:
                // unmovable all the way, unmovable under movable, movable all the way, and unmarked.
                switch (s % 4) {
                    case 0: zone->m_itemsUnmovable.emplace_back(item); break;
                    case 1: (h == 0 ? zone->m_itemsUnmovable : zone->m_itemsMovable).emplace_back(item); break;
                    case 2: zone->m_itemsMovable.emplace_back(item); break;
                    default: break;
                }
                below = item;
            }
        }
    }
    ~Room() { itemScript::s_materials.clear(); }
};

void BM_ValidatePack150(benchmark::State& state) {
    Room room;
    const size_t marks = room.zone->m_itemsUnmovable.size() + room.zone->m_itemsMovable.size();
    for (auto _ : state) room.zone->ValidatePack();
    if (room.zone->m_itemsUnmovable.size() + room.zone->m_itemsMovable.size() != marks)
        state.SkipWithError("a valid mark was dropped");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(room.zone->m_items.size()));
}
BENCHMARK(BM_ValidatePack150)->Unit(benchmark::kMicrosecond);

// The floor: the walk up every stack alone.
void BM_ValidatePack150Floor(benchmark::State& state) {
    Room room;
    for (auto _ : state) {
        int32_t seen = 0;
        for (const auto& r : room.zone->m_items) {
            const itemScript* bottom = r.get();
            if (!bottom || !bottom->stackBase()) continue;
            for (const itemScript* it = bottom; it; it = it->m_stackChild.get()) ++seen;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(room.zone->m_items.size()));
}
BENCHMARK(BM_ValidatePack150Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
