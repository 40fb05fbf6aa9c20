// The SIMD sprite rows of draw.cpp. Included there twice, each time in its own namespace: with
// SPAN_WIDE 0 for SSE2 (every x86-64 has it) and with SPAN_WIDE 1 under the AVX2 target, chosen
// at run time. Every texel goes through the same "over" sum as blendOver, whose shortcuts for
// alpha 0 and 255 give what the sum gives, so no texel needs a branch.

// Four texels over four target pixels, in 16-bit lanes. scale is the alpha factor in 8.8 (256 is
// none) in every lane, used when Scaled.
template <bool Scaled> inline __m128i over4(__m128i d, __m128i s, __m128i scale) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
    __m128i alo = _mm_unpacklo_epi8(s, zero), ahi = _mm_unpackhi_epi8(s, zero);
    alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(alo, 0xFF), 0xFF);
    ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ahi, 0xFF), 0xFF);
    if constexpr (Scaled) {
        alo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(alo, scale), c128), 8);
        ahi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(ahi, scale), c128), 8);
    }
    // The source alpha lane reads 255, so the same sum gives the alpha rule.
    const __m128i s1 = _mm_or_si128(s, _mm_set1_epi32(int(0xFF000000u)));
    __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s1, zero), alo),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, alo))),
                               c128);
    __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s1, zero), ahi),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, ahi))),
                               c128);
    // (t + (t >> 8)) >> 8, the exact division by 255, is (t * 257) >> 16 for every 16-bit t.
    lo = _mm_mulhi_epu16(lo, _mm_set1_epi16(257));
    hi = _mm_mulhi_epu16(hi, _mm_set1_epi16(257));
    return _mm_packus_epi16(lo, hi);
}

// All ones in the lanes of the four pixels the mask bytes let through.
inline __m128i drawLanes4(const uint8_t* mask, bool wantInside) {
    int32_t bytes;
    std::memcpy(&bytes, mask, 4);
    __m128i m = _mm_cvtsi32_si128(bytes);
    m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(m, m), _mm_unpacklo_epi8(m, m));
    const __m128i uncovered = _mm_cmpeq_epi32(m, _mm_setzero_si128());
    return wantInside ? _mm_xor_si128(uncovered, _mm_set1_epi32(-1)) : uncovered;
}

#if SPAN_WIDE
// over4 for eight texels; the alpha is spread over its lanes by one byte shuffle.
template <bool Scaled> inline __m256i over8(__m256i d, __m256i s, __m256i scale) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255), c128 = _mm256_set1_epi16(128), c257 = _mm256_set1_epi16(257);
    const __m256i pickLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                                            3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i pickHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                                            -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    __m256i alo = _mm256_shuffle_epi8(s, pickLo), ahi = _mm256_shuffle_epi8(s, pickHi);
    if constexpr (Scaled) {
        alo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(alo, scale), c128), 8);
        ahi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(ahi, scale), c128), 8);
    }
    const __m256i s1 = _mm256_or_si256(s, _mm256_set1_epi32(int(0xFF000000u)));
    __m256i lo = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s1, zero), alo),
                                                   _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero),
                                                                      _mm256_sub_epi16(c255, alo))),
                                  c128);
    __m256i hi = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s1, zero), ahi),
                                                   _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero),
                                                                      _mm256_sub_epi16(c255, ahi))),
                                  c128);
    lo = _mm256_mulhi_epu16(lo, c257);
    hi = _mm256_mulhi_epu16(hi, c257);
    return _mm256_packus_epi16(lo, hi);
}

inline __m256i drawLanes8(const uint8_t* mask, bool wantInside) {
    const __m256i m = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask)));
    const __m256i uncovered = _mm256_cmpeq_epi32(m, _mm256_setzero_si256());
    return wantInside ? _mm256_xor_si256(uncovered, _mm256_set1_epi32(-1)) : uncovered;
}
#endif

