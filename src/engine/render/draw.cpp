#include "engine/render/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "engine/core/object.h"
#include "engine/render/simd_target.h"

// The span blitters are written for x86-64; elsewhere the scalar reference draws everything.
#if defined(__x86_64__) || defined(__i386__)
#define TARROWICK_SPANS_X86 1
#include <immintrin.h>
#endif

namespace engine {

// ---- affine maps -----------------------------------------------------------------------------

bool Affine2::Invert(Affine2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.b * ty);
    out.ty = -(out.c * tx + out.d * ty);
    return true;
}

namespace {

// Translations are snapped to 1/256 pixel: float noise in positions (0.07 * 100 = 7.0000005)
// must not move a sprite by a pixel, and half-pixel pivots must land exactly on texel edges.
float snap(float v) { return std::round(v * 256.0f) / 256.0f; }

bool nearInt(float v, int& out) {
    if (!(std::fabs(v) <= 1e7f)) return false;  // NaN included
    float r = std::round(v);
    if (std::fabs(v - r) > 1e-4f) return false;
    out = static_cast<int>(r);
    return true;
}

int floorDiv(int a, int b) {  // b > 0
    int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Target pixel to texel for the per-pixel paths, in double precision. The sample point is the
// pixel centre nudged 1/1024 pixel right and down, so a centre lying on a texel edge takes the
// texel right of or below the edge in any orientation, as the integer blits do.
struct PixelSampler {
    double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
    int w = 0, h = 0;
    bool ok = false;
    PixelSampler(const Affine2& m, int width, int height) : w(width), h(height) {
        double det = double(m.a) * m.d - double(m.b) * m.c;
        if (!(std::fabs(det) >= 1e-12)) return;  // degenerate or not a number
        a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
        tx = -(a * m.tx + b * m.ty);
        ty = -(c * m.tx + d * m.ty);
        ok = true;
    }
    // The texel column of target column x and the texel row of target row y alone, for maps
    // without rotation or shear (b and c zero: the cross terms add exact zeros).
    bool Column(int x, int& u) const {
        double tu = a * (x + 0.5 + 1.0 / 1024) + tx;
        if (!(tu >= 0 && tu < w)) return false;
        u = static_cast<int>(tu);
        return true;
    }
    bool Row(int y, int& v) const {
        double tv = d * (y + 0.5 + 1.0 / 1024) + ty;
        if (!(tv >= 0 && tv < h)) return false;
        v = static_cast<int>(tv);
        return true;
    }
    bool At(int x, int y, int& u, int& v) const {
        double px = x + 0.5 + 1.0 / 1024, py = y + 0.5 + 1.0 / 1024;
        double tu = a * px + b * py + tx, tv = c * px + d * py + ty;
        if (!(tu >= 0 && tv >= 0 && tu < w && tv < h)) return false;
        u = static_cast<int>(tu), v = static_cast<int>(tv);
        return true;
    }
};

// ---- pixel arithmetic --------------------------------------------------------------------

// Straight-alpha "over": rgb = src a + dst (1 - a), alpha = a + dst alpha (1 - a). Two channels
// per multiply; the source alpha lane is forced to 255 so the same sum gives the alpha rule.
inline uint32_t blendOver(uint32_t dst, uint32_t src) {
    uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    uint32_t ia = 255 - a;
    uint32_t s = src | 0xFF000000u;
    uint32_t rb = (s & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia + 0x00800080u;
    uint32_t ga = ((s >> 8) & 0x00FF00FFu) * a + ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | (ga << 8);
}

// A colour multiplier in 8.8 fixed point per channel; tints above 1 brighten up to white.
struct Tint {
    uint32_t r = 256, g = 256, b = 256, a = 256;
    bool identity = true;
    explicit Tint(Color c) {
        auto fx = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 16.0f) * 256.0f + 0.5f); };
        set(fx(c.r), fx(c.g), fx(c.b), fx(c.a));
    }
    Tint(uint32_t r_, uint32_t g_, uint32_t b_, uint32_t a_) { set(r_, g_, b_, a_); }
    void set(uint32_t r_, uint32_t g_, uint32_t b_, uint32_t a_) {
        r = r_, g = g_, b = b_, a = a_;
        identity = r == 256 && g == 256 && b == 256 && a == 256;
        alphaOnly = r == 256 && g == 256 && b == 256 && a <= 256;
    }
    bool alphaOnly = true;  // only alpha scaled, by at most 1
    uint32_t apply(uint32_t t) const {
        auto ch = [](uint32_t v, uint32_t f) { return std::min<uint32_t>(255, (v * f + 128) >> 8); };
        return ch(t & 255, r) | ch((t >> 8) & 255, g) << 8 | ch((t >> 16) & 255, b) << 16 | ch(t >> 24, a) << 24;
    }
};

// What Tint::apply gives for a tint that scales alpha only, by scale / 256 <= 1.
[[maybe_unused]] inline uint32_t scaleAlpha(uint32_t t, uint32_t scale) {
    return (t & 0x00FFFFFFu) | (((t >> 24) * scale + 128) >> 8) << 24;
}

uint32_t packFloat(Color c) { return PackColor(Color32(c)); }

