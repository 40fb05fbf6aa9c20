// Node positions and depths, bit for bit: saves and replays name places by node, and the draw order
// and picking read these floats, so a changed rounding or order of operations must show here.
// Expected bits are single-precision results of the grid's formulas worked out apart from the code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "grid/zoneScript.h"

namespace {

using itemNode = zoneScript::itemNode;
using T = itemNode::nodeType;
using A = itemNode::audioSurface;
using Style = itemNode::nodeStyle;

// Copies the four bytes unchanged, so two floats compare equal only if they have the same bits. A
// tolerant or even an exact float comparison would be weaker: 0.0f == -0.0f holds, yet their bits
// differ.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct Expected {
    const char* what;
    // Held by value, so it outlives the temporary itemNode it is read from in the case lists.
    engine::Vector3 position;
    uint32_t x, y, z;
};

// EXPECT rather than ASSERT, so a wrong x still lets y and z report. The float is printed beside
// the bits because a hex mismatch alone does not show how far off the value is.
void ExpectBits(const Expected& e) {
    EXPECT_EQ(Bits(e.position.x), e.x) << e.what << " x " << e.position.x;
    EXPECT_EQ(Bits(e.position.y), e.y) << e.what << " y " << e.position.y;
    EXPECT_EQ(Bits(e.position.z), e.z) << e.what << " z " << e.position.z;
}

zoneScript::nodeData Data(int x, int y, int h, T type, bool foreground) {
    // Positional initialisation: the order here must follow the order of nodeData's fields.
    return {x, y, h, 99, type, A::tile, false, foreground ? 1 : 0, 0, 0};
}

TEST(NodePositions, AuthoredNodesPerListBitForBit) {
    // The floor rows show the formula: x = (px + 1) / 100, y = (py + 0.5) / 100, z = y - 0.06 * h,
    // less 6 in the foreground. Pixel (100, 50) at height 2 gives 1.01, 0.505 and 0.385, or -5.615
    // in front. Some results are not the float nearest to the decimal value: x for 1234 is
    // 0x41459999, one step below the nearest float to 12.35, so do not "correct" such entries by
    // converting decimals.
    const Expected cases[] = {
        {"floor", itemNode(Data(100, 50, 2, T::zone1, false), Style::flat).m_position, 0x3f8147ae, 0x3f0147ae,
         0x3ec51eb8},
        {"floor foreground", itemNode(Data(100, 50, 2, T::zone1, true), Style::flat).m_position, 0x3f8147ae, 0x3f0147ae,
         0xc0b3ae14},
        {"floor negative", itemNode(Data(-333, -71, 3, T::zone1, false), Style::flat).m_position, 0xc0547ae1,
         0xbf347ae1, 0xbf628f5c},
        {"floor far foreground", itemNode(Data(1234, 987, 5, T::zone3, true), Style::flat).m_position, 0x41459999,
         0x411e0000, 0x4064cccc},
        {"left wall magnetic", itemNode(Data(100, 50, 1, T::zone2, false), Style::vertical).m_position, 0x3f8147ae,
         0x3f0147ae, 0xbebae148},
        {"right wall magnetic", itemNode(Data(100, 50, 1, T::zone2, false), Style::verticalFlipped).m_position,
         0x3f8147ae, 0x3f0147ae, 0x3e70a3d8},
        {"left wall", itemNode(Data(-250, 611, 4, T::zone1, true), Style::vertical).m_position, 0xc01f5c29, 0x40c3ae14,
         0x3f028f5c},
        {"right wall magnetic far", itemNode(Data(977, -43, 7, T::zone2, false), Style::verticalFlipped).m_position,
         0x411c7ae1, 0xbed99999, 0x4020faad},
    };
    for (const Expected& e : cases) ExpectBits(e);
}

TEST(NodePositions, BlockAndStripNodesBitForBit) {
    // The last argument, 2, halves the depth: (0.505 - 0.12) / 2 = 0.1925. The next block passes 0
    // and keeps the full 4.555 - 0.18 = 4.375.
    ExpectBits({"box block", itemNode(100, 50, 2, 4, T::zone5, A::box, nullptr, 2).m_position, 0x3f8147ae, 0x3f0147ae,
                0x3e451eb8});
    ExpectBits({"extra block", itemNode(-87, 455, 3, 4, T::zone5, A::box, nullptr, 0).m_position, 0xbf5c28f5,
                0x4091c28f, 0x408c0000});
    ExpectBits({"rack strip", itemNode(100, 50, 2, 1, T::zone8, Style::rack, {}).m_position, 0x3f8147ae, 0x3f0147ae,
                0x3ec51eb8});
}

}  // namespace
