// The answer of the blocking tests as doors, drawers and boxes build and read it.
#include "kitchen_room_fixture.h"

namespace grid2 {
namespace {

TEST(CheckResultTest, AValueOfMinusOneMeansNothingBlocks) {
    for (int32_t value : {-1, 0, 3}) {
        const zoneScript::CheckResult r(value, nullptr);
        EXPECT_EQ(r.result, value != -1) << value;
        EXPECT_EQ(r.value, value);
        EXPECT_EQ(r.item, nullptr);
    }
}

}  // namespace
}  // namespace grid2
