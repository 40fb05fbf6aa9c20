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
                                << "scale " << scale << " width " << w << " bottomUp " << bottomUp << " at " << x << "," << y;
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
