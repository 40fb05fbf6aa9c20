// The built-in effects (bloom, colour grading, vignette) and the three custom full-screen shaders.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <immintrin.h>

#include "engine/math/mathf.h"
#include "engine/render/postprocess.h"
#include "engine/render/postprocess_effects.h"
#include "engine/render/postprocess_state.h"
#include "engine/render/simd_target.h"

namespace engine {

// ---- colour grading --------------------------------------------------------------------------

namespace {

// A 3 x 4 affine colour map on 0..1 values: rows are output channels, column 3 the offset.
struct Affine {
    float a[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    static Affine Scale(float r, float g, float b) {
        Affine m;
        m.a[0][0] = r, m.a[1][1] = g, m.a[2][2] = b;
        return m;
    }
    // this after other
    Affine operator*(const Affine& o) const {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                float v = j == 3 ? a[i][3] : 0.0f;
                for (int k = 0; k < 3; ++k) v += a[i][k] * o.a[k][j];
                r.a[i][j] = v;
            }
        return r;
    }
};

constexpr float kLuma[3] = {0.2126f, 0.7152f, 0.0722f};

}  // namespace

bool ColorAdjustTable::identity() const { return m == ColorAdjustTable{}.m && offset == ColorAdjustTable{}.offset; }

ColorAdjustTable ColorAdjustTable::Bake(const ColorGrading& s) {
    const float e = std::exp2(s.postExposure.value);
    Affine exposure = Affine::Scale(e, e, e);
    const float k = 1.0f + Clamp(s.contrast.value, -100.0f, 100.0f) / 100.0f;
    Affine contrast = Affine::Scale(k, k, k);
    for (int i = 0; i < 3; ++i) contrast.a[i][3] = 0.5f - 0.5f * k;
    const Color f = s.colorFilter.value;
    Affine filter = Affine::Scale(f.r, f.g, f.b);
    // Rotation about the grey axis by the hue angle.
    const float th = Clamp(s.hueShift.value, -180.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(th), sn = std::sin(th), t = (1 - c) / 3, q = std::sqrt(1.0f / 3.0f) * sn;
    Affine hue;
    float rot[3][3] = {{c + t, t - q, t + q}, {t + q, c + t, t - q}, {t - q, t + q, c + t}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) hue.a[i][j] = rot[i][j];
    const float sat = 1.0f + Clamp(s.saturation.value, -100.0f, 100.0f) / 100.0f;
    Affine saturation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) saturation.a[i][j] = (1 - sat) * kLuma[j] + (i == j ? sat : 0.0f);
    const Affine all = saturation * hue * filter * contrast * exposure;

    ColorAdjustTable table;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) table.m[size_t(i * 3 + j)] = all.a[i][j];
        // The offset is in 0..1 units; values are 0..255.
        table.offset[size_t(i)] = all.a[i][3] * 255.0f;
    }
    return table;
}

namespace {

void adjustPixels(const ColorAdjustTable& t, uint32_t* px, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, one vector per channel: out = m * (r, g, b) + offset, clamped to 0..255 and
    // rounded to nearest even, as the scalar path below does.
    const __m128 k0 = _mm_set1_ps(t.m[0]), k1 = _mm_set1_ps(t.m[1]), k2 = _mm_set1_ps(t.m[2]), k3 = _mm_set1_ps(t.m[3]),
                 k4 = _mm_set1_ps(t.m[4]), k5 = _mm_set1_ps(t.m[5]), k6 = _mm_set1_ps(t.m[6]), k7 = _mm_set1_ps(t.m[7]),
                 k8 = _mm_set1_ps(t.m[8]), o0 = _mm_set1_ps(t.offset[0]), o1 = _mm_set1_ps(t.offset[1]),
                 o2 = _mm_set1_ps(t.offset[2]), lo = _mm_setzero_ps(), hi = _mm_set1_ps(255.0f);
    const __m128i byte = _mm_set1_epi32(255), alpha = _mm_set1_epi32(int32_t(0xff000000u));
    auto channel4 = [&](__m128 r, __m128 g, __m128 b, __m128 kr, __m128 kg, __m128 kb, __m128 o) {
        __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(kr, r), _mm_mul_ps(kg, g)), _mm_add_ps(_mm_mul_ps(kb, b), o));
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, lo), hi));
    };
    // Pixel art repeats: four pixels equal to the four before take their answer.
    __m128i lastIn = _mm_setzero_si128(), lastOut = _mm_setzero_si128();
    bool haveLast = false;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
        if (!haveLast || _mm_movemask_epi8(_mm_cmpeq_epi32(v, lastIn)) != 0xffff) {
            const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(v, byte));
            const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), byte));
            const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), byte));
            const __m128i R = channel4(r, g, b, k0, k1, k2, o0), G = channel4(r, g, b, k3, k4, k5, o1),
                          B = channel4(r, g, b, k6, k7, k8, o2);
            lastIn = v;
            lastOut = _mm_or_si128(_mm_or_si128(R, _mm_slli_epi32(G, 8)),
                                   _mm_or_si128(_mm_slli_epi32(B, 16), _mm_and_si128(v, alpha)));
            haveLast = true;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), lastOut);
    }
