// The fused colour grading and vignette of postprocess_builtin.cpp, over a run of pixels from a
// source to a target. Included there twice, each time in its own namespace: with FINISH_WIDE 0 for
// SSE2 (four pixels a step) and with FINISH_WIDE 1 under the AVX2 target (eight), chosen at run
// time. Every lane computes what the four-pixel grading and the vignette's blend compute, so the
// pixels are the same whichever path runs.

#if FINISH_WIDE
constexpr int kLanes = 8;
using VI = __m256i;
using VF = __m256;
inline VI loadI(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void storeI(uint32_t* p, VI v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline void streamI(uint32_t* p, VI v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v); }
inline VI setI(uint32_t v) { return _mm256_set1_epi32(int(v)); }
inline VF setF(float v) { return _mm256_set1_ps(v); }
inline VI andI(VI a, VI b) { return _mm256_and_si256(a, b); }
inline VI orI(VI a, VI b) { return _mm256_or_si256(a, b); }
inline VI addI(VI a, VI b) { return _mm256_add_epi32(a, b); }
inline VI subI(VI a, VI b) { return _mm256_sub_epi32(a, b); }
inline VI madd(VI a, VI b) { return _mm256_madd_epi16(a, b); }
inline VI add16(VI a, VI b) { return _mm256_add_epi16(a, b); }
inline VI mul16(VI a, VI b) { return _mm256_mullo_epi16(a, b); }
template <int N> inline VI shr16(VI v) { return _mm256_srli_epi16(v, N); }
template <int N> inline VI shr(VI v) { return _mm256_srli_epi32(v, N); }
template <int N> inline VI shl(VI v) { return _mm256_slli_epi32(v, N); }
inline VF toF(VI v) { return _mm256_cvtepi32_ps(v); }
inline VI toI(VF v) { return _mm256_cvtps_epi32(v); }
inline VF addF(VF a, VF b) { return _mm256_add_ps(a, b); }
inline VF mulF(VF a, VF b) { return _mm256_mul_ps(a, b); }
inline VF clampF(VF v, VF lo, VF hi) { return _mm256_min_ps(_mm256_max_ps(v, lo), hi); }
inline bool same(VI a, VI b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
inline VI weightsOf(const uint16_t* w) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
}
inline bool none(VI w) { return _mm256_testz_si256(w, w); }
inline bool sameWeights(const uint16_t* a, const uint16_t* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)))) == 0xffff;
}
#else
constexpr int kLanes = 4;
using VI = __m128i;
using VF = __m128;
inline VI loadI(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeI(uint32_t* p, VI v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void streamI(uint32_t* p, VI v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }
inline VI setI(uint32_t v) { return _mm_set1_epi32(int(v)); }
inline VF setF(float v) { return _mm_set1_ps(v); }
inline VI andI(VI a, VI b) { return _mm_and_si128(a, b); }
inline VI orI(VI a, VI b) { return _mm_or_si128(a, b); }
inline VI addI(VI a, VI b) { return _mm_add_epi32(a, b); }
inline VI subI(VI a, VI b) { return _mm_sub_epi32(a, b); }
inline VI madd(VI a, VI b) { return _mm_madd_epi16(a, b); }
inline VI add16(VI a, VI b) { return _mm_add_epi16(a, b); }
inline VI mul16(VI a, VI b) { return _mm_mullo_epi16(a, b); }
template <int N> inline VI shr16(VI v) { return _mm_srli_epi16(v, N); }
template <int N> inline VI shr(VI v) { return _mm_srli_epi32(v, N); }
template <int N> inline VI shl(VI v) { return _mm_slli_epi32(v, N); }
inline VF toF(VI v) { return _mm_cvtepi32_ps(v); }
inline VI toI(VF v) { return _mm_cvtps_epi32(v); }
inline VF addF(VF a, VF b) { return _mm_add_ps(a, b); }
inline VF mulF(VF a, VF b) { return _mm_mul_ps(a, b); }
inline VF clampF(VF v, VF lo, VF hi) { return _mm_min_ps(_mm_max_ps(v, lo), hi); }
inline bool same(VI a, VI b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xffff; }
inline VI weightsOf(const uint16_t* w) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w)), _mm_setzero_si128());
}
inline bool none(VI w) { return _mm_movemask_epi8(_mm_cmpeq_epi32(w, _mm_setzero_si128())) == 0xffff; }
inline bool sameWeights(const uint16_t* a, const uint16_t* b) {
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    return (_mm_movemask_epi8(_mm_cmpeq_epi16(x, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)))) & 0xff) == 0xff;
}
#endif