// Column range [x0, x1) of the split band, or the whole target.
void bandColumns(const DrawContext& ctx, const SpriteDrawOptions& opt, int& x0, int& x1) {
    x0 = ctx.clipLeft();
    x1 = ctx.clipRight();
    if (!opt.band) return;
    Vector3 origin = ctx.renderer ? ctx.renderer->transform().position() : Vector3{};
    // The first column whose centre is at or right of the offset; a bound that is not a number
    // leaves that side open.
    auto columnStart = [&](float offset, int open) {
        float px = snap(ctx.worldToPixel.MultiplyPoint3x4(origin + Vector3{offset, 0, 0}).x);
        if (std::isnan(px)) return open;
        return static_cast<int>(std::clamp(std::ceil(px - 0.5f), -1e7f, 1e7f));
    };
    x0 = std::max(x0, columnStart(opt.bandStart, x0));
    x1 = std::min(x1, columnStart(opt.bandEnd, x1));
}

}  // namespace

Affine2 SpriteToPixel(const Sprite& sprite, const Matrix4x4& localToWorld, const Matrix4x4& worldToPixel, bool flipX,
                      bool flipY) {
    // Texel space (u right, v down from the rect's top-left) to sprite-local units around the pivot.
    float inv = 1.0f / sprite.pixelsPerUnit();
    float sx = flipX ? -inv : inv, sy = flipY ? -inv : inv;
    Vector2 p = sprite.pivot();
    float h = static_cast<float>(sprite.height());
    // local = (sx (u - px), sy (h - v - py), 0). Only rows 0 and 1, columns 0, 1 and 3 of
    // worldToPixel * localToWorld are used: each is summed as the whole product sums it.
    auto col = [&](int r, int c) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += worldToPixel.at(r, k) * localToWorld.at(k, c);
        return s;
    };
    Affine2 out;
    const float m00 = col(0, 0), m01 = col(0, 1), m10 = col(1, 0), m11 = col(1, 1);
    out.a = m00 * sx;
    out.b = -m01 * sy;
    out.c = m10 * sx;
    out.d = -m11 * sy;
    float lx = -sx * p.x, ly = sy * (h - p.y);
    out.tx = snap(m00 * lx + m01 * ly + col(0, 3));
    out.ty = snap(m10 * lx + m11 * ly + col(1, 3));
    return out;
}

RectInt MappedRect(const Affine2& map, int w, int h, const Framebuffer& target, int margin) {
    Vector2 c[4] = {map.Apply({0, 0}), map.Apply({float(w), 0}), map.Apply({0, float(h)}),
                    map.Apply({float(w), float(h)})};
    for (auto& p : c)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    float minx = c[0].x, maxx = c[0].x, miny = c[0].y, maxy = c[0].y;
    for (auto& p : c) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    auto lo = [](float v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -1e7f, 1e7f)); };
    int x0 = lo(minx) - margin, x1 = lo(maxx) + margin, y0 = lo(miny) - margin, y1 = lo(maxy) + margin;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, target.width()), y1 = std::min(y1, target.height());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- context lookups -------------------------------------------------------------------------

namespace {
const ShaderValue* lookup(const DrawContext& ctx, int id) {
    if (ctx.block)
        if (auto* v = ctx.block->properties().Find(id)) return v;
    if (ctx.material)
        if (auto* v = ctx.material->properties().Find(id)) return v;
    return Shader::globals().Find(id);
}
}  // namespace

int DrawContext::clipRight() const { return std::min(clipX1, target ? target->width() : 0); }
int DrawContext::clipBottom() const { return std::min(clipY1, target ? target->height() : 0); }