#endif
    auto channel = [](float v) { return uint32_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f)); };
    for (; i < n; ++i) {
        const uint32_t v = px[i];
        const float r = float(v & 255), g = float((v >> 8) & 255), b = float((v >> 16) & 255);
        px[i] = channel(t.m[0] * r + t.m[1] * g + t.m[2] * b + t.offset[0]) |
                channel(t.m[3] * r + t.m[4] * g + t.m[5] * b + t.offset[1]) << 8 |
                channel(t.m[6] * r + t.m[7] * g + t.m[8] * b + t.offset[2]) << 16 | (v & 0xff000000u);
    }
}

}  // namespace

void ApplyColorAdjust(const ColorAdjustTable& t, Framebuffer& image, const RectInt* rect) {
    if (t.identity()) return;
    if (!rect) return adjustPixels(t, image.data(), size_t(image.width()) * size_t(image.height()));
    const int x0 = std::max(0, rect->x), x1 = std::min(image.width(), rect->x + rect->width);
    for (int y = std::max(0, rect->y); y < std::min(image.height(), rect->y + rect->height) && x0 < x1; ++y)
        adjustPixels(t, image.row(y) + x0, size_t(x1 - x0));
}

// ---- vignette and bloom ----------------------------------------------------------------------

namespace {

inline uint32_t lerpChannel(uint32_t a, uint32_t b, uint32_t w256) { return (a * (256 - w256) + b * w256 + 128) >> 8; }

// Straight per-channel blend of two pixels by w (0..256); alpha from a.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w256) {
    return lerpChannel(a & 255, b & 255, w256) | lerpChannel((a >> 8) & 255, (b >> 8) & 255, w256) << 8 |
           lerpChannel((a >> 16) & 255, (b >> 16) & 255, w256) << 16 | (a & 0xff000000u);
}

// lround(intensity * SmoothStep(0, 1, t) * 256) for t > 0, with the same float operations written out
// so the loop needs no calls: SmoothStep(0, 1, t) is its polynomial (1 * t + 0 * (1 - t) adds nothing),
// and for 0 <= x < 2^31 rounding half away from zero is the whole part plus one when the exact
// remainder (x minus its whole part loses nothing) is a half or more.
inline uint16_t VignetteWeight(float intensity, float t) {
    t = t > 1 ? 1.0f : t;
    const float s = -2.0f * t * t * t + 3.0f * t * t;
    const float x = intensity * s * 256;
    const int whole = int(x);
    return uint16_t(whole + (x - float(whole) >= 0.5f ? 1 : 0));
}

// Straight-alpha "over" of colour c on pixel d, as the overlays' fills blend: rgb = c a + d (1 - a),
// alpha = a + d alpha (1 - a), two channels per multiply (c's alpha lane taken as 255 gives the
// alpha rule).
inline uint32_t WashPixel(uint32_t d, uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 0) return d;
    if (a == 255) return c;
    const uint32_t ia = 255 - a, s = c | 0xff000000u;
    uint32_t rb = (s & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * ia + 0x00800080u;
    uint32_t ga = ((s >> 8) & 0x00ff00ffu) * a + ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ga = ((ga + ((ga >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return rb | (ga << 8);
}

bool& finishWide() {
    static bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
bool FinishPathWide() { return finishWide(); }

// The weights of one row of the quarter from its edge, four lanes a step with the same float steps
// as VignetteWeight (so the same weights), from x on; returns how many there are: the first t <= 0
// ends the row.
int bakeRingRow(const float* dist, int qw, float intensity, float smooth, uint16_t* out, int x = 0) {
    const __m128 lessSmooth = _mm_set1_ps(1 - smooth), bySmooth = _mm_set1_ps(smooth), one = _mm_set1_ps(1.0f);
    const __m128 minusTwo = _mm_set1_ps(-2.0f), three = _mm_set1_ps(3.0f), half = _mm_set1_ps(0.5f);
    const __m128 scale = _mm_set1_ps(intensity), by256 = _mm_set1_ps(256.0f);
    for (; x + 4 <= qw; x += 4) {
        __m128 t = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(dist + x), lessSmooth), bySmooth);
        if (_mm_movemask_ps(_mm_cmpgt_ps(t, _mm_setzero_ps())) != 0xF) break;  // the row ends in these four
        t = _mm_min_ps(t, one);
        const __m128 cube = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(minusTwo, t), t), t);
        const __m128 s = _mm_add_ps(cube, _mm_mul_ps(_mm_mul_ps(three, t), t));
        const __m128 v = _mm_mul_ps(_mm_mul_ps(scale, s), by256);
        const __m128i whole = _mm_cvttps_epi32(v);
        const __m128 up = _mm_cmpge_ps(_mm_sub_ps(v, _mm_cvtepi32_ps(whole)), half);
        const __m128i w = _mm_sub_epi32(whole, _mm_castps_si128(up));  // true lanes are -1
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packs_epi32(w, w));
    }
    for (; x < qw; ++x) {
        const float t = (dist[x] - (1 - smooth)) / smooth;
        if (t <= 0) break;
        out[x] = VignetteWeight(intensity, t);
    }
    return x;
}

}  // namespace

