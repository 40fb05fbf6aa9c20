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
inline VI sub16(VI a, VI b) { return _mm256_sub_epi16(a, b); }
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
inline VI sub16(VI a, VI b) { return _mm_sub_epi16(a, b); }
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

// Eight (or four) pixels as two channels a 32-bit lane, each in 16 bits: red and blue, green and
// alpha. Blending a channel by a weight and a wash over it both stay below 65536 there, so both run
// on the pairs without splitting the pixels again between them.
struct Pairs {
    VI rb, ga;
};
inline Pairs split(VI px) {
    const VI pairs = setI(0x00ff00ffu);
    return {andI(px, pairs), andI(shr<8>(px), pairs)};
}
inline VI join(Pairs p) { return orI(p.rb, shl<8>(p.ga)); }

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
    Pairs over(Pairs d) const {
        VI lo = add16(mul16(d.rb, keep), rb), hi = add16(mul16(d.ga, keep), ga);
        return {shr16<8>(add16(lo, shr16<8>(lo))), shr16<8>(add16(hi, shr16<8>(hi)))};
    }
    VI over(VI d) const { return join(over(split(d))); }
};

// The vignette's blend towards its colour, a (256 - w) + t w + 128 >> 8 per channel on the pairs
// (below 65536 for a, t < 256 and w <= 256). The alpha lane is weighted 0, which keeps it.
struct Toward {
    VI rb, g;  // the target's channels in the pairs' lanes (alpha 0)
    explicit Toward(uint32_t target) : rb(setI(target & 0x00ff00ffu)), g(setI((target >> 8) & 255)) {}
    // ws: the eight weights, one a 32-bit lane.
    Pairs blend(Pairs p, VI ws) const {
        const VI full = setI(0x01000100u), half = setI(0x00800080u), both = orI(ws, shl<16>(ws));
        return {shr16<8>(add16(add16(mul16(p.rb, sub16(full, both)), mul16(rb, both)), half)),
                shr16<8>(add16(add16(mul16(p.ga, sub16(full, ws)), mul16(g, ws)), half))};
    }
};

// Pixels [0, n) of a row with the wash c over them.
void WashRun(uint32_t* p, int n, uint32_t c) {
    const Wash wash(c);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) storeI(p + i, wash.over(loadI(p + i)));
    for (; i < n; ++i) p[i] = WashPixel(p[i], c);
}

// Calls f(g) for each set bit g of the words bits (groups [0, 64 * words)), in order.
template <class F> inline void eachBit(const uint64_t* bits, int words, F&& f) {
    for (int k = 0; k < words; ++k)
        for (uint64_t m = bits[k]; m; m &= m - 1) f(k * 64 + __builtin_ctzll(m));
}

// The grading's constants and the last group graded, held in locals while a run is worked: vector
// stores may alias anything, so members would be read again after every store.
struct Grader {
    VF k[9], o[3];
    VI lastIn, last;
    bool have;
    Grader(const ColorAdjustTable& t, VI lastIn, VI last, bool have) : lastIn(lastIn), last(last), have(have) {
        for (int i = 0; i < 9; ++i) k[i] = setF(t.m[size_t(i)]);
        for (int i = 0; i < 3; ++i) o[i] = setF(t.offset[size_t(i)]);
    }
    // Eight (or four) pixels graded, (m0 r + m1 g) + (m2 b + offset) clamped and rounded a channel,
    // each channel in a 32-bit lane.
    void channels(VI v, VI& r, VI& g, VI& b) const {
        const VI byte = setI(255);
        const VF fr = toF(andI(v, byte)), fg = toF(andI(shr<8>(v), byte)), fb = toF(andI(shr<16>(v), byte));
        const VF lo = setF(0), hi = setF(255);
        auto ch = [&](int i) {
            return toI(
                clampF(addF(addF(mulF(k[3 * i], fr), mulF(k[3 * i + 1], fg)), addF(mulF(k[3 * i + 2], fb), o[i])), lo,
                       hi));
        };
        r = ch(0), g = ch(1), b = ch(2);
    }
    // The same, packed with the pixels' alpha.
    VI grade(VI v) const {
        VI r, g, b;
        channels(v, r, g, b);
        return orI(orI(r, shl<8>(g)), orI(shl<16>(b), andI(v, setI(0xff000000u))));
    }
    // The same, where a group equal to the last one graded takes its answer.
    VI cached(VI v) {
        if (!have || !same(v, lastIn)) last = grade(v), lastIn = v, have = true;
        return last;
    }
};