float DrawContext::GetFloat(int id, float fallback) const {
    auto* v = lookup(*this, id);
    auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

Color DrawContext::GetColor(int id, Color fallback) const {
    auto* v = lookup(*this, id);
    auto* c = v ? std::get_if<Color>(v) : nullptr;
    return c ? *c : fallback;
}

bool DrawContext::HasProperty(int id) const { return lookup(*this, id) != nullptr; }

std::string DrawContext::GetTag(std::string_view tag) const { return material ? material->GetTag(tag) : std::string(); }

namespace {
OutlineChooser g_outlineChooser = nullptr;  // constant-initialised: safe to set from static initialisers
}  // namespace

OutlineChooser SetOutlineChooser(OutlineChooser chooser) {
    Shader::TouchGlobals();
    return std::exchange(g_outlineChooser, chooser);
}

bool SameDrawnTint(Color a, Color b) {
    const Tint x(a), y(b);
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

SpriteDrawOptions StandardSpriteOptions(const DrawContext& ctx, Color rendererColor, bool splitBand) {
    static const int kColor = Shader::PropertyToID("_Color");
    static const int kSplitStart = Shader::PropertyToID("_SplitStart");
    static const int kSplitEnd = Shader::PropertyToID("_SplitEnd");
    SpriteDrawOptions o;
    o.tint = rendererColor * ctx.GetColor(kColor, Color::white());
    if (splitBand) {
        o.band = true;
        o.bandStart = ctx.GetFloat(kSplitStart, -std::numeric_limits<float>::infinity());
        o.bandEnd = ctx.GetFloat(kSplitEnd, std::numeric_limits<float>::infinity());
    }
    if (g_outlineChooser) g_outlineChooser(ctx, o);
    return o;
}

// ---- sprite blits ----------------------------------------------------------------------------

namespace {

// An unrotated map at whole-number scales, in integers: target column i shows texel column
// floorDiv(i + Dx, kx) (mirrored: w - 1 - that), rows alike. Target columns [x0, x1) and rows
// [y0, y1) are the ones the rect covers, unclipped.
struct AxisMap {
    int w, h, kx, ky, Dx, Dy;
    bool flipX, flipY;
    int x0, x1, y0, y1;
    int u(int i) const {
        int t = kx == 1 ? i + Dx : floorDiv(i + Dx, kx);
        return flipX ? w - 1 - t : t;
    }
    int v(int j) const {
        int t = ky == 1 ? j + Dy : floorDiv(j + Dy, ky);
        return flipY ? h - 1 - t : t;
    }
};

bool makeAxisMap(const Affine2& map, int w, int h, AxisMap& m) {
    int kx, ky;
    if (std::fabs(map.b) > 1e-6f || std::fabs(map.c) > 1e-6f) return false;
    // Whole-number scales only, and small enough that texel arithmetic stays in range.
    if (!(std::fabs(map.a) <= 4096 && std::fabs(map.d) <= 4096 && std::fabs(map.tx) <= 1e7f &&
          std::fabs(map.ty) <= 1e7f))
        return false;  // NaN fails too
    if (!nearInt(map.a, kx) || !nearInt(map.d, ky) || kx == 0 || ky == 0) return false;
    m.w = w, m.h = h;
    m.flipX = kx < 0, m.flipY = ky < 0;
    m.kx = std::abs(kx), m.ky = std::abs(ky);
    // A mirrored axis is the unmirrored one starting at the far edge.
    float tx = m.flipX ? map.tx + map.a * w : map.tx;
    float ty = m.flipY ? map.ty + map.d * h : map.ty;
    m.Dx = static_cast<int>(std::floor(0.5f - tx));
    m.Dy = static_cast<int>(std::floor(0.5f - ty));
    m.x0 = -m.Dx, m.x1 = w * m.kx - m.Dx;
    m.y0 = -m.Dy, m.y1 = h * m.ky - m.Dy;
    return true;
}

// One target row of an axis-mapped sprite.
struct RowBlit {
    uint32_t* dst = nullptr;
    const uint32_t* src = nullptr;
    const AxisMap* m = nullptr;
    const uint8_t* mask = nullptr;  // coverage row; column i is mask[i - maskX] for maskX <= i < maskX + maskW
    int maskX = 0, maskW = 0;
    bool wantInside = false;
};

// The rows of one axis-mapped sprite blit, clipped to the target and the band.
struct SpriteRows {
    Framebuffer* fb;
    const Sprite* sprite;
    const AxisMap* m;
    const Tint* tint;
    const MaskCoverage* cov;
    int x0, x1, y0, y1;
    bool masked, wantInside;
};

// Row y's pointers, texel row v and column range [i0, i1); false when nothing of it can show.
inline bool setUpRow(const SpriteRows& job, int y, RowBlit& r, int& v, int& i0, int& i1) {
    v = job.m->v(y);
    r = RowBlit{job.fb->row(y), job.sprite->row(v), job.m, nullptr, 0, 0, job.wantInside};
    i0 = job.x0, i1 = job.x1;
    if (job.masked) {
        const MaskCoverage* cov = job.cov;
        bool rowCovered = cov && y >= cov->area.y && y < cov->area.y + cov->area.height && cov->area.width > 0;
        if (rowCovered) {
            r.mask = cov->inside.data() + size_t(y - cov->area.y) * size_t(cov->area.width);
            r.maskX = cov->area.x;
            r.maskW = cov->area.width;
            // Columns outside the coverage are uncovered: drawing inside never reaches them.
            if (job.wantInside) i0 = std::max(i0, r.maskX), i1 = std::min(i1, r.maskX + r.maskW);
        } else if (job.wantInside) {
            return false;  // nothing covers this row
        }
    }
    return i0 < i1;
}

// Texel run to target columns [ps, pe), clipped to [i0, i1).
inline void runColumns(const AxisMap& m, const Sprite::Run& run, int i0, int i1, int& ps, int& pe) {
    int us = run.start, ue = run.start + run.length;
    if (!m.flipX) {
        ps = us * m.kx - m.Dx;
        pe = ue * m.kx - m.Dx;
    } else {
        ps = (m.w - ue) * m.kx - m.Dx;
        pe = (m.w - us) * m.kx - m.Dx;
    }
    ps = std::max(ps, i0);
    pe = std::min(pe, i1);
}

// The reference blitter, texel by texel over the exact runs: the SIMD paths must match it.
template <bool Tinted, bool Masked>
void blitRow(const RowBlit& r, std::span<const Sprite::Run> runs, int i0, int i1, const Tint& tint) {
    const AxisMap& m = *r.m;
    for (const Sprite::Run& run : runs) {
        int ps, pe;
        runColumns(m, run, i0, i1, ps, pe);
        if (ps >= pe) continue;
        if (!Tinted && !Masked && run.kind == 1 && m.kx == 1 && !m.flipX) {
            std::memcpy(r.dst + ps, r.src + (ps + m.Dx), size_t(pe - ps) * 4);
            continue;
        }
        if (!Tinted && !Masked && m.kx == 1 && !m.flipX) {
            const uint32_t* s = r.src + m.Dx;
            for (int i = ps; i < pe; ++i) r.dst[i] = blendOver(r.dst[i], s[i]);
            continue;
        }
        // Step texels without dividing: k target columns per texel, then the next (or previous) one.
        int u = m.u(ps);
        int phase = (ps + m.Dx) - floorDiv(ps + m.Dx, m.kx) * m.kx;
        const int du = m.flipX ? -1 : 1;
        for (int i = ps; i < pe; ++i) {
            bool draw = true;
            if constexpr (Masked) {
                int mi = i - r.maskX;
                bool in = mi >= 0 && mi < r.maskW && r.mask[mi];
                draw = in == r.wantInside;
            }
            if (draw) {
                uint32_t t = r.src[u];
                if constexpr (Tinted) t = tint.apply(t);
                r.dst[i] = (!Tinted && run.kind == 1) ? t : blendOver(r.dst[i], t);
            }
            if (++phase == m.kx) phase = 0, u += du;
        }
    }
}

void drawScalar(const SpriteRows& job) {
    RowBlit r;
    int v, i0, i1;
    const Tint& tint = *job.tint;
    for (int y = job.y0; y < job.y1; ++y) {
        if (!setUpRow(job, y, r, v, i0, i1)) continue;
        auto runs = job.sprite->rowRuns(v);
        if (r.mask) {
            if (tint.identity) blitRow<false, true>(r, runs, i0, i1, tint);
            else
                blitRow<true, true>(r, runs, i0, i1, tint);
        } else {
            if (tint.identity) blitRow<false, false>(r, runs, i0, i1, tint);
            else
                blitRow<true, false>(r, runs, i0, i1, tint);
        }
    }
}

}  // namespace

#ifdef TARROWICK_SPANS_X86
namespace sse2 {
namespace {
#define SPAN_WIDE 0
#include "engine/render/draw_spans.inl"
#undef SPAN_WIDE
}  // namespace
}  // namespace sse2

TARROWICK_AVX2_BEGIN
namespace avx2 {
namespace {
#define SPAN_WIDE 1
#include "engine/render/draw_spans.inl"
#undef SPAN_WIDE

// Texels src[columns[i]] for i in [0, n) into out, eight at a time where the eight columns lie
// within eight texels of one another inside the row (any scale of two and more, either way round):
// one load of those texels and one lane shuffle instead of eight loads. Returns whether every
// texel is opaque.
bool gatherColumns(const uint32_t* src, const int* columns, int n, int w, uint32_t* out) {
    __m256i all = _mm256_set1_epi32(-1);
    bool scalarOpaque = true;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const int first = columns[i], last = columns[i + 7];
        const int lo = std::min(first, last), hi = std::max(first, last);
        if (lo >= 0 && hi - lo < 8 && lo + 8 <= w) {
            const __m256i index = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i)),
                                                   _mm256_set1_epi32(lo));
            const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + lo));
            const __m256i v = _mm256_permutevar8x32_epi32(texels, index);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
            all = _mm256_and_si256(all, v);
        } else {
            for (int k = i; k < i + 8; ++k) {
                out[k] = columns[k] < 0 ? 0 : src[columns[k]];
                scalarOpaque = scalarOpaque && (out[k] >> 24) == 255;
            }
        }
    }
    for (; i < n; ++i) {
        out[i] = columns[i] < 0 ? 0 : src[columns[i]];
        scalarOpaque = scalarOpaque && (out[i] >> 24) == 255;
    }
    const uint32_t alpha = 0xff000000u;
    return scalarOpaque && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, _mm256_set1_epi32(int(alpha))),
                                                                   _mm256_set1_epi32(int(alpha)))) == -1;
}

