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

// Random whole numbers below n, the same every run.
struct Lcg {
    uint32_t state;
    int operator()(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
};

// The SIMD blend paths this CPU has.
std::vector<BlendPath> SimdPaths() {
    std::vector<BlendPath> paths{BlendPath::Sse2};
    if (SetBlendPath(BlendPath::Avx2)) paths.push_back(BlendPath::Avx2);
    return paths;
}

// A frame of random pixels, opaque or of any alpha.
Framebuffer NoisyFrame(int w, int h, Lcg& next, bool opaque) {
    Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fb.SetPixel(x, y,
                        {uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)),
                         uint8_t(opaque ? 255 : next(256))});
    return fb;
}

// The sprite drawn over a copy of background through one blend path, as ctx (its target aside) asks.
Framebuffer DrawThrough(BlendPath path, const Framebuffer& background, DrawContext ctx, const Sprite& sprite,
                        const Affine2& map, const SpriteDrawOptions& opt) {
    EXPECT_TRUE(SetBlendPath(path));
    Framebuffer fb = background;
    ctx.target = &fb;
    DrawSprite(ctx, sprite, map, opt);
    return fb;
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

// Mask shapes at fractional scales (the game's own among them), mirrored or not, over coverage that
// starts anywhere: the separable sampling against the per-pixel one.
TEST(BlitPaths, FractionalMasksMatchPerPixelSampling) {
    Lcg next{4242u};
    const float scales[] = {20.0f / 9.0f, 1.5f, 3.3f, 0.75f, 40.0f / 9.0f};
    for (int round = 0; round < 400; ++round) {
        const int w = 1 + next(30), h = 1 + next(20);
        auto sprite = NoisySprite(w, h, uint32_t(round));
        auto scale = [&] { return scales[next(5)] * (next(4) == 0 ? -1.0f : 1.0f); };
        Affine2 fast{scale(),
                     0,
                     0,
                     scale(),
                     float(next(60) - 20) + float(next(3)) * 0.37f,
                     float(next(40) - 10) + float(next(2)) * 0.5f};
        Affine2 slow = fast;
        slow.b = 1e-7f;
        MaskCoverage ma;
        ma.area = {next(30) - 10, next(20) - 5, 1 + next(80), 1 + next(60)};
        ma.inside.resize(size_t(ma.area.width) * size_t(ma.area.height));
        for (auto& m : ma.inside) m = uint8_t(next(4) == 0);
        MaskCoverage mb = ma;
        const float cutoff = float(next(3)) * 0.4f;
        RasterizeMask(*sprite, fast, cutoff, ma);
        RasterizeMask(*sprite, slow, cutoff, mb);
        ASSERT_EQ(ma.inside, mb.inside) << "round " << round << ": " << w << "x" << h << " scale " << fast.a << ","
                                        << fast.d << " at " << fast.tx << "," << fast.ty;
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

// The SIMD span paths draw what the scalar reference draws, bit for bit: random sprites (long and
// short runs of every alpha kind) over random backgrounds, at whole scales and mirrored, partly
// off the target, upside down, with and without masks (coverage larger and smaller than the sprite) and with
// identity, alpha-only, brightening and colour tints.
TEST(BlitPaths, SimdSpansMatchTheScalarReference) {
    Lcg next{4242u};
    const BlendPath before = GetBlendPath();
    const std::vector<BlendPath> paths = SimdPaths();
    const Color tints[] = {Color::white(),       Color(1, 1, 1, 0.5f),         Color(1, 1, 1, 0.003f),
                           Color(1, 1, 1, 1.7f), Color(1, 0.5f, 0.25f, 0.75f), Color(2, 1, 0.1f, 1)};
    for (int round = 0; round < 400; ++round) {
        const int w = 1 + next(next(4) == 0 ? 130 : 70), h = 1 + next(6);  // wide ones cross the gather chunks
        auto tex = std::make_shared<Texture>(w, h);
        for (int y = 0; y < h; ++y) {
            // Stretches of one kind, so that spans merge, copy and split as in real art.
            int x = 0;
            while (x < w) {
                // Some are long enough for the wide path to copy them whole.
                const int len = 1 + next(next(8) == 0 ? 100 : next(4) == 0 ? 30 : 4), kind = next(3);
                for (int e = std::min(w, x + len); x < e; ++x) {
                    uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + next(254));
                    tex->SetPixel(x, y, {uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)), a});
                }
            }
        }
        auto sprite = Sprite::Create(tex, {0, 0, w, h});
        const int kx = (1 + next(3)) * (next(3) == 0 ? -1 : 1), ky = next(4) == 0 ? -2 : next(5) == 0 ? -1 : 1;
        Affine2 map{float(kx), 0, 0, float(ky), float(next(300) - 60), float(next(12) - 3)};
        MaskCoverage cov;
        cov.area = {next(200) - 10, next(8), 1 + next(200), 1 + next(8)};
        cov.inside.resize(size_t(cov.area.width) * cov.area.height);
        for (auto& m : cov.inside) m = next(3) == 0 ? 0 : uint8_t(1 + next(2));
        const auto interaction = SpriteMaskInteraction(next(3));
        SpriteDrawOptions opt;
        opt.tint = tints[next(6)];
        const Framebuffer background = NoisyFrame(320, 10, next, false);
        DrawContext ctx;
        ctx.interaction = interaction;
        ctx.mask = &cov;
        auto draw = [&](BlendPath path) { return DrawThrough(path, background, ctx, *sprite, map, opt); };
        const Framebuffer reference = draw(BlendPath::Scalar);
        for (BlendPath p : paths)
            ASSERT_EQ(draw(p), reference)
                << BlendPathName(p) << " round " << round << ": " << w << "x" << h << " scale " << kx << "," << ky
                << " tint " << opt.tint.r << "," << opt.tint.a;
    }
    SetBlendPath(before);
}

