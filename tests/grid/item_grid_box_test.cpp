// The grid box of an item without a picture: tiles, tints, depth bands, the label, the grid shadow,
// the drawer rule, and no rebuild while nothing it draws from changes.
#include "engine/render/sprite.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "grid_fixture.h"

using namespace engine;
using itemState = itemScript::itemState;

namespace {

// Items stand in a bare World with no stage behind them, so ShowGrid has just the fields set here
// and the two static switches to go by. The tests read the result from the children of the pivots
// it leaves on the item.
class ItemGridBox : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<World>(); }
    // Both switches are static and outlive the world, so a value left in them would change what
    // the next test draws.
    void TearDown() override {
        itemScript::s_drawGrid = false;
        itemScript::s_drawText = 0;
    }

    // The one default variant has no sprite, which is what makes ShowGrid draw the box, and it
    // gives a test an m_variants[0] to put pictures into.
    itemScript* Item(int32_t x, int32_t y, int32_t size) {
        Object* o = world->CreateObject("itemCrate");
        auto* item = o->AddComponent<itemScript>();
        item->m_artPivot = &world->CreateObject("art", &o->transform())->transform();
        item->m_xWidth = x, item->m_yWidth = y, item->m_size = size;
        item->m_variants.emplace_back();
        return item;
    }
    // The tiles under a pivot: local position and mirror flag.
    struct T {
        Vector3 at;
        bool mirrored;
        float alpha;
    };
    // Keeps the child order, so a test can index the tiles. A null pivot gives an empty list, the
    // same as a pivot without tiles of the wanted kind.
    static std::vector<T> Tiles(const Transform* pivot, bool vertical) {
        std::vector<T> out;
        if (!pivot) return out;
        for (const Transform* c : pivot->children()) {
            const auto* r = c->gameObject().GetComponent<SpriteRenderer>();
            if (!r || (c->gameObject().name == "gridtile_vertical") != vertical) continue;
            out.push_back({c->localPosition(), r->flipX(), r->color().a});
        }
        return out;
    }
    static size_t Count(const Transform* pivot) { return pivot ? pivot->childCount() : 0; }

    std::unique_ptr<World> world;
};

TEST_F(ItemGridBox, AnItemWithoutArtIsABoxWithItsLabelAndShadow) {
    itemScript* item = Item(2, 1, 1);
    item->ShowGrid();
    const Transform* box = item->m_gridPivot.get();
    ASSERT_NE(box, nullptr);
    // One node along x moves a tile by (0.14, 0.07) and height 1 lifts the top to 0.17, so the
    // second tile is at 0.17 + 0.07 = 0.24. The shadow has the same step without the lift.
    const std::vector<T> top = Tiles(box, false);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_NEAR(top[0].at.x, 0, 1e-6f);
    EXPECT_NEAR(top[0].at.y, 0.17f, 1e-6f);
    EXPECT_NEAR(top[1].at.x, 0.14f, 1e-6f);
    EXPECT_NEAR(top[1].at.y, 0.24f, 1e-6f);
    EXPECT_EQ(top[0].alpha, 1.0f);
    // Each side has width times height faces: 2 * 1 on the right and 1 * 1 on the left. With the
    // two top tiles that makes the five masks.
    const std::vector<T> faces = Tiles(box, true);
    ASSERT_EQ(faces.size(), 3u);  // two on the right, one mirrored on the left
    EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [](const T& t) { return t.mirrored; }), 1);
    ASSERT_NE(item->m_gridTextPivot.get(), nullptr);
    EXPECT_EQ(item->m_gridTextPivot->gameObject().GetComponent<TextMesh>()->text(), "Crate");
    const std::vector<T> shadow = Tiles(item->m_gridShadowPivot.get(), false);
    ASSERT_EQ(shadow.size(), 2u);
    EXPECT_EQ(shadow[1].at, (Vector3{0.14f, 0.07f, 0}));
    // The masks take the box's shape, one per tile.
    EXPECT_EQ(item->m_mask.size(), 5u);
}