class Finisher {
public:
    // groups: the most groups of lanes a row can have.
    Finisher(const FinishPlan& plan, int groups) : m_plan(plan), m_words((groups + 63) / 64) {
        if (2 * m_words > int(std::size(m_few))) m_many.resize(size_t(2 * m_words));
        m_bits = m_many.empty() ? m_few : m_many.data();
    }
    Finisher(const Finisher&) = delete;
    Finisher& operator=(const Finisher&) = delete;

    // Pixels [0, n) of a run worked plainly (nothing kept from the row before): graded (when the
    // plan grades), blended by the weights w (when given and the plan has a vignette) and, with
    // Washed, the wash of colour c over each as it is stored. Lanes only: the caller keeps the tail
    // of four-pixel groups for the scalar rule.
    template <bool Stream, bool Washed>
    void run(const uint32_t* src, uint32_t* dst, const uint16_t* w, int n, uint32_t c) {
        const Wash wash(c);
        const uint16_t* const weights = m_plan.vignette ? w : nullptr;
        const bool grades = m_plan.grade;
        const Grader grading = grader();
        const VI byte = setI(255), alpha = setI(0xff000000u), full = setI(256), half = setI(128);
        const VI t0 = setI((m_plan.target & 255) << 16), t1 = setI(((m_plan.target >> 8) & 255) << 16),
                 t2 = setI(((m_plan.target >> 16) & 255) << 16);
        // The last group's channels, in locals (from the packed one kept between runs).
        VI lastIn = m_lastIn, r = andI(m_last, byte), g = andI(shr<8>(m_last), byte), b = andI(shr<16>(m_last), byte);
        bool have = m_have;
        int i = 0;
        for (; i + kLanes <= n; i += kLanes) {
            const VI v = loadI(src + i);
            if (!grades) {
                r = andI(v, byte), g = andI(shr<8>(v), byte), b = andI(shr<16>(v), byte);
            } else if (!have || !same(v, lastIn)) {
                grading.channels(v, r, g, b);  // groups equal to the one before take its answer
                lastIn = v, have = true;
            }
            VI px;
            const VI ws = weights ? weightsOf(weights + i) : VI{};
            if (weights && !none(ws)) {
                // a (256 - w) + t w + 128 >> 8 per channel: one multiply-add of the pairs (a, t) and
                // (256 - w, w), from the channels as graded.
                const VI pair = orI(subI(full, ws), shl<16>(ws));
                px = orI(orI(shr<8>(addI(madd(orI(r, t0), pair), half)),
                             shl<8>(shr<8>(addI(madd(orI(g, t1), pair), half)))),
                         orI(shl<16>(shr<8>(addI(madd(orI(b, t2), pair), half))), andI(v, alpha)));
            } else {
                px = orI(orI(r, shl<8>(g)), orI(shl<16>(b), andI(v, alpha)));
            }
            if constexpr (Washed) px = wash.over(px);
            put<Stream>(dst + i, px);
        }
        if (grades)
            m_lastIn = lastIn, m_have = have, m_last = orI(orI(r, shl<8>(g)), orI(shl<16>(b), andI(lastIn, alpha)));
        for (; i < n; ++i) {
            uint32_t px = m_plan.grade ? GradeLane(m_plan.table, src[i]) : src[i];
            px = weights && w[i] ? lerpPixel(px, m_plan.target, w[i]) : px;
            dst[i] = Washed ? WashPixel(px, c) : px;
        }
    }

    // What one row worked with the rows before kept needs; columns are the frame's.
    struct Kept {
        const uint32_t* src;    // the row
        const uint32_t* above;  // the source's row before, whose graded pixels graded holds; or null
        bool known;             // the row is known to repeat the row above whole (it is not read)
        uint32_t* graded;       // per column: graded pixels of the row before, then of this one
        uint32_t* finished;     // per column: finished pixels of the row before, then of this one
        bool reuse;             // finished holds the row before's, washed as this row is
        const uint16_t* w;      // this row's weights (null without a vignette), and the row before's
        const uint16_t* wAbove;
        int ring, ringAbove, W;  // how far each row's weights reach in from either end
        uint32_t* dst;
        uint32_t c;  // this row's wash
    };

