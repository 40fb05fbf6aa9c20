// The hover search of a carried item: the pick under the cursor and the footprint fit around it,
// over a room of 600 floor nodes with some used and some hidden.
#include <benchmark/benchmark.h>

#include <limits>
#include <memory>

#include "engine/core/core.h"
#include "grid/zoneScript.h"

namespace {

constexpr int kX = 24, kY = 25;  // 600 nodes

// The world owns the zone's object, and zone is a plain pointer into it, valid as long as the Room
// lives.
struct Room {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    zoneScript* zone = nullptr;
    Room() {
        engine::Object* o = world->CreateObject("BenchZone");
        zone = o->AddComponent<zoneScript>();
        // The nodes lie in a diamond: a step in i moves right 14 and up 7, a step in j moves left
        // 14 and up 7. The list runs row by row, so entry j * kX + i holds node (i, j); for i = 3,
        // j = 2 that is entry 51 at (414, 135), and its flag is true because 3 * 7 + 2 = 23.
        for (int j = 0; j < kY; ++j)
            for (int i = 0; i < kX; ++i)
                zone->m_nodeDataHorizontal.emplace_back(400 + 14 * i - 14 * j, 100 + 7 * i + 7 * j, 0, 99,
                                                        zoneScript::itemNode::nodeType::zone1,
                                                        zoneScript::itemNode::audioSurface::tile, (i * 7 + j) % 23 == 0,
                                                        0, 0, 0);
        // The node data must be complete before this call, and the taken nodes are marked on the
        // grid afterwards.
        zone->BeginGrid();
        // Scattered furniture: every 9th node is taken.
        for (int n = 0; n < kX * kY; n += 9) zone->SetGrid(n, 1, 1, true, 3);
    }
};

void BM_FitWholeRoom3x2(benchmark::State& state) {
    Room room;
    const int32_t count = room.zone->nodeCount();
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t n = 0; n < count; ++n) sum += room.zone->FitGrid(n, 3, 2, 1);
        benchmark::DoNotOptimize(sum);
    }
    // One iteration fits every node, so counting nodes makes the report give fits per second.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FitWholeRoom3x2)->Unit(benchmark::kMicrosecond);

void BM_HoverPickAndFit(benchmark::State& state) {
    Room room;
    const auto& nodes = room.zone->m_nodes;
    size_t k = 0;
    // Each pick is passed to the next search as the previous one, starting from -1 for none.
    int32_t last = -1;
    for (auto _ : state) {
        const auto& p = nodes[k++ % nodes.size()].m_position;
        const int32_t pick = room.zone->GetClosestGrid({p.x + 0.03f, p.y}, true, 0, 1, 6,
                                                       std::numeric_limits<float>::infinity(), last, false);
        last = pick;
        benchmark::DoNotOptimize(room.zone->FitGrid(pick, 3, 2, 1));
    }
}
BENCHMARK(BM_HoverPickAndFit)->Unit(benchmark::kMicrosecond);

}  // namespace
