// A zone of a 4 by 4 floor built in code, for stands and doors: node (i, j) at index j * 4 + i,
// i + 1 along connection 1 and j + 1 along connection 0.
#pragma once

#include <string>
#include <vector>

#include "kitchen_room_fixture.h"

namespace grid2 {

class SquareFloorTest : public Grid2Test {
protected:
    static int32_t G(int32_t i, int32_t j) { return j * 4 + i; }

    void SetUp() override {
        Grid2Test::SetUp();
        std::vector<nodeData> floor;
        for (int32_t j = 0; j < 4; ++j)
            for (int32_t i = 0; i < 4; ++i) floor.push_back(Node(100 + 14 * (i - j), 50 + 7 * (i + j)));
        z = MakeZone(std::move(floor));
    }

    zoneScript* z = nullptr;
    int m_count = 0;
};

}  // namespace grid2
