/*
 * Checks two moments in the start of gameScript: the loading of its item templates from scene
 * JSON, and its waking, when its materials pass to itemScript. The first test reads templates from
 * the test data folder, the second builds the component by hand. Both change state that outlives
 * their worlds, so the data root is set back and the static material list emptied.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "stage/gameScript.h"

using namespace engine;

namespace {

TEST(GameScriptCatalogue, UnplaceableTemplatesLeaveAnEmptySlotWhenTheStageLoads) {
    World world;
    Assets::SetDataRoot(TARROWICK_TEST_DATA);
    LogCapture cap;
    ASSERT_TRUE(world.LoadSceneFromJson(R"({"objects": [{"name": "Game", "components": [{"type": "gameScript",
        "m_itemTypes": [{"asset": "grid2/itemPoster.json"}, {"asset": "grid2/itemFlat.json"},
                        {"asset": "grid2/itemPoster.json"}]}]}]})",
                                        "catalogue"));
    Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    auto* game = world.FindObjectOfType<gameScript>();
    ASSERT_NE(game, nullptr);
    // Indexes stay where they were: only the broken template's slot is empty.
    ASSERT_EQ(game->m_itemTypes.size(), 3u);
    EXPECT_TRUE(game->m_itemTypes[0]);
    EXPECT_FALSE(game->m_itemTypes[1]);
    EXPECT_TRUE(game->m_itemTypes[2]);
    EXPECT_TRUE(cap.Contains("itemFlat", LogLevel::Warning));
    EXPECT_EQ(game->GetItemIndex("itemPoster"), 0);
}

}  // namespace

namespace {

TEST(GameScriptCatalogue, ItemsTakeTheStageMaterialsWhenItWakes) {
    World world;
    Object* o = world.CreateObject("Game");
    // The object stays inactive while the component is added, so waking waits until the materials
    // and the touch flag are set.
    o->SetActive(false);
    auto* game = o->AddComponent<gameScript>();
    auto split = std::make_shared<Material>();
    game->m_materials = {std::make_shared<Material>(), split};
    itemScript::s_touchMode = true;
    o->SetActive(true);
    ASSERT_EQ(itemScript::s_materials.size(), 2u);
    EXPECT_EQ(itemScript::s_materials[1], split);
    EXPECT_FALSE(itemScript::s_touchMode);
    itemScript::s_materials.clear();
}

}  // namespace