// n source texels over dst; alpha scaled first when Scaled; only where the mask lets through when
// Masked (mask[i] for dst[i]).
template <bool Scaled, bool Masked>
void blendSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t scale, const uint8_t* mask, bool wantInside) {
    int i = 0;
#if SPAN_WIDE
    const __m256i scale8 = _mm256_set1_epi16(int16_t(scale));
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if constexpr (!Scaled && !Masked) {
            // Eight opaque texels are the copy the sum would give, without reading the target.
            if (_mm256_testc_si256(_mm256_or_si256(s, _mm256_set1_epi32(0x00FFFFFF)), _mm256_set1_epi32(-1))) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
                continue;
            }
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i o = over8<Scaled>(d, s, scale8);
        if constexpr (Masked) o = _mm256_blendv_epi8(d, o, drawLanes8(mask + i, wantInside));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), o);
    }
    if (i < n) {
        // The last one to seven texels in one go through lane masks: loads skip the lanes past
        // the end and stores leave them alone.
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
        __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
        __m256i o = over8<Scaled>(d, s, scale8);
        __m256i keep = lanes;
        if constexpr (Masked) {
            uint8_t m[8] = {};
            std::memcpy(m, mask + i, size_t(n - i));
            keep = _mm256_and_si256(keep, drawLanes8(m, wantInside));
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), keep, o);
        return;
    }
#endif
    const __m128i scale4 = _mm_set1_epi16(int16_t(scale));
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i o = over4<Scaled>(d, s, scale4);
        if constexpr (Masked) {
            const __m128i draw = drawLanes4(mask + i, wantInside);
            o = _mm_or_si128(_mm_and_si128(draw, o), _mm_andnot_si128(draw, d));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), o);
    }
    for (; i < n; ++i) {
        if constexpr (Masked)
            if ((mask[i] != 0) != wantInside) continue;
        uint32_t t = src[i];
        if constexpr (Scaled) t = scaleAlpha(t, scale);
        dst[i] = blendOver(dst[i], t);
    }
}

// Target columns [a, b) of one row from source texels s (s[0] for column a): copied, or blended
// with the row's mask interaction split into the parts the coverage does and does not reach.
inline void emitSpan(const RowBlit& r, int a, int b, const uint32_t* s, bool copy, uint32_t scale) {
    uint32_t* dst = r.dst;
    if (copy) {
        std::memcpy(dst + a, s, size_t(b - a) * 4);
        return;
    }
    auto plain = [&](int p, int q) {
        if (p >= q) return;
        if (scale != 256) blendSpan<true, false>(dst + p, s + (p - a), q - p, scale, nullptr, false);
        else
            blendSpan<false, false>(dst + p, s + (p - a), q - p, scale, nullptr, false);
    };
    if (!r.mask) return plain(a, b);
    // Outside the coverage nothing is inside a mask: only "outside" renderers draw there.
    const int c0 = std::max(a, r.maskX), c1 = std::min(b, r.maskX + r.maskW);
    if (!r.wantInside) {
        plain(a, std::min(b, r.maskX));
        plain(std::max(a, r.maskX + r.maskW), b);
    }
    if (c0 >= c1) return;
    const uint8_t* mask = r.mask + (c0 - r.maskX);
    if (scale != 256) blendSpan<true, true>(dst + c0, s + (c0 - a), c1 - c0, scale, mask, r.wantInside);
    else
        blendSpan<false, true>(dst + c0, s + (c0 - a), c1 - c0, scale, mask, r.wantInside);
}