// A wash of one colour blended "over" finished pixels, as WashPixel does, in 16-bit lanes: each
// channel's c a + d (255 - a) + 128 stays below 65536, and so do the rounding's sums.
struct Wash {
    VI rb, ga, keep;  // the colour's part of each channel pair with the rounding, and 255 - its alpha
    explicit Wash(uint32_t c) {
        const uint32_t a = c >> 24, s = c | 0xff000000u;
        rb = setI((s & 0x00ff00ffu) * a + 0x00800080u);
        ga = setI(((s >> 8) & 0x00ff00ffu) * a + 0x00800080u);
        keep = setI((255 - a) * 0x00010001u);
    }
    VI over(VI d) const {
        const VI pairs = setI(0x00ff00ffu);
        VI lo = add16(mul16(andI(d, pairs), keep), rb), hi = add16(mul16(andI(shr<8>(d), pairs), keep), ga);
        lo = shr16<8>(add16(lo, shr16<8>(lo)));
        hi = shr16<8>(add16(hi, shr16<8>(hi)));
        return orI(lo, shl<8>(hi));
    }
};

// Pixels [0, n) of a row with the wash c over them.
void WashRun(uint32_t* p, int n, uint32_t c) {
    const Wash wash(c);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) storeI(p + i, wash.over(loadI(p + i)));
    for (; i < n; ++i) p[i] = WashPixel(p[i], c);
}

class Finisher {
public:
    explicit Finisher(const FinishPlan& plan) : m_plan(plan) {}

