// Level contents loading in play: a room of 400 floor nodes with 150 authored items (fixed items,
// plate stacks, movable items with and without start positions, packed items) and 4 boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"

namespace {

// Times how long a zone takes to turn its lists of authored data into live items and boxes. Stage
// builds a small world by hand: inactive templates registered with the game, a 20 by 20 grid of
// nodes, then the item and box records that a load reads. The benchmark builds one Stage and calls
// LoadItems on its zone repeatedly, stepping the world between loads outside the timed part. Nodes
// and records share the same grid formula, so a change to one must be made in the other.
constexpr int kX = 20, kY = 20;

// Gives the world position for grid cell (i, j): the node's whole-number coordinates, nudged by 1
// and 0.5, then scaled by 0.01. Cell (3, 2) has its node at (414, 135), so this returns (4.15,
// 1.355).
engine::Vector2 At(int i, int j) {
    return {static_cast<float>(400 + 14 * i - 14 * j + 1) * 0.01f,
            (static_cast<float>(100 + 7 * i + 7 * j) + 0.5f) * 0.01f};
}

// The world owns all the objects made here; the raw pointers beside it are valid just as long as
// it lives.
struct Stage {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    gameScript* game = nullptr;
    zoneScript* zone = nullptr;
    engine::Transform* templates = nullptr;  // an inactive holder, as the template scene keeps them

    // Builds one template under the inactive holder and registers it with the game, so both must
    // exist before the first call. The renderers hang under the art pivot, not directly under the
    // item.
    itemScript* ItemType(const std::string& name, itemScript::stackId family, int32_t x) {
        engine::Object* o = world->CreateObject(name, templates);
        o->AddComponent<engine::BoxCollider2D>();
        auto* item = o->AddComponent<itemScript>();
        engine::Object* pivot = world->CreateObject("art", &o->transform());
        item->m_artPivot = &pivot->transform();
        item->m_renderer = world->CreateObject("main", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
        item->m_rendererShadow =
            world->CreateObject("shadow", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
        item->m_variants = {itemScript::artVariant(""), itemScript::artVariant("Red")};
        // Both fields take the same family, so a plate type names its own family as the one
        // allowed in its stack.
        item->m_stackID = item->m_stackAllowed = family;
        item->m_xWidth = x;
        item->m_zonesBedroom = zoneScript::zoneBedroom::floor;
        game->m_itemTypes.emplace_back(item);
        return item;
    }

    Stage() {
        engine::Object* holder = world->CreateObject("Templates");
        holder->SetActive(false);
        templates = &holder->transform();
        engine::Object* g = world->CreateObject("Game");
        game = g->AddComponent<gameScript>();
        engine::Object* z = world->CreateObject("Bedroom");
        zone = z->AddComponent<zoneScript>();
        zone->m_type = zoneScript::zoneType::bedroom;
        // The inner loop runs over i, so cell (i, j) lands at index j * 20 + i; (3, 2) is entry
        // 43.
        for (int j = 0; j < kY; ++j)
            for (int i = 0; i < kX; ++i)
                zone->m_nodeDataHorizontal.emplace_back(400 + 14 * i - 14 * j, 100 + 7 * i + 7 * j, 0, 99,
                                                        zoneScript::itemNode::nodeType::zone1,
                                                        zoneScript::itemNode::audioSurface::woodfloor, false, 0, 0, 0);
        game->m_zones.emplace_back(zone);
        ItemType("itemCup", itemScript::stackId::none, 1);
        ItemType("itemPlate", itemScript::stackId::plateSmall, 1);
        ItemType("itemBook", itemScript::stackId::none, 2);
        engine::Object* b = world->CreateObject("Box", templates);
        b->AddComponent<engine::PolygonCollider2D>();
        auto* box = b->AddComponent<boxScript>();
        box->m_art = world->CreateObject("art", &b->transform())->AddComponent<engine::SpriteRenderer>();
        box->m_shadow = world->CreateObject("shadow", &b->transform())->AddComponent<engine::SpriteRenderer>();
        box->m_artOpenAnim.resize(1);
        box->m_artCloseAnim.resize(1);
        box->m_sizeX = 3;
        box->m_sizeY = 3;
        game->m_boxTypes.emplace_back(box);
        // Init comes after the nodes, the zone's registration and all the templates, so whatever
        // it reads from them is already filled in.
        zone->Init(game);
        game->m_state = gameScript::gameState::play;

        using itemData = zoneScript::itemData;
        // The box index also tells the kinds of item apart: 0 to 3 is a packed item's box, -2 a
        // fixed item and -3 a movable one.
        auto add = [&](const std::string& name, int i, int j, int32_t stackCount, int32_t boxIndex, int32_t moveState,
                       engine::Vector3 move) {
            const engine::Vector2 p = At(i, j);
            zone->m_loadedItemData.push_back(
                itemData(name, p.x, p.y, 0, stackCount, boxIndex, 0, -1, moveState, move, ""));
        };
        // Boxes along the first rows: 4 boxes of 3 by 3.
        for (int k = 0; k < 4; ++k) {
            // Origins fall in columns 0, 4, 8 and 12, one column more than a box's size of 3.
            const engine::Vector2 p = At(4 * k, 0);
            zone->m_loadedBoxData.emplace_back("Box", p.x, p.y, k % 2, 0);
        }
        int count = 0;
        // 60 packed items, 15 per box.
        for (int n = 0; n < 60; ++n, ++count)
            add(n % 2 ? "itemCup" : "itemBook|Red", n % kX, 4 + n / kX, 0, n % 4, -1, {});
        // 20 plate stacks of two, fixed.
        for (int n = 0; n < 20; ++n, count += 2) {
            // Both plates share one cell and differ just in stack count, 0 for the lower and 1 for
            // the upper.
            add("itemPlate", n, 8, 0, -2, -1, {});
            add("itemPlate", n, 8, 1, -2, -1, {});
        }
        // 30 fixed cups.
        for (int n = 0; n < 30; ++n, ++count) add("itemCup", n % kX, 10 + n / kX, 0, -2, -1, {});
        // 20 movable books, every other one with a free start position further back.
        for (int n = 0; n < 20; ++n, ++count) {
            // Books are 2 wide, so they take every second column: n = 13 gives column 6 of row 13,
            // with its start position two rows on, in row 15.
            const engine::Vector2 s = At((n * 2) % kX, 14 + (n * 2) / kX);
            add("itemBook", (n * 2) % kX, 12 + (n * 2) / kX, 0, -3, n % 2 ? 0 : -1, {s.x, s.y, s.y});
        }
        // The tally is 60 + 40 + 30 + 20. Changing a loop without the total stops the run, so
        // timings for a different load can't pass as comparable.
        if (count != 150) std::abort();
    }
};

void BM_LoadItemsPlay(benchmark::State& state) {
    // Built once ahead of the loop, which keeps the setup out of the timing.
    Stage stage;
    for (auto _ : state) {
        stage.zone->LoadItems();
        state.PauseTiming();
        stage.world->Step(0.02f);  // the previous load's objects go at the end of the frame
        state.ResumeTiming();
    }
    // List sizes after the last load, so a load that gets faster by dropping entries shows up
    // here.
    state.counters["items"] = static_cast<double>(stage.zone->m_items.size());
    state.counters["boxes"] = static_cast<double>(stage.zone->m_boxes.size());
}
BENCHMARK(BM_LoadItemsPlay)->Unit(benchmark::kMillisecond);

}  // namespace
