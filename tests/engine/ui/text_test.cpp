// Text: widths, wrapping, and which tags colour and which show as typed.
#include "engine/render/draw.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_render.h"
#include "ui_rig.h"

namespace ui_test {
namespace {

using UiText = UiRig;

// Adds a Text to the element's own object and sets nothing but its string, so each test starts
// from the default font, colour and wrapping and changes only what it checks.
Text* Label(UiRig& rig, RectTransform* rt, const std::string& s) {
    (void)rig;
    Text* t = rt->gameObject().AddComponent<Text>();
    t->set_text(s);
    return t;
}

TEST_F(UiText, PreferredWidthCountsGlyphsSpacingAndFontScaleButNoColourTags) {
    RectTransform* rt = Box("Label", nullptr, 0, 0, 100, 40);
    Text* t = Label(*this, rt, "Hello");
    EXPECT_FLOAT_EQ(t->preferredWidth(), 40);  // five 8-pixel glyphs
    t->set_characterSpacing(2);
    // Five glyphs have four gaps: 40 + 4 x 2 = 48.
    EXPECT_FLOAT_EQ(t->preferredWidth(), 48);  // spacing between characters only
    t->set_characterSpacing(0);
    auto big = std::make_shared<FontAsset>();
    // Glyph width grows with the font's pixel height: at 32 each glyph is 16 wide instead of 8, so
    // five take 80.
    big->pixelHeight = 32;
    t->set_font(big);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 80);
    EXPECT_EQ(t->lineHeight(), 32);
    // A null font brings the default metrics back, so the two visible letters below measure 2 x 8
    // = 16.
    t->set_font(nullptr);
    t->set_text("<color=red>Hi</color>");
    EXPECT_FLOAT_EQ(t->preferredWidth(), 16);
    t->set_text("<b>Hi</b>");
    // All nine characters count, 9 x 8 = 72.
    EXPECT_FLOAT_EQ(t->preferredWidth(), 72);  // unknown tags are text
    t->set_text("ab\nabcd");
    EXPECT_FLOAT_EQ(t->preferredWidth(), 32);  // the widest line
    // These three values fit rounding to the nearest multiple of 16, with the half-way 40 going up
    // and nothing below 16.
    EXPECT_EQ(FontAsset::ValidPixelHeight(20), 16);
    EXPECT_EQ(FontAsset::ValidPixelHeight(40), 48);
    EXPECT_EQ(FontAsset::ValidPixelHeight(3), 16);
}

TEST_F(UiText, WrapsAtSpacesAndBreaksWordsLongerThanTheLine) {
    RectTransform* rt = Box("Label", nullptr, 0, 0, 40, 40);
    Text* t = Label(*this, rt, "");
    // Lays the string out at the width passed in, not the rect's, and flattens each line to plain
    // characters. The narrowing to char is lossless because the strings here are ASCII.
    auto lines = [&](const std::string& s, float width) {
        t->set_text(s);
        std::vector<std::string> out;
        for (auto& l : t->Layout(width)) {
            std::string line;
            for (auto& c : l.chars) line.push_back(char(c.code));
            out.push_back(line);
        }
        return out;
    };
    using V = std::vector<std::string>;
    // "aa bb" is exactly 5 x 8 = 40 wide, so a line that just fills the width still fits.
    EXPECT_EQ(lines("aa bb cc", 40), (V{"aa bb", "cc"}));
    EXPECT_EQ(lines("aa  bb", 24), (V{"aa", "bb"}));  // the spaces at the break go
    EXPECT_EQ(lines("abcdefgh", 40), (V{"abcde", "fgh"}));
    EXPECT_EQ(lines("ab\ncd", 400), (V{"ab", "cd"}));
    // A negative width means no limit.
    EXPECT_EQ(lines("aa bb cc", -1), (V{"aa bb cc"}));
    t->set_horizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(lines("aa bb cc", 40), (V{"aa bb cc"}));
    t->set_horizontalOverflow(HorizontalWrapMode::Wrap);
    t->set_text("aa bb cc");
    EXPECT_FLOAT_EQ(t->preferredHeight(), 32);  // wrapped to the rect's 40 units
    t->set_lineSpacing(1.5f);
    // Spacing scales the step between lines but not the last line's own height: 16 x 1.5 + 16 =
    // 40.
    EXPECT_FLOAT_EQ(t->preferredHeight(), 24 + 16);
}

TEST(RichText, ThreeColourFormsColourAndEverythingElseStaysLiteral) {
    const Color base{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char32_t* text;
        std::string shown;
        std::vector<Color32> colors;  // per shown character
    };
    // The base goes through the same Color32 conversion as the results, so rounding 0.5 to a byte
    // cannot cause a mismatch.
    const Color32 g = Color32(base), red{255, 0, 0, 255};
    const Case cases[] = {
        {U"<color=#FF000080>a</color>", "a", {{255, 0, 0, 128}}},
        {U"<color=#00FF00>b</color>c", "bc", {{0, 255, 0, 255}, g}},
        {U"<color=red>r</color>", "r", {red}},
        {U"<color=\"Blue\">x", "x", {{0, 0, 255, 255}}},  // quoted, any case, left open
        {U"<b>d</b>", "<b>d</b>", std::vector<Color32>(8, g)},
        {U"<color=#GG0000>x", "<color=#GG0000>x", std::vector<Color32>(16, g)},
        {U"<color=nosuch>x", "<color=nosuch>x", std::vector<Color32>(15, g)},
        {U"</color>x", "</color>x", std::vector<Color32>(9, g)},
        {U"<color=red>a<color=#0000FF>b</color>c</color>d", "abcd", {red, {0, 0, 255, 255}, red, g}},
    };
    for (const Case& c : cases) {
        std::u32string in(c.text);
        SCOPED_TRACE(c.shown);
        auto out = ParseRichText(in, base, true);
        std::string shown;
        for (auto& tc : out) shown.push_back(char(tc.code));
        EXPECT_EQ(shown, c.shown);
        // Fatal on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(out.size(), c.colors.size());
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(Color32(out[i].color), c.colors[i]) << i;
    }
    // Without rich text (typed text) even colour tags are characters.
    EXPECT_EQ(ParseRichText(U"<color=red>a</color>", base, false).size(), 20u);
}

TEST_F(UiText, ASpanDrawsInItsColourOverTheCanvas) {
    // The rect spans 84 to 100 from the canvas bottom, which is the framebuffer's rows 0 to 15,
    // since its rows count from the top.
    RectTransform* rt = Box("Label", nullptr, 0, 84, 40, 16);
    Text* t = Label(*this, rt, "<color=#FF0000>I</color>I");
    t->set_color(Color{0, 0, 1, 1});
    Framebuffer& fb = Graphics::framebuffer();
    fb.Clear({0, 0, 0, 255});
    RenderCanvases(world, fb, nullptr);
    int red = 0, blue = 0, other = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            Color32 p = fb.GetPixel(x, y);
            if (p == Color32{255, 0, 0, 255}) {
                ++red;
                EXPECT_LT(x, 8);
            } else if (p == Color32{0, 0, 255, 255}) {
                ++blue;
                EXPECT_GE(x, 8);
            } else if (!(p == Color32{0, 0, 0, 255})) {
                ++other;
            }
        }
    // Without this, the equality below would also pass on an empty frame.
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, blue);  // the same glyph twice
    EXPECT_EQ(other, 0);
    // Nothing drawn below the label's rect.
    for (int x = 0; x < 200; ++x) EXPECT_EQ(fb.GetPixel(x, 20), (Color32{0, 0, 0, 255}));
}

TEST_F(UiText, ARunawayStringDrawsItsStartAndStaysBounded) {
    RectTransform* rt = Box("Label", nullptr, 0, 0, 40, 16);
    Text* t = Label(*this, rt, std::string(100000, 'I'));
    // With wrapping on, the string would break into lines five glyphs long instead of running past
    // the frame in one line.
    t->set_horizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 800000);
    // Each glyph is now 24 pixels wide, so about nine of the 100000 reach into the 200-pixel
    // frame.
    canvas->set_scaleFactor(3);
    Framebuffer& fb = Graphics::framebuffer();
    fb.Clear({0, 0, 0, 255});
    RenderCanvases(world, fb, nullptr);
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) lit += fb.GetPixel(x, y) == Color32{255, 255, 255, 255};
    EXPECT_GT(lit, 1000);  // glyphs all across the frame
}

}  // namespace
}  // namespace ui_test
