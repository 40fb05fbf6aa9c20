// Fitting that has to move the footprint across the axis of the obstacle it met, and may not swing
// back once it has tried both ways.
#include "kitchen_room_fixture.h"

namespace grid2 {
namespace {

class FittingAcrossObstacle : public Grid2Test {};

TEST_F(FittingAcrossObstacle, CrossAxisShiftsAndNoSwingingBack) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> used, low;  // used nodes, nodes without clearance
        int32_t x, y, anchor;
    } cases[] = {
        // The corner (2, 1) is in the way and the column beyond (4, 2) is taken: move a row forward.
        {{{2, 1}, {4, 2}}, {}, 2, 2, F(2, 2)},
        {{{2, 1}}, {{4, 2}}, 2, 2, F(2, 2)},
        // The corner (4, 1) is in the way and the row in front (3, 3) is taken: one way along the
        // row first, back past the start, then on until the footprint clears it.
        {{{4, 1}, {3, 3}}, {}, 3, 2, F(1, 1)},
    };
    for (const Case& c : cases) {
        zoneScript* z = LoadKitchen();
        ASSERT_NE(z, nullptr);
        for (auto [i, j] : c.used) ASSERT_TRUE(z->SetGrid(F(i, j), 1, 1, true, 1));
        for (auto [i, j] : c.low) z->m_nodes[static_cast<size_t>(F(i, j))].m_size = 0;
        EXPECT_EQ(z->FitGrid(F(3, 2), c.x, c.y, 1), c.anchor) << c.x << "x" << c.y << " to " << c.anchor;
    }
}

}  // namespace
}  // namespace grid2
