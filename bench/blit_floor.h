// Floors and peers for the sprite benchmarks: the same flattened blits (engine::FlatBlit, the
// pixels each sprite drew, masks, splits and tints applied) drawn through a tight AVX2 "over"
// with the renderer's rounding, through pixman's OVER on premultiplied copies, and through SDL2's
// software renderer. The floor's frame must equal the renderer's bit for bit; the peers only time.
#pragma once

#include <immintrin.h>
#include <pixman.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/draw.h"
#include "engine/render/framebuffer.h"
#include "bench_util.h"

namespace bench {

// Eight texels over eight pixels in the two-channels-a-lane form of the scalar "over": red and
// blue in the even 16-bit lanes, green and alpha in the odd ones, the source alpha read as 255
// so that the same sum gives the alpha rule; the division by 255 rounds as the renderer's does.
__attribute__((target("avx2"))) inline __m256i FloorOver8(__m256i d, __m256i s) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    __m256i a = _mm256_srli_epi32(s, 24);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i s1 = _mm256_or_si256(s, _mm256_set1_epi32(int(0xFF000000u)));
    const __m256i half = _mm256_set1_epi16(128), by255 = _mm256_set1_epi16(257);
    __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s1, low), a),
                                  _mm256_mullo_epi16(_mm256_and_si256(d, low), ia));
    __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(s1, 8), low), a),
                                  _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), ia));
    rb = _mm256_mulhi_epu16(_mm256_add_epi16(rb, half), by255);
    ga = _mm256_mulhi_epu16(_mm256_add_epi16(ga, half), by255);
    return _mm256_or_si256(rb, _mm256_slli_epi32(ga, 8));
}

// One row: groups of eight that are all clear are skipped, all opaque stored, the rest blended;
// the last one to seven through lane masks.
__attribute__((target("avx2"))) inline void FloorOverRow(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u)), ones = _mm256_set1_epi32(-1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alpha)) continue;
        if (_mm256_testc_si256(_mm256_or_si256(s, _mm256_set1_epi32(0x00FFFFFF)), ones)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), FloorOver8(d, s));
    }
    if (i < n) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
        if (_mm256_testz_si256(s, alpha)) return;
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, FloorOver8(d, s));
    }
}


// The floor over rows [y0, y1): their clear, then every blit's rows there.
inline void FloorBand(engine::Framebuffer& fb, uint32_t clear, const std::vector<engine::FlatBlit>& blits, int y0,
                      int y1) {
    fb.FillRect({0, y0, fb.width(), y1 - y0}, clear);
    for (const engine::FlatBlit& b : blits) {
        const int a = std::max(y0, b.rect.y), e = std::min(y1, b.rect.y + b.rect.height);
        for (int y = a; y < e; ++y)
            FloorOverRow(fb.row(y) + b.rect.x, b.texels.data() + size_t(y - b.rect.y) * size_t(b.rect.width),
                         b.rect.width);
    }
}

// The floor: the clear, then every blit row by row.
inline void FloorFrame(engine::Framebuffer& fb, uint32_t clear, const std::vector<engine::FlatBlit>& blits) {
    FloorBand(fb, clear, blits, 0, fb.height());
}

// pixman's OVER: every blit a premultiplied image, composited in order over a premultiplied frame.
class PixmanPeer {
public:
    PixmanPeer(int width, int height, const std::vector<engine::FlatBlit>& blits) : m_bits(size_t(width) * height) {
        m_frame = pixman_image_create_bits(PIXMAN_a8b8g8r8, width, height, m_bits.data(), width * 4);
        for (const engine::FlatBlit& b : blits) {
            auto& px = m_premultiplied.emplace_back(b.texels);
            for (uint32_t& t : px) {
                const uint32_t a = t >> 24;
                auto ch = [a](uint32_t c) { return (c * a + 127) / 255; };
                t = ch(t & 255) | ch((t >> 8) & 255) << 8 | ch((t >> 16) & 255) << 16 | a << 24;
            }
            m_images.push_back(
                pixman_image_create_bits(PIXMAN_a8b8g8r8, b.rect.width, b.rect.height, px.data(), b.rect.width * 4));
            m_rects.push_back(b.rect);
        }
    }
    ~PixmanPeer() {
        for (auto* i : m_images) pixman_image_unref(i);
        pixman_image_unref(m_frame);
    }
    PixmanPeer(const PixmanPeer&) = delete;
    PixmanPeer& operator=(const PixmanPeer&) = delete;
    void Frame(uint32_t clear) {
        std::fill(m_bits.begin(), m_bits.end(), clear);
        for (size_t i = 0; i < m_images.size(); ++i) {
            const engine::RectInt& r = m_rects[i];
            pixman_image_composite32(PIXMAN_OP_OVER, m_images[i], nullptr, m_frame, 0, 0, 0, 0, r.x, r.y, r.width,
                                     r.height);
        }
    }
    const uint32_t* bits() const { return m_bits.data(); }

private:
    std::vector<uint32_t> m_bits;
    pixman_image_t* m_frame = nullptr;
    std::vector<std::vector<uint32_t>> m_premultiplied;
    std::vector<pixman_image_t*> m_images;
    std::vector<engine::RectInt> m_rects;
};

// SDL2's software renderer: a surface the frame's size, every blit a blended texture.
class SdlPeer {
public:
    SdlPeer(int width, int height, const std::vector<engine::FlatBlit>& blits) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (!m_renderer) return;
        for (const engine::FlatBlit& b : blits) {
            SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                               b.rect.width, b.rect.height);
            if (!t) continue;
            SDL_UpdateTexture(t, nullptr, b.texels.data(), b.rect.width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            m_textures.push_back(t);
            m_rects.push_back({b.rect.x, b.rect.y, b.rect.width, b.rect.height});
        }
    }
    ~SdlPeer() {
        for (auto* t : m_textures) SDL_DestroyTexture(t);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    SdlPeer(const SdlPeer&) = delete;
    SdlPeer& operator=(const SdlPeer&) = delete;
    bool ok() const { return m_renderer != nullptr; }
    void Frame(engine::Color32 clear) {
        SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(m_renderer);
        for (size_t i = 0; i < m_textures.size(); ++i) SDL_RenderCopy(m_renderer, m_textures[i], nullptr, &m_rects[i]);
        SDL_RenderFlush(m_renderer);
    }
    const void* pixels() const { return m_surface->pixels; }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<SDL_Texture*> m_textures;
    std::vector<SDL_Rect> m_rects;
};

}  // namespace bench
