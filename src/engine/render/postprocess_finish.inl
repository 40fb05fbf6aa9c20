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
inline VI setI(uint32_t v) { return _mm256_set1_epi32(int(v)); }
inline VF setF(float v) { return _mm256_set1_ps(v); }
inline VI andI(VI a, VI b) { return _mm256_and_si256(a, b); }
inline VI orI(VI a, VI b) { return _mm256_or_si256(a, b); }
inline VI addI(VI a, VI b) { return _mm256_add_epi32(a, b); }
inline VI subI(VI a, VI b) { return _mm256_sub_epi32(a, b); }
inline VI madd(VI a, VI b) { return _mm256_madd_epi16(a, b); }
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
#else
constexpr int kLanes = 4;
using VI = __m128i;
using VF = __m128;
inline VI loadI(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeI(uint32_t* p, VI v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline VI setI(uint32_t v) { return _mm_set1_epi32(int(v)); }
inline VF setF(float v) { return _mm_set1_ps(v); }
inline VI andI(VI a, VI b) { return _mm_and_si128(a, b); }
inline VI orI(VI a, VI b) { return _mm_or_si128(a, b); }
inline VI addI(VI a, VI b) { return _mm_add_epi32(a, b); }
inline VI subI(VI a, VI b) { return _mm_sub_epi32(a, b); }
inline VI madd(VI a, VI b) { return _mm_madd_epi16(a, b); }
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
#endif

class Finisher {
public:
    explicit Finisher(const FinishPlan& plan) : m_plan(plan) {}

    // Pixels [0, n) of a run: graded (when the plan grades) and blended by the weights w (when
    // given and the plan has a vignette). With graded (the graded pixels of the same columns), each
    // graded pixel is kept there for the next row; with above too (the source's row before, which
    // graded holds the answers of), a group showing what the row before showed takes its answer
    // from there. Lanes only: the caller keeps the tail of four-pixel groups for the scalar rule.
    // The constants and the last group live in locals: vector stores may alias anything, so
    // members would be read again after every store.
    void run(const uint32_t* src, const uint32_t* above, uint32_t* graded, uint32_t* dst, const uint16_t* w, int n) {
        const ColorAdjustTable& t = m_plan.table;
        const VF k0 = setF(t.m[0]), k1 = setF(t.m[1]), k2 = setF(t.m[2]), k3 = setF(t.m[3]), k4 = setF(t.m[4]),
                 k5 = setF(t.m[5]), k6 = setF(t.m[6]), k7 = setF(t.m[7]), k8 = setF(t.m[8]);
        const VF o0 = setF(t.offset[0]), o1 = setF(t.offset[1]), o2 = setF(t.offset[2]), lo = setF(0), hi = setF(255);
        const VI byte = setI(255), alpha = setI(0xff000000u), full = setI(256), half = setI(128);
        const VI t0 = setI((m_plan.target & 255) << 16), t1 = setI(((m_plan.target >> 8) & 255) << 16),
                 t2 = setI(((m_plan.target >> 16) & 255) << 16);
        const bool grade = m_plan.grade, blendAny = w && m_plan.vignette;
        VI lastIn = m_lastIn, lastOut = m_lastOut;
        bool have = m_have;
        int i = 0;
        for (; i + kLanes <= n; i += kLanes) {
            const VI v = loadI(src + i);
            VI px = v;
            if (grade) {
                if (above && same(v, loadI(above + i))) {
                    px = loadI(graded + i);
                } else {
                    // Groups equal to the one before take its answer.
                    if (!have || !same(v, lastIn)) {
                        const VF fr = toF(andI(v, byte)), fg = toF(andI(shr<8>(v), byte)),
                                 fb = toF(andI(shr<16>(v), byte));
                        const VI r = toI(clampF(addF(addF(mulF(k0, fr), mulF(k1, fg)), addF(mulF(k2, fb), o0)), lo, hi));
                        const VI g = toI(clampF(addF(addF(mulF(k3, fr), mulF(k4, fg)), addF(mulF(k5, fb), o1)), lo, hi));
                        const VI b = toI(clampF(addF(addF(mulF(k6, fr), mulF(k7, fg)), addF(mulF(k8, fb), o2)), lo, hi));
                        lastOut = orI(orI(r, shl<8>(g)), orI(shl<16>(b), andI(v, alpha)));
                        lastIn = v, have = true;
                    }
                    px = lastOut;
                    if (graded) storeI(graded + i, px);
                }
            }
            if (blendAny) {
                const VI ws = weightsOf(w + i);
                if (!none(ws)) {
                    // a (256 - w) + b w + 128 >> 8 per channel: one multiply-add of the pairs (a, b)
                    // and (256 - w, w).
                    const VI pair = orI(subI(full, ws), shl<16>(ws));
                    const VI cr = shr<8>(addI(madd(orI(andI(px, byte), t0), pair), half));
                    const VI cg = shr<8>(addI(madd(orI(andI(shr<8>(px), byte), t1), pair), half));
                    const VI cb = shr<8>(addI(madd(orI(andI(shr<16>(px), byte), t2), pair), half));
                    px = orI(orI(cr, shl<8>(cg)), orI(shl<16>(cb), andI(px, alpha)));
                }
            }
            storeI(dst + i, px);
        }
        m_lastIn = lastIn, m_lastOut = lastOut, m_have = have;
        for (; i < n; ++i) {
            uint32_t px = src[i];
            if (grade) {
                px = above && px == above[i] ? graded[i] : GradeLane(t, px);
                if (graded) graded[i] = px;
            }
            dst[i] = blendAny && w[i] ? lerpPixel(px, m_plan.target, w[i]) : px;
        }
    }

private:
    const FinishPlan& m_plan;
    VI m_lastIn{}, m_lastOut{};
    bool m_have = false;
};

// Pixels [a, b) of a row from src to dst (above: the source's row before, or null): the last
// (b - a) % 4 by the scalar rule (as the grading has always treated a run's tail), the ring at
// either end blended by its weights.
void FinishRow(const FinishFrame& fr, Finisher& f, const uint32_t* src, const uint32_t* above, uint32_t* dst,
               const uint16_t* weights, int ring, int a, int b) {
    const FinishPlan& plan = fr.plan;
    const int tail = b - (b - a) % 4, width = fr.W;
    auto part = [&](int p, int q, bool weighted) {
        if (p < q)
            f.run(src + p, above ? above + p : nullptr, fr.graded ? fr.graded + p : nullptr, dst + p,
                  weighted ? weights + p : nullptr, q - p);
    };
    if (!plan.vignette || ring <= 0) {
        part(a, tail, false);
    } else if (2 * ring >= width) {
        part(a, tail, true);
    } else {
        part(a, std::min(tail, ring), true);
        part(std::max(a, ring), std::min(tail, width - ring), false);
        part(std::max(a, width - ring), tail, true);
    }
    for (int x = tail; x < b; ++x) dst[x] = FinishTail(plan, src[x], plan.vignette ? weights[x] : 0);
}

// Rows [y0, y1), columns [x0, x1) of the frame. With a copy frame, each finished row goes there too
// while it is in the cache.
void FinishImage(const FinishFrame& fr, int x0, int x1, int y0, int y1) {
    Finisher f(fr.plan);
    const size_t W = size_t(fr.W);
    for (int y = y0; y < y1; ++y) {
        const size_t row = size_t(y) * W;
        const int mirrored = std::min(y, fr.H - 1 - y);
        const uint32_t* above = fr.graded && y > y0 ? fr.src + row - W : nullptr;
        FinishRow(fr, f, fr.src + row, above, fr.dst + row, fr.weights ? fr.weights + size_t(mirrored) * W : nullptr,
                  fr.ring ? fr.ring[mirrored] : 0, x0, x1);
        if (fr.copy) std::memcpy(fr.copy + row + x0, fr.dst + row + x0, size_t(x1 - x0) * 4);
    }
}