TARROWICK_AVX2_BEGIN
namespace {
// bakeRingRow eight lanes a step (the divisions are most of its time); the last ones four or one.
int bakeRingRowWide(const float* dist, int qw, float intensity, float smooth, uint16_t* out) {
    const __m256 lessSmooth = _mm256_set1_ps(1 - smooth), bySmooth = _mm256_set1_ps(smooth), one = _mm256_set1_ps(1.0f);
    const __m256 minusTwo = _mm256_set1_ps(-2.0f), three = _mm256_set1_ps(3.0f), half = _mm256_set1_ps(0.5f);
    const __m256 scale = _mm256_set1_ps(intensity), by256 = _mm256_set1_ps(256.0f);
    int x = 0;
    for (; x + 8 <= qw; x += 8) {
        __m256 t = _mm256_div_ps(_mm256_sub_ps(_mm256_loadu_ps(dist + x), lessSmooth), bySmooth);
        const int ring = _mm256_movemask_ps(_mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_GT_OQ));
        t = _mm256_min_ps(t, one);
        const __m256 cube = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(minusTwo, t), t), t);
        const __m256 s = _mm256_add_ps(cube, _mm256_mul_ps(_mm256_mul_ps(three, t), t));
        const __m256 v = _mm256_mul_ps(_mm256_mul_ps(scale, s), by256);
        const __m256i whole = _mm256_cvttps_epi32(v);
        const __m256 up = _mm256_cmp_ps(_mm256_sub_ps(v, _mm256_cvtepi32_ps(whole)), half, _CMP_GE_OQ);
        __m256i w = _mm256_sub_epi32(whole, _mm256_castps_si256(up));
        if (ring != 0xFF) {
            // The row ends in these eight, at the first lane outside the ring; the lanes from there
            // on are 0.
            const int n = __builtin_ctz(unsigned(~ring));
            w = _mm256_and_si256(w,
                                 _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packs_epi32(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
            return x + n;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packs_epi32(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
    }
    return bakeRingRow(dist, qw, intensity, smooth, out, x);
}
}  // namespace
TARROWICK_AVX2_END

namespace {

// Copies row[0, n) mirrored onto the row's right end (row[W - 1 - k] = row[k]), eight at a time. The
// mirror of the ring never reaches back past the middle, where an odd row's centre is its own mirror.
void mirrorRow(uint16_t* row, int W, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
        v = _mm_shuffle_epi32(v, 0x1B);  // the four pairs reversed, then each pair's two
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + (W - 8 - k)), v);
    }
    for (; k < n; ++k) row[W - 1 - k] = row[k];
}