// n target columns of texels from src[u] on (each shown k columns, the first one phase columns in
// already, stepping du), into out, which has room for n plus eight more: one broadcast store per
// texel (two past four or eight columns), so wide magnifications cost a store per texel, not a
// loop per column. Texels are tinted once each when asked.
inline void expandTexels(uint32_t* out, const uint32_t* src, int u, int phase, int k, int du, int n,
                         const Tint* texelTint) {
    if (k == 1) {
        for (int i = 0; i < n; ++i, u += du) out[i] = texelTint ? texelTint->apply(src[u]) : src[u];
        return;
    }
#if SPAN_WIDE
    constexpr int kLanes = 8;
    if ((k == 2 || k == 4) && du == 1 && !texelTint) {
        // Two and four times magnified (the game draws at two): eight columns from at most five
        // texels in one shuffle. Column i shows texel u + (i + phase) / k, and with k dividing eight
        // each group of eight starts (8 / k) texels on with the same phase. Loads stop at the last
        // texel the run shows.
        const auto at = [&](int j) { return (j + phase) / k; };
        const __m256i pick = _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
        const int last = u + (n - 1 + phase) / k;
        for (int i = 0; i < n; i += 8) {
            const int base = u + i / k, have = last - base + 1;
            const __m256i t = have >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + base))
                                        : _mm256_maskload_epi32(reinterpret_cast<const int*>(src + base),
                                                                _mm256_cmpgt_epi32(_mm256_set1_epi32(have),
                                                                                   _mm256_setr_epi32(0, 1, 2, 3, 4, 5,
                                                                                                     6, 7)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(t, pick));
        }
        return;
    }
#else
    constexpr int kLanes = 4;
#endif
    for (int i = -phase; i < n; i += k, u += du) {
        const uint32_t t = texelTint ? texelTint->apply(src[u]) : src[u];
        // The first texel may start before out: its columns before 0 are not written.
        int j = std::max(i, 0);
        const int e = std::min(i + k, n);
#if SPAN_WIDE
        const __m256i c = _mm256_set1_epi32(int(t));
        for (; j < e; j += kLanes) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), c);
#else
        const __m128i c = _mm_set1_epi32(int(t));
        for (; j < e; j += kLanes) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), c);
#endif
    }
}

// One run of a target row: copied, blended, or gathered first (magnified, mirrored or tinted).
inline void spanRun(const RowBlit& r, const Sprite::Run& run, int i0, int i1, const Tint& tint) {
    const AxisMap& m = *r.m;
    const bool direct = m.kx == 1 && !m.flipX;
    // Tints that only scale alpha (by at most 1) are applied inside the blend; others texel by texel.
    const bool texelTint = !tint.identity && !tint.alphaOnly;
    const uint32_t scale = tint.alphaOnly ? tint.a : 256;
    const bool copy = tint.identity && !r.mask && run.kind == 1;
    int ps, pe;
    runColumns(m, run, i0, i1, ps, pe);
    if (ps >= pe) return;
    if (direct && !texelTint) {
        emitSpan(r, ps, pe, r.src + m.Dx + ps, copy, scale);
        return;
    }
    // Gather the texels each column shows (k columns a texel, maybe mirrored), tinted as asked.
    constexpr int kChunk = 256;
    alignas(32) uint32_t buf[kChunk + 8];
    int u = m.u(ps);
    int phase = (ps + m.Dx) - floorDiv(ps + m.Dx, m.kx) * m.kx;
    const int du = m.flipX ? -1 : 1;
    for (int a = ps; a < pe;) {
        // Chunks end on texel boundaries, so the next one starts at phase 0.
        int b = std::min(pe, a + kChunk);
        if (b < pe && m.kx <= kChunk / 2) b = a + ((b - a + phase) / m.kx) * m.kx - phase;
        expandTexels(buf, r.src, u, phase, m.kx, du, b - a, texelTint ? &tint : nullptr);
        emitSpan(r, a, b, buf, copy, scale);
        const int done = b - a + phase;
        u += du * (done / m.kx);
        phase = done % m.kx;
        a = b;
    }
}

// One target row of an axis-mapped sprite, span by span.
void spanRow(const RowBlit& r, std::span<const Sprite::Run> spans, int i0, int i1, const Tint& tint) {
    for (const Sprite::Run& run : spans) spanRun(r, run, i0, i1, tint);
}