// blendOver of one translucent colour over a run of pixels, eight at a time through the spans' own
// "over" sum, so the same bits as the scalar rule.
void blendRowOver(uint32_t* row, int n, uint32_t src) {
    const __m256i s = _mm256_set1_epi32(int(src));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), over8<false>(d, s, s));
    }
    for (; x < n; ++x) row[x] = blendOver(row[x], src);
}
}  // namespace
}  // namespace avx2
TARROWICK_AVX2_END
#endif

namespace {

bool cpuHas(BlendPath path) {
#ifdef TARROWICK_SPANS_X86
    switch (path) {
        case BlendPath::Scalar:
        case BlendPath::Sse2: return true;
        case BlendPath::Avx2: return __builtin_cpu_supports("avx2");
    }
    return false;
#else
    return path == BlendPath::Scalar;
#endif
}

BlendPath& currentPath() {
    static BlendPath path = cpuHas(BlendPath::Avx2)   ? BlendPath::Avx2
                            : cpuHas(BlendPath::Sse2) ? BlendPath::Sse2
                                                      : BlendPath::Scalar;
    return path;
}

thread_local BlitRecording* t_recording = nullptr;

// The pixels the job draws, texel by texel as the reference blitter takes them.
void recordBlit(const SpriteRows& job) {
    FlatBlit& b = t_recording->blits.emplace_back();
    b.rect = {job.x0, job.y0, job.x1 - job.x0, job.y1 - job.y0};
    b.texels.assign(size_t(b.rect.width) * size_t(b.rect.height), 0);
    uint32_t* out = b.texels.data();
    for (int y = job.y0; y < job.y1; ++y) {
        const uint32_t* src = job.sprite->row(job.m->v(y));
        for (int x = job.x0; x < job.x1; ++x, ++out) {
            const bool shown = !job.masked || (job.cov && job.cov->At(x, y)) == job.wantInside;
            if (shown) *out = job.tint->identity ? src[job.m->u(x)] : job.tint->apply(src[job.m->u(x)]);
        }
    }
}

// Draws the job's rows through the chosen path (recorded first when asked).
void drawRows(const SpriteRows& job) {
    if (t_recording) recordBlit(job);
    switch (currentPath()) {
        case BlendPath::Scalar: drawScalar(job); break;
#ifdef TARROWICK_SPANS_X86
        case BlendPath::Sse2: sse2::drawSpans(job); break;
        case BlendPath::Avx2: avx2::drawSpans(job); break;
#else
        default: drawScalar(job); break;
#endif
    }
}

bool fastPath(DrawContext& ctx, const Sprite& sprite, const Affine2& map, const Tint& tint, int bx0, int bx1) {
    AxisMap m;
    if (!makeAxisMap(map, sprite.width(), sprite.height(), m)) return false;
    Framebuffer& fb = *ctx.target;
    SpriteRows job{&fb,
                   &sprite,
                   &m,
                   &tint,
                   ctx.mask,
                   0,
                   0,
                   0,
                   0,
                   ctx.interaction != SpriteMaskInteraction::None,
                   ctx.interaction == SpriteMaskInteraction::VisibleInsideMask};
    job.x0 = std::max({0, m.x0, bx0}), job.x1 = std::min({fb.width(), m.x1, bx1});
    job.y0 = std::max(ctx.clipTop(), m.y0), job.y1 = std::min(ctx.clipBottom(), m.y1);
    if (job.x0 >= job.x1 || job.y0 >= job.y1) return true;
    drawRows(job);
    return true;
}

inline void prefetchLine(const char* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// n texels over target pixels through the chosen path's "over" (clear texels leave the target).
void blendRow(uint32_t* dst, const uint32_t* src, int n) {
    switch (currentPath()) {
#ifdef TARROWICK_SPANS_X86
        case BlendPath::Sse2: sse2::blendSpan<false, false>(dst, src, n, 256, nullptr, false); return;
        case BlendPath::Avx2: avx2::blendSpan<false, false>(dst, src, n, 256, nullptr, false); return;
#endif
        default:
            for (int i = 0; i < n; ++i) dst[i] = blendOver(dst[i], src[i]);
    }
}

// An unrotated map at a fractional scale, for the span paths. With no rotation or shear a
// column's texel does not depend on the row nor a row's on the column (the sampler's cross terms
// are exact zeros), so the columns' texels are found once, a row's texels are gathered once and
// blended as a span, and rows showing the same texel row share the gathered texels. The pixels
// are the per-pixel sampler's (the scalar path keeps that as the reference). False when the map
// or the mask interaction needs the per-pixel path.
bool scaledPath(DrawContext& ctx, const Sprite& sprite, const Affine2& map, const Tint& tint, int bx0, int bx1) {
    if (currentPath() == BlendPath::Scalar || map.b != 0.0f || map.c != 0.0f ||
        ctx.interaction != SpriteMaskInteraction::None)
        return false;
    const int w = sprite.width(), h = sprite.height();
    PixelSampler sample(map, w, h);
    if (!sample.ok) return true;  // degenerate: the per-pixel path draws nothing either
    RectInt r = MappedRect(map, w, h, *ctx.target);
    const int x0 = std::max(r.x, bx0), x1 = std::min(r.x + r.width, bx1);
    const int y0 = std::max(r.y, ctx.clipTop()), y1 = std::min(r.y + r.height, ctx.clipBottom());
    if (x0 >= x1 || y0 >= y1) return true;
    // Texel column of each target column; the columns inside the sprite are one stretch.
    static thread_local std::vector<int> columns;
    static thread_local std::vector<uint32_t> texels;
    columns.resize(size_t(x1 - x0));
    texels.resize(size_t(x1 - x0));
    int c0 = x1, c1 = x0;
    for (int x = x0; x < x1; ++x) {
        int u;
        if (!sample.Column(x, u)) {
            columns[size_t(x - x0)] = -1;
            continue;
        }
        columns[size_t(x - x0)] = u;
        c0 = std::min(c0, x), c1 = std::max(c1, x + 1);
    }
    if (c0 >= c1) return true;
    int shown = -1;  // texel row whose texels are gathered
    bool opaque = false;
#ifdef TARROWICK_SPANS_X86
    const bool wide = currentPath() == BlendPath::Avx2;
#endif
    // A large sprite's texel rows and the target's rows are far apart and mostly out of the caches
    // (a changed place draws a few columns of many layers): both are fetched a few rows ahead.
    constexpr int kAhead = 4;
    const int u0 = columns[size_t(c0 - x0)], u1 = columns[size_t(c1 - 1 - x0)];
    const int uLo = std::min(u0, u1), uHi = std::max(u0, u1);
    auto fetch = [&](int y) {
        int v;
        if (!sample.Row(y, v)) return;
        const char* src = reinterpret_cast<const char*>(sprite.row(v));
        for (int u = uLo & ~15; u <= uHi; u += 16) prefetchLine(src + size_t(u) * 4);
        const char* dst = reinterpret_cast<const char*>(ctx.target->row(y));
        for (int x = c0 & ~15; x < c1; x += 16) prefetchLine(dst + size_t(x) * 4);
    };
    for (int y = y0; y < std::min(y1, y0 + kAhead); ++y) fetch(y);
    for (int y = y0; y < y1; ++y) {
        if (y + kAhead < y1) fetch(y + kAhead);
        int v;
        if (!sample.Row(y, v)) continue;
        uint32_t* dst = ctx.target->row(y);
        if (v != shown) {
            bool gathered = false;
#ifdef TARROWICK_SPANS_X86
            if (wide) {
                opaque = avx2::gatherColumns(sprite.row(v), columns.data() + (c0 - x0), c1 - c0, w, texels.data());
                if (!tint.identity) {
                    opaque = true;
                    for (int i = 0; i < c1 - c0; ++i) {
                        uint32_t& t = texels[size_t(i)];
                        if ((t >> 24) != 0) t = tint.apply(t);
                        opaque = opaque && (t >> 24) == 255;
                    }
                }
                gathered = true;
            }
#endif
            if (!gathered) {
                const uint32_t* src = sprite.row(v);
                opaque = true;
                for (int x = c0; x < c1; ++x) {
                    const int u = columns[size_t(x - x0)];
                    uint32_t t = u < 0 ? 0 : src[u];
                    if (!tint.identity && (t >> 24) != 0) t = tint.apply(t);
                    texels[size_t(x - c0)] = t;
                    opaque = opaque && (t >> 24) == 255;
                }
            }
            shown = v;
        }
        if (opaque) std::memcpy(dst + c0, texels.data(), size_t(c1 - c0) * 4);
        else
            blendRow(dst + c0, texels.data(), c1 - c0);
    }
    return true;
}

// Per-pixel sampling through the inverse map: rotation, fractional scale, shear.
void generalPath(DrawContext& ctx, const Sprite& sprite, const Affine2& map, const Tint& tint, int bx0, int bx1) {
    const int w = sprite.width(), h = sprite.height();
    PixelSampler sample(map, w, h);
    if (!sample.ok) return;
    RectInt r = MappedRect(map, w, h, *ctx.target);
    int x0 = std::max(r.x, bx0), x1 = std::min(r.x + r.width, bx1);
    for (int y = std::max(r.y, ctx.clipTop()); y < std::min(r.y + r.height, ctx.clipBottom()); ++y) {
        uint32_t* dst = ctx.target->row(y);
        for (int x = x0; x < x1; ++x) {
            int u, v;
            if (!sample.At(x, y, u, v)) continue;
            uint32_t c = sprite.row(v)[u];
            if ((c >> 24) == 0 || !ctx.Visible(x, y)) continue;
            if (!tint.identity) c = tint.apply(c);
            dst[x] = blendOver(dst[x], c);
        }
    }
}

// Sprites with an outline: the silhouette is sampled once over the grown rectangle, then the
// sprite (edge texels tinted) and the rim are drawn from it.
void outlinePath(DrawContext& ctx, const Sprite& sprite, const Affine2& map, const SpriteDrawOptions& opt,
                 const Tint& tint, int bx0, int bx1) {
    const int w = sprite.width(), h = sprite.height(), ow = std::max(1, opt.outlineWidth);
    PixelSampler sample(map, w, h);
    if (!sample.ok) return;
    Framebuffer& fb = *ctx.target;
    // Sample over the unclipped grown rectangle so rims near the target edge stay right.
    Vector2 c0 = map.Apply({0, 0}), c1 = map.Apply({float(w), float(h)});
    Vector2 c2 = map.Apply({float(w), 0}), c3 = map.Apply({0, float(h)});
    for (Vector2 p : {c0, c1, c2, c3})
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    float minx = std::min({c0.x, c1.x, c2.x, c3.x}), maxx = std::max({c0.x, c1.x, c2.x, c3.x});
    float miny = std::min({c0.y, c1.y, c2.y, c3.y}), maxy = std::max({c0.y, c1.y, c2.y, c3.y});
    auto px = [](float v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -1e7f, 1e7f)); };
    int ax0 = px(minx) - ow, ax1 = px(maxx) + ow;
    int ay0 = px(miny) - ow, ay1 = px(maxy) + ow;
    // Only the part near the target matters.
    ax0 = std::max(ax0, -ow), ay0 = std::max(ay0, -ow);
    ax1 = std::min(ax1, fb.width() + ow), ay1 = std::min(ay1, fb.height() + ow);
    int aw = ax1 - ax0, ah = ay1 - ay0;
    if (aw <= 0 || ah <= 0) return;
    std::vector<uint32_t> tex(size_t(aw) * ah, 0);
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
            int u, v;
            if (sample.At(ax0 + x, ay0 + y, u, v)) tex[size_t(y) * aw + x] = sprite.row(v)[u];
        }
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < aw && y < ah && (tex[size_t(y) * aw + x] >> 24) != 0;
    };
    // Per row, the count of solid texels left of each column, so "any solid within dx" is O(1).
    std::vector<int> prefix(size_t(aw + 1) * ah, 0);
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x)
            prefix[size_t(y) * (aw + 1) + x + 1] = prefix[size_t(y) * (aw + 1) + x] + (solid(x, y) ? 1 : 0);
    auto anySolid = [&](int y, int xa, int xb) {  // inclusive range of columns in row y
        if (y < 0 || y >= ah) return false;
        xa = std::max(xa, 0), xb = std::min(xb, aw - 1);
        return xa <= xb && prefix[size_t(y) * (aw + 1) + xb + 1] > prefix[size_t(y) * (aw + 1) + xa];
    };
    // Rim shape: a diamond for one pixel, a disc beyond; half-width per row offset.
    std::vector<int> reach(size_t(2 * ow + 1));
    for (int dy = -ow; dy <= ow; ++dy)
        reach[size_t(dy + ow)] = ow == 1 ? 1 - std::abs(dy) : int(std::floor(std::sqrt(float(ow * ow - dy * dy))));
    uint32_t rim = packFloat(opt.outlineColor);
    Tint edge(opt.edgeColor);
    int x0 = std::max(0, bx0), x1 = std::min(fb.width(), bx1);
    for (int y = std::max(ctx.clipTop(), ay0); y < std::min(ctx.clipBottom(), ay1); ++y) {
        uint32_t* dst = fb.row(y);
        for (int x = std::max(x0, ax0); x < std::min(x1, ax1); ++x) {
            int lx = x - ax0, ly = y - ay0;
            if (!ctx.Visible(x, y)) continue;
            if (solid(lx, ly)) {
                uint32_t c = tex[size_t(ly) * aw + lx];
                bool isEdge = !solid(lx - 1, ly) || !solid(lx + 1, ly) || !solid(lx, ly - 1) || !solid(lx, ly + 1);
                if (!tint.identity) c = tint.apply(c);
                if (isEdge && !edge.identity) c = edge.apply(c);
                dst[x] = blendOver(dst[x], c);
                continue;
            }
            bool near = false;
            for (int dy = -ow; dy <= ow && !near; ++dy) {
                int r = reach[size_t(dy + ow)];
                near = anySolid(ly + dy, lx - r, lx + r);
            }
            if (near) dst[x] = blendOver(dst[x], rim);
        }
    }
}

}  // namespace

