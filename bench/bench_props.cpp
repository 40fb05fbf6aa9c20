// The ambient scenery's own work each frame: rain at activity 1 (a large window's 60 drops), two lanes
// of 10 cars with their timer, a device screen's flicker and the parallax layer, in the props test room. The floor is the
// same calls at activity 0 (nothing falls or drives), measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/computerDisplayScript.h"
#include "props/environmentCarsTimerScript.h"
#include "props/environmentRainScript.h"
#include "props/parallaxScript.h"
#include "props/timeOfDayScript.h"
#include "stage/gameScript.h"

namespace {

constexpr float kDt = 1 / 60.0f;

std::string ReadFile(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

struct Room {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    environmentRainScript* rain = nullptr;
    environmentCarsTimerScript* street = nullptr;
    parallaxScript* parallax = nullptr;
    computerDisplayScript* screen = nullptr;

    explicit Room(float activity) {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Random::Seed(1);
        const std::string data = std::string(TARROWICK_SOURCE_DIR) + "/tests/data";
        engine::Assets::SetDataRoot(data);
        world->LoadSceneFromJson(ReadFile(data + "/props/room.json"), "props", "props/room.json");
        auto* clock = world->CreateObject("LevelClock")->AddComponent<timeOfDayScript>();
        clock->set_enabled(false);
        clock->m_activity = engine::AnimationCurve::Linear(0, activity, 1, activity);
        auto* game = world->FindObjectOfType<gameScript>();
        game->m_zones[0]->Init(game);
        world->Step(kDt);
        // A large window's rain instead of the test room's small one.
        engine::Object* window = world->Find("Bedroom/Window");
        engine::Object* wide = world->CreateObject("WideRain", &window->transform());
        wide->SetActive(false);
        rain = wide->AddComponent<environmentRainScript>();
        rain->m_bounds = {{0, 0, 0}, {2.0f, 1.5f, 0}};
        rain->m_sprite = world->Find("Bedroom/Window/Rain")->GetComponent<environmentRainScript>()->m_sprite;
        wide->SetActive(true);
        world->Find("Bedroom/Window/Rain")->SetActive(false);
        street = world->Find("Bedroom/Window/Street")->GetComponent<environmentCarsTimerScript>();
        parallax = world->Find("Bedroom/Window/Skyline")->GetComponent<parallaxScript>();
        screen = world->Find("Bedroom/itemMonitor/Plugin")->GetComponent<computerDisplayScript>();
        screen->ComputerDisplay(1, 0);
        // A rebuild at the clock's level, then a second of frames so that everything is under way.
        window->SetActive(false);
        window->SetActive(true);
        for (int i = 0; i < 60; ++i) Frame();
    }
    ~Room() {
        world.reset();
        itemScript::s_materials.clear();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    void Frame() {
        engine::Time::deltaTime = kDt;
        engine::Time::time += kDt;
        rain->Update();
        street->Update();
        parallax->Update();
        screen->LateUpdate();
    }
};

// Arg: the activity in percent (100: rain and all cars; 0: the floor, nothing under way).
void BM_AmbientFrame(benchmark::State& state) {
    Room room(static_cast<float>(state.range(0)) / 100.0f);
    for (auto _ : state) room.Frame();
    state.counters["drops"] = room.rain->m_activeCurrent;
}
BENCHMARK(BM_AmbientFrame)->Arg(0)->Arg(100)->ArgName("activity")->Unit(benchmark::kMicrosecond);

// The first stage at 1600 x 800, one frame of the game: untouched (0, the peer), and with a window on
// the bedroom's wall (1) showing rain at activity 1 and a parallax layer behind it through its mask.
// The stage's own art stands in: the sun beam for the window's shape, the lamp cord for a drop, the
// checker for the layer.
struct StageWindow {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();

    // What the window shows: 1 rain and the layer, 2 the layer alone.
    explicit StageWindow(int window) {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Random::Seed(1);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Graphics::SetSize(1600, 800);
        world->LoadScene("1_childRoom");
        world->Step(1 / 150.0f);
        if (!window) return;
        auto* game = world->FindObjectOfType<gameScript>();
        zoneScript* room = game->zone();
        auto sprite = [](const char* name) {
            return engine::Assets::Load<engine::Sprite>(std::string("sprites/stage1/room.png#") + name);
        };
        if (timeOfDayScript* clock = timeOfDayScript::instance())
            clock->m_activity = engine::AnimationCurve::Linear(0, 1, 1, 1);
        else
            world->CreateObject("LevelClock")->AddComponent<timeOfDayScript>()->m_activity =
                engine::AnimationCurve::Linear(0, 1, 1, 1);
        engine::Object* w = world->CreateObject("Window", &room->transform());
        w->transform().set_position(
            {room->transform().position().x + 0.6f, room->transform().position().y + 1.6f, 0.5f});
        w->AddComponent<engine::SpriteMask>()->set_sprite(sprite("sunBeam"));
        engine::Object* layer = world->CreateObject("Layer", &w->transform());
        layer->transform().set_localPosition({0, 0, 0.02f});
        auto* art = layer->AddComponent<engine::SpriteRenderer>();
        art->set_sprite(sprite("checker"));
        art->set_maskInteraction(engine::SpriteMaskInteraction::VisibleInsideMask);
        layer->AddComponent<parallaxScript>()->m_factor = {0.3f, 0.1f};
        engine::Object* r = world->CreateObject("Rain", &w->transform());
        r->SetActive(false);
        auto* rain = r->AddComponent<environmentRainScript>();
        rain->m_bounds = {{0, 0, 0}, {1.0f, 1.2f, 0}};  // 24 drops
        rain->m_sprite = sprite("lampCord");
        r->SetActive(window == 1);
        for (int i = 0; i < 60; ++i) world->Step(1 / 150.0f);
    }
    ~StageWindow() {
        world.reset();
        itemScript::s_materials.clear();
    }
};

void BM_StageWindow(benchmark::State& state) {
    StageWindow stage(static_cast<int>(state.range(0)));
    for (auto _ : state) stage.world->Step(1 / 150.0f);
}
BENCHMARK(BM_StageWindow)->Arg(0)->Arg(1)->Arg(2)->ArgName("window")->Unit(benchmark::kMicrosecond);

}  // namespace