// Bakes the vignette's weights for a W x H frame when the size or the settings changed; false when
// the vignette does nothing.
bool bakeVignette(PostProcessLayer::State& st, const Vignette& v, int W, int H) {
    const float intensity = Clamp01(v.intensity.value), smooth = Clamp(v.smoothness.value, 0.01f, 1.0f);
    if (intensity <= 0) return false;
    const std::array<float, 2> key{intensity, smooth};
    if (st.vignetteW != W || st.vignetteH != H) {
        // The distances from the centre depend on the size alone. The picture is mirrored exactly
        // about both centre lines (every offset is a whole or half pixel), so one quarter is kept.
        const int qw = (W + 1) / 2, qh = (H + 1) / 2;
        const float cx = W * 0.5f, cy = H * 0.5f, corner = std::sqrt(cx * cx + cy * cy);
        st.vignetteDistance.resize(size_t(qw) * size_t(qh));
        for (int y = 0; y < qh; ++y)
            for (int x = 0; x < qw; ++x) {
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                st.vignetteDistance[size_t(y) * size_t(qw) + size_t(x)] = std::sqrt(dx * dx + dy * dy) / corner;
            }
        st.vignette.assign(size_t(W) * size_t(qh), 0);
        st.vignetteRing.assign(size_t(qh), 0);
        st.vignetteW = W, st.vignetteH = H, st.vignetteKey = {};
    }
    const int qw = (W + 1) / 2, qh = (H + 1) / 2;
    if (st.vignetteKey != key) {
        // A blend moving with the level clock changes the key every frame: only the ring outside the
        // clear middle is evaluated, once per quarter. Along a row of the quarter the distance falls
        // towards the middle, so the ring of a row is a run from its edge: past the first weight of 0
        // the row is clear (what the last key's ring covered there is cleared).
        st.vignetteRing.resize(size_t(qh), 0);
        for (int y = 0; y < qh; ++y) {
            const float* dist = &st.vignetteDistance[size_t(y) * size_t(qw)];
            uint16_t* top = &st.vignette[size_t(y) * size_t(W)];
            const int x = FinishPathWide() ? bakeRingRowWide(dist, qw, intensity, smooth, top)
                                           : bakeRingRow(dist, qw, intensity, smooth, top);
            mirrorRow(top, W, x);
            for (int k = x; k < st.vignetteRing[size_t(y)]; ++k) top[k] = top[W - 1 - k] = 0;
            st.vignetteRing[size_t(y)] = x;
        }
        st.vignetteKey = key;
    }
    return true;
}

void applyVignette(PostProcessLayer::State& st, const Vignette& v, Framebuffer& image, const RectInt* rect) {
    const int W = image.width(), H = image.height();
    if (!bakeVignette(st, v, W, H)) return;
    const uint32_t target = PackColor(Color32(v.color.value));
    // Four pixels at a time in 16-bit lanes: a * (256 - w) + b * w + 128 stays below 65536, so the
    // sums and the shift are lerpChannel's exactly.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256), half = _mm_set1_epi16(128);
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i b = _mm_unpacklo_epi8(_mm_set1_epi32(int(target)), zero);
    // Pixels [i, end) of a row px whose weights are weights.
    auto blend = [&](uint32_t* px, const uint16_t* weights, int i, int end) {
        for (; i + 4 <= end; i += 4) {
            const __m128i w4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i));
            const __m128i w2 = _mm_unpacklo_epi16(w4, w4);
            const __m128i wLo = _mm_unpacklo_epi32(w2, w2), wHi = _mm_unpackhi_epi32(w2, w2);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
            const __m128i aLo = _mm_unpacklo_epi8(a, zero), aHi = _mm_unpackhi_epi8(a, zero);
            const __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(aLo, _mm_sub_epi16(full, wLo)), _mm_mullo_epi16(b, wLo)),
                              half),
                8);
            const __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(aHi, _mm_sub_epi16(full, wHi)), _mm_mullo_epi16(b, wHi)),
                              half),
                8);
            const __m128i mixed = _mm_packus_epi16(lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i),
                             _mm_or_si128(_mm_andnot_si128(alpha, mixed), _mm_and_si128(alpha, a)));
        }
        for (; i < end; ++i)
            if (uint32_t w = weights[i]) px[i] = lerpPixel(px[i], target, w);
    };
    // Each row is blended over its ring at both ends; the clear middle is left alone.
    const int x0 = rect ? std::max(0, rect->x) : 0, x1 = rect ? std::min(W, rect->x + rect->width) : W;
    const int y0 = rect ? std::max(0, rect->y) : 0, y1 = rect ? std::min(H, rect->y + rect->height) : H;
    for (int y = y0; y < y1; ++y) {
        const int ring = st.vignetteRing[size_t(std::min(y, H - 1 - y))];
        uint32_t* row = image.row(y);
        const uint16_t* weights = st.vignetteRow(y);
        auto part = [&](uint32_t* px, int a, int b) {
            a = std::max(a, x0), b = std::min(b, x1);
            if (a < b) blend(px, weights, a, b);
        };
        if (2 * ring >= W) {
            part(row, 0, W);
        } else if (ring > 0) {
            part(row, 0, ring);
            part(row, W - ring, W);
        }
    }
}