    // Pixels [0, n) of a run: graded (when the plan grades) and blended by the weights w (when
    // given and the plan has a vignette). With graded (the graded pixels of the same columns), each
    // graded pixel is kept there for the next row; with above too (the source's row before, which
    // graded holds the answers of), a group showing what the row before showed takes its answer
    // from there. Lanes only: the caller keeps the tail of four-pixel groups for the scalar rule.
    // With Washed, the wash of colour c goes over each finished pixel as it is stored, and the
    // finished pixels are kept in finished too (when given) for the next row; with reuse (the row
    // before was finished here with the same wash), a group showing what the row before showed,
    // weighted as it was (no weights, or the same as wAbove, the row before's), takes its finished
    // pixels from there.
    // The constants and the last group live in locals: vector stores may alias anything, so
    // members would be read again after every store.
    template <bool Stream, bool Washed>
    void run(const uint32_t* src, const uint32_t* above, uint32_t* graded, uint32_t* dst, const uint16_t* w, int n,
             uint32_t c, uint32_t* finished, bool reuse, const uint16_t* wAbove) {
        const Wash wash(c);
        auto store = [](uint32_t* p, VI v) {
            if constexpr (Stream) streamI(p, v);
            else
                storeI(p, v);
        };
        auto put = [&wash, &store, finished, dst](uint32_t* p, VI v) {
            if constexpr (Washed) {
                v = wash.over(v);
                if (finished) storeI(finished + (p - dst), v);
            }
            store(p, v);
        };
        reuse = Washed && reuse && finished && (!w || wAbove);
        const ColorAdjustTable& t = m_plan.table;
        const VF k0 = setF(t.m[0]), k1 = setF(t.m[1]), k2 = setF(t.m[2]), k3 = setF(t.m[3]), k4 = setF(t.m[4]),
                 k5 = setF(t.m[5]), k6 = setF(t.m[6]), k7 = setF(t.m[7]), k8 = setF(t.m[8]);
        const VF o0 = setF(t.offset[0]), o1 = setF(t.offset[1]), o2 = setF(t.offset[2]), lo = setF(0), hi = setF(255);
        const VI byte = setI(255), alpha = setI(0xff000000u), full = setI(256), half = setI(128);
        const VI t0 = setI((m_plan.target & 255) << 16), t1 = setI(((m_plan.target >> 8) & 255) << 16),
                 t2 = setI(((m_plan.target >> 16) & 255) << 16);
        const bool grade = m_plan.grade, blendAny = w && m_plan.vignette;
        VI lastIn = m_lastIn, r = m_last[0], g = m_last[1], b = m_last[2];
        bool have = m_have;
        int i = 0, hits = 0;
        // a (256 - w) + b w + 128 >> 8 per channel: one multiply-add of the pairs (a, b) and (256 - w, w).
        auto blend = [&](VI cr, VI cg, VI cb, VI ws, VI alphaOf) {
            const VI pair = orI(subI(full, ws), shl<16>(ws));
            cr = shr<8>(addI(madd(orI(cr, t0), pair), half));
            cg = shr<8>(addI(madd(orI(cg, t1), pair), half));
            cb = shr<8>(addI(madd(orI(cb, t2), pair), half));
            return orI(orI(cr, shl<8>(cg)), orI(shl<16>(cb), andI(alphaOf, alpha)));
        };
        for (; i + kLanes <= n; i += kLanes) {
            const VI v = loadI(src + i);
            VI px;
            if (grade && above && same(v, loadI(above + i))) {
                ++hits;
                if (reuse && (!w || sameWeights(w + i, wAbove + i))) {
                    store(dst + i, loadI(finished + i));  // the row above's finished pixels
                    continue;
                }
                // The row above's answer, packed: split again only where the vignette blends.
                px = loadI(graded + i);
                if (blendAny) {
                    const VI ws = weightsOf(w + i);
                    if (!none(ws)) px = blend(andI(px, byte), andI(shr<8>(px), byte), andI(shr<16>(px), byte), ws, px);
                }
                put(dst + i, px);
                continue;
            }
            if (!grade) {
                r = andI(v, byte), g = andI(shr<8>(v), byte), b = andI(shr<16>(v), byte);
            } else if (!have || !same(v, lastIn)) {
                // Groups equal to the one before take its answer.
                const VF fr = toF(andI(v, byte)), fg = toF(andI(shr<8>(v), byte)), fb = toF(andI(shr<16>(v), byte));
                r = toI(clampF(addF(addF(mulF(k0, fr), mulF(k1, fg)), addF(mulF(k2, fb), o0)), lo, hi));
                g = toI(clampF(addF(addF(mulF(k3, fr), mulF(k4, fg)), addF(mulF(k5, fb), o1)), lo, hi));
                b = toI(clampF(addF(addF(mulF(k6, fr), mulF(k7, fg)), addF(mulF(k8, fb), o2)), lo, hi));
                lastIn = v, have = true;
            }
            if (graded) storeI(graded + i, orI(orI(r, shl<8>(g)), orI(shl<16>(b), andI(v, alpha))));
            if (blendAny) {
                const VI ws = weightsOf(w + i);
                if (!none(ws)) {
                    put(dst + i, blend(r, g, b, ws, v));
                    continue;
                }
            }
            put(dst + i, orI(orI(r, shl<8>(g)), orI(shl<16>(b), andI(v, alpha))));
        }
        m_lastIn = lastIn, m_last[0] = r, m_last[1] = g, m_last[2] = b, m_have = have;
        m_hits += hits, m_groups += n / kLanes;
        for (; i < n; ++i) {
            uint32_t px = src[i];
            if (grade) {
                px = above && px == above[i] ? graded[i] : GradeLane(t, px);
                if (graded) graded[i] = px;
            }
            px = blendAny && w[i] ? lerpPixel(px, m_plan.target, w[i]) : px;
            dst[i] = Washed ? WashPixel(px, c) : px;
            if (Washed && finished) finished[i] = dst[i];
        }
    }

    // Whether most groups since the last call took their answers from the row above.
    bool reused() {
        const bool most = m_hits * 4 >= m_groups;
        m_hits = m_groups = 0;
        return most;
    }

private:
    const FinishPlan& m_plan;
    VI m_lastIn{}, m_last[3]{};
    bool m_have = false;
    int m_hits = 0, m_groups = 0;
};

// The columns of a row worked without the vignette's weights, [from, to), as FinishRow split it.
struct Unweighted {
    int from = 0, to = 0;
};

