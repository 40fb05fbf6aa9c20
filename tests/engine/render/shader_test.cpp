/*
 * Checks which shader and property values a sprite is drawn with, and what the built-in and
 * registered shaders do to its pixels. Most tests place sprites in a Rig, attach a material or a
 * property block, render with Frame and compare the result as a picture, or as exact colours where
 * blending or tinting leaves the palette. Global shader values are shared between tests, so the
 * fixture brackets each one with a reset.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "render_rig.h"

using namespace render_test;
using Rows = std::vector<std::string>;

namespace {

struct ShaderTest : ::testing::Test {
    // Clearing first guards against values left by code outside this fixture; clearing again in
    // TearDown keeps the global _Color set below from tinting later tests.
    void SetUp() override { Shader::ClearGlobals(); }
    void TearDown() override { Shader::ClearGlobals(); }
};

std::shared_ptr<Material> SplitMaterial() { return std::make_shared<Material>(Shader::Find("Sprites/DepthSplit")); }

}  // namespace

TEST_F(ShaderTest, AdjacentSplitSlicesNeitherDoubleNorDropAColumn) {
    Rig rig(8, 1);
    auto sprite = SolidSprite(8, 1, 'W');
    auto mat = SplitMaterial();
    // Both slices at the same origin (pixel 0); the boundary 0.03 units lies on a column edge and
    // 0.055 on the centre of column 5, which goes to the slice starting there: each column goes
    // to exactly one slice.
    struct Slice {
        // A column belongs to a slice when its centre, (x + 0.5) / 100 units from the origin, is
        // at or past start and before end. Column 2 (0.025) is red, column 3 (0.035) green and
        // column 5 (0.055) blue. The -10 and 10 lie far outside the sprite, leaving the outer
        // slices open-ended.
        float start, end;
        Color tint;
    } slices[] = {{-10, 0.03f, Color::red()}, {0.03f, 0.055f, Color::green()}, {0.055f, 10, Color::blue()}};
    for (auto& s : slices) {
        auto* r = rig.Add("slice", sprite, rig.Px(0, 0));
        r->set_sharedMaterial(mat);
        r->set_color({s.tint.r, s.tint.g, s.tint.b, 0.5f});  // half alpha: a doubled column would show
        // All three renderers share one material, so the range has to come from a block of their
        // own. The block is gone before Frame runs, so the renderer must keep its values.
        MaterialPropertyBlock block;
        block.SetFloat("_SplitStart", s.start);
        block.SetFloat("_SplitEnd", s.end);
        r->SetPropertyBlock(block);
    }
    rig.Frame();
    const Framebuffer& fb = rig.target->image();
    for (int x = 0; x < 8; ++x) {
        // One half-alpha layer over black gives 255 * 0.5, rounded to 128. A dropped column would
        // stay black, and one drawn by two slices would mix their tints.
        Color32 expect = x < 3 ? Color32(128, 0, 0, 255) : x < 5 ? Color32(0, 128, 0, 255) : Color32(0, 0, 128, 255);
        EXPECT_EQ(fb.GetPixel(x, 0), expect) << "column " << x;
    }
}

TEST_F(ShaderTest, SplitBandIsMeasuredFromTheObjectOriginAndFollowsIt) {
    Rig rig(8, 1);
    auto* r = rig.Add("s", SolidSprite(4, 1, 'W', {0.5f, 1}), rig.Px(4, 0));  // covers columns 2..5
    r->set_sharedMaterial(SplitMaterial());
    MaterialPropertyBlock block;
    // The pivot puts the origin at the left edge of column 4, so a band from 0 to 0.01 holds just
    // that column. Measured from the sprite's left edge it would light column 2 instead.
    block.SetFloat("_SplitStart", 0.0f);
    block.SetFloat("_SplitEnd", 0.01f);
    r->SetPropertyBlock(block);
    EXPECT_EQ(rig.Frame(), (Rows{"....W..."}));
    r->transform().set_position(rig.Px(5, 0));
    EXPECT_EQ(rig.Frame(), (Rows{".....W.."}));
    // Without the properties the split shader draws the whole sprite; the default one ignores them.
    r->SetPropertyBlock({});
    EXPECT_EQ(rig.Frame(), (Rows{"...WWWW."}));
    r->set_sharedMaterial(nullptr);
    r->SetPropertyBlock(block);
    EXPECT_EQ(rig.Frame(), (Rows{"...WWWW."}));
}

TEST_F(ShaderTest, LookupOrderBlockMaterialGlobal) {
    Rig rig(3, 1);
    auto mat = std::make_shared<Material>(Shader::Find("Custom/ShaderForTest2"));
    Shader::SetGlobalColor("_Color", Color::blue());  // only where nothing closer sets it
    auto* global = rig.Add("global", SolidSprite(1, 1, 'W'), rig.Px(0, 0));
    global->set_sharedMaterial(mat);
    auto* material = rig.Add("material", SolidSprite(1, 1, 'W'), rig.Px(1, 0));
    material->material().set_shader(Shader::Find("Custom/ShaderForTest2"));
    // An off-palette green of 0.1 becomes 25.5, rounded to 26 in the pixel, which tells this
    // colour apart from the global blue and the block's green.
    material->material().set_color({1, 0.1f, 1, 1});
    auto* block = rig.Add("block", SolidSprite(1, 1, 'W'), rig.Px(2, 0));
    // The copy carries the material's own _Color, so the third pixel shows the block winning over
    // a material value and not merely over the global.
    block->set_sharedMaterial(std::make_shared<Material>(*material->sharedMaterial()));
    MaterialPropertyBlock b;
    b.SetColor("_Color", Color::green());
    block->SetPropertyBlock(b);
    rig.Frame();
    const Framebuffer& fb = rig.target->image();
    EXPECT_EQ(fb.GetPixel(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(fb.GetPixel(1, 0), Color32(255, 26, 255, 255));
    EXPECT_EQ(fb.GetPixel(2, 0), Color32(0, 255, 0, 255));
}

TEST_F(ShaderTest, MaterialsCopyAsValuesAndUnknownShadersFallBack) {
    Material a(Shader::Find("Sprites/DepthSplit"));
    a.SetFloat("_SplitStart", 1.5f);
    a.SetOverrideTag("Outline", "SplitOutline");
    // Values, tags and shader all come across, but the later write to b must leave a at 1.5.
    Material b = a;
    b.SetFloat("_SplitStart", 2.0f);
    EXPECT_EQ(a.GetFloat("_SplitStart"), 1.5f);
    EXPECT_EQ(b.GetFloat("_SplitStart"), 2.0f);
    EXPECT_EQ(b.GetTag("Outline"), "SplitOutline");
    EXPECT_EQ(b.shader()->name(), "Sprites/DepthSplit");
    EXPECT_EQ(a.GetTag("Missing", "none"), "none");
    // The capture has to exist before Find is called, or the warning would be missed.
    LogCapture log;
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_TRUE(log.Contains("No/Such", LogLevel::Warning));
    // Find returns null here, and a material built from null takes the default shader.
    Material c(Shader::Find("No/Such"));
    EXPECT_EQ(c.shader()->name(), "Sprites/Default");
    EXPECT_EQ(Shader::PropertyToID("_SplitEnd"), Shader::PropertyToID("_SplitEnd"));
    EXPECT_NE(Shader::PropertyToID("_SplitEnd"), Shader::PropertyToID("_SplitStart"));
}

TEST_F(ShaderTest, RegisteredShadersDrawByName) {
    int calls = 0;
    // The callback replaces the sprite's drawing altogether: it paints nothing, so the red sprite
    // leaves only background, and one sprite in one frame means one call.
    Shader::Register("Test/Counting", [&calls](DrawContext&) { ++calls; });
    Rig rig(2, 1);
    auto* r = rig.Add("s", SolidSprite(1, 1, 'R'), rig.Px(0, 0));
    r->material().set_shader(Shader::Find("Test/Counting"));
    EXPECT_EQ(rig.Frame(), (Rows{".."}));
    EXPECT_EQ(calls, 1);
}

TEST_F(ShaderTest, StencilShadersCutArtToAnotherSpriteInsideAGroup) {
    Rig rig(4, 2);
    Object* group = rig.world.CreateObject("art");
    group->AddComponent<SortingGroup>()->set_sortingOrder(3);
    auto maskShape = PatternSprite({"W W ", " W W"});
    auto write = std::make_shared<Material>(Shader::Find("Sprites/StencilWrite"));
    auto clear = std::make_shared<Material>(Shader::Find("Sprites/StencilClear"));
    auto masked = std::make_shared<Material>(Shader::Find("Sprites/StencilMasked"));
    // The orders -1, 0 and 1 sort within the group: write the stencil, draw the art through it,
    // then clear it. The group as a whole sits at 3, ahead of the later sprite at 4.
    rig.Add("combineMask0", maskShape, rig.Px(0, 0), -1, &group->transform())->set_sharedMaterial(write);
    rig.Add("art", SolidSprite(4, 2, 'R'), rig.Px(0, 0), 0, &group->transform())->set_sharedMaterial(masked);
    rig.Add("combineMask1", maskShape, rig.Px(0, 0), 1, &group->transform())->set_sharedMaterial(clear);
    // Drawn after the group: the stencil is clear again, so a masked sprite shows nothing.
    rig.Add("later", SolidSprite(4, 2, 'G'), rig.Px(0, 0), 4)->set_sharedMaterial(masked);
    // Red survives only where the mask pattern has a W; its transparent pixels leave the stencil
    // unset. Without the clearing step, green would cover those same pixels.
    EXPECT_EQ(rig.Frame(), (Rows{"R.R.", ".R.R"}));
}
