#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/draw.h"
#include "render_rig.h"

using namespace render_test;

namespace {

// A sprite with every texel different, some clear and some translucent.
std::shared_ptr<Sprite> NoisySprite(int w, int h, uint32_t seed) {
    auto tex = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint8_t a = (seed >> 30) == 0 ? 0 : (seed >> 30) == 1 ? 100 : 255;
            tex->SetPixel(x, y, {uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(x * 16 + y), a});
        }
    return Sprite::Create(tex, {0, 0, w, h});
}

}  // namespace

// The integer blits and the per-pixel sampler must agree texel for texel: a sliver of shear too
// small to move any sample sends the same sprite down the per-pixel path.
TEST(BlitPaths, IntegerStepsMatchPerPixelSampling) {
    uint32_t rng = 99;
    auto next = [&rng](int n) {
        rng = rng * 22695477u + 1;
        return int((rng >> 8) % uint32_t(n));
    };
    for (int round = 0; round < 1000; ++round) {
        int w = 1 + next(12), h = 1 + next(12);
        auto sprite = NoisySprite(w, h, uint32_t(round));
        int kx = (1 + next(3)) * (next(2) ? -1 : 1), ky = (1 + next(3)) * (next(2) ? -1 : 1);
        float tx = float(next(40) - 10) + (next(2) ? 0.5f : 0.0f) + (next(4) == 0 ? 0.25f : 0.0f);
        float ty = float(next(40) - 10) + (next(2) ? 0.5f : 0.0f);
        Affine2 fast{float(kx), 0, 0, float(ky), tx, ty};
        Affine2 slow = fast;
        slow.b = 2e-6f;
        Color tint = next(3) == 0 ? Color(1, 0.5f, 0.25f, 0.75f) : Color::white();
        Framebuffer a(24, 24, {10, 20, 30, 255}), b = a;
        SpriteDrawOptions opt;
        opt.tint = tint;
        DrawContext ca;
        ca.target = &a;
        DrawSprite(ca, *sprite, fast, opt);
        DrawContext cb;
        cb.target = &b;
        DrawSprite(cb, *sprite, slow, opt);
        // Mask shapes are sampled the same way.
        MaskCoverage ma, mb;
        ma.area = mb.area = {0, 0, 24, 24};
        ma.inside.assign(24 * 24, 0);
        mb.inside = ma.inside;
        RasterizeMask(*sprite, fast, 0.5f, ma);
        RasterizeMask(*sprite, slow, 0.5f, mb);
        ASSERT_EQ(ma.inside, mb.inside) << "round " << round;
        ASSERT_EQ(a, b) << "round " << round << ": " << w << "x" << h << " scale " << kx << "," << ky << " at " << tx
                        << "," << ty;
    }
}

TEST(BlitPaths, MaskedIntegerStepsMatchPerPixelSampling) {
    auto sprite = NoisySprite(10, 7, 5);
    MaskCoverage cov;
    cov.area = {3, 2, 9, 9};
    cov.inside.assign(81, 0);
    for (size_t i = 0; i < cov.inside.size(); ++i) cov.inside[i] = (i * 7 % 3) == 0;
    for (auto interaction : {SpriteMaskInteraction::VisibleInsideMask, SpriteMaskInteraction::VisibleOutsideMask}) {
        for (int k : {1, -2}) {
            Affine2 fast{float(k), 0, 0, 1, k < 0 ? 16.0f : 1.0f, 1.5f};
            Affine2 slow = fast;
            slow.b = 2e-6f;
            Framebuffer a(20, 12, {0, 0, 0, 255}), b = a;
            DrawContext ca, cb;
            ca.target = &a, cb.target = &b;
            ca.interaction = cb.interaction = interaction;
            ca.mask = cb.mask = &cov;
            DrawSprite(ca, *sprite, fast, {});
            DrawSprite(cb, *sprite, slow, {});
            EXPECT_EQ(a, b) << int(interaction) << " " << k;
        }
    }
}
