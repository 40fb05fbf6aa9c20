// World-space text drawn with GNU Unifont (8 or 16 by 16 pixel glyphs), loaded on first use.
// A line is fontSize x characterSize x 0.1 world units high, rounded to a whole multiple of the
// 16-pixel glyph so the letters stay crisp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextAlignment { Left, Center, Right };

// The Unifont bitmap font. Its glyph file is some 60 000 lines: the font keeps the text and where
// each good line starts, and reads a glyph's pixels when it is asked for (a start draws a few dozen).
class Unifont {
public:
    struct Glyph {
        int width = 0;           // 8 or 16 pixels; 0 when the font has no glyph
        uint16_t rows[16] = {};  // bit (15 - x) of rows[y] set: pixel (x, y) from the top-left
    };
    // The font from /usr/share/unifont/unifont.hex, opened on first call; empty with a warning when missing.
    static const Unifont& Get();
    // Takes .hex text ("XXXX:hex digits" per line); bad lines are skipped, and of a code point given
    // twice the first good line counts.
    static Unifont Parse(std::string_view hexText);
    Glyph glyph(char32_t codepoint) const;  // the replacement glyph (U+FFFD) or an empty one when missing
    size_t size() const;
    // Width of a line of text in font pixels.
    int LineWidth(std::u32string_view text) const;

private:
    // Indexes `text`, which `keep` holds alive.
    Unifont(std::shared_ptr<const void> keep, std::string_view text);
    // The good line of the code point (the replacement's when it has none), or null.
    const char* find(char32_t codepoint) const;
    // Where each good line starts, found as far into the file as the code points asked for need.
    struct Index;
    std::shared_ptr<const void> m_keep;
    std::string_view m_text;
    std::shared_ptr<Index> m_index;  // shared by copies, which read the same text
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

class TextMesh final : public Renderer {
    ENGINE_COMPONENT(TextMesh)
public:
    const std::string& text() const { return m_text; }
    void set_text(std::string t) { m_text = std::move(t), touch(); }
    Color color() const { return m_color; }
    void set_color(Color c) { m_color = c, touch(); }
    int fontSize() const { return m_fontSize; }
    void set_fontSize(int s) { m_fontSize = s, touch(); }
    float characterSize() const { return m_characterSize; }
    void set_characterSize(float s) { m_characterSize = s, touch(); }
    TextAnchor anchor() const { return m_anchor; }
    void set_anchor(TextAnchor a) { m_anchor = a, touch(); }
    TextAlignment alignment() const { return m_alignment; }
    void set_alignment(TextAlignment a) { m_alignment = a, touch(); }
    // Added to the object's z for depth sorting.
    float offsetZ() const { return m_offsetZ; }
    void set_offsetZ(float z) { m_offsetZ = z, touch(); }
    float lineSpacing() const { return m_lineSpacing; }
    void set_lineSpacing(float s) { m_lineSpacing = s, touch(); }

    // The glyph pixel scale in target pixels for a camera drawing pixelsPerUnit pixels per unit.
    int PixelScale(float pixelsPerUnit) const;

    void fields(Fields& f)
        override;  // "text", "color", "fontSize", "characterSize", "anchor", "alignment", "offsetZ", "lineSpacing"

    void Draw(DrawContext& ctx) const override;
    RectInt ScreenRect(const DrawContext& ctx) const override;
    uint64_t drawStamp() const override { return trackedStamp(); }
    float sortingDepth() const override;

private:
    std::string m_text;
    Color m_color = Color::white();
    int m_fontSize = 16;
    float m_characterSize = 1.0f;
    TextAnchor m_anchor = TextAnchor::UpperLeft;
    TextAlignment m_alignment = TextAlignment::Left;
    float m_offsetZ = 0.0f;
    float m_lineSpacing = 1.0f;
};

}  // namespace engine

ENGINE_ENUM(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight)
ENGINE_ENUM(engine::TextAlignment, Left, Center, Right)
