// The game's outlined materials: the "Outline" tag picks the rim the engine's sprite shaders draw.
#include <gtest/gtest.h>

#include "../engine/render/render_rig.h"
#include "engine/render/material.h"

using namespace render_test;
using Rows = std::vector<std::string>;

namespace {

// Renders small solid sprites through the test rig and compares the frame, one letter per pixel,
// with rows of expected text. The tests put an Outline override tag on a material, feed it
// colours, sizes or split bands through material properties, shader globals or property blocks,
// and then read Frame(). Shader globals outlive a test, so the fixture clears them before and
// after each one; a size or colour left behind could change the rim in the next.
struct OutlineShading : ::testing::Test {
    void SetUp() override { Shader::ClearGlobals(); }
    void TearDown() override { Shader::ClearGlobals(); }
};

std::shared_ptr<Material> SplitMaterial() { return std::make_shared<Material>(Shader::Find("Sprites/DepthSplit")); }

}  // namespace

// Both Hover tags give a white rim although green is set for every case, so _OutlineColor1 counts
// only for the other rim tags. An unknown tag draws the bare sprite.
TEST_F(OutlineShading, OutlineTagsDrawRims) {
    struct Case {
        std::string tag;
        Rows expected;
    } cases[] = {
        {"", {"......", "......", "..RR..", "..RR..", "......", "......"}},
        {"Hover", {"......", "..WW..", ".WRRW.", ".WRRW.", "..WW..", "......"}},
        {"SplitHover", {"......", "..WW..", ".WRRW.", ".WRRW.", "..WW..", "......"}},
        {"Outline", {"......", "..GG..", ".GRRG.", ".GRRG.", "..GG..", "......"}},
        {"SplitOutline", {"......", "..GG..", ".GRRG.", ".GRRG.", "..GG..", "......"}},
        {"GridOutline", {"......", "..GG..", ".GRRG.", ".GRRG.", "..GG..", "......"}},
        {"Unknown", {"......", "......", "..RR..", "..RR..", "......", "......"}},
    };
    for (const Case& c : cases) {
        Rig rig(6, 6);
        auto* r = rig.Add("s", SolidSprite(2, 2, 'R'), rig.Px(2, 2));
        r->material().set_shader(Shader::Find("Sprites/Outline"));
        r->material().SetOverrideTag("Outline", c.tag);
        r->material().SetColor("_OutlineColor1", Color::green());
        EXPECT_EQ(rig.Frame(), c.expected) << c.tag;
    }
}

TEST_F(OutlineShading, OutlineUsesTheGlobalColourAndSize) {
    Rig rig(6, 6);
    auto* r = rig.Add("s", SolidSprite(2, 2, 'W'), rig.Px(2, 2));
    r->material().SetOverrideTag("Outline", "Outline");
    r->material().SetColor("_OutlineColor2", {1, 0, 1, 1});  // tints the sprite's own edge texels
    Shader::SetGlobalColor("_OutlineColor", Color(1, 1, 0, 1));
    Shader::SetGlobalFloat("_OutlineSize", 0.02f);  // two art pixels: a disc of radius 2
    // With radius 2, pixel (1, 1) is at offset (1, 1) from the sprite's corner and is filled,
    // while (0, 1) at offset (2, 1) is about 2.24 away and stays empty.
    EXPECT_EQ(rig.Frame(), (Rows{
                               "..YY..",
                               ".YYYY.",
                               "YYMMYY",
                               "YYMMYY",
                               ".YYYY.",
                               "..YY..",
                           }));
    Shader::SetGlobalFloat("_OutlineSize", 0.0f);  // no rim at size 0
    EXPECT_EQ(rig.Frame()[1], "......");
}

TEST_F(OutlineShading, SplitOutlineRimIsClippedToTheBandToo) {
    Rig rig(6, 4);
    auto* left = rig.Add("left", SolidSprite(2, 2, 'W'), rig.Px(2, 1));
    auto* right = rig.Add("right", SolidSprite(2, 2, 'W'), rig.Px(2, 1));
    left->set_color({1, 0, 0, 1});
    auto mat = SplitMaterial();
    mat->SetOverrideTag("Outline", "SplitHover");
    for (auto* r : {left, right}) r->set_sharedMaterial(mat);
    // The material is shared, so the bands must come from per-renderer blocks. 0.01 is one art
    // pixel: left keeps the first column, right the second.
    MaterialPropertyBlock a, b;
    a.SetFloat("_SplitEnd", 0.01f);
    b.SetFloat("_SplitStart", 0.01f);
    left->SetPropertyBlock(a);
    right->SetPropertyBlock(b);
    right->set_color({0, 1, 0, 1});
    // No W stands between R and G, as neither half draws a rim along the cut.
    EXPECT_EQ(rig.Frame(), (Rows{
                               "..WW..",
                               ".WRGW.",
                               ".WRGW.",
                               "..WW..",
                           }));
}
