// Paths of the landed grid and item code that no other test holds: stand-in outlines, the shared
// materials each renderer takes, stacked and combined art, the stacked shadow's depth, the mask's
// mirror, catalogue names, mask levels by height, parented hook nodes in polygons, mask interaction
// of the grid previews, the validity overlay's root and white space around sound ids.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "kitchen_room_fixture.h"
#include "item_builder.h"
#include "stage/gameScript.h"

namespace {

using S = itemScript::itemState;
using V = itemScript::artVariant;
using engine::Vector2;

// Fixture that gives each test a fresh world and a fresh table of ten shared materials. The table
// is static on itemScript and so outlives the test object, which is why SetUp fills it and
// TearDown clears it.
class ArtAndNodePaths : public ::testing::Test {
protected:
    void SetUp() override {
        // Ten shared materials, each named after its index so that copies show where they came from.
        std::vector<itemScript::MaterialRef> table;
        // The names run from m0 to m9. The material test turns the digit after the m back into a
        // table index, so an eleventh entry would break that one-digit reading.
        for (int i = 0; i < 10; ++i) {
            table.push_back(std::make_shared<engine::Material>());
            table.back()->name = "m" + std::to_string(i);
        }
        // The table has to be in place before an item runs Init, since that is where the tested
        // renderers get their copies.
        itemScript::InitMaterials(table);
    }
    // TearDown runs before the fixture's members are destroyed, so the items still exist here.
    // Materials they hold stay alive through their own shared pointers.
    void TearDown() override { itemScript::s_materials.clear(); }

    // Tests that read an item's polygon outline pass true.
    itemScript* NewItem(bool polygon = false) { return gridtest::BuildItem(world, "itemAudit", polygon); }
    static std::shared_ptr<engine::Sprite> Outlined(std::vector<Vector2> outline) {
        auto s = std::make_shared<engine::Sprite>();
        s->SetPhysicsShapes({std::move(outline)});
        return s;
    }
    engine::World world;
};

// The stand-in box of an outline-less pose: x nodes to the right, y to the left, size levels high.
std::vector<Vector2> Box(float x, float y, float size, float v) {
    // v shifts the whole box up or down, and one node step is 0.14 across and 0.07 up. Box(1, 1,
    // 1, 0.5f) has w = 0.43 and h = 0.17, so it starts at (0, 0.43), goes up the left side from
    // (-0.14, 0.50) to (-0.14, 0.67), peaks at (0, 0.74) and comes down the right side from (0.14,
    // 0.67) to (0.14, 0.50).
    const float w = v - 0.07f, h = 0.17f * size;
    // The order of the corners matters, because ExpectPoints compares point by point from the same
    // start.
    return {{0, w},
            {-0.14f * y, w + 0.07f * y},
            {-0.14f * y, w + 0.07f * y + h},
            {0.14f * x - 0.14f * y, w + 0.07f * (x + y) + h},
            {0.14f * x, w + 0.07f * x + h},
            {0.14f * x, w + 0.07f * x}};
}

void ExpectPoints(const std::vector<Vector2>& got, const std::vector<Vector2>& want) {
    // A failed ASSERT leaves only this helper, before the loop could read past the shorter list;
    // the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << "point " << i;
    }
}