void applyBloom(const Bloom& b, Framebuffer& image) {
    if (b.intensity.value <= 0) return;
    const int W = image.width(), H = image.height(), w = (W + 3) / 4, h = (H + 3) / 4;
    const int threshold = int(std::lround(Clamp01(b.threshold.value) * 255));
    // Brightness above the threshold, averaged over 4 x 4 blocks (kept as 0..255 per channel).
    std::vector<int32_t> small(size_t(w) * size_t(h) * 3, 0), blur(small.size(), 0);
    for (int y = 0; y < H; ++y) {
        const uint32_t* row = image.row(y);
        int32_t* out = &small[size_t(y / 4) * size_t(w) * 3];
        for (int x = 0; x < W; ++x) {
            const uint32_t v = row[x];
            for (int c = 0; c < 3; ++c) out[(x / 4) * 3 + c] += std::max(0, int((v >> (8 * c)) & 255) - threshold);
        }
    }
    for (auto& v : small) v /= 16;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int32_t sum = 0, count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        sum += small[(size_t(sy) * size_t(w) + size_t(sx)) * 3 + size_t(c)], ++count;
                    }
                blur[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = sum / count;
            }
    const Color tint = b.color.value;
    const int32_t gain[3] = {int32_t(std::lround(b.intensity.value * tint.r * 256)),
                             int32_t(std::lround(b.intensity.value * tint.g * 256)),
                             int32_t(std::lround(b.intensity.value * tint.b * 256))};
    for (int y = 0; y < H; ++y) {
        uint32_t* row = image.row(y);
        const int32_t* glow = &blur[size_t(y / 4) * size_t(w) * 3];
        for (int x = 0; x < W; ++x) {
            uint32_t v = row[x], out = v & 0xff000000u;
            for (int c = 0; c < 3; ++c) {
                int32_t ch = int32_t((v >> (8 * c)) & 255) + (glow[(x / 4) * 3 + c] * gain[c] + 128) / 256;
                out |= uint32_t(std::min(255, ch)) << (8 * c);
            }
            row[x] = out;
        }
    }
}

}  // namespace

namespace {

// What the fused pass does to each pixel: grade it by the table, then blend it towards the
// vignette's colour by its weight.
struct FinishPlan {
    bool grade = false, vignette = false;
    ColorAdjustTable table;
    uint32_t target = 0;
};

// One pixel graded as the grading's four-pixel lanes compute it ((m0 r + m1 g) + (m2 b + offset),
// clamped, rounded to nearest even).
inline uint32_t GradeLane(const ColorAdjustTable& t, uint32_t v) {
    const float r = float(v & 255), g = float((v >> 8) & 255), b = float((v >> 16) & 255);
    auto ch = [&](int i) {
        const float x = (t.m[size_t(3 * i)] * r + t.m[size_t(3 * i + 1)] * g) +
                        (t.m[size_t(3 * i + 2)] * b + t.offset[size_t(i)]);
        return uint32_t(std::nearbyint(std::min(std::max(x, 0.0f), 255.0f)));
    };
    return ch(0) | ch(1) << 8 | ch(2) << 16 | (v & 0xff000000u);
}

// The same for the last one to three pixels of a run, which the grading works one by one.
inline uint32_t FinishTail(const FinishPlan& p, uint32_t v, uint32_t w) {
    if (p.grade) adjustPixels(p.table, &v, 1);
    return p.vignette && w ? lerpPixel(v, p.target, w) : v;
}

// What one fused pass works over: the plan, the vignette's weights (rows of the top half, the bottom
// one mirroring it) and each quarter row's ring as baked (null without a vignette), the source and
// target frames (W x H), a second frame the finished rows are copied to (or null), a row of
// graded pixels kept from the row before (or null, when rows are not to be reused), and the wash
// over each row (H colours, or null).
struct FinishFrame {
    const FinishPlan& plan;
    const uint16_t* weights;
    const int* ring;
    const uint32_t* src;
    uint32_t* dst;
    uint32_t* copy;
    uint32_t* graded;
    int W, H;
    bool stream;  // the finished pixels bypass the cache (a frame larger than it, written whole)
    const uint32_t* wash;
    uint32_t* finished;  // with graded: the row before's finished pixels
    // For a whole frame with graded: per row, whether the source's row is the row above's, known
    // already or to be found.
    uint8_t* sameRows;
    bool sameRowsKnown;
};

}  // namespace

bool SetPostProcessWide(bool wide) {
    if (wide && !__builtin_cpu_supports("avx2")) return false;
    finishWide() = wide;
    return true;
}

namespace sse2 {
namespace {
#define FINISH_WIDE 0
#include "engine/render/postprocess_finish.inl"
#undef FINISH_WIDE
}  // namespace
}  // namespace sse2

