// The fade's brightness and gamma pass: every pixel is its channels through the table, alpha kept,
// whatever runs of equal pixels the frame has, into another image or in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "title/brightnessGamma.h"

namespace {

using engine::Framebuffer;

// A pixel's colour channels through the table, its alpha kept.
uint32_t Through(const std::array<uint8_t, 256>& t, uint32_t p) {
    return t[p & 0xFF] | uint32_t(t[(p >> 8) & 0xFF]) << 8 | uint32_t(t[(p >> 16) & 0xFF]) << 16 | (p & 0xFF000000u);
}

TEST(BrightnessGamma, EveryPixelIsItsChannelsThroughTheTable) {
    std::mt19937 rng(7);
    // Noise, runs of equal pixels (video drawn twice as large) and pixels differing in alpha alone.
    Framebuffer src(37, 23);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            uint32_t p = rng();
            if (y % 3 == 1 && x > 0) p = src.row(y)[x - 1] ^ (x % 5 == 0 ? 0x01000000u : 0);
            src.row(y)[x] = p;
        }
    // Rows equal to the row above (twice as large again), and one that differs in its last pixel alone.
    for (int y : {5, 6, 11, 17}) std::copy(src.row(y - 1), src.row(y - 1) + src.width(), src.row(y));
    src.row(17)[src.width() - 1] ^= 0x00010000u;
    struct Setting {
        float brightness, gamma;
    };
    for (const Setting s : {Setting{-30, 0.1f}, Setting{0, 1}, Setting{12.5f, 2.2f}, Setting{5, 0}}) {
        SCOPED_TRACE(testing::Message() << s.brightness << ", " << s.gamma);
        const auto t = brightnessGamma::Table(s.brightness, s.gamma);
        Framebuffer out(1, 1), inPlace = src;
        brightnessGamma::Run(src, out, s.brightness, s.gamma);
        brightnessGamma::Run(inPlace, inPlace, s.brightness, s.gamma);
        ASSERT_EQ(out.width(), src.width());
        int wrong = 0;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                const uint32_t p = src.row(y)[x];
                const uint32_t want = Through(t, p);
                wrong += out.row(y)[x] != want;
                wrong += inPlace.row(y)[x] != want;
            }
        EXPECT_EQ(wrong, 0);
    }
    // In place, a row equal to the answer of the row above is still worked out from its own colours.
    {
        const auto t = brightnessGamma::Table(12.5f, 2.2f);
        Framebuffer f(9, 2);
        for (int x = 0; x < 9; ++x) {
            const uint32_t p = 0xFF000000u | uint32_t(x * 0x1F2E3D);
            f.row(0)[x] = p;
            f.row(1)[x] = Through(t, p);
        }
        const uint32_t second = f.row(1)[4];
        brightnessGamma::Run(f, f, 12.5f, 2.2f);
        EXPECT_EQ(f.row(1)[4], Through(t, second));
    }
    // No brightness and a gamma of one leave every colour as it is.
    const auto same = brightnessGamma::Table(0, 1);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(same[i], i);
}

}  // namespace
