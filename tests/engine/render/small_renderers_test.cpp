#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "render_rig.h"

using namespace render_test;
using Rows = std::vector<std::string>;

TEST(LineRendererDraw, WidthColoursAndLocalSpace) {
    Rig rig(8, 5);
    Object* o = rig.world.CreateObject("line");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositions({rig.Px(1, 1.5f), rig.Px(7, 1.5f)});
    line->set_startWidth(0.01f);  // one pixel
    line->set_endWidth(0.01f);
    line->set_startColor(Color::red());
    line->set_endColor(Color::red());
    EXPECT_EQ(rig.Frame(), (Rows{"........", ".RRRRRR.", "........", "........", "........"}));
    // Three pixels wide, in the object's local space, moved down two pixels by the object.
    line->set_widthMultiplier(3);
    line->set_useWorldSpace(false);
    o->transform().set_position({0, -0.02f, 0});
    line->set_startColor(Color::green());
    line->set_endColor(Color::green());
    EXPECT_EQ(rig.Frame(), (Rows{"........", "........", ".GGGGGG.", ".GGGGGG.", ".GGGGGG."}));
}

TEST(LineRendererDraw, TranslucentJointsBlendOnce) {
    Rig rig(6, 6);
    Object* o = rig.world.CreateObject("line");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositions({rig.Px(0.5f, 0.5f), rig.Px(3.5f, 0.5f), rig.Px(3.5f, 3.5f)});
    line->set_startWidth(0.01f);
    line->set_endWidth(0.01f);
    line->set_startColor({1, 1, 1, 0.5f});
    line->set_endColor({1, 1, 1, 0.5f});
    rig.Frame();
    const Framebuffer& fb = rig.target->image();
    EXPECT_EQ(fb.GetPixel(3, 0), Color32(128, 128, 128, 255));  // the corner
    EXPECT_EQ(fb.GetPixel(1, 0), Color32(128, 128, 128, 255));
    EXPECT_EQ(fb.GetPixel(3, 2), Color32(128, 128, 128, 255));
    EXPECT_EQ(fb.GetPixel(1, 2), Color32(0, 0, 0, 255));
}

TEST(Unifont, ParsesNarrowAndWideGlyphsAndSkipsBadLines) {
    std::string wide = "4E00:" + std::string(20, '0') + "FFFE" + std::string(40, '0') + "\n";
    Unifont f = Unifont::Parse("0041:0000000018242442427E424242420000\n" + wide +
                               "zz:00\n"
                               "0042:123\n"
                               "FFFD:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\r\n");
    EXPECT_EQ(f.size(), 3u);
    EXPECT_EQ(f.glyph(U'A').width, 8);
    EXPECT_EQ(f.glyph(U'A').rows[4], 0x1800);  // "18" in the high byte: x 3 and 4 lit
    EXPECT_EQ(f.glyph(U'\u4E00').width, 16);
    EXPECT_EQ(f.glyph(U'\u4E00').rows[5], 0xFFFE);
    EXPECT_EQ(f.glyph(U'B').rows[0], 0xFF00);  // missing: the replacement glyph
    EXPECT_EQ(f.LineWidth(U"A\u4E00"), 24);
}

TEST(Unifont, Utf8DecodingReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE4\xB8\x80"), U"a\u00E9\u4E00");
    EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");                        // cut short
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");              // overlong
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80x"), U"\uFFFD\uFFFD\uFFFDx");  // surrogate
}

TEST(TextMeshDraw, GlyphPixelsAtWholePixelScaleAroundTheAnchor) {
    if (Unifont::Get().size() == 0) GTEST_SKIP() << "unifont.hex not installed";
    Rig rig(40, 40);
    Object* o = rig.world.CreateObject("label");
    o->transform().set_position(rig.Px(20, 20));
    auto* t = o->AddComponent<TextMesh>();
    t->set_text("H");
    t->set_fontSize(32);
    t->set_characterSize(0.06f);  // 19.2 pixels high: scale 1 (16 pixels)
    t->set_anchor(TextAnchor::MiddleCenter);
    EXPECT_EQ(t->PixelScale(100), 1);
    EXPECT_EQ(t->PixelScale(200), 2);  // twice the pixel scale, twice the glyph pixels
    rig.Frame();
    const Unifont::Glyph& g = Unifont::Get().glyph(U'H');
    int lit = 0, expected = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = g.rows[y] & (0x8000 >> x);
            expected += on;
            // The 8 x 16 block centred on pixel (20, 20) starts at (16, 12).
            EXPECT_EQ(rig.target->image().GetPixel(16 + x, 12 + y) == Color32(255, 255, 255, 255), on) << x << "," << y;
        }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) lit += rig.target->image().GetPixel(x, y) == Color32(255, 255, 255, 255);
    EXPECT_EQ(lit, expected);
    EXPECT_GT(expected, 0);
}

TEST(ParticleSystemTest, BurstsAgeOutAndDraw) {
    Rig rig(8, 8);
    Object* o = rig.world.CreateObject("fx");
    o->transform().set_position(rig.Px(4, 4));
    auto* p = o->AddComponent<ParticleSystem>();
    p->Seed(7);
    p->maxParticles = 20;
    p->startSpeed = 0;
    p->gravity = 0;
    p->startSize = 0.02f;
    p->endSize = 0.02f;
    p->startColor = p->endColor = Color::red();
    p->Emit(30);
    EXPECT_EQ(p->particleCount(), 20);  // capped
    EXPECT_EQ(rig.Frame(), (Rows{
                               "........",
                               "........",
                               "........",
                               "...RR...",
                               "...RR...",
                               "........",
                               "........",
                               "........",
                           }));
    p->Simulate(2.0f);  // past the one-second lifetime
    EXPECT_EQ(p->particleCount(), 0);
    // A steady rate while playing.
    p->rate = 10;
    p->Play();
    p->Simulate(0.55f);
    EXPECT_EQ(p->particleCount(), 5);
}
