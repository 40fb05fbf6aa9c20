#include <gtest/gtest.h>

#include "engine/render/framebuffer.h"

using namespace engine;

TEST(Framebuffer, ReadPixelsCountsRowsFromTheBottom) {
    Framebuffer fb(4, 3, {0, 0, 0, 255});
    fb.SetPixel(1, 2, {255, 0, 0, 255});  // bottom row, column 1
    fb.SetPixel(3, 0, {0, 255, 0, 255});  // top row, column 3
    Framebuffer block = fb.ReadPixels(1, 0, 3, 1);
    ASSERT_EQ(block.width(), 3);
    ASSERT_EQ(block.height(), 1);
    EXPECT_EQ(block.GetPixel(0, 0), Color32(255, 0, 0, 255));
    Framebuffer topRight = fb.ReadPixels(3, 2, 2, 1);  // half outside: reads clear there
    EXPECT_EQ(topRight.GetPixel(0, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(topRight.GetPixel(1, 0), Color32(0, 0, 0, 0));
}