// Magnified sprites (the large pictures of a stage: whole and fractional scales, mirrored, drawn
// in bands) come out of the span paths as the scalar reference draws them: whole scales repeat
// rows and broadcast texels, fractional ones gather a row once for all rows showing it.
TEST(BlitPaths, MagnifiedSpritesMatchTheScalarReference) {
    Lcg next{777u};
    const BlendPath before = GetBlendPath();
    const std::vector<BlendPath> paths = SimdPaths();
    const float fractional[] = {1.5f, 2.5f, 3.3f, 6.25f, 0.75f, 11.6f, 20.0f / 9.0f};
    const Color tints[] = {Color::white(), Color(1, 1, 1, 0.5f), Color(1, 0.5f, 0.25f, 0.75f)};
    for (int round = 0; round < 300; ++round) {
        // Opaque pictures, pictures with clear and translucent stretches, and all translucent.
        const int w = 1 + next(40), h = 1 + next(12), art = next(3);
        auto tex = std::make_shared<Texture>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int kind = art == 0 ? 1 : art == 1 ? next(3) : 2;
                uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + next(254));
                tex->SetPixel(x, y, {uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)), a});
            }
        auto sprite = Sprite::Create(tex, {0, 0, w, h});
        const bool whole = next(2) == 0;
        auto scale = [&] {
            const float k = whole ? float(2 + next(8)) : fractional[next(7)];
            return next(4) == 0 ? -k : k;
        };
        Affine2 map{scale(),
                    0,
                    0,
                    scale(),
                    float(next(200) - 60) + (next(3) == 0 ? 0.37f : float(next(2)) * 0.5f),
                    float(next(40) - 10) + float(next(2)) * 0.5f};
        MaskCoverage cov;
        cov.area = {next(100), next(30), 1 + next(150), 1 + next(40)};
        cov.inside.resize(size_t(cov.area.width) * cov.area.height);
        for (auto& m : cov.inside) m = uint8_t(next(2));
        const auto interaction = whole ? SpriteMaskInteraction(next(3)) : SpriteMaskInteraction::None;
        SpriteDrawOptions opt;
        opt.tint = tints[next(3)];
        const int bandTop = next(3) == 0 ? next(40) : 0, bandBottom = bandTop + 1 + next(60);
        const Framebuffer background = NoisyFrame(300, 64, next, true);
        DrawContext ctx;
        ctx.interaction = interaction;
        ctx.mask = &cov;
        ctx.clipY0 = bandTop, ctx.clipY1 = bandBottom;
        auto draw = [&](BlendPath path) { return DrawThrough(path, background, ctx, *sprite, map, opt); };
        const Framebuffer reference = draw(BlendPath::Scalar);
        for (BlendPath p : paths)
            ASSERT_EQ(draw(p), reference)
                << BlendPathName(p) << " round " << round << ": " << w << "x" << h << " scale " << map.a << "," << map.d
                << " art " << art << " tint " << opt.tint.r << "," << opt.tint.a << " band " << bandTop << "-"
                << bandBottom;
    }
    SetBlendPath(before);
}

