// Item set-up, collision outlines and the art of each pose, with its depth-split slices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/core.h"
#include "engine/io/png.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

namespace grid2 {
namespace {

using engine::Vector2;
using engine::Vector3;
using S = itemScript::itemState;

// Items are built in code by NewItem, with just the parts a test needs, or copied from the poster
// template. NewItem does not call Init; SetState does the set-up itself on a new item, which is
// why several tests go straight to it.
class ItemArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        // Variant sprites are assets read with the template: the loader must be known before it.
        engine::RegisterSpriteLoader();
        world = std::make_unique<engine::World>();
        auto plain = std::make_shared<engine::Material>();
        auto split = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/DepthSplit"));
        itemScript::InitMaterials({plain, split, plain, split, plain, plain, plain, plain, plain, plain});
    }
    // The materials and the data root are global, so both are reset for the tests that follow. The
    // world goes first, so that no item is left when the materials are cleared.
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }

    // An item built in code: an art pivot with a main renderer, optionally a shadow renderer.
    itemScript* NewItem(int32_t x, int32_t y, bool shadow = true) {
        engine::Object* o = world->CreateObject("itemTest");
        auto* item = o->AddComponent<itemScript>();
        engine::Object* pivot = world->CreateObject("art", &o->transform());
        item->m_artPivot = &pivot->transform();
        item->m_renderer = world->CreateObject("main", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
        if (shadow)
            item->m_rendererShadow =
                world->CreateObject("shadow", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
        item->m_xWidth = x;
        item->m_yWidth = y;
        item->m_variants = {itemScript::artVariant("")};
        return item;
    }
    itemScript* Poster() {
        engine::Object* tpl = world->LoadTemplate("grid2/itemPoster.json");
        EXPECT_NE(tpl, nullptr);
        engine::Object* o = tpl ? engine::Instantiate(tpl) : nullptr;
        return o ? o->GetComponent<itemScript>() : nullptr;
    }
    // The visible part of a renderer is the x range in its own property block. The slices of an
    // item show the same sprite and differ in this range and in depth.
    static std::pair<float, float> Range(const engine::SpriteRenderer* r) {
        const auto& b = r->propertyBlock();
        return {b.GetFloat("_SplitStart"), b.GetFloat("_SplitEnd")};
    }
    std::unique_ptr<engine::World> world;
};

TEST_F(ItemArtTest, SetUpBuildsRenderersByFootprintAndUses) {
    struct Case {
        // On the floor the renderer counts fit the long side over the short one, rounded up: 1 by
        // 3 gives 3, 2 by 3 gives 2 and 2 by 2 gives 1. The wall item gets as many as its wall
        // width, 4. The last number counts the extra renderers named back, which the hanger and
        // hook cases have.
        int32_t x, y;
        bool hanger, hook, wall;
        int32_t wallWidth;
        size_t renderers, back;
    } cases[] = {
        {1, 3, false, false, false, 1, 3, 0}, {2, 3, false, false, false, 1, 2, 0},
        {2, 2, false, false, false, 1, 1, 0}, {1, 1, true, false, false, 1, 2, 2},
        {1, 1, false, true, false, 1, 1, 1},  {1, 1, false, false, true, 4, 4, 0},
    };
    for (const Case& c : cases) {
        itemScript* item = NewItem(c.x, c.y);
        item->m_usesHanger = c.hanger;
        item->m_usesHook = c.hook;
        item->m_usesWall = c.wall;
        item->m_xWall = c.wallWidth;
        item->Init();
        EXPECT_TRUE(item->m_init);
        EXPECT_EQ(item->m_renderers.size(), c.renderers) << c.x << "x" << c.y;
        EXPECT_EQ(item->m_renderersBack.size(), c.back) << c.x << "x" << c.y;
        // The item's main renderer is the first slice, so code that walks m_renderers changes the
        // main art too.
        EXPECT_EQ(item->m_renderers[0].get(), item->m_renderer.get());
        for (auto& r : item->m_renderers) EXPECT_EQ(r->sharedMaterial(), item->m_mat);
        for (auto& r : item->m_renderersBack) {
            EXPECT_EQ(r->gameObject().name, "back");
            EXPECT_FALSE(r->gameObject().activeSelf());
        }
    }
    // The rest of the set-up on one item.
    itemScript* item = NewItem(1, 1);
    // The fields and the collider have to be in place before Init, which builds the helper objects
    // from them. Two pin positions give two pin transforms, and m_usesCombine gives two masks and
    // a group, which start switched off.
    item->m_stackID = itemScript::stackId::book;
    auto* capsule = item->gameObject().AddComponent<engine::CapsuleCollider2D>();
    capsule->set_size({0.3f, 0.2f});
    capsule->set_offset({0.05f, 0.1f});
    item->m_pinPositions = {{1, 2}, {3, 4}};
    item->m_usesCombine = true;
    item->Init();
    EXPECT_FLOAT_EQ(item->m_flippableOffsetCol, 0.05f);
    ASSERT_TRUE(item->m_defaultCollision);
    EXPECT_EQ(item->m_defaultCollision->size(), (Vector2{0.3f, 0.2f}));
    EXPECT_FALSE(item->m_defaultCollision->gameObject().activeSelf());
    ASSERT_EQ(item->m_mask.size(), 1u);
    EXPECT_TRUE(item->m_mask[0]->isCustomRangeActive());
    EXPECT_EQ(item->m_mask[0]->transform().localPosition(), (Vector3{0, 0, -0.005f}));
    ASSERT_TRUE(item->m_audioGO);
    EXPECT_EQ(item->m_audioGO->name, "audio");
    EXPECT_EQ(item->m_pinTypes, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(item->m_pinTransforms.size(), 2u);
    ASSERT_EQ(item->m_combineMask.size(), 2u);
    EXPECT_EQ(item->m_combineMask[0]->gameObject().name, "combineMask0");
    EXPECT_EQ(item->m_combineMask[1]->sortingOrder(), 1);
    EXPECT_FALSE(item->m_combineMask[0]->enabled());
    EXPECT_FALSE(item->m_combineGroup->enabled());
}

TEST_F(ItemArtTest, BoxOutlinesStandInForMissingSpriteOutlines) {
    itemScript* item = NewItem(1, 1);
    // The outline is the silhouette of a box on one node: the floor diamond reaches 0.14 sideways
    // and 0.07 down, the sides rise 0.17, and the top corner is at 0.17 + 0.07 = 0.24. It runs
    // from the front corner round by the left, and the comparison goes point by point, so the
    // order counts too.
    item->AddPhysicsProxy(1, 1, 1, 0, S::normal);
    const std::vector<Vector2> box{{0, -0.07f}, {-0.14f, 0}, {-0.14f, 0.17f}, {0, 0.24f}, {0.14f, 0.17f}, {0.14f, 0}};
    ASSERT_EQ(item->m_physicShapes[S::normal].size(), box.size());
    for (size_t i = 0; i < box.size(); ++i) {
        EXPECT_NEAR(item->m_physicShapes[S::normal][i].x, box[i].x, 1e-6f);
        EXPECT_NEAR(item->m_physicShapes[S::normal][i].y, box[i].y, 1e-6f);
    }
    // A polygon collider without sprite outlines: only the floor box, under normal.
    itemScript* poly = NewItem(2, 1);
    poly->gameObject().AddComponent<engine::PolygonCollider2D>();
    // This is what gives the item a standing outline in Init. Flipped gets no entry of its own and
    // is worked out from the normal one when needed.
    poly->m_usesStanding = true;
    poly->Init();
    EXPECT_EQ(poly->m_physicShapes.count(S::normal), 1u);
    EXPECT_EQ(poly->m_physicShapes.count(S::flipped), 0u);
    EXPECT_EQ(poly->m_physicShapes.count(S::standing), 1u);
    // Flipped is resolved by mirroring when applied.
    poly->m_flipType = itemScript::flipType::twoWay;
    poly->SetState(S::flipped);
    EXPECT_EQ(poly->m_polyCollision->points(), itemScript::FlipPoints(poly->m_physicShapes[S::normal]));
    // A shelf stand asks for the outline of the other facing: the standing one mirrored.
    EXPECT_EQ(poly->GetPolyCollision(itemScript::nodeStyle::standingFlipped),
              itemScript::FlipPoints(poly->m_physicShapes[S::standing]));
    EXPECT_TRUE(poly->GetPolyCollision(itemScript::nodeStyle::flat).empty());
}

TEST_F(ItemArtTest, PosterArtForFloorStandingAndWallPoses) {
    itemScript* item = Poster();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->m_variants[0].main);
    item->SetState(S::normal);
    ASSERT_EQ(item->m_renderers.size(), 3u);
    for (auto& r : item->m_renderers) {
        EXPECT_EQ(r->sprite(), item->m_variants[0].main);
        EXPECT_FALSE(r->flipX());
    }
    EXPECT_EQ(item->m_rendererShadow->sprite(), item->m_variants[0].mainShadow);
    // The sprite's own outline is the normal outline, and the collider takes it.
    EXPECT_EQ(item->m_polyCollision->points().size(), 4u);

    // A twoWay item asked for reverseFlipped shows flipped: main mirrored, with a warning.
    engine::LogCapture log;
    item->SetState(S::reverseFlipped);
    EXPECT_EQ(item->m_state, S::flipped);
    EXPECT_TRUE(item->m_renderers[0]->flipX());
    EXPECT_TRUE(log.Contains("item itemPoster(Clone) wanted state reverseFlipped but is flip type twoWay"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);

    item->SetState(S::standing);
    EXPECT_EQ(item->m_renderers[0]->sprite(), item->m_variants[0].standing);
    EXPECT_EQ(item->m_rendererShadow->sprite(), nullptr);  // no standing shadow art
    item->SetState(S::wallRight);
    EXPECT_EQ(item->m_renderers[0]->sprite(), item->m_variants[0].wall);
    EXPECT_TRUE(item->m_renderers[0]->flipX());
    EXPECT_TRUE(item->m_rendererShadow->flipX());
    // Standing and wall poses leave the remembered flat state alone. It holds the pose that was
    // shown, flipped, and not the reverseFlipped that was asked for.
    EXPECT_EQ(item->m_lastFlatState, S::flipped);
}

TEST_F(ItemArtTest, OnlyMainArtIsMirroredForFlippedAndMissingForReverse) {
    itemScript* item = NewItem(1, 1);
    // FourWay allows reverse, so SetState does not fall back to another pose. Flipped can be made
    // by mirroring main, but reverse needs art of its own, and without it the sprite is empty. The
    // collider follows the pose: its x offset is negated for flipped, 0.03 to -0.03, and plain
    // again for reverse.
    item->m_flipType = itemScript::flipType::FourWay;
    auto sprite = std::make_shared<engine::Sprite>();
    item->m_variants[0].main = sprite;
    item->gameObject().AddComponent<engine::BoxCollider2D>()->set_offset({0.03f, 0.2f});
    item->SetState(S::flipped);
    EXPECT_EQ(item->m_renderer->sprite(), sprite);
    EXPECT_TRUE(item->m_renderer->flipX());
    EXPECT_EQ(item->collider()->offset(), (Vector2{-0.03f, 0.2f}));
    item->SetState(S::reverse);
    EXPECT_EQ(item->m_renderer->sprite(), nullptr);
    EXPECT_EQ(item->collider()->offset(), (Vector2{0.03f, 0.2f}));
}

TEST_F(ItemArtTest, DepthSplitSlices) {
    // 1 by 3 on the floor: three slices towards the left, the last open-ended.
    itemScript* item = Poster();
    ASSERT_NE(item, nullptr);
    item->SetState(S::normal);
    auto near = [](std::pair<float, float> got, float a, float b) {
        return std::abs(got.first - a) < 1e-5f && std::abs(got.second - b) < 1e-5f;
    };
    // The three nodes step 0.14 to the left, so the footprint spans 0.14 to -0.42 with cuts at
    // -0.14 and -0.28. The outer slices run 0.5 past it, 0.14 + 0.5 = 0.64 and -0.42 - 0.5 =
    // -0.92, so that art sticking out is still drawn.
    EXPECT_TRUE(near(Range(item->m_renderers[0].get()), -0.14f, 0.64f));
    EXPECT_TRUE(near(Range(item->m_renderers[1].get()), -0.28f, -0.14f));
    EXPECT_TRUE(near(Range(item->m_renderers[2].get()), -0.92f, -0.28f));
    // A slice lies 0.07 deeper for each node to the left. The shadow takes the depth of the last
    // slice, so no slice lies behind it.
    EXPECT_NEAR(item->m_renderers[1]->transform().localPosition().z, 0.07f, 1e-6f);
    EXPECT_NEAR(item->m_renderers[2]->transform().localPosition().z, 0.14f, 1e-6f);
    EXPECT_NEAR(item->m_rendererShadow->transform().localPosition().z, 0.14f, 1e-6f);
    EXPECT_FLOAT_EQ(item->m_artOffset, 0);
    // On the left wall, two nodes wide: two slices around +0.07, the third renderer off.
    item->SetState(S::wallLeft);
    // The two bands share one edge, and the depth step on the wall is 0.042 instead of the floor's
    // 0.07. The renderers made for the floor pose are kept, and the one not needed here is just
    // disabled.
    EXPECT_TRUE(near(Range(item->m_renderers[0].get()), -0.07f, 0.71f));
    EXPECT_TRUE(near(Range(item->m_renderers[1].get()), -0.71f, -0.07f));
    EXPECT_TRUE(item->m_renderers[1]->enabled());
    EXPECT_FALSE(item->m_renderers[2]->enabled());
    EXPECT_NEAR(item->m_renderers[1]->transform().localPosition().z, 0.042f, 1e-6f);
    // No split: one range over everything.
    item->m_noSplit = true;
    item->SetState(S::normal);
    EXPECT_TRUE(near(Range(item->m_renderers[0].get()), -10, 10));
    EXPECT_FALSE(item->m_renderers[1]->enabled());
    EXPECT_FLOAT_EQ(item->m_shadowDepth, 0);

    // 2 by 3: two parts; 2 by 2: no split; both lift the art by one node's depth.
    itemScript* wide = NewItem(2, 3);
    wide->SetState(S::normal);
    ASSERT_EQ(wide->m_renderers.size(), 2u);
    EXPECT_TRUE(wide->m_renderers[1]->enabled());
    EXPECT_NEAR(wide->m_renderers[1]->transform().localPosition().z, 0.07f, 1e-6f);
    EXPECT_NEAR(wide->m_artOffset, 0.0805f, 1e-6f);
    itemScript* square = NewItem(2, 2);
    square->SetState(S::normal);
    EXPECT_NEAR(square->m_artOffset, 0.0805f, 1e-6f);
}

TEST_F(ItemArtTest, PinsFollowTheWallAndGoOnTheFloor) {
    itemScript* item = Poster();
    ASSERT_NE(item, nullptr);
    item->m_xWall = 3;
    item->SetState(S::wallLeft);
    // The pin is put on while the item hangs on the left wall. The right wall mirrors its art and
    // moves it from (0.05, 0.10) to (0.33, 0.29), and coming back has to give (0.05, 0.10) again,
    // with nothing left over from the trip.
    item->AddPins(itemScript::pinState::pinboard, {0}, std::vector<itemScript::pinArt>(1));
    engine::Transform* pin = item->m_pinTransforms[0].get();
    auto* pinRenderer = pin->gameObject().GetComponent<engine::SpriteRenderer>();
    item->SetState(S::wallRight);
    EXPECT_NEAR(pin->localPosition().x, 0.33f, 1e-6f);
    EXPECT_NEAR(pin->localPosition().y, 0.29f, 1e-6f);
    EXPECT_TRUE(pinRenderer->flipX());
    // A repeated state must not mirror the pin a second time, which would turn it back.
    item->SetState(S::wallRight);  // the same wall: nothing moves
    EXPECT_TRUE(pinRenderer->flipX());
    item->SetState(S::wallLeft);
    EXPECT_NEAR(pin->localPosition().x, 0.05f, 1e-6f);
    EXPECT_NEAR(pin->localPosition().y, 0.10f, 1e-6f);
    EXPECT_FALSE(pinRenderer->flipX());
    item->SetState(S::normal);
    EXPECT_EQ(item->m_pinState, itemScript::pinState::none);
}

TEST_F(ItemArtTest, MissingShadowArtIsReportedOncePerPose) {
    itemScript* item = NewItem(1, 3, false);
    item->m_flipType = itemScript::flipType::twoWay;
    engine::LogCapture log;
    // The same pose can be set frame after frame, and a warning per call would flood the log. Five
    // calls give one warning; flipped and the return to normal add just one more, for the new
    // pose.
    for (int frame = 0; frame < 5; ++frame) item->SetState(S::normal);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("itemTest has art but no shadow art"));
    item->SetState(S::flipped);
    item->SetState(S::normal);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST_F(ItemArtTest, TemplatesWithoutAWidthKeepAnEmptyCatalogueSlot) {
    engine::Object* flat = world->LoadTemplate("grid2/itemFlat.json");
    engine::Object* poster = world->LoadTemplate("grid2/itemPoster.json");
    ASSERT_TRUE(flat && poster);
    // The template without a width stands between two entries of the poster. CheckCatalogue
    // empties slot 1 and does not erase it, so the entry behind it keeps index 2.
    std::vector<engine::Ref<itemScript>> catalogue{poster->GetComponent<itemScript>(), flat->GetComponent<itemScript>(),
                                                   poster->GetComponent<itemScript>()};
    engine::LogCapture log;
    itemScript::CheckCatalogue(catalogue);
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_TRUE(catalogue[0]);
    EXPECT_FALSE(catalogue[1]);
    EXPECT_TRUE(catalogue[2]);
    EXPECT_TRUE(log.Contains("item template itemFlat has no width in m_xWidth"));
    // Should such an item be made anyway, set-up and art divide by nothing.
    itemScript* item = NewItem(0, 2);
    // Both divisors are 0, the width on the floor and m_yStanding for the standing pose. A
    // floating-point division by zero would not stop the test but leave an infinite or undefined
    // offset, hence the isfinite check below.
    item->m_usesStanding = true;
    item->m_yStanding = 0;
    item->SetState(S::normal);
    EXPECT_EQ(item->m_renderers.size(), 1u);
    item->SetState(S::standing);
    EXPECT_TRUE(std::isfinite(item->m_artOffset));
}

// ---- golden image ---------------------------------------------------------------------------------

TEST_F(ItemArtTest, TwoPosesDrawnInSlicesMatchTheGoldenImage) {
    auto target = std::make_shared<engine::RenderTarget>(160, 40);
    engine::Object* cam = world->CreateObject("Camera");
    cam->transform().set_position({0, 0.12f, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->set_orthographicSize(0.2f);
    camera->set_backgroundColor(engine::Color::black());
    camera->set_targetTexture(target);
    itemScript* normal = Poster();
    itemScript* flipped = Poster();
    ASSERT_TRUE(normal && flipped);
    normal->transform().set_position({-0.3f, 0, 0});
    flipped->transform().set_position({0.3f, 0, 0});
    normal->SetState(S::normal);
    flipped->SetState(S::flipped);
    // A white bar between the depths of the second and third slices: it hides the far (blue) slice
    // of each item and passes behind the others.
    auto tex = std::make_shared<engine::Texture>(160, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 160; ++x) tex->SetPixel(x, y, {255, 255, 255, 255});
    engine::Object* bar = world->CreateObject("bar");
    // Slices lie at 0, 0.07 and 0.14, and the camera looks from z -10, so 0.1 is in front of the
    // third slice and behind the first two.
    bar->transform().set_position({0, 0.12f, 0.1f});
    bar->AddComponent<engine::SpriteRenderer>()->set_sprite(engine::Sprite::Create(tex, {0, 0, 160, 4}));
    world->Step(1.0f / 60.0f);

    const std::string golden = std::string(TARROWICK_TEST_DATA) + "/grid2/golden_item_split.png";
    engine::RgbaImage actual(target->width(), target->height());
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) actual.set(x, y, target->image().GetPixel(x, y));
    // With the variable set, the picture is written, read back and compared with itself, so such a
    // run passes whatever was drawn. Look at the new file before keeping it.
    if (std::getenv("TARROWICK_UPDATE_GOLDEN")) engine::Png::EncodeFile(golden, actual);
    ASSERT_TRUE(std::filesystem::exists(golden)) << "run with TARROWICK_UPDATE_GOLDEN=1 to write " << golden;
    const engine::RgbaImage expected = engine::Png::DecodeFile(golden);
    ASSERT_EQ(expected.width, target->width());
    ASSERT_EQ(expected.height, target->height());
    // Differences are counted, not asserted pixel by pixel, so a failure prints one number. There
    // is no tolerance: a single changed pixel fails the test.
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (!(expected.at(x, y) == actual.at(x, y))) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace grid2
