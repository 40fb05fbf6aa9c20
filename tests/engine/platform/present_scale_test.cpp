#include "engine/platform/present_scale.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

std::vector<uint32_t> NoiseFrame(int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (auto& p : px) p = seed = seed * 1664525u + 1013904223u;
    return px;
}

}  // namespace

// Every surface pixel shows its frame pixel (channels swapped as asked), the borders stay as they
// were, for whole scales around the SIMD widths, odd widths and bottom-up frames.
TEST(PresentScale, UpscaledRowsMatchNearestScaling) {
    for (int scale : {1, 2, 3, 4, 5}) {
        for (int w : {1, 7, 8, 13}) {
            for (bool bottomUp : {false, true}) {
                for (bool swap : {false, true}) {
                    const int h = 3, ox = 2, oy = 1;
                    auto frame = NoiseFrame(w, h, uint32_t(scale * 100 + w));
                    PixelSource src{reinterpret_cast<const uint8_t*>(frame.data()), w, h, 0, bottomUp};
                    const int sw = w * scale + 2 * ox + 1, sh = h * scale + 2 * oy;
                    std::vector<uint32_t> surface(size_t(sw) * sh, 0xDEADBEEFu);
                    UpscaleRows(src, 0, h, {reinterpret_cast<uint8_t*>(surface.data()), sw * 4, ox, oy, scale, swap});
                    for (int y = 0; y < sh; ++y)
                        for (int x = 0; x < sw; ++x) {
                            const int fx = (x - ox) / scale, fy = (y - oy) / scale;
                            uint32_t want = 0xDEADBEEFu;
                            if (x >= ox && y >= oy && fx < w && fy < h) {
                                want = frame[size_t(bottomUp ? h - 1 - fy : fy) * w + fx];
                                if (swap) want = (want & 0xFF00FF00u) | ((want >> 16) & 0xFF) | ((want & 0xFF) << 16);
                            }
                            ASSERT_EQ(surface[size_t(y) * sw + x], want)
                                << "scale " << scale << " width " << w << " bottomUp " << bottomUp << " at " << x << ","
                                << y;
                        }
                }
            }
        }
    }
}

TEST(PresentScale, TrackerReportsOnlyTheRowsThatChanged) {
    auto frame = NoiseFrame(5, 4, 1);
    PixelSource src{reinterpret_cast<const uint8_t*>(frame.data()), 5, 4, 0, false};
    FrameRowTracker tracker;
    std::vector<uint8_t> changed;
    EXPECT_TRUE(tracker.Update(src, changed));  // the first frame is all new
    EXPECT_EQ(changed, (std::vector<uint8_t>{1, 1, 1, 1}));
    EXPECT_FALSE(tracker.Update(src, changed));
    EXPECT_EQ(changed, (std::vector<uint8_t>{0, 0, 0, 0}));
    frame[2 * 5 + 4] ^= 1;  // the last pixel of row 2
    EXPECT_TRUE(tracker.Update(src, changed));
    EXPECT_EQ(changed, (std::vector<uint8_t>{0, 0, 1, 0}));
    src.bottomUp = true;  // rows are counted top-down: stored row 2 is now row 1
    frame[2 * 5] ^= 1;
    tracker.Reset();
    tracker.Update(src, changed);
    EXPECT_FALSE(tracker.Update(src, changed));
    frame[2 * 5] ^= 1;
    EXPECT_TRUE(tracker.Update(src, changed));
    EXPECT_EQ(changed, (std::vector<uint8_t>{0, 1, 0, 0}));
    src.height = 3;  // a new size starts over
    EXPECT_TRUE(tracker.Update(src, changed));
    EXPECT_EQ(changed, (std::vector<uint8_t>{1, 1, 1}));
}

// Any single-bit change anywhere in a row, the last texels past the SIMD steps included, moves
// the row's hash; so do swapping two texels and moving the row along.
TEST(PresentScale, RowHashSeesEverySingleBitChange) {
    for (int n : {1, 7, 8, 13, 64}) {
        auto row = NoiseFrame(n, 1, uint32_t(n));
        const uint64_t h = HashRow(row.data(), n);
        for (int i = 0; i < n; ++i)
            for (int bit = 0; bit < 32; ++bit) {
                row[size_t(i)] ^= 1u << bit;
                ASSERT_NE(HashRow(row.data(), n), h) << n << " texel " << i << " bit " << bit;
                row[size_t(i)] ^= 1u << bit;
            }
        if (n > 1) {
            std::swap(row[0], row[size_t(n - 1)]);
            EXPECT_NE(HashRow(row.data(), n), h) << n;
        }
    }
    // One dot on a plain row, moved by one texel, one SIMD step and many.
    const int w = 1600;
    std::vector<uint32_t> a(w, 0xFF202020u), b = a;
    a[3] = 0xFFFFFFFFu;
    for (int shift : {1, 4, 8, 64, 512, 1024}) {
        b.assign(w, 0xFF202020u);
        b[size_t(3 + shift)] = 0xFFFFFFFFu;
        EXPECT_NE(HashRow(a.data(), w), HashRow(b.data(), w)) << "moved by " << shift;
    }
}
