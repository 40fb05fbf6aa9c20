#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "grid_fixture.h"
#include "stage/cameraOverlayScript.h"

using namespace engine;

namespace {

class ItemFeedbackTest : public gridtest::RoomFixture {
protected:
    cameraOverlayScript* Overlay() {
        auto* overlay = game->gameObject().AddComponent<cameraOverlayScript>();
        game->m_validationOverlay = overlay;
        return overlay;
    }
};

TEST_F(ItemFeedbackTest, PutDownClearsMovingAndRebuildsTheOutline) {
    itemScript* bench = NewItem("itemBench");
    bench->m_polyCollision = bench->GetComponent<PolygonCollider2D>();
    auto sprite = std::make_shared<Sprite>();
    // A square with a point halfway along one edge: simplifying drops that point.
    sprite->SetPhysicsShapes({{{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, {{2, 2}, {3, 2}, {3, 3}}});
    bench->m_renderer->set_sprite(sprite);
    game->itemMoving = true;
    bench->m_invalid = true;
    bench->setDelayCamera();
    EXPECT_FALSE(game->itemMoving);
    EXPECT_TRUE(bench->m_invalid);  // no advert reward: validity stays
    ASSERT_EQ(bench->m_polyCollision->pathCount(), 2);
    EXPECT_EQ(bench->m_polyCollision->GetPath(0).size(), 4u);
    EXPECT_EQ(bench->m_polyCollision->GetPath(1).size(), 3u);

    bench->openNowGuangGao = true;
    bench->setDelayCamera();
    EXPECT_FALSE(bench->m_invalid);

    // Without a polygon collider or a sprite nothing is rebuilt.
    itemScript* bowl = NewItem("itemBowl");
    bowl->setDelayCamera();
    EXPECT_EQ(bowl->m_polyCollision.get(), nullptr);
}

TEST_F(ItemFeedbackTest, InvalidItemsBlinkWithOneMaterialAndGetTheirOwnBack) {
    itemScript* bowl = NewItem("itemBowl");
    SpriteRenderer* art = bowl->m_renderer.get();
    auto own = std::make_shared<Material>();
    own->name = "own";
    art->set_sharedMaterial(own);
    cameraOverlayScript* overlay = Overlay();
    bowl->m_invalid = true;

    world->Step(0.05f);  // first half of the second: near 1
    std::shared_ptr<Material> blink = art->sharedMaterial();
    ASSERT_NE(blink, own);
    ASSERT_NE(blink->shader(), nullptr);
    EXPECT_EQ(blink->shader()->name(), "Custom/ShaderForTest2");
    EXPECT_FLOAT_EQ(blink->GetColor("_Color").g, 0.775f);
    for (int i = 0; i < 11; ++i) world->Step(0.05f);  // past the half second: near 0.1
    EXPECT_EQ(art->sharedMaterial(), blink);          // the same material every frame
    EXPECT_FLOAT_EQ(blink->GetColor("_Color").g, 0.325f);
    EXPECT_FLOAT_EQ(bowl->alphavalue, 0.325f);

    bowl->m_invalid = false;
    art->set_color(Color(1, 0, 0, 1));
    world->Step(0.05f);
    EXPECT_EQ(art->sharedMaterial(), own);
    EXPECT_EQ(art->color(), Color::white());

    // The blink also ends when the overlay goes off.
    bowl->m_invalid = true;
    world->Step(0.05f);
    EXPECT_EQ(art->sharedMaterial(), blink);
    overlay->set_enabled(false);
    world->Step(0.05f);
    EXPECT_EQ(art->sharedMaterial(), own);
    // While the overlay is off nothing changes.
    world->Step(0.05f);
    EXPECT_EQ(art->sharedMaterial(), own);
}

TEST_F(ItemFeedbackTest, BlinkSkipsItemsWithoutNestedArt) {
    Overlay();
    Object* bare = world->CreateObject("itemBare");
    auto* item = bare->AddComponent<itemScript>();
    item->m_invalid = true;
    world->Step(0.05f);  // no child renderer: nothing to read, nothing breaks
    EXPECT_FLOAT_EQ(item->shake, 0);
}

TEST_F(ItemFeedbackTest, OutlineTint) {
    SpriteRenderer* outline = kitchen->m_outline[0].get();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->sortingOrder(), 4);
    // Hue kept, saturation times 1.35, value times 0.7, alpha 1.
    kitchen->SetOutlineColor(Color(0.5f, 0.25f, 0.25f, 0.3f));
    EXPECT_EQ(outline->sortingOrder(), -1);
    Color c = outline->color();
    EXPECT_NEAR(c.r, 0.35f, 1e-5f);
    EXPECT_NEAR(c.g, 0.11375f, 1e-5f);
    EXPECT_NEAR(c.b, 0.11375f, 1e-5f);
    EXPECT_FLOAT_EQ(c.a, 1);
    kitchen->SetOutlineColor();
    EXPECT_EQ(outline->sortingOrder(), 0);
    EXPECT_EQ(outline->color(), Color::white());
    game->m_zones[1]->SetOutlineColor(Color::red());  // no outlines: left alone
}

TEST_F(ItemFeedbackTest, SpriteColourOfTheFirstArtRenderer) {
    itemScript* bowl = NewItem("itemBowl");
    EXPECT_EQ(bowl->GetSpriteColor(), Color::white());  // no renderers set up yet
    bowl->m_renderers = {bowl->m_renderer};
    bowl->m_renderer->set_color(Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(bowl->GetSpriteColor(), Color(0.2f, 0.3f, 0.4f, 1));
}

}  // namespace