TARROWICK_AVX2_BEGIN
namespace avx2 {
namespace {
#define FINISH_WIDE 1
#include "engine/render/postprocess_finish.inl"
#undef FINISH_WIDE
}  // namespace
}  // namespace avx2
TARROWICK_AVX2_END

void CopyWashed(Framebuffer& image, const Framebuffer* source, RectInt rect, const uint32_t* wash) {
    const int W = image.width(), H = image.height();
    if (source && (source == &image || source->width() != W || source->height() != H)) {
        if (source != &image) image.CopyRect(*source, rect);
        source = nullptr;
    }
    const int x0 = std::max(0, rect.x), x1 = std::min(W, rect.x + rect.width);
    const int y0 = std::max(0, rect.y), y1 = std::min(H, rect.y + rect.height);
    if (x0 >= x1) return;
    // Row by row, so the wash goes over each row while its copy is in the cache.
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = image.row(y) + x0;
        if (source) std::memcpy(row, source->row(y) + x0, size_t(x1 - x0) * 4);
        if (!wash || (wash[y] >> 24) == 0) continue;
        if (FinishPathWide()) avx2::WashRun(row, x1 - x0, wash[y]);
        else
            sse2::WashRun(row, x1 - x0, wash[y]);
    }
}

void ApplyBuiltIns(PostProcessLayer::State& st, const PostProcessEffectSettings* bloom,
                   const PostProcessEffectSettings* grading, const PostProcessEffectSettings* vignette,
                   Framebuffer& image, const RectInt* rect, const Framebuffer* source, Framebuffer* also,
                   const uint32_t* wash, bool held) {
    if (!held) st.sameRowsOf = nullptr;  // what was known of the source's rows goes
    const int W = image.width(), H = image.height();
    if (source && (source == &image || source->width() != W || source->height() != H)) source = nullptr;
    if (also && also == &image) also = nullptr;
    if (also && (also->width() != W || also->height() != H)) {
        // Not the image's size: finished first, then copied where the two meet.
        ApplyBuiltIns(st, bloom, grading, vignette, image, rect, source, nullptr, wash, held);
        also->CopyRect(image, rect ? *rect : RectInt{0, 0, W, H});
        return;
    }
    const RectInt all{0, 0, W, H};
    if (bloom && !rect && static_cast<const Bloom&>(*bloom).intensity.value > 0) {
        if (source) image.CopyRect(*source, all), source = nullptr;
        applyBloom(static_cast<const Bloom&>(*bloom), image);
    }
    FinishPlan plan;
    if (grading) {
        const auto& g = static_cast<const ColorGrading&>(*grading);
        const Color f = g.colorFilter.value;
        const std::array<float, 7> key{g.postExposure.value, g.contrast.value,  f.r, f.g, f.b,
                                       g.hueShift.value,     g.saturation.value};
        // Baked again only when the blend changed.
        if (!st.gradingBaked || key != st.gradingKey) {
            st.grading = ColorAdjustTable::Bake(g);
            st.gradingKey = key;
            st.gradingBaked = true;
        }
        plan.grade = !st.grading.identity();
        plan.table = st.grading;
    }
    if (vignette) {
        const auto& v = static_cast<const Vignette&>(*vignette);
        plan.vignette = bakeVignette(st, v, W, H);
        plan.target = PackColor(Color32(v.color.value));
    }
    if (!plan.grade && !plan.vignette) {
        CopyWashed(image, source, rect ? *rect : all, wash);
        if (also) also->CopyRect(image, rect ? *rect : all);
        return;
    }
    // One pass from the source (or the image itself) to the image: each pixel is read and written
    // once for both effects.
    const int x0 = rect ? std::max(0, rect->x) : 0, x1 = rect ? std::min(W, rect->x + rect->width) : W;
    const int y0 = rect ? std::max(0, rect->y) : 0, y1 = rect ? std::min(H, rect->y + rect->height) : H;
    if (x0 >= x1 || y0 >= y1) return;
    if (!rect && W % 4 != 0) {
        // The grading takes the whole frame as one run, whose groups of four straddle the rows here.
        if (source) image.CopyRect(*source, all);
        if (plan.grade) ApplyColorAdjust(plan.table, image);
        if (plan.vignette) applyVignette(st, static_cast<const Vignette&>(*vignette), image, nullptr);
        CopyWashed(image, nullptr, all, wash);
        if (also) also->CopyRect(image, all);
        return;
    }
    const uint32_t* src = source ? source->data() : image.data();
    const uint16_t* weights = plan.vignette ? st.vignette.data() : nullptr;  // the top half's rows
    const int* ring = plan.vignette ? st.vignetteRing.data() : nullptr;
    uint32_t* copy = also ? also->data() : nullptr;
    // Rows graded from a source can reuse the row above where it shows the same pixels (in place,
    // the row above holds answers already).
    uint32_t* graded = nullptr;
    if (plan.grade && source) {
        if (st.gradedRow.size() < size_t(W)) st.gradedRow.resize(size_t(W));
        graded = st.gradedRow.data();
    }
    // A whole frame far larger than the core's cache, read from the scene image, is written past the
    // cache: its lines would only push the scene image out before the next frame reads it, and need
    // no read before they are written. In place, the lines are in the cache already.
    const bool stream = source && !rect && !copy && size_t(W) * size_t(H) * 4 >= (size_t(2) << 20);
    uint32_t* finished = nullptr;
    if (graded) {
        if (st.finishedRow.size() < size_t(W)) st.finishedRow.resize(size_t(W));
        finished = st.finishedRow.data();
    }
    // Which of a whole frame's source rows repeat the row above is found once and known while the
    // source holds (the blend moving over a still scene), so those rows are not read again.
    uint8_t* sameRows = nullptr;
    bool known = false;
    if (graded && !rect) {
        known = held && st.sameRowsOf == src && st.sameRows.size() == size_t(H) && st.sameRowsWidth == W;
        st.sameRows.resize(size_t(H));
        sameRows = st.sameRows.data();
        st.sameRowsOf = src, st.sameRowsWidth = W;
    }
    FinishFrame frame{plan, weights, ring,   src,  image.data(), copy,     graded,
                      W,    H,       stream, wash, finished,     sameRows, known};
    if (FinishPathWide()) avx2::FinishImage(frame, x0, x1, y0, y1);
    else
        sse2::FinishImage(frame, x0, x1, y0, y1);
}

