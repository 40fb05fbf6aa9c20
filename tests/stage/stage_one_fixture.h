// The first stage's bedroom, loaded and started: the fixture the stage controller's tests share.
#pragma once

#include "stage_intro.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"

// Every test gets its own world, with the bedroom scene loaded, stepped once and taken past its
// intro before the controller and its room are looked up.
class StageOneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        ForgetFinishedStages();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadScene("1_childRoom"));
        world->Step(0.02f);
        FinishStageIntro(*world);
        game = world->FindObjectOfType<gameScript>();
        // A fatal assertion returns from SetUp, so a null game is never dereferenced below.
        ASSERT_NE(game, nullptr);
        room = game->zone();
        ASSERT_NE(room, nullptr);
    }
    void TearDown() override {
        world.reset();
        // This map is static and outlives the world, so entries would otherwise carry over into
        // the next test.
        itemScript::s_materials.clear();
    }

    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* room = nullptr;
};
