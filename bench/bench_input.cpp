// Input devices: a wrapping navigation group of 200 controls (its refresh, and the elements' work
// of one frame), the gamepad binding file's load and save, polling four controllers, and a stage
// frame driven by one moving finger beside the same frame driven by the mouse.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "input/inputHandler.h"
#include "input/uiGamepadNavigationElement.h"
#include "input/uiGamepadNavigationGroup.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"

namespace {

// A canvas with a 20 x 10 grid of buttons under one wrapping group.
struct Grid {
    // The world owns the canvas, the buttons and their components; group and elements only point
    // into it.
    engine::World world;
    uiGamepadNavigationGroup* group = nullptr;
    std::vector<uiGamepadNavigationElement*> elements;
    Grid() {
        engine::Graphics::SetSize(1600, 800);
        engine::Object* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        engine::Object* panel = world.CreateObject("Panel", &canvas->transform());
        auto* prt = panel->AddComponent<engine::ui::RectTransform>();
        // Anchors at 0 and 1 tie the panel to opposite corners of the canvas.
        prt->set_anchorMin({0, 0});
        prt->set_anchorMax({1, 1});
        group = panel->AddComponent<uiGamepadNavigationGroup>();
        group->wrap = true;
        for (int i = 0; i < 200; ++i) {
            engine::Object* o = world.CreateObject("B" + std::to_string(i), &panel->transform());
            auto* rt = o->AddComponent<engine::ui::RectTransform>();
            // With both anchors and the pivot at the corner (0, 0), the anchored position is the
            // offset of the button's own corner from the panel's. Button 27 is column 7, row 1, so
            // it sits at (500, 80). A size of 60 on a pitch of 70 leaves gaps of 10, and the last
            // button ends at (1400, 700), inside the 1600 x 800 set above.
            rt->set_anchorMin({0, 0});
            rt->set_anchorMax({0, 0});
            rt->set_pivot({0, 0});
            rt->set_anchoredPosition(
                {10.0f + 70.0f * static_cast<float>(i % 20), 10.0f + 70.0f * static_cast<float>(i / 20)});
            rt->set_sizeDelta({60, 60});
            o->AddComponent<engine::ui::Image>();
            o->AddComponent<engine::ui::Button>();
            elements.push_back(o->AddComponent<uiGamepadNavigationElement>());
        }
        // One whole frame runs before any timing, with all 200 buttons and the wrap setting in
        // place.
        world.Step(1 / 60.0f);
    }
    // Automatic navigation again, as before a refresh, so each refresh searches from scratch.
    void Reset() {
        for (auto* e : elements) e->Selectable()->set_navigation(engine::ui::Navigation{});
    }
};

void BM_NavigationGroupRefresh200(benchmark::State& state) {
    Grid grid;
    for (auto _ : state) {
        // The reset touches all 200 controls, so it is kept out of the measured time.
        state.PauseTiming();
        grid.Reset();
        state.ResumeTiming();
        grid.group->RefreshInternal();
    }
}
BENCHMARK(BM_NavigationGroupRefresh200)->Unit(benchmark::kMillisecond);

void BM_NavigationElementsFrame200(benchmark::State& state) {
    Grid grid;
    for (auto _ : state) {
        // The methods are called directly instead of through a world step, which leaves layout and
        // drawing out of the figure. The order is that of a frame: each element's Update and the
        // group's come before the first LateUpdate.
        for (auto* e : grid.elements) e->Update();
        grid.group->Update();
        for (auto* e : grid.elements) e->LateUpdate();
    }
}
BENCHMARK(BM_NavigationElementsFrame200)->Unit(benchmark::kMicrosecond);

// The gamepad scheme from its asset over a private data folder holding a bindings file.
struct PadFile {
    std::string dir;
    std::shared_ptr<controlScheme_gamepad> pad;
    PadFile() {
        char tmpl[] = "/tmp/tarrowick-bench-input-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        // Set before the scheme's Load and Save below, so that they work on the bench folder.
        setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        controlScheme_gamepad::RegisterLoader();
        // The scheme is a copy of the loaded asset, so what Init and Load change here stays off
        // the object that Assets returned.
        pad = std::make_shared<controlScheme_gamepad>(
            *engine::Assets::Load<controlScheme_gamepad>("input/controlScheme_gamepad.json"));
        pad->Init();
        pad->Load();
        // The save comes last so that the load benchmark finds a bindings file to read.
        pad->Save();
    }
    ~PadFile() { std::filesystem::remove_all(dir); }
};

void BM_GamepadBindingsLoad(benchmark::State& state) {
    PadFile f;
    for (auto _ : state) f.pad->Load();
}
BENCHMARK(BM_GamepadBindingsLoad)->Unit(benchmark::kMicrosecond);

void BM_GamepadBindingsSave(benchmark::State& state) {
    PadFile f;
    for (auto _ : state) f.pad->Save();
}
BENCHMARK(BM_GamepadBindingsSave)->Unit(benchmark::kMicrosecond);

// Four controllers with sticks moving every frame: the device frame and the scheme's poll.
void BM_PollFourControllers(benchmark::State& state) {
    // Input is global state shared by the benchmarks of this program, so it is cleared before the
    // controllers are added and again at the end; otherwise the four would still be connected in a
    // later benchmark.
    engine::Input::Reset();
    for (int s = 0; s < 4; ++s) engine::InputFeed::ControllerAdded(s, "Xbox Wireless Controller");
    engine::Input::BeginFrame();
    controlScheme_gamepad pad = *engine::Assets::Load<controlScheme_gamepad>("input/controlScheme_gamepad.json");
    pad.Init();
    int frame = 0;
    for (auto _ : state) {
        // The stick value climbs 0, 0.1 up to 0.9 and starts again. The increment happens here, so
        // the button line below already sees the next number: the first pass has v = 0 with South
        // up, the second v = 0.1 with South down. South therefore changes on each pass.
        const float v = static_cast<float>(frame++ % 10) * 0.1f;
        for (int s = 0; s < 4; ++s) {
            engine::InputFeed::ControllerAxis(s, static_cast<int>(engine::PadControl::LeftX), v);
            engine::InputFeed::ControllerAxis(s, static_cast<int>(engine::PadControl::LeftY), -v);
            engine::InputFeed::ControllerButton(s, static_cast<int>(engine::PadControl::South), frame % 2 == 0);
        }
        // The fed values come first, then the device frame that takes them in, then the poll that
        // reads them.
        engine::Input::BeginFrame();
        pad.Poll();
        benchmark::DoNotOptimize(pad.m_leftJoystick);
    }
    engine::Input::Reset();
}
BENCHMARK(BM_PollFourControllers)->Unit(benchmark::kMicrosecond);

// "1_childRoom" at 1600 x 800 with an item taken from a box; frames with the cursor moving, by
// mouse (the peer) and by one finger.
struct TouchStage {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    gameScript* game = nullptr;
    engine::Vector2 at;
    TouchStage() {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Graphics::SetSize(1600, 800);
        // Clears what an earlier benchmark left in the global input before the stage sees its
        // first frame.
        engine::Input::Reset();
        // The input handler is created before the scene loads, so it already exists when the stage
        // runs its first step.
        inputHandler::CreatePersistent(*world);
        world->LoadScene("1_childRoom");
        world->Step(1 / 150.0f);
        game = world->FindObjectOfType<gameScript>();
        // The same item in hand for both, as the stage benchmarks hold one.
        itemScript* tpl = game->GetItemType("itemBoardGame");
        // When the named type is missing, the first type of the stage stands in; this needs a
        // stage with at least one item type.
        if (!tpl) tpl = game->m_itemTypes.front().get();
        auto* held = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        // The hold is set up by hand, without a click on a box: the item, the held state and the
        // collision set have to agree before the next step runs.
        game->m_selection.item = held;
        game->m_selection.state = gameScript::selectionState::held;
        game->selectCollisionSet(held);
        world->Step(1 / 150.0f);
        // The cursor path starts at the centre of the room's bounds, turned into screen pixels
        // because the mouse and touch feeds take screen positions.
        const engine::Bounds b = game->zone()->m_zoneBounds;
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(b.center);
        at = {s.x, s.y};
    }
    // The materials are static and would outlive this stage, so they are emptied before another
    // benchmark builds its own.
    ~TouchStage() { itemScript::s_materials.clear(); }
    void Touch(engine::Vector2 p, engine::TouchPhase phase, engine::Vector2 delta) {
        engine::Touch t;
        // The id is the same in every call, so the Began and the later Moved reports belong to one
        // finger.
        t.fingerId = 0;
        t.position = p;
        t.phase = phase;
        t.deltaPosition = delta;
        engine::InputFeed::SetTouches({t});
    }
};

void BM_StageFrameMovingMouse(benchmark::State& state) {
    TouchStage stage;
    int frame = 0;
    for (auto _ : state) {
        // The cursor runs 0, 6 up to 42 pixels to the right and half as far in y, then jumps back
        // to the start. The touch benchmark uses the same path, so the two figures differ by the
        // input device and not by where the cursor goes.
        const float dx = static_cast<float>(frame++ % 8) * 6.0f;
        engine::InputFeed::MouseMoved({stage.at.x + dx, stage.at.y + dx * 0.5f});
        engine::Input::BeginFrame();
        stage.world->Step(1 / 150.0f);
    }
}
BENCHMARK(BM_StageFrameMovingMouse)->Unit(benchmark::kMicrosecond);

void BM_StageFrameMovingTouch(benchmark::State& state) {
    TouchStage stage;
    // The finger goes down in a frame of its own before the loop, so the measured frames hold only
    // a finger that is already down and moving.
    stage.Touch(stage.at, engine::TouchPhase::Began, {});
    engine::Input::BeginFrame();
    stage.world->Step(1 / 150.0f);
    int frame = 0;
    for (auto _ : state) {
        const float dx = static_cast<float>(frame++ % 8) * 6.0f;
        // The delta is one step of the path, 6 pixels across and 3 up.
        stage.Touch({stage.at.x + dx, stage.at.y + dx * 0.5f}, engine::TouchPhase::Moved, {6, 3});
        engine::Input::BeginFrame();
        stage.world->Step(1 / 150.0f);
    }
}
BENCHMARK(BM_StageFrameMovingTouch)->Unit(benchmark::kMicrosecond);

}  // namespace

// This defines main for the whole benchmark program, so it stands outside the unnamed namespace,
// and a second one in another file linked into the same program would clash. The other files only
// register their benchmarks.
BENCHMARK_MAIN();
