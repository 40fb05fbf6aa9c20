// The wardrobes of the sixth and seventh homes: a clothes rail behind a folding door. Shut, the
// door draws after everything that hangs on the rail, so it covers the shirts; its mask follows the
// shut frame and is gone once the door stands open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/doorFoldingScript.h"
#include "stage/gameScript.h"
#include "title/gameLoaderScript.h"

namespace {

// Whether a draws before b in the renderer's order (sorting order, then farther first).
bool DrawsBefore(const engine::Renderer& a, const engine::Renderer& b) {
    if (a.sortingOrder() != b.sortingOrder()) return a.sortingOrder() < b.sortingOrder();
    return a.sortingDepth() > b.sortingDepth();
}

struct Case {
    const char* scene;
};

class WardrobeRail : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        itemScript::InitMaterials({});
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
    }
    std::unique_ptr<engine::World> world;
};

TEST_P(WardrobeRail, TheShutDoorCoversWhatHangsOnTheRail) {
    world = std::make_unique<engine::World>();
    gameLoaderScript::state().s_init = true;
    ASSERT_TRUE(world->LoadScene(GetParam().scene));
    ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
    gameScript* game = world->FindObjectOfType<gameScript>();
    ASSERT_NE(game, nullptr);
    // Every record on its place, as a player who has unpacked leaves them.
    game->m_state = gameScript::gameState::arrange;
    for (auto& z : game->m_zones) z->Init(game);
    for (auto& z : game->m_zones) z->LoadItems();
    zoneScript* bedroom = game->m_zones[2].get();
    doorFoldingScript* door = nullptr;
    for (doorFoldingScript* d : bedroom->GetComponentsInChildren<doorFoldingScript>(true))
        if (d->gameObject().name == "WardrobeDoor") door = d;
    ASSERT_NE(door, nullptr);
    auto* picture = door->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);

    door->SetSaveData(false);
    int hung = 0;
    for (const auto& r : bedroom->m_items) {
        const itemScript* it = r.get();
        if (!it || !(it->isOnRack() || it->isOnHanger())) continue;
        for (const auto& art : it->m_renderers)
            if (const engine::SpriteRenderer* s = art.get()) {
                EXPECT_TRUE(DrawsBefore(*s, *picture)) << it->ItemKey() << " draws over the shut door";
                ++hung;
            }
    }
    EXPECT_GE(hung, 4) << "two hangers and two shirts on the rail";

    engine::SpriteMask* mask = door->m_spriteMask.get();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->sprite(), door->MaskFrame(0)) << "shut, the mask is the shut frame";
    door->SetSaveData(true);
    EXPECT_EQ(mask->sprite(), nullptr) << "open, nothing is masked";
}

INSTANTIATE_TEST_SUITE_P(LateHomes, WardrobeRail, ::testing::Values(Case{"6_soloApt"}, Case{"7_partnerApt"}),
                         [](const auto& info) { return std::string(info.param.scene).substr(2); });

}  // namespace
