/*
 * Enlarges frame rows by a whole factor into a 32-bit surface on the CPU, and finds which rows
 * need it. FrameRowTracker::Update hashes each row and compares it with the hash kept from the
 * previous call; UpscaleRows then draws a range of rows. Both number rows from the top and reach
 * the pixels through frameRow, so the frame's storage order matters nowhere else. SSE2 paths
 * handle pixels in groups, and scalar loops finish what is left.
 */
#include "engine/platform/present_scale.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// A stride of 0 means tightly packed rows of width * 4 bytes. For a bottom-up frame 720 high, row
// 0 is read from stored row 719.
const uint8_t* frameRow(const PixelSource& f, int y) {
    const size_t stride = f.strideBytes ? size_t(f.strideBytes) : size_t(f.width) * 4;
    return f.rgba + size_t(f.bottomUp ? f.height - 1 - y : y) * stride;
}

// Example: 0xFF332211 becomes 0xFF112233.
inline uint32_t swap1(uint32_t p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16); }

#ifdef __SSE2__
// R and B trade places, G and A stay: four pixels at a time.
inline __m128i swap4(__m128i p) {
    const __m128i ga = _mm_and_si128(p, _mm_set1_epi32(int(0xFF00FF00u)));
    const __m128i rb = _mm_and_si128(p, _mm_set1_epi32(0x00FF00FF));
    // Each shift stays inside its 32-bit pixel, so the byte that is not wanted falls off the end
    // and no second mask is needed.
    return _mm_or_si128(ga, _mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16)));
}
#endif

// One frame row widened by k into out.
template <bool Swap> void widenRow(const uint32_t* in, int w, int k, uint32_t* out) {
    // x carries over from the vector loops to the scalar loop at the end: with w = 10 and k = 2,
    // pixels 0 to 7 go by fours and 8 and 9 singly.
    int x = 0;
#ifdef __SSE2__
    if (k == 1) {
        for (; x + 4 <= w; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            if constexpr (Swap) p = swap4(p);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), p);
        }
    } else if (k == 2) {
        for (; x + 4 <= w; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            if constexpr (Swap) p = swap4(p);
            // The low unpack gives p0 p0 p1 p1 and the high one p2 p2 p3 p3, so four pixels fill
            // eight.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(p, p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(p, p));
        }
    } else {
        for (; x < w; ++x) {
            const __m128i p = _mm_set1_epi32(int(Swap ? swap1(in[x]) : in[x]));
            uint32_t* o = out + size_t(x) * k;
            int i = 0;
            // Whole stores only while four more fit, then single pixels: k = 6 is one store and
            // two singles, so nothing is written past the row's end.
            for (; i + 4 <= k; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), p);
            for (; i < k; ++i) o[i] = uint32_t(_mm_cvtsi128_si32(p));
        }
    }
#endif
    for (; x < w; ++x) {
        const uint32_t p = Swap ? swap1(in[x]) : in[x];
        for (int i = 0; i < k; ++i) out[size_t(x) * k + i] = p;
    }
}

}  // namespace

void UpscaleRows(const PixelSource& f, int row0, int row1, const ScaledTarget& t) {
    if (!f.rgba || !t.pixels || t.scale < 1) return;
    // Only the row range is clamped, to the frame; the target is not clipped.
    row0 = std::max(row0, 0), row1 = std::min(row1, f.height);
    const int k = t.scale;
    const size_t rowBytes = size_t(f.width) * k * 4;
    for (int y = row0; y < row1; ++y) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(frameRow(f, y));
        uint8_t* first = t.pixels + size_t(t.y + y * k) * size_t(t.pitch) + size_t(t.x) * 4;
        uint32_t* out = reinterpret_cast<uint32_t*>(first);
        if (t.swapRedBlue) widenRow<true>(in, f.width, k, out);
        else
            widenRow<false>(in, f.width, k, out);
        // The row is widened once and copied down for the other k - 1 lines. With scale 3 and t.y
        // = 10, frame row 2 fills surface rows 16, 17 and 18. Only rowBytes are copied, which
        // leaves the surface beside the frame untouched.
        for (int i = 1; i < k; ++i) std::memcpy(first + size_t(i) * size_t(t.pitch), first, rowBytes);
    }
}