    // Columns [a, e) of a graded row from a source, every pixel kept in graded and finished for
    // the next row. The groups whose source differs from the row above's are graded; the groups
    // that differ, whose weights differ from the row above's, or all of them when the wash differs,
    // are finished again into finished (the rest keep the row above's finished pixels), picked
    // from bit masks so that no branch follows each group; then the finished row is stored in
    // order, one stream of stores. Where nearly every group is finished again, one pass in order
    // finishes and stores them.
    template <bool Stream, bool Washed> void keptRow(const Kept& kept, int a, int e) {
        // In locals: stores may alias the struct's fields.
        const uint32_t *const src = kept.src, *const above = kept.above;
        uint32_t *const graded = kept.graded, *const finished = kept.finished, *const dst = kept.dst;
        const uint16_t *const w = kept.w, *const wAbove = kept.wAbove;
        const int ring = kept.ring, W = kept.W;
        const bool known = kept.known, reuse = kept.reuse;
        const uint32_t c = kept.c;
        const Wash wash(c);
        const Toward toward(m_plan.target);
        const int groups = (e - a) / kLanes;
        uint64_t* diff = m_bits;
        uint64_t* again = diff + m_words;
        const int words = (groups + 63) / 64;
        auto at = [a](int g) { return a + g * kLanes; };
        // The groups whose source differs from the row above's (every group without one), graded.
        Grader grading = grader();
        if (!above || known) {
            for (int q = 0; q < words; ++q) diff[q] = above ? 0 : ~uint64_t(0);
            if (groups % 64) diff[words - 1] &= (uint64_t(1) << (groups % 64)) - 1;
            if (!above)
                for (int g = 0; g < groups; ++g) storeI(graded + at(g), grading.cached(loadI(src + at(g))));
        } else {
            // Where the groups that differ come in long runs, a branch on each predicts well and
            // grades as it goes; where they are scattered (as in the row before), the mask is made
            // first and the groups graded from it.
            int flips = 0;
            for (int q = 0; q < words; ++q) {
                uint64_t m = 0;
                const int last = std::min(64, groups - 64 * q);
                if (m_scattered) {
                    for (int j = 0; j < last; ++j) {
                        const int x = at(64 * q + j);
                        m |= uint64_t(!same(loadI(src + x), loadI(above + x))) << j;
                    }
                    for (uint64_t b = m; b; b &= b - 1) {
                        const int x = at(64 * q + __builtin_ctzll(b));
                        storeI(graded + x, grading.cached(loadI(src + x)));
                    }
                } else {
                    for (int j = 0; j < last; ++j) {
                        const int x = at(64 * q + j);
                        const VI v = loadI(src + x);
                        if (same(v, loadI(above + x))) continue;
                        storeI(graded + x, grading.cached(v));
                        m |= uint64_t(1) << j;
                    }
                }
                diff[q] = m;
                // Groups whose difference from the row above is not their left neighbour's.
                const uint64_t inRow = last < 64 ? (uint64_t(1) << last) - 1 : ~uint64_t(0);
                flips += __builtin_popcountll((m ^ (m << 1)) & inRow & ~uint64_t(1));
            }
            m_scattered = flips * 32 > groups;
        }
        int differ = 0;
        for (int q = 0; q < words; ++q) differ += __builtin_popcountll(diff[q]);
        m_hits += above ? groups - differ : 0, m_groups += groups;
        // The groups finished again: the ones graded now, and, while the row above's finished
        // pixels hold with this wash, the ones whose weights differ from its.
        for (int q = 0; q < words; ++q) again[q] = reuse ? diff[q] : ~uint64_t(0);
        const int reach = std::max(ring, kept.ringAbove);
        if (reuse && w && reach > 0) {
            // Only groups reaching into either row's ring can have weights that differ: those before
            // the first group starting at the ring's inner edge, and from the first one ending past
            // the far ring's.
            const int left = std::clamp((reach - a + kLanes - 1) / kLanes, 0, groups);
            const int right = std::clamp(W - reach - kLanes - a < 0 ? 0 : (W - reach - kLanes - a) / kLanes + 1, left,
                                         groups);
            auto compare = [&](int g, int g1) {
                while (g < g1) {
                    // A word at a time in a register (or-ing into memory would chain each group on
                    // the last one's store).
                    const int q = g >> 6, stop = std::min(g1, 64 * q + 64);
                    uint64_t m = 0;
                    for (; g < stop; ++g) m |= uint64_t(!sameWeights(w + at(g), wAbove + at(g))) << (g & 63);
                    again[q] |= m;
                }
            };
            compare(0, left);
            compare(right, groups);
        }
        if (groups % 64) again[words - 1] &= (uint64_t(1) << (groups % 64)) - 1;
        int redo = 0;
        for (int q = 0; q < words; ++q) redo += __builtin_popcountll(again[q]);
        auto weighted = [w, ring, W](int x) { return w && (x < ring || x + kLanes > W - ring); };
        int x = a;
        const int end = at(groups);
        if (redo * 4 >= groups * 3) {
            // Little to keep: one pass in order, each group finished and stored.
            for (; x < end; x += kLanes) {
                const VI v = finish<Washed>(loadI(graded + x), weighted(x) ? w + x : nullptr, wash, toward);
                storeI(finished + x, v);
                put<Stream>(dst + x, v);
            }
        } else {
            // The groups finished again, then the finished row stored in order.
            eachBit(again, words, [&](int g) {
                const int gx = at(g);
                storeI(finished + gx,
                       finish<Washed>(loadI(graded + gx), weighted(gx) ? w + gx : nullptr, wash, toward));
            });
            for (; x < end; x += kLanes) put<Stream>(dst + x, loadI(finished + x));
        }
        keep(grading);
        for (; x < e; ++x) {
            uint32_t px = src[x];
            px = (known || (above && px == above[x])) ? graded[x] : GradeLane(m_plan.table, px);
            graded[x] = px;
            px = w && w[x] ? lerpPixel(px, m_plan.target, w[x]) : px;
            dst[x] = finished[x] = Washed ? WashPixel(px, c) : px;
        }
    }

