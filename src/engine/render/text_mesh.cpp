#include "engine/render/text_mesh.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh)

// ---- Unifont ---------------------------------------------------------------------------------

namespace {
// Hex digit values, -1 for any other byte.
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

// Whether the n bytes are all hex digits; branch-free, so the compiler checks many bytes at a time.
bool allHex(const char* s, size_t n) {
    unsigned ok = 1;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        ok &= unsigned(uint8_t(c - '0') < 10) | unsigned(uint8_t((c | 0x20) - 'a') < 6);
    }
    return ok != 0;
}

// Whether a line may end at `at`: the text's end, a line feed, or a carriage return before either.
bool endsAt(std::string_view t, size_t at) {
    if (at >= t.size()) return at == t.size();
    if (t[at] == '\n') return true;
    return t[at] == '\r' && (at + 1 == t.size() || t[at + 1] == '\n');
}

// A good line's code point (its digits before the colon are known good).
char32_t codeAt(const char* line) {
    char32_t cp = 0;
    for (; *line != ':'; ++line) cp = cp * 16 + char32_t(hexDigit(*line));
    return cp;
}

// A good line's glyph width: 32 digits after the colon, 8 pixels; 64, 16.
int widthAt(std::string_view t, const char* line) {
    const char* bits = static_cast<const char*>(std::memchr(line, ':', 7)) + 1;
    return endsAt(t, size_t(bits - t.data()) + 32) ? 8 : 16;
}
}  // namespace

// The file comes sorted by code point, and a start draws a few dozen glyphs of its first pages: the
// lines are indexed in one pass only as far as a code point asked for needs (up to the first line
// past it). A file found unsorted, a code point not found and size() index the whole file, so every
// answer is the one of the whole index.
namespace {
constexpr char32_t kAllCodes = ~char32_t(0);  // past any code point a line can give
}  // namespace

struct Unifont::Index {
    std::mutex mutex;
    std::atomic<bool> complete{false};
    size_t pos = 0;  // where indexing goes on
    bool sorted = true;
    char32_t last = 0;
    std::vector<uint32_t> lines;  // offsets of the good lines' starts, by code point, then file order

    // Indexes good lines from `pos` until one's code point is above `until`, or to the end (and
    // sorts them when the file was not). A line is checked as a glyph is: a code point of 1 to 6
    // hex digits, a colon, 32 or 64 hex digits (an 8 or 16 pixel glyph). Offsets are 32 bits: a
    // font file is megabytes.
    void extend(std::string_view text, char32_t until) {
        if (complete.load(std::memory_order_relaxed)) return;  // read without the lock from now on
        const size_t n = std::min<size_t>(text.size(), UINT32_MAX);
        const char* t = text.data();
        if (lines.empty()) lines.reserve(256);
        while (pos < n && (!sorted || lines.empty() || last <= until)) {
            size_t colon = 0;
            while (colon < 7 && pos + colon < n && t[pos + colon] != ':' && t[pos + colon] != '\n') ++colon;
            size_t next = std::string_view::npos;  // where the next line starts, once known
            if (pos + colon < n && t[pos + colon] == ':' && colon >= 1 && colon <= 6 && allHex(t + pos, colon)) {
                const size_t bits = pos + colon + 1;
                size_t end = std::string_view::npos;
                if (bits + 32 <= n && allHex(t + bits, 32)) {
                    if (endsAt(text, bits + 32)) end = bits + 32;
                    else if (bits + 64 <= n && allHex(t + bits + 32, 32) && endsAt(text, bits + 64))
                        end = bits + 64;
                }
                if (end != std::string_view::npos) {
                    const char32_t cp = codeAt(t + pos);
                    sorted = sorted && (lines.empty() || cp >= last);
                    last = cp;
                    lines.push_back(uint32_t(pos));
                    next = end < n && t[end] == '\r' ? end + 1 : end;
                    next = next < n ? next + 1 : n;
                }
            }
            if (next == std::string_view::npos) {
                const void* feed = std::memchr(t + pos, '\n', n - pos);
                next = feed ? size_t(static_cast<const char*>(feed) - t) + 1 : n;
            }
            pos = next;
        }
        if (pos < n) return;
        // A stable sort keeps the first of any code point given twice.
        if (!sorted)
            std::stable_sort(lines.begin(), lines.end(),
                             [t](uint32_t a, uint32_t b) { return codeAt(t + a) < codeAt(t + b); });
        complete.store(true, std::memory_order_release);
    }
};

Unifont::Unifont(std::shared_ptr<const void> keep, std::string_view text)
    : m_keep(std::move(keep)), m_text(text), m_index(std::make_shared<Index>()) {}

size_t Unifont::size() const {
    if (!m_index->complete.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_index->mutex);
        m_index->extend(m_text, kAllCodes);
    }
    return m_index->lines.size();
}

Unifont Unifont::Parse(std::string_view text) {
    auto owned = std::make_shared<const std::string>(text);
    return Unifont(owned, *owned);
}

const Unifont& Unifont::Get() {
    static const Unifont font = [] {
        const char* path = "/usr/share/unifont/unifont.hex";
        // Mapped, not read: only the pages of the glyphs drawn (and the one pass of the index) are touched.
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0) ::close(fd);
            Log::Warning(std::string("Unifont : cannot open ") + path + "; text draws nothing");
            return Parse({});
        }
        const size_t size = static_cast<size_t>(std::max<off_t>(0, st.st_size));
        void* map = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
        if (map != MAP_FAILED) {
            ::close(fd);
            std::shared_ptr<const void> keep(map, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
            return Unifont(keep, std::string_view(static_cast<const char*>(map), size));
        }
        // Not mappable (an empty file, a pipe): read as it comes.
        std::string text;
        char buf[65536];
        for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(got));
        ::close(fd);
        return Parse(text);
    }();
    return font;
}

const char* Unifont::find(char32_t cp) const {
    const char* t = m_text.data();
    Index& index = *m_index;
    auto look = [&](char32_t c) -> const char* {
        auto it = std::lower_bound(index.lines.begin(), index.lines.end(), c,
                                   [t](uint32_t line, char32_t v) { return codeAt(t + line) < v; });
        return it != index.lines.end() && codeAt(t + *it) == c ? t + *it : nullptr;
    };
    if (index.complete.load(std::memory_order_acquire)) {
        if (const char* line = look(cp)) return line;
        return look(0xFFFD);
    }
    // Text may be measured and drawn from several threads: the index grows under its lock.
    std::lock_guard lock(index.mutex);
    index.extend(m_text, cp);
    if (const char* line = look(cp)) return line;
    // Missing so far: a line of it may stand anywhere past an unsorted stretch, so all are indexed.
    index.extend(m_text, kAllCodes);
    if (const char* line = look(cp)) return line;
    return look(0xFFFD);
}

Unifont::Glyph Unifont::glyph(char32_t cp) const {
    Glyph g;
    const char* line = find(cp);
    if (!line) return g;
    g.width = widthAt(m_text, line);
    const char* d = static_cast<const char*>(std::memchr(line, ':', 7)) + 1;
    const int per = g.width / 4;  // hex digits per row
    for (int y = 0; y < 16; ++y) {
        unsigned row = 0;
        for (int i = 0; i < per; ++i) row = row << 4 | unsigned(hexDigit(*d++));
        g.rows[y] = uint16_t(g.width == 8 ? row << 8 : row);
    }
    return g;
}

int Unifont::LineWidth(std::u32string_view text) const {
    int w = 0;
    for (char32_t c : text)
        if (const char* line = find(c)) w += widthAt(m_text, line);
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
