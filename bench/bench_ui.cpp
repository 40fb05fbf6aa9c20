// The UI phase over a full 1600 x 800 frame: 200 elements (100 sprite images, 100 text labels of 4
// to 8 characters) on a 20 x 10 grid of an overlay canvas at the game's scale 2, laid out and drawn by
// RenderCanvases; and one ray cast of the event system over them. The argument is the icons' art
// size: 16 (32 x 32 screen pixels, a HUD icon) or 32 (64 x 64 screen pixels).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_render.h"

using namespace engine;
using namespace engine::ui;

namespace {

std::shared_ptr<Sprite> icon(uint32_t seed, int n) {
    auto tex = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool rim = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            bool corner = (x < 3 || x > n - 4) && (y < 3 || y > n - 4);
            uint8_t shade = uint8_t(80 + (seed * 31 + x * 3 + y * 7) % 150);
            tex->SetPixel(x, y,
                          {shade, uint8_t(200 - shade / 2), uint8_t(shade / 2 + 60),
                           uint8_t(corner ? 0
                                   : rim  ? 140
                                          : 255)});
        }
    return Sprite::Create(tex, {0, 0, n, n});
}

struct Panel {
    World world;
    EventSystem* system = nullptr;
    explicit Panel(int iconSize) {
        Graphics::SetSize(1600, 800);
        Object* root = world.CreateObject("UI");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>()->set_referenceResolution({800, 400});
        root->AddComponent<GraphicRaycaster>();
        for (int i = 0; i < 200; ++i) {
            std::string name = "E";  // appended, not "E" + ...: GCC 12 warns wrongly on that at -O3
            name += std::to_string(i);
            Object* o = world.CreateObject(name, &root->transform());
            auto* rt = o->AddComponent<RectTransform>();
            rt->set_anchorMin({0, 0});
            rt->set_anchorMax({0, 0});
            rt->set_pivot({0, 0});
            rt->set_anchoredPosition({float(i % 20) * 40 + 4, float(i / 20) * 40 + 4});
            rt->set_sizeDelta({float(iconSize), float(iconSize)});
            if (i % 2 == 0) {
                o->AddComponent<Image>()->set_sprite(icon(uint32_t(i), iconSize));
            } else {
                Text* t = o->AddComponent<Text>();
                t->set_text(i % 4 == 1 ? "Item " + std::to_string(i) : "<color=#F0C040>x</color>" + std::to_string(i));
                t->set_horizontalOverflow(HorizontalWrapMode::Overflow);
            }
        }
        Object* es = world.CreateObject("EventSystem");
        system = es->AddComponent<EventSystem>();
        es->AddComponent<UIInputModule>();
        RenderCanvases(world, Graphics::framebuffer(), nullptr);  // text images built once
    }
    ~Panel() { Graphics::SetSize(Graphics::kDefaultWidth, Graphics::kDefaultHeight); }
};

void BM_UiPhase(benchmark::State& state) {
    Panel p(int(state.range(0)));
    for (auto _ : state) {
        RenderCanvases(p.world, Graphics::framebuffer(), nullptr);
        benchmark::DoNotOptimize(Graphics::framebuffer().data());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_UiPhase)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    Panel p(16);
    PointerEventData e;
    std::vector<RaycastResult> hits;
    int i = 0;
    for (auto _ : state) {
        e.position = {float((i * 97) % 1600), float((i * 53) % 800)};
        ++i;
        p.system->RaycastAll(e, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);


// A whole frame (World::Step) of the panel over a camera's room-less frame: still (nothing changes,
// so neither the camera nor the UI is drawn again, the UI phases' probes hashing what they show),
// or with one label's text changing every frame (all drawn). The argument: 0 still, 1 changing.
void BM_UiFrame(benchmark::State& state) {
    Panel p(16);
    Object* cam = p.world.CreateObject("Camera");
    cam->transform().set_position({0, 0, -10});
    cam->AddComponent<Camera>()->set_orthographicSize(4.0f);
    Object* last = p.world.CreateObject("Changing", &Canvas::RootCanvases(p.world).front()->gameObject().transform());
    last->AddComponent<RectTransform>();
    Text* label = last->AddComponent<Text>();
    for (int i = 0; i < 3; ++i) p.world.Step(0.01f);
    int n = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) label->set_text(std::to_string(n++));
        p.world.Step(0.01f);
    }
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The directional search of gamepad navigation over 200 buttons on a 20 x 10 grid: the four
// directions from every button, by the plain walk over all of them (argument 0) and through the
// search index a navigation group opens while it closes its rings (argument 1, the index built
// once outside the timing).
void BM_SelectableSearch200(benchmark::State& state) {
    Graphics::SetSize(1600, 800);
    World world;
    Object* root = world.CreateObject("UI");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->set_referenceResolution({800, 400});
    std::vector<Selectable*> buttons;
    for (int i = 0; i < 200; ++i) {
        Object* o = world.CreateObject("B" + std::to_string(i), &root->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({float(i % 20) * 40 + 4, float(i / 20) * 40 + 4});
        rt->set_sizeDelta({32, 32});
        o->AddComponent<Image>();
        buttons.push_back(o->AddComponent<Button>());
    }
    std::optional<Selectable::SearchScope> scope;
    if (state.range(0) == 1) scope.emplace();
    const Vector2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto _ : state)
        for (Selectable* b : buttons)
            for (Vector2 d : dirs) benchmark::DoNotOptimize(b->FindSelectable(d));
    state.SetItemsProcessed(state.iterations() * 800);
    scope.reset();
    Graphics::SetSize(Graphics::kDefaultWidth, Graphics::kDefaultHeight);
}
BENCHMARK(BM_SelectableSearch200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