TEST_F(ArtAndNodePaths, PosesWithoutOutlinesGetStandInBoxesAndBorrowTheFirstVariantsOutline) {
    // The widths, sizes and wall extents are set before Init, which builds the outlines from them.
    // Unequal x and y values make a swapped axis show: the normal pose expects 2 nodes to the
    // right, 3 to the left and 2 levels of height.
    itemScript* item = NewItem(true);
    item->m_usesHook = item->m_usesBar = item->m_usesRack = item->m_usesHanger = true;
    item->m_usesWall = item->m_usesCombine = true;
    item->m_xWidth = 2;
    item->m_yWidth = 3;
    item->m_size = 2;
    item->m_sizeHanger = 4;
    // The wall outline below follows from these two: 3 nodes give 3 * 0.14 = 0.42 across and 3 *
    // 0.07 = 0.21 of rise, and 2 levels give 2 * 0.17 = 0.34 of height.
    item->m_xWall = 3;
    item->m_yWall = 2;
    item->Init();
    struct Row {
        S pose;
        std::vector<Vector2> outline;
    } rows[] = {
        {S::normal, Box(2, 3, 2, 0)},
        {S::hooked, Box(1, 1, 3, 0)},
        {S::bar, Box(1, 3, 4, 3 * -0.17f - 0.07f)},
        {S::rack, Box(1, 3, 4, -0.24f)},
        {S::hanger, Box(1, 3, 4, 4 * -0.17f - 0.07f)},
        {S::combined, Box(1, 1, 1, 0.5f)},
        {S::wallLeft,
         {{0.07f, -0.11f},
          {0.07f - 0.42f, -0.11f + 0.21f},
          {0.07f - 0.42f, -0.11f + 0.21f + 0.34f},
          {0.07f, -0.11f + 0.34f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(engine::EnumName(row.pose)));
        // The key is checked first because operator[] would insert an empty outline for a missing
        // pose.
        ASSERT_TRUE(item->m_physicShapes.count(row.pose));
        ExpectPoints(item->m_physicShapes[row.pose], row.outline);
    }
    EXPECT_FALSE(item->m_physicShapes.count(S::hookedFlipped)) << "one box per pair of poses";

    // A second variant without its own hook outline takes the first variant's.
    const std::vector<Vector2> hook{{0, 0}, {0.1f, 0}, {0.1f, 0.3f}};
    item->m_variants[0].hook = Outlined(hook);
    item->m_variants.push_back(V("Red"));
    item->m_currentVariant = 1;
    item->StorePhysics();
    ExpectPoints(item->m_physicShapes[S::hooked], hook);
}

TEST_F(ArtAndNodePaths, EachRendererTakesItsOwnCopyOfTheRightSharedMaterial) {
    struct Row {
        const char* name;
        int32_t x;
        bool hanger, hook, combine;
        const char *main, *back;
    } rows[] = {
        {"one part", 1, false, false, false, "m2", nullptr}, {"three parts", 3, false, false, false, "m3", nullptr},
        {"hanger", 1, true, false, false, "m3", "m1"},  // hangers draw in two parts
        {"hook", 1, false, true, false, "m2", "m2"},         {"combinable", 1, false, false, true, "m2", nullptr},
    };
    // Each row builds a new item and sets its flags before Init, so no renderer or material
    // carries over from the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        itemScript* item = NewItem();
        item->m_xWidth = row.x;
        item->m_usesHanger = row.hanger;
        item->m_usesHook = row.hook;
        item->m_usesCombine = row.combine;
        item->Init();
        ASSERT_TRUE(item->m_mat);
        EXPECT_EQ(item->m_mat->name, row.main);
        // The digit in the expected name is the table index, so "m3" is compared with
        // s_materials[3]. An equal name with a different pointer proves a copy of the right
        // material.
        EXPECT_NE(item->m_mat, itemScript::s_materials[row.main[1] - '0']) << "a copy, not the shared one";
        EXPECT_EQ(item->m_renderer->sharedMaterial(), item->m_mat);
        ASSERT_TRUE(item->m_matGrid);
        EXPECT_EQ(item->m_matGrid->name, "m2");
        if (row.back) {
            ASSERT_FALSE(item->m_renderersBack.empty());
            EXPECT_EQ(item->m_matBack->name, row.back);
            // All back renderers hold the item's one back material, so a change to it reaches
            // every back part at once.
            for (auto& r : item->m_renderersBack) EXPECT_EQ(r->sharedMaterial(), item->m_matBack);
        } else {
            EXPECT_TRUE(item->m_renderersBack.empty());
        }
        // The masks are compared by pointer with entries 8 and 9 of the table: a change to either
        // material would reach every item that uses it.
        if (row.combine) {
            ASSERT_EQ(item->m_combineMask.size(), 2u);
            EXPECT_EQ(item->m_combineMask[0]->sharedMaterial(), itemScript::s_materials[8]) << "shared, not copied";
            EXPECT_EQ(item->m_combineMask[1]->sharedMaterial(), itemScript::s_materials[9]);
        }
    }
}

TEST_F(ArtAndNodePaths, StackedArtIsMirroredWithItsOutlineAndCombinedPosesMirrorTheMasks) {
    itemScript* base = NewItem();
    itemScript* item = NewItem(true);
    const std::vector<Vector2> stackedOutline{{0, 0}, {0.2f, 0.1f}, {0, 0.3f}};
    item->m_flipType = itemScript::flipType::FourWay;
    // Stacked art shows only while the item has a stack parent. Both are set before SetState,
    // which chooses the sprite, the mirroring and the outline.
    item->m_variants[0].stacked = Outlined(stackedOutline);
    item->m_stackParent = base;
    struct Row {
        S pose;
        bool mirrored;
    } rows[] = {{S::normal, false}, {S::flipped, true}, {S::reverse, false}, {S::reverseFlipped, true}};
    // Only the two flipped poses mirror. Reverse draws the same stacked sprite unmirrored, with
    // the outline as authored.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(engine::EnumName(row.pose)));
        item->SetState(row.pose);
        EXPECT_EQ(item->m_renderer->sprite(), item->m_variants[0].stacked);
        EXPECT_EQ(item->m_renderer->flipX(), row.mirrored);
        ExpectPoints(item->m_polyCollision->points(),
                     row.mirrored ? itemScript::FlipPoints(stackedOutline) : stackedOutline);
    }

    itemScript* mug = NewItem();
    mug->m_usesCombine = true;
    mug->m_variants[0].combined = std::make_shared<engine::Sprite>();
    // The flipped pose comes first, so the second pass also proves that the plain pose sets the
    // scale back from -1 to 1.
    for (auto [pose, scale] : {std::pair{S::combinedFlipped, -1.0f}, std::pair{S::combined, 1.0f}}) {
        SCOPED_TRACE(std::string(engine::EnumName(pose)));
        mug->SetState(pose);
        EXPECT_EQ(mug->m_renderer->flipX(), pose == S::combinedFlipped);
        for (auto& m : mug->m_combineMask) EXPECT_EQ(m->transform().localScale().x, scale);
    }
    // Resting in its base with stacked art, the masks keep their scale.
    mug->SetState(S::combinedFlipped);
    // The stacked sprite and the parent arrive after the flipped pose has left the masks at -1.
    // The plain combined pose would set them to 1, as the loop above shows, so finding -1 at the
    // end proves that the stacked case does not touch them.
    mug->m_variants[0].stacked = std::make_shared<engine::Sprite>();
    mug->m_stackParent = base;
    mug->SetState(S::combined);
    EXPECT_EQ(mug->m_renderer->sprite(), mug->m_variants[0].stacked);
    for (auto& m : mug->m_combineMask) EXPECT_EQ(m->transform().localScale().x, -1.0f);
}

