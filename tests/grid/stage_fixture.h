// The box and level-contents test stage of tests/data/boxes (see tools/make-test-stage): a bedroom
// and an inactive kitchen with authored items, boxes and packed entries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/random.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "grid_fixture.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

namespace stagetest {

using itemState = itemScript::itemState;
using gameState = gameScript::gameState;

// Loads a scene with two zones into a new world for each test and offers shortcuts to its game,
// zones and stats. SetUp points the assets at the test data and fills the save store before the
// scene loads, then initialises every zone by hand. Contents are not loaded until a test calls
// LoadAll with the state it wants. The random generator is seeded with a fixed value, so runs
// repeat.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        engine::Random::Seed(7);
        itemScript::InitMaterials({});
        world = std::make_unique<engine::World>();
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        ASSERT_TRUE(world->LoadSceneFromJson(gridtest::ReadTestFile(Scene()), "stage", Scene()));
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        for (auto& z : game->m_zones) z->Init(game);
        // The zones are taken by position, so a scene supplied by an override of Scene needs at
        // least two, in this order.
        bedroom = game->m_zones[0].get();
        kitchen = game->m_zones[1].get();
        stats = world->CreateObject("GameState")->AddComponent<statsScript>();
        stats->MapStickers({"sticker_fashion", "sticker_blocks"});
    }
    void TearDown() override {
        // The world goes first, so its items are gone before the shared materials are cleared. The
        // data root is global too and is set back for tests that follow.
        world.reset();
        itemScript::s_materials.clear();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    virtual std::string Scene() const { return "boxes/stage.json"; }

    // Every zone loads its authored contents in a state, as the stage start does.
    void LoadAll(gameState state) {
        // Written straight to the field, without set_state, and before the loop so that each zone
        // loads under the new state.
        game->m_state = state;
        for (auto& z : game->m_zones) z->LoadItems();
    }
    // A live copy of a template of tests/data/boxes.
    itemScript* NewItem(const std::string& name) {
        // A missing template, or one without the component, gives null instead of failing the
        // test.
        engine::Object* tpl = world->LoadTemplate("boxes/" + name + ".json");
        engine::Object* o = tpl ? engine::Instantiate(tpl) : nullptr;
        return o ? o->GetComponent<itemScript>() : nullptr;
    }
    boxScript* NewBox(const std::string& name) {
        engine::Object* tpl = world->LoadTemplate("boxes/" + name + ".json");
        engine::Object* o = tpl ? engine::Instantiate(tpl) : nullptr;
        return o ? o->GetComponent<boxScript>() : nullptr;
    }
    // The zone's items of a type, in list order.
    static std::vector<itemScript*> Items(const zoneScript* z, const std::string& type) {
        std::vector<itemScript*> out;
        for (const auto& r : z->m_items)
            if (r && r->TypeName() == type) out.push_back(r.get());
        return out;
    }
    int32_t Index(const std::string& type) const { return game->GetItemIndex(type); }
    // Floor nodes come first in rows of 8, up to F(7, 5) = 47; wall nodes follow from 48 in rows
    // of 4, so W(1, 2) is 48 + 8 + 1 = 57.
    static int32_t F(int32_t i, int32_t j) { return j * 8 + i; }
    static int32_t W(int32_t k, int32_t r) { return 48 + r * 4 + k; }

    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* bedroom = nullptr;
    zoneScript* kitchen = nullptr;
    statsScript* stats = nullptr;
};

}  // namespace stagetest
