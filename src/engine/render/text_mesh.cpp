#include "engine/render/text_mesh.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh)

// ---- Unifont ---------------------------------------------------------------------------------

namespace {
// Hex digit values, -1 for any other byte: the font file is some 60 000 lines of them, parsed at the
// first text drawn.
struct HexTable {
    signed char v[256];
    constexpr HexTable() : v() {
        for (int c = 0; c < 256; ++c)
            v[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                   : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                   : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                          : -1;
    }
};
constexpr HexTable kHex;
int hexDigit(char c) { return kHex.v[static_cast<unsigned char>(c)]; }
}  // namespace

Unifont Unifont::Parse(std::string_view text) {
    Unifont f;
    f.m_glyphs.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 6) continue;
        char32_t cp = 0;
        int bad = 0;
        for (char c : line.substr(0, colon)) {
            const int d = hexDigit(c);
            bad |= d;
            cp = cp * 16 + char32_t(d & 15);
        }
        std::string_view bits = line.substr(colon + 1);
        if (bad < 0 || (bits.size() != 32 && bits.size() != 64)) continue;
        Glyph g;
        g.width = bits.size() == 32 ? 8 : 16;
        const int per = g.width / 4;  // hex digits per row
        const char* d = bits.data();
        for (int y = 0; y < 16; ++y) {
            unsigned row = 0;
            for (int i = 0; i < per; ++i) {
                const int v = hexDigit(*d++);
                bad |= v;
                row = row << 4 | unsigned(v & 15);
            }
            g.rows[y] = uint16_t(g.width == 8 ? row << 8 : row);
        }
        if (bad >= 0) f.m_glyphs.emplace_back(cp, g);
    }
    // The file comes sorted; a stable sort keeps the first of any code point given twice.
    auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(f.m_glyphs.begin(), f.m_glyphs.end(), before))
        std::stable_sort(f.m_glyphs.begin(), f.m_glyphs.end(), before);
    return f;
}

const Unifont& Unifont::Get() {
    static const Unifont font = [] {
        const char* path = "/usr/share/unifont/unifont.hex";
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::string text;
        if (in) {
            // Read in one piece (a string stream would copy the 2 MB twice).
            text.resize(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
            in.seekg(0);
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
        }
        if (!in && text.empty()) {
            Log::Warning(std::string("Unifont : cannot open ") + path + "; text draws nothing");
            return Unifont{};
        }
        return Parse(text);
    }();
    return font;
}

const Unifont::Glyph& Unifont::glyph(char32_t cp) const {
    static const Glyph none;
    auto find = [&](char32_t c) -> const Glyph* {
        auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), c,
                                   [](auto& e, char32_t v) { return e.first < v; });
        return it != m_glyphs.end() && it->first == c ? &it->second : nullptr;
    };
    if (auto* g = find(cp)) return *g;
    if (auto* g = find(0xFFFD)) return *g;
    return none;
}

int Unifont::LineWidth(std::u32string_view text) const {
    int w = 0;
    for (char32_t c : text) w += glyph(c).width;
    return w;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len != 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 2;
            cp = cp << 6 | (cc & 0x3F);
        }
        static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// ---- the component ---------------------------------------------------------------------------

int TextMesh::PixelScale(float pixelsPerUnit) const {
    float px = float(m_fontSize) * m_characterSize * 0.1f * pixelsPerUnit;
    return std::max(1, static_cast<int>(std::lround(px / 16.0f)));
}

void TextMesh::fields(Fields& f) {
    f("text", m_text);
    f("color", m_color);
    f("fontSize", m_fontSize);
    f("characterSize", m_characterSize);
    f("anchor", m_anchor);
    f("alignment", m_alignment);
    f("offsetZ", m_offsetZ);
    f("lineSpacing", m_lineSpacing);
    rendererFields(f);
}

float TextMesh::sortingDepth() const { return transform().position().z + m_offsetZ; }

namespace {

struct Layout {
    std::vector<std::u32string> lines;
    std::vector<int> widths;  // font pixels
    int scale = 1, lineStep = 16, blockW = 0, blockH = 0;
    int left = 0, top = 0;  // block's top-left in target pixels
};

Layout layout(const TextMesh& t, const DrawContext& ctx) {
    Layout l;
    const Unifont& font = Unifont::Get();
    std::u32string all = DecodeUtf8(t.text());
    std::u32string cur;
    for (char32_t c : all) {
        if (c == U'\n') {
            l.lines.push_back(cur);
            cur.clear();
        } else if (c != U'\r') {
            cur.push_back(c);
        }
    }
    l.lines.push_back(cur);
    l.scale = t.PixelScale(ctx.pixelsPerUnit);
    l.lineStep = std::max(1, static_cast<int>(std::lround(16.0f * t.lineSpacing()))) * l.scale;
    for (auto& line : l.lines) {
        l.widths.push_back(font.LineWidth(line) * l.scale);
        l.blockW = std::max(l.blockW, l.widths.back());
    }
    l.blockH = l.lineStep * int(l.lines.size() - 1) + 16 * l.scale;
    Vector3 p = ctx.worldToPixel.MultiplyPoint3x4(t.transform().position());
    int ax = static_cast<int>(t.anchor()) % 3, ay = static_cast<int>(t.anchor()) / 3;
    int px = static_cast<int>(std::lround(p.x)), py = static_cast<int>(std::lround(p.y));
    l.left = px - (ax == 0 ? 0 : ax == 1 ? l.blockW / 2 : l.blockW);
    l.top = py - (ay == 0 ? 0 : ay == 1 ? l.blockH / 2 : l.blockH);
    return l;
}

}  // namespace

RectInt TextMesh::ScreenRect(const DrawContext& ctx) const {
    if (m_text.empty() || !ctx.target) return {};
    Layout l = layout(*this, ctx);
    int x0 = std::max(0, l.left), y0 = std::max(0, l.top);
    int x1 = std::min(ctx.target->width(), l.left + l.blockW), y1 = std::min(ctx.target->height(), l.top + l.blockH);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void TextMesh::Draw(DrawContext& ctx) const {
    static const int kColor = Shader::PropertyToID("_Color");
    if (m_text.empty()) return;
    Layout l = layout(*this, ctx);
    const Unifont& font = Unifont::Get();
    Color col = m_color * ctx.GetColor(kColor, Color::white());
    for (size_t li = 0; li < l.lines.size(); ++li) {
        int x = l.left;
        if (m_alignment == TextAlignment::Center) x += (l.blockW - l.widths[li]) / 2;
        if (m_alignment == TextAlignment::Right) x += l.blockW - l.widths[li];
        int y = l.top + int(li) * l.lineStep;
        for (char32_t c : l.lines[li]) {
            const Unifont::Glyph& g = font.glyph(c);
            for (int gy = 0; gy < 16; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    if (g.rows[gy] & (0x8000 >> gx))
                        FillRect(ctx, {x + gx * l.scale, y + gy * l.scale, l.scale, l.scale}, col);
            x += g.width * l.scale;
        }
    }
}

}  // namespace engine