    // Whether most groups since the last call took their answers from the row above.
    bool reused() {
        const bool most = m_hits * 4 >= m_groups;
        m_hits = m_groups = 0;
        return most;
    }

private:
    Grader grader() const { return Grader(m_plan.table, m_lastIn, m_last, m_have); }
    void keep(const Grader& g) { m_lastIn = g.lastIn, m_last = g.last, m_have = g.have; }

    // A graded group finished: blended towards the vignette's colour by the weights wp (when given;
    // a weight of 0 keeps its pixel) and washed.
    template <bool Washed> static VI finish(VI px, const uint16_t* wp, const Wash& wash, const Toward& toward) {
        if (wp) {
            Pairs q = toward.blend(split(px), weightsOf(wp));
            if constexpr (Washed) q = wash.over(q);
            return join(q);
        }
        if constexpr (Washed) px = wash.over(px);
        return px;
    }
    template <bool Stream> static void put(uint32_t* p, VI v) {
        if constexpr (Stream) streamI(p, v);
        else
            storeI(p, v);
    }

    const FinishPlan& m_plan;
    int m_words;
    // The two masks of a row's groups: in the finisher for rows up to 8192 groups (places are
    // finished many times a frame), on the heap past that.
    uint64_t m_few[256];
    std::vector<uint64_t> m_many;
    uint64_t* m_bits;
    VI m_lastIn{}, m_last{};
    bool m_have = false;
    int m_hits = 0, m_groups = 0;
    bool m_scattered = false;  // the last row compared had its differing groups scattered
};