void DrawSprite(DrawContext& ctx, const Sprite& sprite, const Affine2& map, const SpriteDrawOptions& opt) {
    if (!ctx.target || !sprite.texture() || sprite.width() <= 0 || sprite.height() <= 0) return;
    if (ctx.interaction == SpriteMaskInteraction::VisibleInsideMask && !ctx.mask) return;
    Tint tint(opt.tint);
    if (tint.a == 0) return;
    int bx0, bx1;
    bandColumns(ctx, opt, bx0, bx1);
    if (bx0 >= bx1) return;
    if (opt.outline != OutlineStyle::None) {
        if (t_recording) ++t_recording->others;
        outlinePath(ctx, sprite, map, opt, tint, bx0, bx1);
        return;
    }
    if (fastPath(ctx, sprite, map, tint, bx0, bx1)) return;
    if (t_recording) ++t_recording->others;
    if (!scaledPath(ctx, sprite, map, tint, bx0, bx1)) generalPath(ctx, sprite, map, tint, bx0, bx1);
}

bool KeepSpriteBlit(const DrawContext& ctx, const Sprite& sprite, const Affine2& map, const SpriteDrawOptions& opt,
                    KeptBlit& out) {
    out = KeptBlit{};
    if (!ctx.target || !sprite.texture() || sprite.width() <= 0 || sprite.height() <= 0) return false;
    if (opt.outline != OutlineStyle::None) return false;
    const Tint tint(opt.tint);
    int bx0, bx1;
    bandColumns(ctx, opt, bx0, bx1);
    out.sprite = &sprite;
    out.interaction = ctx.interaction;
    sprite.rowRuns(0);  // the run tables, built here: bands may draw the blit side by side
    // Drawing nothing is kept too: the draw list need not ask the renderer again.
    if (tint.a == 0 || bx0 >= bx1) return true;
    AxisMap m;
    if (!makeAxisMap(map, sprite.width(), sprite.height(), m)) return out.sprite = nullptr, false;
    out.kx = m.kx, out.ky = m.ky, out.Dx = m.Dx, out.Dy = m.Dy, out.flipX = m.flipX, out.flipY = m.flipY;
    out.x0 = std::max({0, m.x0, bx0}), out.x1 = std::min({ctx.target->width(), m.x1, bx1});
    out.y0 = std::max(ctx.clipTop(), m.y0), out.y1 = std::min(ctx.clipBottom(), m.y1);
    out.tint[0] = tint.r, out.tint[1] = tint.g, out.tint[2] = tint.b, out.tint[3] = tint.a;
    return true;
}