TEST_F(ArtAndNodePaths, AStackedShadowSitsJustInFrontOfTheItemBelow) {
    itemScript* base = NewItem();
    itemScript* tray = NewItem();
    tray->m_xWidth = 3;
    tray->m_stackShadow = true;
    tray->m_stackParent = base;
    tray->SetState(S::normal);
    EXPECT_FLOAT_EQ(tray->m_shadowDepth, -0.003f);
    EXPECT_FLOAT_EQ(tray->m_rendererShadow->transform().localPosition().z, -0.003f);
    // Clearing the parent moves nothing by itself; the next SetState places the shadow again.
    tray->m_stackParent = nullptr;
    tray->SetState(S::flipped);
    EXPECT_FLOAT_EQ(tray->m_rendererShadow->transform().localPosition().z, 0.14f) << "the last slice's depth";
}

TEST_F(ArtAndNodePaths, TheMaskTakesTheMainArtAndItsMirror) {
    itemScript* item = NewItem();
    item->m_variants[0].main = std::make_shared<engine::Sprite>();
    item->SetState(S::normal);
    engine::SpriteMask* mask = item->m_mask[0].get();
    item->m_maskId = 0;
    // The mirror is set on the renderer while the pose stays normal, so the mask must read the
    // renderer's flag and not the pose.
    item->m_renderer->set_flipX(true);
    item->ConfigureMaskArt();
    EXPECT_EQ(mask->sprite(), nullptr) << "mask level 0 leaves the mask alone";
    item->m_maskId = 2;
    // The false between the two true values catches code that only ever sets -1: the scale has to
    // return to 1 and then flip again.
    for (bool mirrored : {true, false, true}) {
        item->m_renderer->set_flipX(mirrored);
        item->ConfigureMaskArt();
        EXPECT_EQ(mask->sprite(), item->m_variants[0].main);
        EXPECT_EQ(mask->transform().localScale().x, mirrored ? -1.0f : 1.0f);
    }
}

