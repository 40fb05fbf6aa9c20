// Hover-test cost: the per-frame point query and the held-item overlap query over a room's worth
// of colliders (items with outlines, boxes, fixtures and the areas on the ignored layer).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics2d.h"

using namespace engine;

namespace {

struct Room {
    World world;
    Collider2D* probe = nullptr;
    explicit Room(int colliders) {
        for (int i = 0; i < colliders; ++i) {
            Object* o = world.CreateObject("c");
            const float x = (i % 20) * 0.14f - 1.4f, y = (i / 20) * 0.07f;
            o->transform().set_position({x, y, i * 0.01f});
            if (i % 3 == 0) {
                auto* p = o->AddComponent<PolygonCollider2D>();
                // An isometric box outline of twelve points, as sprite outlines come.
                p->set_points({{0, -0.07f},
                               {-0.07f, -0.035f},
                               {-0.14f, 0},
                               {-0.14f, 0.08f},
                               {-0.14f, 0.17f},
                               {-0.07f, 0.2f},
                               {0, 0.24f},
                               {0.07f, 0.2f},
                               {0.14f, 0.17f},
                               {0.14f, 0.08f},
                               {0.14f, 0},
                               {0.07f, -0.035f}});
            } else if (i % 3 == 1) {
                o->AddComponent<CapsuleCollider2D>()->set_size({0.14f, 0.3f});
            } else {
                o->AddComponent<BoxCollider2D>()->set_size({0.2f, 0.2f});
                if (i % 6 == 2) o->layer = LayerMask::kIgnoreRaycastLayer;
            }
        }
        Object* sel = world.CreateObject("selectCollision");
        auto* cap = sel->AddComponent<CapsuleCollider2D>();
        cap->set_size({0.28f, 0.4f});
        probe = cap;
    }
};

void BM_PointHits(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    std::vector<RaycastHit2D> hits;
    float t = 0;
    for (auto _ : state) {
        t += 0.001f;
        int n = Physics2D::RaycastNonAlloc({-0.5f + (t - static_cast<int>(t)), 0.3f}, {}, hits, 10);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PointHits)->Arg(100)->Arg(400);

void BM_OverlapHeldItem(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    std::vector<Collider2D*> out;
    float t = 0;
    for (auto _ : state) {
        t += 0.001f;
        // The selection shape moves every frame, so its world shape is rebuilt each time.
        room.probe->transform().set_position({-0.5f + (t - static_cast<int>(t)), 0.3f, 0});
        int n = room.probe->OverlapCollider(ContactFilter2D{}, out, 20);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_OverlapHeldItem)->Arg(100)->Arg(400);

}  // namespace
