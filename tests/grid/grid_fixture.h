// A stage world built from the small test room in tests/data/grid.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"

namespace gridtest {

inline std::string ReadTestFile(const std::string& relative) {
    std::ifstream in(std::string(TARROWICK_TEST_DATA) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads the room scene into a world and initialises its zones, as a stage start does.
class RoomFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadSceneFromJson(ReadTestFile("grid/room.json"), "room", "grid/room.json"));
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        for (auto& z : game->m_zones) z->Init(game);
        kitchen = game->m_zones[0].get();
    }
    void TearDown() override {
        world.reset();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }

    // A live copy of an item template of the test data.
    itemScript* NewItem(const std::string& templateName) {
        engine::Object* tpl = world->LoadTemplate("grid/" + templateName + ".json");
        EXPECT_NE(tpl, nullptr) << templateName;
        if (!tpl) return nullptr;
        engine::Object* o = engine::Instantiate(tpl);
        return o ? o->GetComponent<itemScript>() : nullptr;
    }

    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* kitchen = nullptr;
};

}  // namespace gridtest