TEST_F(ArtAndNodePaths, TheCatalogueFindsExactNamesBeforeOldNames) {
    gameScript* game = world.CreateObject("Game")->AddComponent<gameScript>();
    itemScript* cup = world.CreateObject("itemCup")->AddComponent<itemScript>();
    cup->m_oldNames = {"itemMug"};
    itemScript* mug = world.CreateObject("itemMug")->AddComponent<itemScript>();
    // The cup, whose old name matches, is listed ahead of the mug. Getting the mug proves that the
    // whole list is searched for an exact name before any old name counts.
    game->m_itemTypes = {cup, mug};
    EXPECT_EQ(game->GetItemType("itemMug"), mug);
    game->m_itemTypes = {cup};
    EXPECT_EQ(game->GetItemType("itemMug"), cup);
}

TEST_F(ArtAndNodePaths, TheGridPreviewsFollowTheMaskInteraction) {
    itemScript* item = NewItem();
    engine::Object* gridBox = world.CreateObject("grid", &item->transform());
    engine::Object* gridShadow = world.CreateObject("gridShadow", &item->transform());
    item->m_gridPivot = &gridBox->transform();
    item->m_gridShadowPivot = &gridShadow->transform();
    auto* tile = world.CreateObject("tile", &gridBox->transform())->AddComponent<engine::SpriteRenderer>();
    auto* shade = world.CreateObject("tile", &gridShadow->transform())->AddComponent<engine::SpriteRenderer>();
    item->SetState(S::normal);
    // The pass with the shadow flag has to come first: it sets the item's own shadow to
    // VisibleInsideMask, and the second pass, without the flag, must leave that value in place.
    for (bool shadow : {true, false}) {
        const auto m = shadow ? engine::SpriteMaskInteraction::VisibleInsideMask
                              : engine::SpriteMaskInteraction::VisibleOutsideMask;
        item->SetMaskInteraction(m, shadow);
        EXPECT_EQ(tile->maskInteraction(), m);
        EXPECT_EQ(shade->maskInteraction(), m) << "the grid shadow whatever the shadow flag says";
        EXPECT_EQ(item->m_rendererShadow->maskInteraction(), engine::SpriteMaskInteraction::VisibleInsideMask);
    }
}

TEST_F(ArtAndNodePaths, WhiteSpaceAroundARedirectedSoundIdIsTrimmedUnicodeIncluded) {
    // The ids are UTF-8 bytes. Some literals are split because a hex escape takes in every hex
    // digit that follows, so the C of "Cup" would join the escape before it. In the first row only
    // the final "_tile" is cut off, and then the spaces at both ends go, leaving "Cup_Place" with
    // its inner underscore.
    struct Row {
        const char* id;
        const char* out;
    } rows[] = {
        {" Cup_Place _tile", "Cup_Place"},
        {"\xC2\xA0"
         "Cup\xE3\x80\x80"
         "_tile",
         "Cup"},  // no-break and ideographic spaces
        {"\xE2\x80\x83"
         "Cup\xE2\x80\xA8\t_tile",
         "Cup"},                                      // em space, line separator
        {"Caf\xC3\xA9\xC2\xA0_tile", "Caf\xC3\xA9"},  // a letter before the space stays
        {"\xE2\x80\x8B"
         "Cup_tile",
         "\xE2\x80\x8B"
         "Cup"},  // a zero-width space is no white space
    };
    for (const Row& row : rows) {
        // The surface starts with another value in each row, so reading "tile" afterwards proves
        // that the call wrote it.
        std::string surface = "woodfloor";
        EXPECT_EQ(itemScript::audioID::EvaulateSurface(row.id, surface), row.out) << row.id;
        EXPECT_EQ(surface, "tile");
    }
}

}  // namespace

