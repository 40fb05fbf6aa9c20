#include <gtest/gtest.h>

#include <string>
#include <utility>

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

// A fill stays inside its block and the image: whole rows, part rows and blocks hanging over an edge.
TEST(Framebuffer, FillRectFillsOnlyTheBlockInsideTheImage) {
    struct Case {
        RectInt block;
        int firstX, lastX, firstY, lastY;  // the filled pixels, inclusive; firstX > lastX for none
    } cases[] = {
        {{0, 1, 5, 2}, 0, 4, 1, 2},    // whole rows: one block
        {{1, 0, 2, 4}, 1, 2, 0, 3},    // a column strip
        {{-3, -2, 5, 3}, 0, 1, 0, 0},  // over the top-left corner
        {{3, 2, 10, 10}, 3, 4, 2, 3},  // over the bottom-right corner
        {{-9, 0, 5, 4}, 1, 0, 0, 0},   // wholly outside
        {{1, 1, 0, 2}, 1, 0, 0, 0},    // empty
    };
    const uint32_t red = PackColor({255, 0, 0, 255}), blue = PackColor({0, 0, 255, 255});
    for (const Case& c : cases) {
        Framebuffer fb(5, 4, {0, 0, 255, 255});
        fb.FillRect(c.block, red);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool in = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                EXPECT_EQ(fb.row(y)[x], in ? red : blue) << c.block.x << "," << c.block.y << " at " << x << "," << y;
            }
    }
}

// Images large enough for memory of their own keep their pixels through copies, moves and resizes
// across that size, down to the last pixel of the last row.
TEST(Framebuffer, LargeImagesKeepTheirPixelsThroughCopiesAndResizes) {
    const std::pair<int, int> sizes[] = {{1024, 512}, {1023, 513}, {2048, 1100}, {700, 700}, {1600, 800}};
    Framebuffer last;
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Framebuffer fb(w, h, {1, 2, 3, 4});
        EXPECT_EQ(fb.GetPixel(w - 1, h - 1), Color32(1, 2, 3, 4));
        fb.SetPixel(0, 0, {9, 9, 9, 9});
        fb.SetPixel(w - 1, h - 1, {7, 7, 7, 7});
        Framebuffer copy = fb;
        EXPECT_EQ(copy, fb);
        Framebuffer moved = std::move(copy);
        EXPECT_EQ(moved.GetPixel(w - 1, h - 1), Color32(7, 7, 7, 7));
        last = moved;  // assigned over an image of another size
        EXPECT_EQ(last, fb);
        moved.Resize(w / 2, h / 2, {5, 5, 5, 5});
        EXPECT_EQ(moved.GetPixel(w / 2 - 1, h / 2 - 1), Color32(5, 5, 5, 5));
    }
}