// SSE2 and scalar builds give different values for the same row, so compare hashes only within one
// build.
uint64_t HashRow(const uint32_t* px, int n) {
    // Four 64-bit lanes, each adding its texels and the product of their halves keyed by the
    // position (so that moving a texel along the row moves the sum too), eight texels a step.
    int i = 0;
    uint64_t lanes[4];
#ifdef __SSE2__
    __m128i acc0 = _mm_set_epi64x(0x9E3779B185EBCA87ll, 0xC2B2AE3D27D4EB4Fll);
    __m128i acc1 = _mm_set_epi64x(0x165667B19E3779F9ll, 0x27D4EB2F165667C5ll);
    __m128i key0 = _mm_set_epi64x(0x1CAD21F72C81017Cll, 0xBE4BA423396CFEB8ll);
    __m128i key1 = _mm_set_epi64x(0xDB979083E96DD4DEll, 0x7C01812CF721AD1Cll);
    const __m128i step = _mm_set1_epi64x(0x9FB21C651E98DF25ll);
    for (; i + 8 <= n; i += 8) {
        key0 = _mm_add_epi64(key0, step), key1 = _mm_add_epi64(key1, step);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i + 4));
        const __m128i ka = _mm_xor_si128(a, key0), kb = _mm_xor_si128(b, key1);
        // The shuffle adds the raw texels to the opposite 64-bit lane from their product. If one
        // keyed half is zero, the product is zero too, and the raw sum still carries the other
        // half.
        acc0 = _mm_add_epi64(_mm_add_epi64(acc0, _mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 3, 2))),
                             _mm_mul_epu32(ka, _mm_srli_epi64(ka, 32)));
        acc1 = _mm_add_epi64(_mm_add_epi64(acc1, _mm_shuffle_epi32(b, _MM_SHUFFLE(1, 0, 3, 2))),
                             _mm_mul_epu32(kb, _mm_srli_epi64(kb, 32)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), acc0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 2), acc1);
#else
    lanes[0] = lanes[1] = lanes[2] = lanes[3] = 0;  // every texel goes through the mix below
#endif
    // The length seeds the result, and each mix builds on the previous one, so the order of lanes
    // and leftover texels counts.
    uint64_t h = uint64_t(n) * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    };
    for (uint64_t v : lanes) mix(v);
    // Texels beyond the last full group of eight: for n = 1283, the final three.
    for (; i < n; ++i) mix(px[i]);
    return h;
}

bool FrameRowTracker::Update(const PixelSource& f, std::vector<uint8_t>& changed) {
    changed.assign(size_t(std::max(0, f.height)), 0);
    // An unusable frame reports no changes and leaves the stored hashes and size as they were.
    if (!f.rgba || f.width <= 0 || f.height <= 0) return false;
    // Reset zeroes the stored size, which no frame reaching this line can match, so the next one
    // counts as fresh.
    const bool fresh = f.width != m_width || f.height != m_height;
    if (fresh) {
        m_hashes.assign(size_t(f.height), 0);
        m_width = f.width, m_height = f.height;
    }
    bool any = false;
    for (int y = 0; y < f.height; ++y) {
        const uint64_t h = HashRow(reinterpret_cast<const uint32_t*>(frameRow(f, y)), f.width);
        // A fresh table holds zeros rather than real hashes, so the comparison is skipped and
        // every row is marked.
        if (!fresh && h == m_hashes[size_t(y)]) continue;
        m_hashes[size_t(y)] = h;
        changed[size_t(y)] = 1;
        any = true;
    }
    return any;
}

}  // namespace engine