void DrawKeptBlit(DrawContext& ctx, const KeptBlit& b) {
    if (!ctx.target || !b.sprite) return;
    if (b.interaction == SpriteMaskInteraction::VisibleInsideMask && !ctx.mask) return;
    const int x0 = std::max(b.x0, ctx.clipLeft()), x1 = std::min(b.x1, ctx.clipRight());
    const int y0 = std::max(b.y0, ctx.clipTop()), y1 = std::min(b.y1, ctx.clipBottom());
    if (x0 >= x1 || y0 >= y1) return;
    const Sprite& sprite = *b.sprite;
    AxisMap m{sprite.width(), sprite.height(), b.kx, b.ky, b.Dx, b.Dy, b.flipX, b.flipY, 0, 0, 0, 0};
    m.x0 = -m.Dx, m.x1 = m.w * m.kx - m.Dx, m.y0 = -m.Dy, m.y1 = m.h * m.ky - m.Dy;
    const Tint tint(b.tint[0], b.tint[1], b.tint[2], b.tint[3]);
    drawRows({ctx.target, &sprite, &m, &tint, ctx.mask, x0, x1, y0, y1, b.interaction != SpriteMaskInteraction::None,
              b.interaction == SpriteMaskInteraction::VisibleInsideMask});
}

void RecordBlits(BlitRecording* sink) { t_recording = sink; }

