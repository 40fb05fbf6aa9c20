/*
 * Draws small scenes into a frame a few pixels wide and compares it, one letter per pixel, with
 * rows written out by hand, so draw order, mirroring, rotation and clipping can be read off the
 * picture. Sprites go into a rig at pixel positions, and Frame() then draws the world as it
 * stands, so a change between two calls shows in the second. Blended colours are read as exact
 * bytes from the target's image instead, and the copy test compares fields without drawing. The
 * outline chooser outlives a rig, so the test that replaces it puts the old one back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/draw.h"
#include "engine/render/sorting_group.h"
#include "render_rig.h"

using namespace render_test;
using Rows = std::vector<std::string>;

TEST(SpriteRendererDraw, OrderThenDepthFartherFirstThenAttachment) {
    Rig rig;
    // Same order 0: the nearer (smaller z) green draws over the farther red whatever the attach order.
    rig.Add("near", SolidSprite(3, 3, 'G'), rig.Px(0, 0, 0.0f));
    // Attached after the green, so attachment order alone would put red on top at shared pixels
    // such as (1, 1).
    rig.Add("far", SolidSprite(3, 3, 'R'), rig.Px(1, 1, 1.0f));
    // Higher order wins over depth.
    rig.Add("high", SolidSprite(2, 2, 'B'), rig.Px(4, 4, 5.0f), 1);
    // Nearer than the blue by 10 units, yet the shared pixel (5, 5) stays blue because order is
    // compared before depth.
    rig.Add("low", SolidSprite(2, 2, 'Y'), rig.Px(5, 5, -5.0f), 0);
    // Equal keys: later attached draws later.
    rig.Add("first", SolidSprite(2, 1, 'W'), rig.Px(0, 7));
    // Only pixel (1, 7) is covered by both, and it must come out M.
    rig.Add("second", SolidSprite(2, 1, 'M'), rig.Px(1, 7));
    EXPECT_EQ(rig.Frame(), (Rows{
                               "GGG.....",
                               "GGGR....",
                               "GGGR....",
                               ".RRR....",
                               "....BB..",
                               "....BBY.",
                               ".....YY.",
                               "WMM.....",
                           }));
}

TEST(SpriteRendererDraw, SortingGroupDrawsItsMembersAsOneUnit) {
    Rig rig;
    Object* group = rig.world.CreateObject("group");
    group->AddComponent<SortingGroup>()->set_sortingOrder(5);
    // Inside the group the orders -10 and 10 only rank the members among themselves.
    rig.Add("memberLow", SolidSprite(4, 4, 'R'), rig.Px(0, 0), -10, &group->transform());
    rig.Add("memberHigh", SolidSprite(2, 2, 'G'), rig.Px(2, 2), 10, &group->transform());
    // Outside the group: order 3 draws under the whole group, order 7 over it.
    rig.Add("under", SolidSprite(6, 1, 'B'), rig.Px(0, 1), 3);
    rig.Add("over", SolidSprite(6, 1, 'Y'), rig.Px(0, 3), 7);
    EXPECT_EQ(rig.Frame(), (Rows{
                               "RRRR....",
                               "RRRRBB..",
                               "RRGG....",
                               "YYYYYY..",
                               "........",
                               "........",
                               "........",
                               "........",
                           }));
    // A disabled group groups nothing: the members sort by their own orders again (-10, 3, 7, 10).
    group->GetComponent<SortingGroup>()->set_enabled(false);
    // Two rows change: blue (3) now covers red (-10) across row 1, and green (10) shows through
    // yellow (7) at columns 2 and 3 of row 3.
    EXPECT_EQ(rig.Frame(), (Rows{
                               "RRRR....",
                               "BBBBBB..",
                               "RRGG....",
                               "YYGGYY..",
                               "........",
                               "........",
                               "........",
                               "........",
                           }));
}

TEST(SpriteRendererDraw, NestedGroupsSortInsideTheirParent) {
    Rig rig;
    Object* outer = rig.world.CreateObject("outer");
    outer->AddComponent<SortingGroup>()->set_sortingOrder(0);
    Object* inner = rig.world.CreateObject("inner", &outer->transform());
    inner->AddComponent<SortingGroup>()->set_sortingOrder(-1);
    rig.Add("innerSprite", SolidSprite(3, 1, 'R'), rig.Px(0, 0), 100, &inner->transform());
    rig.Add("outerSprite", SolidSprite(2, 1, 'G'), rig.Px(1, 0), 0, &outer->transform());
    // Pixel 2 is covered by all three sprites, so it checks the whole chain: blue first, then the
    // inner group's red, then green. Pixel 0 has red alone.
    rig.Add("outside", SolidSprite(1, 1, 'B'), rig.Px(2, 0), -1);
    // The outer group (order 0) comes after the outside sprite (order -1); inside it the inner group
    // (order -1) comes before the green sprite (order 0) despite its member's order 100.
    EXPECT_EQ(rig.Frame()[0], "RGG.....");
}

TEST(SpriteRendererDraw, FlipsMirrorAroundThePivot) {
    Rows pattern{"RG ", "B  "};
    // A flip mirrors about the pivot, not the sprite's centre, so the art changes sides: with
    // flipX, columns 4 and 5 (R, G) become 3 and 2.
    struct Case {
        bool flipX, flipY;
        Rows expected;
    } cases[] = {
        {false, false, {"....RG..", "....B...", "........"}},
        {true, false, {"..GR....", "...B....", "........"}},
        {false, true, {"........", "....B...", "....RG.."}},
    };
    for (const Case& c : cases) {
        Rig rig(8, 3);
        // Pivot at the top-left corner, placed at pixel (4, 1) for the y flip, (4, 0) otherwise.
        auto* r = rig.Add("s", PatternSprite(pattern), rig.Px(4, c.flipY ? 3 : 0));
        r->set_flipX(c.flipX);
        // Flipped in y, the art reaches upward from its pivot. With the pivot on the top edge of
        // row 3, the RG row lands on row 2 and the B row on row 1.
        r->set_flipY(c.flipY);
        if (c.flipY) r->transform().set_position(rig.Px(4, 3));
        EXPECT_EQ(rig.Frame(), c.expected) << c.flipX << c.flipY;
    }
}

TEST(SpriteRendererDraw, NegativeScaleAndIntegerScaleTakeTheFastPathCorrectly) {
    Rig rig(8, 4);
    auto* r = rig.Add("s", PatternSprite({"RG", "B "}), rig.Px(4, 0));
    // The negative x scale mirrors about the left-edge pivot at x = 4, so the doubled art fills
    // columns 0 to 3, with R at 2 and 3 and G at 0 and 1.
    r->transform().set_localScale({-2, 2, 1});
    EXPECT_EQ(rig.Frame(), (Rows{
                               "GGRR....",
                               "GGRR....",
                               "..BB....",
                               "..BB....",
                           }));
}

TEST(SpriteRendererDraw, RotatedSpritesAreSampledPerPixel) {
    Rig rig(6, 6);
    // The centre pivot sits on a pixel corner and both sides are even, so the turned 2 x 4 shape
    // covers whole pixels: columns 2 and 3, rows 1 to 4.
    auto* r = rig.Add("s", PatternSprite({"RRRR", "GGGG"}, {0.5f, 0.5f}), rig.Px(3, 3));
    r->transform().set_localEulerAngles({0, 0, 90});
    // A quarter turn anticlockwise: the top row (red) ends up on the left.
    EXPECT_EQ(rig.Frame(), (Rows{
                               "......",
                               "..RG..",
                               "..RG..",
                               "..RG..",
                               "..RG..",
                               "......",
                           }));
}

TEST(SpriteRendererDraw, TintsMultiplyAndBlend) {
    Rig rig(4, 1);
    auto* half = rig.Add("half", SolidSprite(1, 1, 'W'), rig.Px(0, 0));
    half->set_color({1, 0, 0, 1});
    auto* glass = rig.Add("glass", SolidSprite(1, 1, 'W'), rig.Px(1, 0));
    // White at half alpha over the black background gives 127.5, which must round to 128 while the
    // frame's own alpha stays 255.
    glass->set_color({1, 1, 1, 0.5f});
    auto mat = std::make_shared<Material>();
    mat->set_color({0, 1, 0, 1});
    auto* tinted = rig.Add("tinted", SolidSprite(1, 1, 'W'), rig.Px(2, 0));
    tinted->set_sharedMaterial(mat);
    // The renderer's own copy takes a further tint without touching the shared material.
    auto* copy = rig.Add("copy", SolidSprite(1, 1, 'W'), rig.Px(3, 0));
    copy->set_sharedMaterial(mat);
    copy->material().set_color({0, 0, 1, 1});
    // Called for its drawing only; the returned rows are ignored because letters cannot show exact
    // channel values.
    rig.Frame();
    const Framebuffer& fb = rig.target->image();
    EXPECT_EQ(fb.GetPixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(fb.GetPixel(1, 0), Color32(128, 128, 128, 255));
    EXPECT_EQ(fb.GetPixel(2, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(fb.GetPixel(3, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(mat->color(), Color(0, 1, 0, 1));
}

TEST(SpriteRendererDraw, NothingDrawsWithoutSpriteWhenDisabledOrInactive) {
    Rig rig(3, 1);
    rig.Add("none", nullptr, rig.Px(0, 0));
    auto* off = rig.Add("off", SolidSprite(1, 1, 'R'), rig.Px(1, 0));
    off->set_enabled(false);
    auto* hidden = rig.Add("hidden", SolidSprite(1, 1, 'R'), rig.Px(2, 0));
    hidden->gameObject().SetActive(false);
    // Each case has its own column, so a stray letter tells which one drew: no sprite, disabled
    // renderer or inactive object.
    EXPECT_EQ(rig.Frame(), (Rows{"..."}));
}

TEST(SpriteRendererDraw, CopiesKeepRunTimeSpritesMaterialsAndPropertyBlocks) {
    // Starts capturing before the copy is made, so that a message logged while copying fails the
    // test below.
    LogCapture log;
    Rig rig(4, 1);
    auto* r = rig.Add("s", SolidSprite(1, 1, 'W'), rig.Px(0, 0));
    r->material().set_color({0, 1, 0, 1});
    MaterialPropertyBlock b;
    b.SetFloat("_SplitStart", 0.5f);
    b.SetColor("_Tint", Color::red());
    r->SetPropertyBlock(b);
    r->set_flipY(true);
    auto* copy = Instantiate(r);
    ASSERT_TRUE(copy);
    for (auto& l : log.lines()) ADD_FAILURE() << l.message;
    EXPECT_EQ(copy->sprite(), r->sprite());
    // Compares the material object itself: the copy must point to the one material() gave the
    // original, not to a lookalike.
    EXPECT_EQ(copy->sharedMaterial(), r->sharedMaterial());
    EXPECT_TRUE(copy->flipY());
    EXPECT_EQ(copy->propertyBlock(), r->propertyBlock());
}

TEST(SpriteRendererDraw, DegenerateAndExtremeTransformsDrawSafely) {
    Rig rig(4, 1);
    auto* r = rig.Add("s", SolidSprite(2, 1, 'R'), rig.Px(0, 0));
    // Widths are the 2 pixel sprite times the scale: 100000 gives 200000 pixels, cut to the
    // frame's 4. At 1e30 the edge is far beyond the range of int, where a float to int conversion
    // is undefined, so clipping has to come before it. Zero and NaN scales must leave the frame
    // empty.
    struct Case {
        Vector3 scale;
        Rows expected;
    } cases[] = {
        {{0, 1, 1}, {"...."}},
        {{1e30f, 1, 1}, {"RRRR"}},
        {{std::nanf(""), 1, 1}, {"...."}},
        {{100000, 1, 1}, {"RRRR"}},
    };
    for (const Case& c : cases) {
        r->transform().set_localScale(c.scale);
        EXPECT_EQ(rig.Frame(), c.expected) << c.scale.x;
    }
    r->transform().set_localScale({1, 1, 1});
    // The outlined path too, with a chooser that outlines everything.
    OutlineChooser previous = SetOutlineChooser([](const DrawContext&, SpriteDrawOptions& o) {
        o.outline = OutlineStyle::Solid;
        o.outlineColor = Color::white();
    });
    r->transform().set_localScale({1e30f, 1, 1});
    EXPECT_EQ(rig.Frame(), (Rows{"RRRR"}));
    // The checks above use EXPECT, which carries on after a failure, so this line is still
    // reached. An ASSERT would return early and leave later tests drawing outlines.
    SetOutlineChooser(previous);
}