namespace grid2 {
namespace {

TEST_F(Grid2Test, SettingAMaskLevelRefreshesOnlyItemsAtThatHeight) {
    // Nodes 2 and 3 share the pixel positions of nodes 0 and 1 and differ only in height, so a
    // match by position alone would reach the upper item too.
    zoneScript* z = MakeZone({Node(100, 50, 0), Node(114, 57, 0), Node(100, 50, 1), Node(114, 57, 1)});
    itemScript* low = AddItem(z, 0);
    itemScript* high = AddItem(z, 2);
    // The marker 7 is written directly and differs from its node's mask level of 0, so a refresh
    // of this item would overwrite it and show.
    high->m_maskId = 7;
    z->SetGridMaskLevel(0, 2, 1, 3);
    EXPECT_EQ(low->maskId(), 3);
    EXPECT_EQ(high->maskId(), 7) << "another height level";
    EXPECT_EQ(z->m_nodes[2].m_maskLevel, 0);
}

TEST_F(Grid2Test, APolygonKeepsParentedHookAndHolderNodesButNoOtherParentedNode) {
    zoneScript* z = MakeZone({Node(100, 50)});
    engine::Object* shelf = world->CreateObject("shelf", &z->transform());
    const int32_t hook = z->AddGrid({1.0f, 0.6f, 0}, &shelf->transform(), 0, nodeType::zone1, 3, {1.0f, 0.5f, 0});
    const int32_t holder = z->AddGrid({1.1f, 0.6f, 0}, &shelf->transform(), 2, nodeType::zone1, 3, {1.1f, 0.5f, 0});
    const int32_t block = z->ExpandGrid({1.2f, 0.6f, 0}, 1, 1, 1, 2, &shelf->transform(), nodeType::zone1,
                                        audioSurface::tile, 0);
    // Without this check the missing block in the result could merely mean that no block node was
    // ever made.
    ASSERT_GE(block, 0);
    // The square reaches 10 units each way and holds every node, so position excludes nothing. The
    // expected vector also fixes the order of the result.
    const std::vector<std::vector<engine::Vector2>> everything{{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}};
    EXPECT_EQ(z->GetAllGridsWithinPolygon(everything, false), (std::vector<int32_t>{0, hook, holder}));
}

TEST_F(Grid2Test, BothOverlaysPlaceTheirCellsAlikeForARoomAwayFromTheOrigin) {
    zoneScript* z = MakeZone({Node(100, 50), Node(114, 57)});
    // The offset is what gives the test its force: with the room at the origin, local and world
    // coordinates agree and a mix-up between them would pass. It is set before either overlay is
    // drawn.
    z->transform().set_position({3, -2, 0});
    z->DrawGrid();
    z->ShowGridValid(zoneScript::zoneKitchen::floor, zoneScript::zoneBedroom::nothing,
                     zoneScript::zoneBathroom::nothing, zoneScript::zoneLivingRoom::nothing,
                     zoneScript::zoneDiningRoom::nothing, zoneScript::zoneOffice::nothing,
                     zoneScript::zoneNursery::nothing, zoneScript::zoneWall::nothing);
    engine::Transform& root = z->m_gridShowValidRootNode->transform();
    EXPECT_EQ(root.parent(), &z->transform());
    // One child per node, so child 0 can be compared with the first cell of the plain grid.
    ASSERT_EQ(root.childCount(), 2);
    const engine::Vector3 grid = z->m_gridShow[0]->transform().position();
    const engine::Vector3 valid = root.GetChild(0)->position();
    // Both positions are in world space. Only x and y have to agree; the depth of the two overlays
    // is left open.
    EXPECT_FLOAT_EQ(valid.x, grid.x);
    EXPECT_FLOAT_EQ(valid.y, grid.y);
}

}  // namespace
}  // namespace grid2