// Pixels [a, b) of a row from src to dst (above: the source's row before, or null): the last
// (b - a) % 4 by the scalar rule (as the grading has always treated a run's tail), the ring at
// either end blended by its weights, and the row's wash c over every pixel (none when clear). With
// same (the row before had this wash, its finished pixels in fr.finished), groups worked without
// weights in both rows that show what the row above showed take its finished pixels; mid says
// where this row's are.
void FinishRow(const FinishFrame& fr, Finisher& f, const uint32_t* src, const uint32_t* above, uint32_t* dst,
               const uint16_t* weights, const uint16_t* weightsAbove, int ring, int a, int b, uint32_t c, bool same,
               Unweighted& mid) {
    const FinishPlan& plan = fr.plan;
    const int tail = b - (b - a) % 4, width = fr.W;
    // The finished pixels are kept only where rows are compared.
    uint32_t* finished = fr.graded && fr.finished && (c >> 24) ? fr.finished : nullptr;
    const Unweighted before = mid;
    auto part = [&](int p, int q, bool weighted, bool reuse) {
        if (p >= q) return;
        const uint32_t* up = above ? above + p : nullptr;
        uint32_t* graded = fr.graded ? fr.graded + p : nullptr;
        uint32_t* kept = finished ? finished + p : nullptr;
        const uint16_t* w = weighted ? weights + p : nullptr;
        const uint16_t* wUp = weighted && weightsAbove ? weightsAbove + p : nullptr;
        const bool stream = fr.stream && reinterpret_cast<uintptr_t>(dst + p) % (kLanes * 4) == 0;
        if (c >> 24) {
            if (stream) f.run<true, true>(src + p, up, graded, dst + p, w, q - p, c, kept, reuse, wUp);
            else
                f.run<false, true>(src + p, up, graded, dst + p, w, q - p, c, kept, reuse, wUp);
        } else if (stream) {
            f.run<true, false>(src + p, up, graded, dst + p, w, q - p, c, nullptr, false, nullptr);
        } else {
            f.run<false, false>(src + p, up, graded, dst + p, w, q - p, c, nullptr, false, nullptr);
        }
    };
    // The unweighted part, taking the row above's finished pixels where that row was unweighted too.
    auto plain = [&](int p, int q) {
        const int from = std::clamp(before.from, p, q), to = std::clamp(before.to, from, q);
        const bool reuse = same && finished && above;
        part(p, reuse ? from : q, false, false);
        if (reuse) part(from, to, false, true), part(to, q, false, false);
        mid = {p, q};
    };
    if (!plan.vignette || ring <= 0) {
        plain(a, tail);
    } else if (2 * ring >= width) {
        part(a, tail, true, same);
        mid = {a, a};
    } else {
        // The ends of the ring on whole groups, so that the parts start where the row's groups do (the
        // weights are 0 between the ring's two ends).
        const int left = std::min(tail, a + (std::max(0, ring - a) + kLanes - 1) / kLanes * kLanes);
        const int right = std::max(left, a + std::max(0, width - ring - a) / kLanes * kLanes);
        part(a, left, true, same);
        plain(left, std::min(tail, right));
        part(right, tail, true, same);
    }
    if (!finished) mid = {a, a};  // nothing kept for the next row
    for (int x = tail; x < b; ++x) dst[x] = WashPixel(FinishTail(plan, src[x], plan.vignette ? weights[x] : 0), c);
}

// Rows [y0, y1), columns [x0, x1) of the frame. With a copy frame, each finished row goes there too
// while it is in the cache.
void FinishImage(const FinishFrame& fr, int x0, int x1, int y0, int y1) {
    Finisher f(fr.plan);
    const size_t W = size_t(fr.W);
    // Where rows seldom repeat (a photo, noise), comparing them costs more than it saves: after a row
    // that reused little, the next rows are worked plainly (keeping no graded row), then tried again.
    constexpr int kPlainRows = 15;
    int plain = 0;
    bool kept = false;  // the graded row holds the row before's
    Unweighted mid;     // where the row before's finished pixels were kept unweighted
    for (int y = y0; y < y1; ++y) {
        const size_t row = size_t(y) * W;
        const int mirrored = std::min(y, fr.H - 1 - y);
        FinishFrame plainly = fr;
        const uint32_t* above = nullptr;
        if (!fr.graded || plain > 0) {
            plainly.graded = nullptr;
            plain = std::max(0, plain - 1);
            kept = false;
        } else {
            above = kept ? fr.src + row - W : nullptr;
        }
        const uint32_t c = fr.wash ? fr.wash[y] : 0;
        const bool same = fr.wash && above && y > y0 && fr.wash[y - 1] == c;
        if (!plainly.graded) mid = {};
        const uint16_t* weightsAbove = fr.weights && y > 0 ? fr.weights + size_t(std::min(y - 1, fr.H - y)) * W
                                                           : nullptr;
        FinishRow(plainly, f, fr.src + row, above, fr.dst + row,
                  fr.weights ? fr.weights + size_t(mirrored) * W : nullptr, weightsAbove,
                  fr.ring ? fr.ring[mirrored] : 0, x0, x1, c, same, mid);
        if (plainly.graded) {
            if (!f.reused() && above) plain = kPlainRows;
            kept = true;
        }
        if (fr.copy) std::memcpy(fr.copy + row + x0, fr.dst + row + x0, size_t(x1 - x0) * 4);
    }
    if (fr.stream) _mm_sfence();
}