// Pixels [a, b) of a row from src to dst: the last (b - a) % 4 by the scalar rule (as the grading
// has always treated a run's tail), the ring at either end blended by its weights, and the row's
// wash c over every pixel (none when clear). With kept (graded from a source, kept for the next
// row), the row is worked against the row above.
void FinishRow(const FinishFrame& fr, Finisher& f, const uint32_t* src, uint32_t* dst, const uint16_t* weights,
               int ring, int a, int b, uint32_t c, const Finisher::Kept* kept) {
    const FinishPlan& plan = fr.plan;
    const int tail = b - (b - a) % 4, width = fr.W;
    const bool washed = c >> 24;
    if (kept) {
        const bool stream = fr.stream && reinterpret_cast<uintptr_t>(dst + a) % (kLanes * 4) == 0;
        if (washed) {
            if (stream) f.keptRow<true, true>(*kept, a, tail);
            else
                f.keptRow<false, true>(*kept, a, tail);
        } else if (stream) {
            f.keptRow<true, false>(*kept, a, tail);
        } else {
            f.keptRow<false, false>(*kept, a, tail);
        }
    } else {
        auto part = [&](int p, int q, bool weighted) {
            if (p >= q) return;
            const uint16_t* w = weighted ? weights + p : nullptr;
            const bool stream = fr.stream && reinterpret_cast<uintptr_t>(dst + p) % (kLanes * 4) == 0;
            if (washed) {
                if (stream) f.run<true, true>(src + p, dst + p, w, q - p, c);
                else
                    f.run<false, true>(src + p, dst + p, w, q - p, c);
            } else if (stream) {
                f.run<true, false>(src + p, dst + p, w, q - p, c);
            } else {
                f.run<false, false>(src + p, dst + p, w, q - p, c);
            }
        };
        if (!plan.vignette || ring <= 0) {
            part(a, tail, false);
        } else if (2 * ring >= width) {
            part(a, tail, true);
        } else {
            // The ends of the ring on whole groups, so that the parts start where the row's groups do
            // (the weights are 0 between the ring's two ends).
            const int left = std::min(tail, a + (std::max(0, ring - a) + kLanes - 1) / kLanes * kLanes);
            const int right = std::max(left, a + std::max(0, width - ring - a) / kLanes * kLanes);
            part(a, left, true);
            part(left, std::min(tail, right), false);
            part(right, tail, true);
        }
    }
    for (int x = tail; x < b; ++x) dst[x] = WashPixel(FinishTail(plan, src[x], plan.vignette ? weights[x] : 0), c);
}

// Rows [y0, y1), columns [x0, x1) of the frame. With a copy frame, each finished row goes there too
// while it is in the cache.
void FinishImage(const FinishFrame& fr, int x0, int x1, int y0, int y1) {
    Finisher f(fr.plan, (x1 - x0) / kLanes + 1);
    const size_t W = size_t(fr.W);
    // Where rows seldom repeat (a photo, noise), comparing them costs more than it saves: after a row
    // that reused little, the next rows are worked plainly (keeping no graded row), then tried again.
    constexpr int kPlainRows = 15;
    int plain = 0;
    bool kept = false;  // graded and finished hold the row before's
    for (int y = y0; y < y1; ++y) {
        const size_t row = size_t(y) * W;
        const int mirrored = std::min(y, fr.H - 1 - y);
        const uint16_t* weights = fr.weights ? fr.weights + size_t(mirrored) * W : nullptr;
        const int ring = fr.ring ? fr.ring[mirrored] : 0;
        const uint32_t c = fr.wash ? fr.wash[y] : 0;
        // Rows the source repeats whole: known from the last whole frame while the source holds,
        // otherwise found now (the two rows are in the cache) for the frames after.
        const bool rowSame = fr.sameRows && fr.sameRowsKnown && kept && fr.sameRows[y];
        if (fr.sameRows && !fr.sameRowsKnown)
            fr.sameRows[y] = y > 0 && std::memcmp(fr.src + row, fr.src + row - W, W * 4) == 0;
        // A row the next one is known to repeat is kept even among plain rows, for the next to take.
        const bool repeated = fr.sameRows && fr.sameRowsKnown && y + 1 < y1 && fr.sameRows[y + 1];
        const bool plainly = !fr.graded || (plain > 0 && !repeated);
        plain = std::max(0, plain - 1);
        if (plainly) {
            kept = false;
            FinishRow(fr, f, fr.src + row, fr.dst + row, weights, ring, x0, x1, c, nullptr);
        } else {
            const int above = std::min(y - 1, fr.H - y);  // the row before's weights, mirrored
            const Finisher::Kept k{fr.src + row,
                                   kept ? fr.src + row - W : nullptr,
                                   rowSame,
                                   fr.graded,
                                   fr.finished,
                                   kept && (!fr.wash || fr.wash[y - 1] == c),
                                   weights,
                                   weights && y > 0 ? fr.weights + size_t(above) * W : nullptr,
                                   ring,
                                   fr.ring && y > 0 ? fr.ring[above] : 0,
                                   fr.W,
                                   fr.dst + row,
                                   c};
            FinishRow(fr, f, fr.src + row, fr.dst + row, weights, ring, x0, x1, c, &k);
            if (!f.reused() && k.above) plain = kPlainRows;
            kept = true;
        }
        if (fr.copy) std::memcpy(fr.copy + row + x0, fr.dst + row + x0, size_t(x1 - x0) * 4);
    }
    if (fr.stream) _mm_sfence();
}