bool CoversOpaque(const DrawContext& ctx, const Sprite& sprite, const Affine2& map, const SpriteDrawOptions& opt,
                  RectInt region) {
    if (!ctx.target || !sprite.texture() || sprite.width() <= 0 || sprite.height() <= 0) return false;
    if (ctx.interaction != SpriteMaskInteraction::None || opt.band || opt.outline != OutlineStyle::None) return false;
    if (Tint(opt.tint).a < 256) return false;  // alpha scaled down
    AxisMap m;
    if (!makeAxisMap(map, sprite.width(), sprite.height(), m)) return false;
    if (m.x0 > region.x || m.y0 > region.y || m.x1 < region.x + region.width || m.y1 < region.y + region.height)
        return false;
    for (int v = 0; v < sprite.height(); ++v) {
        auto runs = sprite.rowRuns(v);
        if (runs.size() != 1 || runs[0].kind != 1 || runs[0].start != 0 || runs[0].length != sprite.width())
            return false;
    }
    return true;
}

bool SetBlendPath(BlendPath path) {
    if (!cpuHas(path)) return false;
    currentPath() = path;
    return true;
}

BlendPath GetBlendPath() { return currentPath(); }

const char* BlendPathName(BlendPath path) {
    switch (path) {
        case BlendPath::Scalar: return "scalar";
        case BlendPath::Sse2: return "sse2";
        case BlendPath::Avx2: return "avx2";
    }
    return "?";
}