// A row that shows the same texel row as the one above it, drawn with it: its opaque runs are
// the same pixels, copied from above; only translucent runs blend over what this row holds.
void reuseRow(const RowBlit& r, const uint32_t* above, std::span<const Sprite::Run> runs, int i0, int i1,
              const Tint& tint) {
    for (const Sprite::Run& run : runs) {
        if (run.kind != 1) {
            spanRun(r, run, i0, i1, tint);
            continue;
        }
        int ps, pe;
        runColumns(*r.m, run, i0, i1, ps, pe);
        if (ps < pe) std::memcpy(r.dst + ps, above + ps, size_t(pe - ps) * 4);
    }
}

void drawSpans(const SpriteRows& job) {
    RowBlit r;
    int i0, i1;
    // Framebuffer rows are far apart and the clear has just pushed them out of the caches: fetch
    // the sprite's columns a few rows ahead so that blending does not wait for memory.
    constexpr int kAhead = 8;
    const size_t lineFirst = size_t(job.x0) * 4 / 64, lineLast = (size_t(job.x1) * 4 - 1) / 64;
    auto fetchRow = [&](int y) {
        const char* row = reinterpret_cast<const char*>(job.fb->row(y));
        for (size_t l = lineFirst; l <= lineLast; ++l) _mm_prefetch(row + l * 64, _MM_HINT_T0);
    };
    for (int y = job.y0; y < std::min(job.y1, job.y0 + kAhead); ++y) fetchRow(y);
    const AxisMap& m = *job.m;
    const Tint& tint = *job.tint;
    if (m.kx == 1 && m.ky == 1 && !m.flipX && !job.masked && tint.alphaOnly) {
        // The common case (art pixel to screen pixel, no mask, no colour tint) straight: every run
        // is a copy or a blend of the texels above the same columns, as spanRun would find them.
        const uint32_t scale = tint.a;
        for (int y = job.y0; y < job.y1; ++y) {
            if (y + kAhead < job.y1) fetchRow(y + kAhead);
            const int v = m.v(y);
            uint32_t* dst = job.fb->row(y);
            const uint32_t* src = job.sprite->row(v) + m.Dx;
            for (const Sprite::Run& run : SPAN_WIDE ? job.sprite->rowSpans(v) : job.sprite->rowRuns(v)) {
                const int ps = std::max(run.start - m.Dx, job.x0), pe = std::min(run.start + run.length - m.Dx, job.x1);
                if (ps >= pe) continue;
                if (run.kind == 1 && tint.identity) std::memcpy(dst + ps, src + ps, size_t(pe - ps) * 4);
                else if (scale != 256)
                    blendSpan<true, false>(dst + ps, src + ps, pe - ps, scale, nullptr, false);
                else
                    blendSpan<false, false>(dst + ps, src + ps, pe - ps, scale, nullptr, false);
            }
        }
        return;
    }
    // Magnified rows repeat: with no mask or tint, a row of the same texel row as the row drawn
    // just above it takes that row's opaque pixels.
    const bool reuse = job.m->ky > 1 && !job.masked && job.tint->identity;
    int above = -1;  // texel row of the row above, when it was drawn
    for (int y = job.y0; y < job.y1; ++y) {
        if (y + kAhead < job.y1) fetchRow(y + kAhead);
        int v;
        if (!setUpRow(job, y, r, v, i0, i1)) {
            above = -1;
            continue;
        }
        if (reuse && v == above) {
            reuseRow(r, job.fb->row(y - 1), job.sprite->rowRuns(v), i0, i1, *job.tint);
            continue;
        }
        // Without masked loads for the last texels, SSE2 gains from blending only the translucent
        // runs and copying the rest; AVX2 blends whole rows.
        spanRow(r, SPAN_WIDE ? job.sprite->rowSpans(v) : job.sprite->rowRuns(v), i0, i1, *job.tint);
        above = v;
    }
}
