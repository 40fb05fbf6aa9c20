#pragma once
// A stage scene from the repository's data, played headless frame by frame, with the screen host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../input/input_fixture.h"
#include "engine/core/assets.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "ui/gameUIScript.h"

class StageSceneRig : public InputTest {
protected:
    // Loads the scene; with handler, a bare input handler is made first (no prompt template), else the
    // scene's loader makes the service's own.
    void Open(const std::string& scene, bool handler) {
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::Log::SetPrintLevel(engine::LogLevel::Warning);
        world = std::make_unique<engine::World>();
        if (handler) inputHandler::CreatePersistent(*world);
        ASSERT_TRUE(world->LoadScene(scene));
        Frames(1);
        host = world->FindObjectOfType<gameUIScript>(true);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
        engine::Log::SetPrintLevel(engine::LogLevel::Info);
        InputTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Poll();
            world->Step(1 / 60.0f);
        }
    }
    // A key pressed for a frame and let go.
    void Key(engine::KeyCode k) {
        backend.InjectKey(k, true);
        Frames(1);
        backend.InjectKey(k, false);
        Frames(1);
    }
    void Click(const std::string& path) {
        engine::Object* o = engine::FindObject(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<engine::ui::Button>()->onClick.Invoke();
    }
    std::unique_ptr<engine::World> world;
    gameUIScript* host = nullptr;
};