// ---- the custom effects ----------------------------------------------------------------------

namespace {

float blendOf(const PropertySheet& sheet) { return Clamp01(sheet.properties.GetFloat("_Blend", 0)); }

// Runs f(colour) -> colour over every pixel, blended with the source by "_Blend"; runs of one
// colour are worked out once.
template <class F> void mapPixels(const Framebuffer& src, Framebuffer& dst, float blend, F&& f) {
    const uint32_t w = uint32_t(std::lround(blend * 256));
    const uint32_t* in = src.data();
    uint32_t* out = dst.data();
    const size_t n = size_t(src.width()) * size_t(src.height());
    if (w == 0) {
        std::copy(in, in + n, out);
        return;
    }
    uint32_t lastIn = n ? ~in[0] : 0, lastOut = 0;
    for (size_t i = 0; i < n; ++i) {
        if (in[i] != lastIn) {
            lastIn = in[i];
            lastOut = lerpPixel(lastIn, f(lastIn) | (lastIn & 0xff000000u), w);
        }
        out[i] = lastOut;
    }
}

int luma255(uint32_t v) {
    return int(
        std::lround(kLuma[0] * float(v & 255) + kLuma[1] * float((v >> 8) & 255) + kLuma[2] * float((v >> 16) & 255)));
}

void gradRampShader(const Framebuffer& src, Framebuffer& dst, const PropertySheet& sheet, int) {
    auto ramp = sheet.properties.GetTexture("_RampTex");
    if (!ramp || ramp->empty()) return mapPixels(src, dst, 0, [](uint32_t v) { return v; });
    const uint32_t* row = ramp->row(ramp->height() / 2);
    const int rw = ramp->width();
    mapPixels(src, dst, blendOf(sheet), [&](uint32_t v) {
        int u = std::min(rw - 1, luma255(v) * rw / 256);
        return row[u] & 0x00ffffffu;
    });
}

void paletteMatchShader(const Framebuffer& src, Framebuffer& dst, const PropertySheet& sheet, int) {
    auto tex = sheet.properties.GetTexture("_Palette");
    std::vector<uint32_t> palette;
    if (tex)
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x) {
                uint32_t v = tex->row(y)[x];
                if ((v >> 24) && std::find(palette.begin(), palette.end(), v & 0x00ffffffu) == palette.end())
                    palette.push_back(v & 0x00ffffffu);
            }
    if (palette.empty()) return mapPixels(src, dst, 0, [](uint32_t v) { return v; });
    mapPixels(src, dst, blendOf(sheet), [&](uint32_t v) {
        uint32_t best = palette[0];
        int bestD = 1 << 30;
        for (uint32_t p : palette) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                int e = int((v >> (8 * c)) & 255) - int((p >> (8 * c)) & 255);
                d += e * e;
            }
            if (d < bestD) bestD = d, best = p;
        }
        return best;
    });
}

