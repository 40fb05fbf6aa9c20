// The links room of tests/data/links (see tools/make-links-room): it loads and sets up without a
// warning, its folding door swings through its four frames and opens its area, its rack strip and
// shelf stand take their nodes, and its templates link as their kinds do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../grid/grid_fixture.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zoneScript.h"
#include "engine/physics/collider.h"
#include "props/doorFoldingScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "stage/gameScript.h"
#include "stage/stageLinks.h"

namespace {

using itemState = itemScript::itemState;

// Loads one JSON room into a live world for each test, sets up its first zone, and then drives
// doors, shelf and item templates directly, reading back grid nodes, colliders and states. The raw
// pointers game and zone point into the world that SetUp builds, so they hold only until TearDown
// resets it. The data root and the item materials are process-wide, so TearDown puts the one back
// and empties the other for the tests that follow.
class LinksRoom : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        engine::RegisterMaterialLoader();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadSceneFromJson(gridtest::ReadTestFile("links/room.json"), "links", "links/room.json"));
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        zone = game->m_zones[0].get();
        // The strips slice their furniture with the stage's depth-split material.
        game->m_materials = {std::make_shared<engine::Material>(),
                             std::make_shared<engine::Material>(engine::Shader::Find("Sprites/DepthSplit"))};
        // Done before the zone's Init, so that the shared materials are in place when the zone
        // sets up its furniture.
        itemScript::InitMaterials(game->m_materials);
        // Capture starts after the scene has loaded, so the loop below judges what Init logs; load
        // errors were checked above.
        engine::LogCapture log;
        zone->Init(game);
        for (const auto& l : log.lines()) EXPECT_NE(l.level, engine::LogLevel::Warning) << l.message;
    }
    void TearDown() override {
        // The world goes first, so its objects are destroyed while the materials and the data root
        // are still there.
        world.reset();
        itemScript::s_materials.clear();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    // Clones the template registered under the type and gives the clone its art variant. An
    // unknown type is recorded as a failure and returns null; the test itself runs on.
    itemScript* New(const std::string& type, int32_t variant = 0) {
        itemScript* tpl = game->GetItemType(type);
        EXPECT_NE(tpl, nullptr) << type;
        if (!tpl) return nullptr;
        auto* it = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        it->SetVariant(variant);
        return it;
    }
    // Row by row with six nodes to a row: N(2, 2) is 2 * 6 + 2 = 14, and N(5, 3) = 23 is the last
    // floor node.
    static int32_t N(int32_t i, int32_t j) { return j * 6 + i; }
    doorSlidingScript* Sliding(const std::string& name) const {
        for (const auto& d : zone->m_doorsSliding)
            if (d && d->gameObject().name == name) return d.get();
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Half a second of every sliding door's own steps.
    void Slide() {
        // 25 updates of 0.02 s make the 0.5 s. Update is called by hand, so the world itself does
        // not step.
        engine::Time::deltaTime = 0.02f;
        for (int f = 0; f < 25; ++f)
            for (const auto& d : zone->m_doorsSliding)
                if (d) d->Update();
    }

    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* zone = nullptr;
};

TEST_F(LinksRoom, TheFoldingDoorSwingsThroughItsFramesAndOpensItsArea) {
    ASSERT_EQ(zone->m_doorsFolding.size(), 1u);
    doorFoldingScript* door = zone->m_doorsFolding[0].get();
    EXPECT_EQ(door->frameCount(), 4);
    EXPECT_FALSE(zone->GetGridActive(N(2, 2))) << "behind the shut door";
    EXPECT_GE(door->Use(), 0);
    // The cap of 120 frames, two seconds, makes a door that never stops fail the next check
    // instead of hanging the test.
    for (int f = 0; f < 120 && door->moving(); ++f) {
        engine::Time::deltaTime = 1 / 60.0f;
        door->Update();
    }
    EXPECT_FALSE(door->moving());
    EXPECT_EQ(door->currentFrame(), 3);
    EXPECT_TRUE(door->isOpen());
    EXPECT_TRUE(zone->GetGridActive(N(2, 2)));
}

TEST_F(LinksRoom, TheSlidingWardrobeMovesItsLinkedConnectedAndAdditionalDoors) {
    ASSERT_EQ(zone->m_doorsSliding.size(), 4u);
    doorSlidingScript* left = Sliding("SlideLeft");
    doorSlidingScript* right = Sliding("SlideRight");
    doorSlidingScript* linked = Sliding("SlideLinked");
    ASSERT_TRUE(left && right && linked);
    const drawerManagerScript* drawers = right->m_blockedDrawers.at(0).m_drawers.get();
    ASSERT_NE(drawers, nullptr);
    const auto pickable = [&] { return drawers->m_drawerStack[0]->GetComponent<engine::Collider2D>()->enabled(); };
    // Nodes 21, 22, 23 and 17 start inactive, so the active ones found later were opened by the
    // doors.
    for (int32_t node : {N(3, 3), N(4, 3), N(5, 3), N(5, 2)}) EXPECT_FALSE(zone->GetGridActive(node)) << node;
    EXPECT_FALSE(pickable());
    // The left door takes its linked door along.
    EXPECT_GE(left->Use(), 0);
    EXPECT_TRUE(linked->isOpen());
    EXPECT_TRUE(zone->GetGridActive(N(3, 3)));
    // Lets the doors come to rest, as a door still moving refuses a use.
    Slide();
    // The right door is connected to the open left one: its use shuts that one instead.
    EXPECT_GE(right->Use(), 0);
    EXPECT_FALSE(left->isOpen());
    EXPECT_FALSE(right->isOpen());
    Slide();
    // With the left door now shut, the same call opens the right door itself.
    EXPECT_GE(right->Use(), 0);
    EXPECT_TRUE(right->isOpen());
    EXPECT_TRUE(zone->GetGridActive(N(4, 3)));
    EXPECT_TRUE(pickable()) << "the drawers behind it open to the pointer";
}

TEST_F(LinksRoom, TheRailAndTheStandTakeTheirNodes) {
    EXPECT_GT(zone->nodeCount(), 6 * 4 + 2) << "the rail's segments join the grid";
    ASSERT_EQ(zone->m_shelves.size(), 1u);
    const shelfStandScript* stand = zone->m_shelves[0].get();
    // The floor fills indices 0 to 23, so 24 is the first index past it.
    EXPECT_GE(stand->index(), 6 * 4) << "on the shelf strip, not the floor";
    EXPECT_EQ(stand->m_shelfSize, 3);
    // Three nodes of 14 pixels each, 42 in total.
    EXPECT_EQ(stand->m_shelfSizePixel, 3 * 14);
    itemScript* book = New("itemBookStanding");
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isStandable());
    EXPECT_TRUE(stageLinks::ShelfCheckFit(*stand, *book));
}

