#include <gtest/gtest.h>

#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "render_rig.h"

using namespace render_test;
using Rows = std::vector<std::string>;

namespace {

SpriteMask* AddMask(Rig& rig, std::shared_ptr<Sprite> sprite, Vector3 pos, Transform* parent = nullptr) {
    Object* o = rig.world.CreateObject("mask", parent);
    o->transform().set_position(pos);
    auto* m = o->AddComponent<SpriteMask>();
    m->set_sprite(std::move(sprite));
    return m;
}

}  // namespace

TEST(SpriteMaskDraw, InsideAndOutsideInteraction) {
    Rig rig(6, 2);
    AddMask(rig, SolidSprite(2, 2, 'W'), rig.Px(2, 0));
    rig.Add("inside", SolidSprite(6, 1, 'R'), rig.Px(0, 0))
        ->set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    rig.Add("outside", SolidSprite(6, 1, 'G'), rig.Px(0, 1))
        ->set_maskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(rig.Frame(), (Rows{
                               "..RR..",
                               "GG..GG",
                           }));
}

TEST(SpriteMaskDraw, AlphaCutoffAndMirroredMaskShape) {
    Rig rig(4, 2);
    // Row 0 of the mask is opaque on the left only; row 1 is faint (alpha 0.25) everywhere.
    auto tex = std::make_shared<Texture>(4, 2);
    tex->SetPixel(0, 0, {255, 255, 255, 255});
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, 1, {255, 255, 255, 64});
    auto maskSprite = Sprite::Create(tex, {0, 0, 4, 2}, {0.5f, 1});
    SpriteMask* m = AddMask(rig, maskSprite, rig.Px(2, 0));
    m->set_alphaCutoff(0.5f);
    m->transform().set_localScale({-1, 1, 1});  // mirrored: the opaque texel lands on the right
    rig.Add("r", SolidSprite(4, 2, 'R'), rig.Px(0, 0))->set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(rig.Frame(), (Rows{"...R", "...."}));
    m->set_alphaCutoff(0.2f);
    EXPECT_EQ(rig.Frame(), (Rows{"...R", "RRRR"}));
}

TEST(SpriteMaskDraw, CustomRangeTakesOrdersAboveBackUpToFront) {
    Rig rig(4, 4);
    SpriteMask* m = AddMask(rig, SolidSprite(2, 4, 'W'), rig.Px(0, 0));
    m->set_isCustomRangeActive(true);
    m->set_backSortingOrder(0);
    m->set_frontSortingOrder(2);
    // Orders 0 (not above back), 1 and 2 (in range), 3 (above front); all visible outside masks.
    for (int order = 0; order <= 3; ++order)
        rig.Add("row", SolidSprite(4, 1, 'R'), rig.Px(0, float(order)), order)
            ->set_maskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(rig.Frame(), (Rows{
                               "RRRR",
                               "..RR",
                               "..RR",
                               "RRRR",
                           }));
}

TEST(SpriteMaskDraw, VisibleInsideWithNoMaskInRangeDrawsNothing) {
    Rig rig(2, 1);
    SpriteMask* m = AddMask(rig, SolidSprite(2, 1, 'W'), rig.Px(0, 0));
    m->set_isCustomRangeActive(true);
    m->set_frontSortingOrder(5);
    m->set_backSortingOrder(4);
    rig.Add("r", SolidSprite(2, 1, 'R'), rig.Px(0, 0))->set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(rig.Frame(), (Rows{".."}));
    m->set_enabled(false);  // a disabled mask is no mask at all
    m->set_isCustomRangeActive(false);
    EXPECT_EQ(rig.Frame(), (Rows{".."}));
}

TEST(SpriteMaskDraw, MaskInsideSortingGroupActsOnItsMembersOnly) {
    Rig rig(4, 2);
    Object* group = rig.world.CreateObject("group");
    group->AddComponent<SortingGroup>()->set_sortingOrder(1);
    AddMask(rig, SolidSprite(2, 2, 'W'), rig.Px(0, 0), &group->transform());
    rig.Add("member", SolidSprite(4, 1, 'R'), rig.Px(0, 0), 0, &group->transform())
        ->set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    rig.Add("stranger", SolidSprite(4, 1, 'G'), rig.Px(0, 1), 0)
        ->set_maskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(rig.Frame(), (Rows{"RR..", "GGGG"}));
}

TEST(SpriteMaskDraw, TopLevelMaskRangeComparesTheGroupsOrder) {
    Rig rig(4, 1);
    SpriteMask* m = AddMask(rig, SolidSprite(2, 1, 'W'), rig.Px(0, 0));
    m->set_isCustomRangeActive(true);
    m->set_backSortingOrder(4);
    m->set_frontSortingOrder(5);
    Object* group = rig.world.CreateObject("group");
    group->AddComponent<SortingGroup>()->set_sortingOrder(5);
    // The member's own order (0) is outside the range, its group's (5) inside.
    rig.Add("member", SolidSprite(4, 1, 'R'), rig.Px(0, 0), 0, &group->transform())
        ->set_maskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(rig.Frame(), (Rows{"..RR"}));
}

// Each mask is rasterised once for all the renderers it acts on: every renderer must still see the
// mask's whole shape, turned masks (sampled between pixels) and masks across bands included.
TEST(SpriteMaskDraw, RenderersSharingMasksSeeTheirWholeShape) {
    const int w = 64, h = 140;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Rig rig(w, h);
        SpriteMask* turned = AddMask(rig, SolidSprite(30, 22, 'W'), rig.Px(20, 40));
        turned->transform().set_rotation(Quaternion::Euler(0, 0, 33));
        SpriteMask* straight = AddMask(rig, SolidSprite(14, 50, 'W'), rig.Px(44, 60));
        // Four strips over the whole frame, each its own renderer, all drawn inside the masks.
        for (int i = 0; i < 4; ++i)
            rig.Add("strip", SolidSprite(w, h / 4, 'R'), rig.Px(0, float(i * h / 4)))
                ->set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        RenderSystem::SetThreadCount(threads);
        const std::vector<std::string> frame = rig.Frame();
        RenderSystem::SetThreadCount(1);
        // The coverage of both masks over the whole frame, one mask at a time.
        const Matrix4x4 toPixel = rig.camera->worldToPixelMatrix();
        MaskCoverage cov;
        cov.area = {0, 0, w, h};
        cov.inside.assign(size_t(w) * h, 0);
        for (SpriteMask* m : {turned, straight})
            RasterizeMask(*m->sprite(),
                          SpriteToPixel(*m->sprite(), m->transform().localToWorldMatrix(), toPixel, false, false),
                          m->alphaCutoff(), cov);
        int shown = 0, wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = cov.At(x, y);
                shown += in;
                if ((frame[size_t(y)][size_t(x)] == 'R') != in && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(shown, 30 * 22 + 14 * 40);  // both shapes, the turned one across two strips
    }
}