TEST_F(ItemGridBox, WithArtTheForcedBoxIsFaintAndUnlabelled) {
    itemScript* item = Item(2, 1, 1);
    item->m_variants[0].main = std::make_shared<Sprite>();
    item->m_variants[0].mainShadow = std::make_shared<Sprite>();
    Object* r = world->CreateObject("main", item->m_artPivot.get());
    item->m_renderers.emplace_back(r->AddComponent<SpriteRenderer>());
    itemScript::s_drawGrid = true;
    item->ShowGrid();
    const std::vector<T> top = Tiles(item->m_gridPivot.get(), false);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_FLOAT_EQ(top[0].alpha, 0.25f);
    EXPECT_EQ(item->m_gridTextPivot.get(), nullptr);
    EXPECT_EQ(item->m_gridShadowPivot.get(), nullptr) << "it has a shadow picture";
    // At 0 an item with art got no label; at 1 it does. The changed switch alone makes the second
    // ShowGrid build again.
    itemScript::s_drawText = 1;
    item->ShowGrid();
    EXPECT_NE(item->m_gridTextPivot.get(), nullptr);
}

TEST_F(ItemGridBox, AWallItemDrawsOnlyItsMirroredFace) {
    itemScript* item = Item(1, 1, 1);
    // On a wall these sizes replace the floor size: 3 * 2 gives six faces, where the 1 by 1 by 1
    // box would have one top tile and two faces.
    item->m_xWall = 3;
    item->m_yWall = 2;
    item->m_state = itemState::wallLeft;
    item->ShowGrid();
    EXPECT_TRUE(Tiles(item->m_gridPivot.get(), false).empty());
    const std::vector<T> faces = Tiles(item->m_gridPivot.get(), true);
    ASSERT_EQ(faces.size(), 6u);
    for (const T& t : faces) EXPECT_TRUE(t.mirrored);
    const std::vector<T> shadow = Tiles(item->m_gridShadowPivot.get(), true);
    ASSERT_EQ(shadow.size(), 6u);
    for (const T& t : shadow) EXPECT_TRUE(t.mirrored);
}

TEST_F(ItemGridBox, TilesPastTheForegroundAreDrawnDeeper) {
    itemScript* item = Item(1, 3, 1);
    item->m_foreground = 2;
    item->ShowGrid();
    // Bands of one tile: band start 0 stays, starts 1 and 2 are 6 deeper.
    for (const T& t : Tiles(item->m_gridPivot.get(), false)) {
        // Works the row back out of the height 0.17 + 0.07 * j: a tile at 0.24 gives 3.43 - 2.43 =
        // 1. Rounding takes up the float error.
        const int32_t j = static_cast<int32_t>(std::lround(t.at.y / 0.07f - 0.17f / 0.07f));
        EXPECT_EQ(t.at.z > 5, j >= 1) << j;
    }
}

TEST_F(ItemGridBox, DrawerItemsShowOutsideMasksAndSwitchesHideTheLabel) {
    Object* drawer = world->CreateObject("drawer");
    drawer->tag = "drawer";
    itemScript* item = Item(1, 1, 1);
    item->transform().SetParent(&drawer->transform(), false);
    // At 2 the label goes even though the item has no art, which at 0 would bring one.
    itemScript::s_drawText = 2;
    item->ShowGrid();
    for (const Transform* c : item->m_gridPivot->children())
        EXPECT_EQ(c->gameObject().GetComponent<SpriteRenderer>()->maskInteraction(),
                  SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(item->m_gridTextPivot.get(), nullptr);
}

TEST_F(ItemGridBox, AnUnchangedCallKeepsTheObjectsAndAFlatPoseDrawsNoBox) {
    itemScript* item = Item(2, 2, 2);
    item->ShowGrid();
    const Transform* box = item->m_gridPivot.get();
    // Four top tiles, then 2 * 2 faces on each of the two sides.
    ASSERT_EQ(Count(box), 4u + 4u + 4u);
    item->ShowGrid();
    EXPECT_EQ(item->m_gridPivot.get(), box);
    // The sorting layer is one of the things the box is drawn from, so changing it must give a new
    // pivot.
    item->m_sortingLayer = 3;
    item->ShowGrid();
    EXPECT_NE(item->m_gridPivot.get(), box);

    // A y width of 0 drops the faces too, although width 2 and height 1 would give two on one
    // side. Count is 0 for a null pivot as well, so it does not matter whether one is made.
    itemScript* thin = Item(2, 0, 1);
    thin->ShowGrid();
    EXPECT_EQ(Count(thin->m_gridPivot.get()), 0u);
}

}  // namespace