TEST_F(LinksRoom, TheTemplatesLinkAsTheirKindsDo) {
    itemScript* tree = New("itemMugTree");
    ASSERT_NE(tree, nullptr);
    // Variants 0, 1 and 2 have depths 1, 2 and 3. A taken depth refuses a second mug of that
    // variant, while the next pass shows that the other depths still accept theirs.
    for (int32_t variant = 0; variant < 3; ++variant) {
        itemScript* mug = New("itemMug", variant);
        ASSERT_NE(mug, nullptr);
        EXPECT_EQ(mug->combineDepth(), variant + 1);
        EXPECT_TRUE(tree->CombineCheck(mug)) << variant;
        mug->Combine(tree);
        EXPECT_FALSE(tree->CombineCheck(New("itemMug", variant))) << "slot " << variant << " taken";
    }
    // Garments take the hanger by their kind; the item without a picture draws its grid box.
    const int32_t hanger = static_cast<int32_t>(itemState::hanger);
    // The last two flags decide: the shirt gives the hanger state with the first one set and not
    // with the second, the trousers give it with the second.
    EXPECT_EQ(New("itemShirt")->FixBoxState(0, 1, true, false), hanger);
    EXPECT_NE(New("itemShirt")->FixBoxState(0, 1, false, true), hanger);
    EXPECT_EQ(New("itemTrousers")->FixBoxState(0, 1, false, true), hanger);
    itemScript* plain = New("itemNoArt");
    plain->ShowGrid();
    EXPECT_NE(plain->m_gridPivot.get(), nullptr);
}

}  // namespace