// A kept blit, worked out once for the whole target and drawn later inside a band or a dirty
// rectangle through that draw's mask, gives DrawSprite's pixels in that clip: whole scales either
// way round, split bands, every tint (none at all included), masks in and out; maps DrawSprite
// samples per pixel are not kept.
TEST(BlitPaths, KeptBlitsDrawWhatDrawSpriteDraws) {
    Lcg next{9090u};
    const BlendPath before = GetBlendPath();
    std::vector<BlendPath> paths = SimdPaths();
    paths.push_back(BlendPath::Scalar);
    const Color tints[] = {Color::white(), Color(1, 1, 1, 0.5f), Color(1, 0.5f, 0.25f, 0.75f), Color(1, 1, 1, 0)};
    int kept = 0, notKept = 0;
    for (int round = 0; round < 300; ++round) {
        auto sprite = NoisySprite(1 + next(40), 1 + next(12), uint32_t(round));
        const bool fractional = next(6) == 0;
        const float kx = fractional ? 1.5f : float((1 + next(3)) * (next(3) == 0 ? -1 : 1));
        const float ky = float(next(4) == 0 ? -2 : next(5) == 0 ? -1 : 1);
        const Affine2 map{kx, 0, 0, ky, float(next(120) - 30), float(next(40) - 10)};
        SpriteDrawOptions opt;
        opt.tint = tints[next(4)];
        if (next(3) == 0) opt.band = true, opt.bandStart = float(next(80)), opt.bandEnd = float(next(120));
        MaskCoverage cov;
        cov.area = {next(80), next(30), 1 + next(60), 1 + next(30)};
        cov.inside.resize(size_t(cov.area.width) * cov.area.height);
        for (auto& m : cov.inside) m = uint8_t(next(2));
        Lcg frame{uint32_t(round)};
        const Framebuffer background = NoisyFrame(100, 48, frame, next(2) == 0);
        Framebuffer sized = background;  // the blit is worked out against the target's size
        DrawContext whole;
        whole.target = &sized;
        whole.interaction = SpriteMaskInteraction(next(3));
        KeptBlit blit;
        if (!KeepSpriteBlit(whole, *sprite, map, opt, blit)) {
            ASSERT_TRUE(fractional) << "round " << round;
            ++notKept;
            continue;
        }
        ++kept;
        DrawContext clipped = whole;
        clipped.clipX0 = next(50), clipped.clipX1 = clipped.clipX0 + next(80);
        clipped.clipY0 = next(30), clipped.clipY1 = clipped.clipY0 + next(40);
        clipped.mask = next(5) == 0 ? nullptr : &cov;
        for (BlendPath p : paths) {
            const Framebuffer want = DrawThrough(p, background, clipped, *sprite, map, opt);
            Framebuffer got = background;
            DrawContext ctx = clipped;
            ctx.target = &got;
            DrawKeptBlit(ctx, blit);
            ASSERT_EQ(got, want) << BlendPathName(p) << " round " << round << ": scale " << kx << "," << ky << " tint "
                                 << opt.tint.a << " interaction " << int(whole.interaction);
        }
    }
    EXPECT_GT(kept, 200);
    EXPECT_GT(notKept, 10);
    SetBlendPath(before);
}