void BlendPixel(DrawContext& ctx, int x, int y, Color32 c) {
    if (!ctx.target || x < ctx.clipLeft() || y < ctx.clipTop() || x >= ctx.clipRight() || y >= ctx.clipBottom()) return;
    if (!ctx.Visible(x, y)) return;
    uint32_t* p = ctx.target->row(y) + x;
    *p = blendOver(*p, PackColor(c));
}

void FillRect(DrawContext& ctx, RectInt rect, Color c) {
    if (!ctx.target) return;
    const int x0 = std::max(ctx.clipLeft(), rect.x), x1 = std::min(ctx.clipRight(), rect.x + rect.width);
    const int y0 = std::max(ctx.clipTop(), rect.y), y1 = std::min(ctx.clipBottom(), rect.y + rect.height);
    if (x0 >= x1 || y0 >= y1) return;  // callers fill shapes row by row, many rows outside the clip
    // Mostly in one colour: the last colour's packing is kept (the same bits pack the same).
    thread_local Color lastColor{-1, -1, -1, -1};
    thread_local uint32_t lastPacked = packFloat(lastColor);
    if (std::memcmp(&c, &lastColor, sizeof c) != 0) lastColor = c, lastPacked = packFloat(c);
    const uint32_t col = lastPacked;
    if ((col >> 24) == 0) return;
    const bool everywhere = ctx.interaction == SpriteMaskInteraction::None;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = ctx.target->row(y);
        if (everywhere && (col >> 24) == 255) std::fill(row + x0, row + x1, col);
#ifdef TARROWICK_SPANS_X86
        // A translucent wash over the whole frame (the stage's gradient) is worth the wide path.
        else if (everywhere && currentPath() == BlendPath::Avx2)
            avx2::blendRowOver(row + x0, x1 - x0, col);
#endif
        else if (everywhere)
            for (int x = x0; x < x1; ++x) row[x] = blendOver(row[x], col);
        else
            for (int x = x0; x < x1; ++x)
                if (ctx.Visible(x, y)) row[x] = blendOver(row[x], col);
    }
}

void RasterizeMask(const Sprite& sprite, const Affine2& map, float alphaCutoff, MaskCoverage& cov, uint8_t value) {
    if (!sprite.texture() || cov.area.width <= 0 || cov.area.height <= 0) return;
    const int w = sprite.width(), h = sprite.height();
    PixelSampler sample(map, w, h);
    if (!sample.ok) return;
    uint32_t cut = static_cast<uint32_t>(std::clamp(alphaCutoff, 0.0f, 1.0f) * 255.0f);
    AxisMap m;
    if (makeAxisMap(map, w, h, m)) {
        int x0 = std::max(m.x0, cov.area.x), x1 = std::min(m.x1, cov.area.x + cov.area.width);
        int y0 = std::max(m.y0, cov.area.y), y1 = std::min(m.y1, cov.area.y + cov.area.height);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* src = sprite.row(m.v(y));
            uint8_t* dst = cov.inside.data() + size_t(y - cov.area.y) * cov.area.width - cov.area.x;
            for (int x = x0; x < x1; ++x)
                if ((src[m.u(x)] >> 24) > cut) dst[x] = value;
        }
        return;
    }
    if (map.b == 0.0f && map.c == 0.0f) {
        // Unrotated at a fractional scale: the sampler's cross terms are exact zeros, so a column's
        // texel is found once for all rows and a row's once for all columns.
        static thread_local std::vector<int> columns;
        columns.resize(size_t(cov.area.width));
        for (int x = 0; x < cov.area.width; ++x)
            if (!sample.Column(cov.area.x + x, columns[size_t(x)])) columns[size_t(x)] = -1;
        for (int y = 0; y < cov.area.height; ++y) {
            int v;
            if (!sample.Row(cov.area.y + y, v)) continue;
            const uint32_t* src = sprite.row(v);
            uint8_t* dst = cov.inside.data() + size_t(y) * cov.area.width;
            for (int x = 0; x < cov.area.width; ++x) {
                const int u = columns[size_t(x)];
                if (u >= 0 && (src[u] >> 24) > cut) dst[x] = value;
            }
        }
        return;
    }
    for (int y = 0; y < cov.area.height; ++y)
        for (int x = 0; x < cov.area.width; ++x) {
            uint8_t& m = cov.inside[size_t(y) * cov.area.width + x];
            if (m == value) continue;
            int u, v;
            if (!sample.At(cov.area.x + x, cov.area.y + y, u, v)) continue;
            if ((sprite.row(v)[u] >> 24) > cut) m = value;
        }
}

}  // namespace engine
