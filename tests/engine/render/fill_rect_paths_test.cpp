// A translucent fill gives the same bits through every blend path: the wide row blend against the
// scalar rule, over frames of any alpha, for runs that end on and off a multiple of eight.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/draw.h"
#include "engine/render/framebuffer.h"

using namespace engine;

namespace {

Framebuffer Filled(BlendPath path, const Framebuffer& background, RectInt block, Color c) {
    EXPECT_TRUE(SetBlendPath(path));
    Framebuffer fb = background;
    DrawContext ctx;
    ctx.target = &fb;
    FillRect(ctx, block, c);
    return fb;
}

}  // namespace

TEST(FillRectPaths, TranslucentFillsAgreeBitForBitAcrossPaths) {
    const BlendPath before = GetBlendPath();
    if (!SetBlendPath(BlendPath::Avx2)) GTEST_SKIP() << "no AVX2 here";
    uint32_t rng = 7;
    auto next = [&rng](int n) {
        rng = rng * 22695477u + 1;
        return int((rng >> 8) % uint32_t(n));
    };
    Framebuffer background(41, 6);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.SetPixel(x, y, {uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256))});
    for (const float alpha : {1 / 255.0f, 0.04f, 0.06f, 0.5f, 254 / 255.0f})
        for (const RectInt block :
             {RectInt{0, 0, 41, 6}, RectInt{3, 1, 8, 2}, RectInt{5, 2, 17, 3}, RectInt{40, 0, 1, 6}}) {
            const Color c{0.75f, 0.88f, 1.0f, alpha};
            const Framebuffer wide = Filled(BlendPath::Avx2, background, block, c);
            const Framebuffer plain = Filled(BlendPath::Scalar, background, block, c);
            int differing = 0;
            for (int y = 0; y < background.height(); ++y)
                for (int x = 0; x < background.width(); ++x)
                    differing += !(wide.GetPixel(x, y) == plain.GetPixel(x, y));
            EXPECT_EQ(differing, 0) << "alpha " << alpha << " block " << block.x << "," << block.width;
            // And the fill did something: the block is not the background any more.
            EXPECT_FALSE(plain.GetPixel(block.x, block.y) == background.GetPixel(block.x, block.y) && alpha > 0.1f);
        }
    SetBlendPath(before);
}
