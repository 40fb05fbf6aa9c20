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

// Which line gives a code point its glyph: the first good one, sorted or not, whatever the line
// endings and whatever bad lines stand before, between or around the good ones.
TEST(Unifont, TheFirstGoodLineOfACodePointCounts) {
    const std::string a1 = "0041:" + std::string(32, '1') + "\n";   // rows 0x1100
    const std::string a2 = "0041:" + std::string(32, '2') + "\n";   // rows 0x2200
    const std::string b16 = "0042:" + std::string(64, 'c') + "\n";  // 16 wide, rows 0xCCCC
    const std::string c3 = "43:" + std::string(32, '3') + "\r\n";   // rows 0x3300
    struct Case {
        std::string text;
        char32_t cp;
        int width;
        uint16_t row;
        size_t size;
    };
    const std::vector<Case> cases = {
        {a1 + a2 + b16, U'A', 8, 0x1100, 3},
        {b16 + a2 + a1, U'A', 8, 0x2200, 3},  // unsorted: the first in the file
        {a1 + b16 + a2, U'A', 8, 0x1100, 3},  // sorted as far as the glyph needs, not past it
        {"0041:" + std::string(31, '1') + "g\n" + a2, U'A', 8, 0x2200, 1},     // a bad digit: the line is skipped
        {"0041:" + std::string(33, '1') + "\n" + a2, U'A', 8, 0x2200, 1},      // 33 digits
        {"0041:" + std::string(32, '1') + "\r\r\n" + a2, U'A', 8, 0x2200, 1},  // one carriage return at most
        {"0041:" + std::string(10, '1') + "\n" + "0042:" + std::string(32, '5') + "\n", U'B', 8, 0x5500, 1},
        // a short bad line, then a good one ending where a wide glyph's digits would
        {"0041:" + std::string(26, '1') + "\n" + "0042:" + std::string(32, '5') + "\n" + c3, U'B', 8, 0x5500, 2},
        {"1234567:" + std::string(32, '1') + "\n" + c3, U'C', 8, 0x3300, 1},  // seven digits
        {":" + std::string(32, '1') + "\n\n\n" + c3 + "x", U'C', 8, 0x3300, 1},
        {"0042:" + std::string(64, 'C'), U'B', 16, 0xCCCC, 1},  // no line end at the end
        {"0042:" + std::string(64, 'C') + "\r", U'B', 16, 0xCCCC, 1},
        {c3 + b16 + a1, U'B', 16, 0xCCCC, 3},
        {a1, U'Z', 0, 0, 1},  // missing, no replacement glyph
        {a1 + "FFFD:" + std::string(32, '7') + "\n", U'Z', 8, 0x7700, 2},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The whole file indexed first (size), or only as far as the glyph asked for needs.
        const Unifont whole = Unifont::Parse(cases[i].text);
        EXPECT_EQ(whole.size(), cases[i].size) << "case " << i;
        EXPECT_EQ(whole.glyph(cases[i].cp).rows[0], cases[i].row) << "case " << i;
        const Unifont f = Unifont::Parse(cases[i].text);
        const Unifont::Glyph g = f.glyph(cases[i].cp);
        EXPECT_EQ(f.size(), cases[i].size) << "case " << i;
        EXPECT_EQ(g.width, cases[i].width) << "case " << i;
        for (int y = 0; y < 16; ++y) ASSERT_EQ(g.rows[y], cases[i].row) << "case " << i << " row " << y;
        EXPECT_EQ(f.LineWidth(std::u32string(2, cases[i].cp)), 2 * cases[i].width) << "case " << i;
    }
    // A copy keeps its glyphs after the original has gone.
    auto made = std::make_unique<Unifont>(Unifont::Parse(a1));
    const Unifont copy = *made;
    made.reset();
    EXPECT_EQ(copy.glyph(U'A').rows[3], 0x1100);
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
