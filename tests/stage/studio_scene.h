// The studio flat's scene loaded on its own, headless, for tests of its fixtures and items; only
// errors are printed while it is open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "stage/gameScript.h"

class StudioScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadScene("2_studioApt"));
        world->Step(0.02f);
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
        engine::Log::SetPrintLevel(engine::LogLevel::Info);
    }

    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
};