void simpleLutShader(const Framebuffer& src, Framebuffer& dst, const PropertySheet& sheet, int) {
    auto lut = sheet.properties.GetTexture("_LutTex");
    const int N = lut ? lut->height() : 0;
    if (N < 2 || lut->width() != N * N) return mapPixels(src, dst, 0, [](uint32_t v) { return v; });
    auto texel = [&](int r, int g, int b, int c) { return float((lut->row(N - 1 - g)[b * N + r] >> (8 * c)) & 255); };
    mapPixels(src, dst, blendOf(sheet), [&](uint32_t v) {
        float pos[3];
        int lo[3], hi[3];
        float fr[3];
        for (int c = 0; c < 3; ++c) {
            pos[c] = float((v >> (8 * c)) & 255) * float(N - 1) / 255.0f;
            lo[c] = std::min(N - 1, int(pos[c]));
            hi[c] = std::min(N - 1, lo[c] + 1);
            fr[c] = pos[c] - float(lo[c]);
        }
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            float acc = 0;
            for (int corner = 0; corner < 8; ++corner) {
                const bool R = corner & 1, G = corner & 2, B = corner & 4;
                float wgt = (R ? fr[0] : 1 - fr[0]) * (G ? fr[1] : 1 - fr[1]) * (B ? fr[2] : 1 - fr[2]);
                if (wgt > 0) acc += wgt * texel(R ? hi[0] : lo[0], G ? hi[1] : lo[1], B ? hi[2] : lo[2], c);
            }
            out |= uint32_t(std::clamp(int(std::lround(acc)), 0, 255)) << (8 * c);
        }
        return out;
    });
}

// The three renderers: the sheet of their shader, "_Blend", the texture when set, one pass.
template <class S, auto TextureMember> class CustomRenderer : public PostProcessEffectRendererOf<S> {
public:
    CustomRenderer(const char* shader, const char* textureProperty) : m_shader(shader), m_texture(textureProperty) {}
    void Render(PostProcessRenderContext& ctx, const S& settings) override {
        PropertySheet* sheet = ctx.propertySheets->Get(m_shader);
        if (!sheet) {
            ctx.destination->CopyFrom(*ctx.source, 0, 0);
            return;
        }
        sheet->properties.SetFloat("_Blend", settings.blend.value);
        if (const auto& tex = (settings.*TextureMember).value) sheet->properties.SetTexture(m_texture, tex);
        ctx.BlitFullscreen(*ctx.source, *ctx.destination, *sheet, 0);
    }

private:
    const char* m_shader;
    const char* m_texture;
};

struct GradRampRenderer final : CustomRenderer<GradRamp, &GradRamp::rampTex> {
    GradRampRenderer() : CustomRenderer("Hidden/Custom/GradRamp", "_RampTex") {}
};
struct PaletteMatchRenderer final : CustomRenderer<PaletteMatch, &PaletteMatch::rampTex> {
    PaletteMatchRenderer() : CustomRenderer("Hidden/Custom/PaletteMatch", "_Palette") {}
};
struct SimpleLUTRenderer final : CustomRenderer<SimpleLUT, &SimpleLUT::lutTex> {
    SimpleLUTRenderer() : CustomRenderer("Hidden/Custom/SimpleLUT", "_LutTex") {}
};

template <class S> void registerBuiltIn() {
    PostProcessing::registerEffect(
        {std::string(S::kType), PostProcessEvent::BeforeStack, [] { return std::make_unique<S>(); }, nullptr});
}

const bool s_registered = [] {
    registerBuiltIn<Bloom>();
    registerBuiltIn<ColorGrading>();
    registerBuiltIn<Vignette>();
    FullScreenShader::Register("Hidden/Custom/GradRamp", gradRampShader);
    FullScreenShader::Register("Hidden/Custom/PaletteMatch", paletteMatchShader);
    FullScreenShader::Register("Hidden/Custom/SimpleLUT", simpleLutShader);
    PostProcessing::RegisterEffect<GradRamp, GradRampRenderer>(PostProcessEvent::BeforeStack);
    PostProcessing::RegisterEffect<PaletteMatch, PaletteMatchRenderer>(PostProcessEvent::BeforeStack);
    PostProcessing::RegisterEffect<SimpleLUT, SimpleLUTRenderer>(PostProcessEvent::AfterStack);
    return true;
}();

}  // namespace

}  // namespace engine
