// A carried stack of three previewed over one node: Position runs every frame with the same
// arguments, so the looks, sorting orders, masks and depth splits must cost next to nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"

namespace {

struct PreviewedStack {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    zoneScript* zone = nullptr;
    itemScript* items[3] = {};

    PreviewedStack() {
        itemScript::InitMaterials({});
        engine::Object* z = world->CreateObject("BenchZone");
        zone = z->AddComponent<zoneScript>();
        for (int i = 0; i < 4; ++i)
            zone->m_nodeDataHorizontal.emplace_back(100 + 14 * i, 50 + 7 * i, 0, 99,
                                                    zoneScript::itemNode::nodeType::zone1,
                                                    zoneScript::itemNode::audioSurface::tile, false, 0, 0, 0);
        zone->BeginGrid();
        auto sprite = std::make_shared<engine::Sprite>();
        for (int k = 0; k < 3; ++k) {
            engine::Object* o = world->CreateObject("itemBook");
            auto* item = o->AddComponent<itemScript>();
            engine::Object* pivot = world->CreateObject("art", &o->transform());
            item->m_artPivot = &pivot->transform();
            item->m_renderer = world->CreateObject("main", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
            item->m_rendererShadow =
                world->CreateObject("shadow", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
            item->m_variants = {itemScript::artVariant("")};
            item->m_variants[0].main = sprite;
            item->m_xWidth = 1;
            item->m_yWidth = 2;  // long: drawn in two segments
            item->m_stackID = item->m_stackAllowed = itemScript::stackId::book;
            item->m_pinPositions = {{2, 3}};
            item->Init();
            items[k] = item;
            if (k > 0) item->Stack(items[k - 1]);
        }
    }
    void Frame() {
        items[0]->Position({1.0f, 0.5f, 0}, itemScript::positionAction::hover, false, nullptr, 1, -1, 1,
                           &zone->transform(), itemScript::nodeStyle::flat, 0);
    }
    ~PreviewedStack() { itemScript::s_materials.clear(); }
};

void BM_PreviewedStackSameFrame(benchmark::State& state) {
    PreviewedStack s;
    s.Frame();  // the first frame sets everything
    for (auto _ : state) s.Frame();
    benchmark::DoNotOptimize(s.items[2]->sortingLayer());
}
BENCHMARK(BM_PreviewedStackSameFrame)->Unit(benchmark::kMicrosecond);

// The grid box of a 2 by 2 item of height 2 without art: a rebuild (its inputs change each time),
// and the call a carried item makes every frame with nothing changed.
struct GridBoxItem {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    itemScript* item = nullptr;
    GridBoxItem() {
        engine::Object* o = world->CreateObject("itemCrate");
        item = o->AddComponent<itemScript>();
        item->m_artPivot = &world->CreateObject("art", &o->transform())->transform();
        item->m_xWidth = item->m_yWidth = item->m_size = 2;
        item->m_variants = {itemScript::artVariant("")};
        item->ShowGrid();
    }
};

void BM_GridBoxRebuild(benchmark::State& state) {
    GridBoxItem g;
    int32_t order = 0;
    for (auto _ : state) {
        g.item->m_sortingLayer = ++order & 1;
        g.item->ShowGrid();
        state.PauseTiming();
        g.world->Step(0.0f);  // the replaced tiles are freed at the end of a frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridBoxRebuild)->Unit(benchmark::kMicrosecond);

void BM_GridBoxUnchanged(benchmark::State& state) {
    GridBoxItem g;
    for (auto _ : state) g.item->ShowGrid();
    benchmark::DoNotOptimize(g.item->m_gridPivot.get());
}
BENCHMARK(BM_GridBoxUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
