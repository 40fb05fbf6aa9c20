// Marking footprints, clearance across linked heights, blocking tests and the item on a node.
#include "kitchen_room_fixture.h"

namespace grid2 {
namespace {

// The shared setting for these tests is the kitchen with a rack over its floor, so that marking
// one height can be seen to change the clearance of the other. A failed ASSERT in SetUp keeps the
// test body from running with a null zone.
class OccupancyTest : public Grid2Test {
protected:
    void SetUp() override {
        Grid2Test::SetUp();
        z = LoadKitchen();
        ASSERT_NE(z, nullptr);
        // A rack of three segments one level up, along x from above (1, 1); each rack node has the
        // floor node under it and the one behind it as ground nodes.
        const engine::Vector2 g = PixelPos(z->m_nodes[static_cast<size_t>(F(1, 1))].m_x,
                                           z->m_nodes[static_cast<size_t>(F(1, 1))].m_y);
        // Segments rack to rack + 2 stand over columns 1 to 3 and, with depth 2, link to rows 1
        // and 0. Their own size is 10, the figure the clearances below are reckoned from.
        rack = z->ExpandGridRackBar(true, {g.x, g.y + 0.34f, 0}, zoneScript::direction::xAxis, 3, 1, 10,
                                    nodeType::zone4, {g.x, g.y, 0}, 2);
    }
    // The raw temporary clearance, 99 when nothing limits it. GetGridSize instead gives the
    // smaller of this and the node's own m_size.
    int32_t Temp(int32_t n) const { return z->m_nodes[static_cast<size_t>(n)].m_sizeTemp; }
    zoneScript* z = nullptr;
    int32_t rack = -1;
};

TEST_F(OccupancyTest, TheRackStripLinksToTheFloorUnderIt) {
    const auto& r0 = z->m_nodes[static_cast<size_t>(rack)];
    EXPECT_EQ(r0.m_style, nodeStyle::rack);
    // Depth 0 is the node under the segment, depth 1 the one a step along connection 2 of it.
    EXPECT_EQ(r0.m_inverseNodes, (std::vector<int32_t>{F(1, 1), F(1, 0)}));
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(rack + 2)].m_inverseNodes, (std::vector<int32_t>{F(3, 1), F(3, 0)}));
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(F(2, 0))].m_inverseNodes, std::vector<int32_t>{rack + 1});
    EXPECT_EQ(r0.m_connections[1], rack + 1);
}

TEST_F(OccupancyTest, FloorItemsLowerTheRackAboveAndRackItemsTheFloorBelow) {
    ASSERT_TRUE(z->SetGrid(F(1, 1), 1, 1, true, 4));
    // 10 less the floor item's 4. The item of size 7 behind it then brings this down to 10 - 7 =
    // 3, as the tallest item under the segment decides.
    EXPECT_EQ(Temp(rack), 6);
    EXPECT_EQ(z->GetGridSize(rack), 6);
    ASSERT_TRUE(z->SetGrid(F(1, 0), 1, 1, true, 7));
    EXPECT_EQ(Temp(rack), 3);
    ASSERT_TRUE(z->SetGrid(F(1, 1), 1, 1, false, 0));
    // Clearance is worked out afresh from what remains, not added back: the 7 on F(1, 0) still
    // holds it at 3 until that node is freed too.
    EXPECT_EQ(Temp(rack), 3);
    ASSERT_TRUE(z->SetGrid(F(1, 0), 1, 1, false, 0));
    EXPECT_EQ(Temp(rack), 99);
    // Size-0 items leave the clearance alone.
    ASSERT_TRUE(z->SetGrid(F(1, 1), 1, 1, true, 0));
    EXPECT_EQ(Temp(rack), 99);
    ASSERT_TRUE(z->SetGrid(F(1, 1), 1, 1, false, 0));

    // A size-3 item on the rack: every ground node under it gets its full clearance less 3.
    z->m_nodes[static_cast<size_t>(F(2, 1))].m_size = 8;
    ASSERT_TRUE(z->SetGrid(rack + 1, 1, 1, true, 3));
    // The node's own 8 less 3 gives 5, while F(2, 0) behind it starts from 99 and gets 96. F(1, 1)
    // lies under the neighbouring segment and keeps 99.
    EXPECT_EQ(z->GetGridSize(F(2, 1)), 5);
    EXPECT_EQ(Temp(F(2, 0)), 96);
    EXPECT_EQ(Temp(F(1, 1)), 99);
    ASSERT_TRUE(z->SetGrid(rack + 1, 1, 1, false, 0));
    EXPECT_EQ(z->GetGridSize(F(2, 1)), 8);
}

TEST_F(OccupancyTest, AFootprintAcrossSeveralGroundNodesRecomputesEachLinkOnce) {
    // A 3 by 2 floor item under the whole rack, size 4.
    ASSERT_TRUE(z->SetGrid(F(1, 0), 3, 2, true, 4));
    // Both ground nodes of every segment are covered, yet the 4 is taken off once: 10 - 4 = 6, not
    // 10 - 4 - 4 = 2.
    for (int32_t a = 0; a < 3; ++a) EXPECT_EQ(Temp(rack + a), 6) << a;
    // An item lowers the clearance of the linked height, not of the nodes it stands on itself.
    EXPECT_EQ(z->GetGridSize(F(1, 0), 3, 2), 99);
    // One used node, here F(1, 0), makes the whole rectangle count as used.
    EXPECT_TRUE(z->GetGridUsed(F(0, 0), 2, 1));
    EXPECT_FALSE(z->GetGridUsed(F(4, 0), 2, 2));
}

TEST_F(OccupancyTest, HookNodesTakeClearanceFromTheirGroundNode) {
    z->m_nodes[static_cast<size_t>(F(5, 2))].m_size = 12;
    const auto& g = z->m_nodes[static_cast<size_t>(F(5, 2))];
    const int32_t hook = z->AddGrid({g.m_position.x, g.m_position.y + 0.5f, 0}, nullptr, 0, nodeType::zone1, 5,
                                    g.m_position);
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(hook)].m_inverseNodes, std::vector<int32_t>{F(5, 2)});
    ASSERT_TRUE(z->SetGrid(hook, 1, 1, true, 5));
    // The ground node's 12 less the hanging item's 5. An item of size 0, or a release whatever
    // size it passes, puts the value back to 99.
    EXPECT_EQ(Temp(F(5, 2)), 7);
    ASSERT_TRUE(z->SetGrid(hook, 1, 1, true, 0));
    EXPECT_EQ(Temp(F(5, 2)), 99);
    ASSERT_TRUE(z->SetGrid(hook, 1, 1, true, 5));
    ASSERT_TRUE(z->SetGrid(hook, 1, 1, false, 5));
    EXPECT_EQ(Temp(F(5, 2)), 99);
}

TEST_F(OccupancyTest, AFootprintLeavingTheGridChangesNothing) {
    engine::LogCapture log;
    EXPECT_FALSE(z->SetGrid(F(7, 1), 2, 2, true, 4));
    EXPECT_TRUE(log.Contains("!!! (SetGrid) " + std::to_string(F(7, 1))));
    // The first node exists and could have been marked, so the rectangle must be checked in full
    // before anything is written.
    EXPECT_FALSE(z->m_nodes[static_cast<size_t>(F(7, 1))].m_used);
    EXPECT_FALSE(z->SetGrid(-1, 1, 1, true, 4));
}

TEST_F(OccupancyTest, DirectClearanceAndItsRecovery) {
    z->m_nodes[static_cast<size_t>(F(2, 3))].m_size = 5;
    EXPECT_EQ(z->GetGridSize(F(2, 3)), 5);
    z->SetGridSize(F(2, 3), 1, 1, 3);
    EXPECT_EQ(z->GetGridSize(F(2, 3)), 3);
    // 99 lifts the temporary limit, and the node's own size of 5 shows again.
    z->SetGridSize(std::vector<int32_t>{F(2, 3)}, 99);
    EXPECT_EQ(z->GetGridSize(F(2, 3)), 5);
    EXPECT_TRUE(z->m_gridDirty);
}

TEST_F(OccupancyTest, BlockingTestsByDirection) {
    // Four columns from (1, 3); items of size 5 in columns 1 and 2.
    itemScript* first = AddItem(z, F(2, 3), 1, 1, 5, "itemFirst");
    itemScript* second = AddItem(z, F(3, 3), 1, 1, 5, "itemSecond");
    ASSERT_TRUE(z->SetGrid(F(2, 3), 2, 1, true, 5));
    using D = zoneScript::direction;
    // The value depends on the direction, with -1 for a free way. Along x it is the last blocked
    // column, 2, and against x the width less the first blocked column, 4 - 1 = 3. Along y it is
    // row 0, and against y 2 - 0 = 2.
    struct Case {
        D d;
        int32_t size, value;
        itemScript* item;
    } cases[] = {
        {D::xAxis, 2, 2, second},   {D::xAxisNeg, 2, 3, first}, {D::yAxis, 2, 0, first},
        {D::yAxisNeg, 2, 2, first}, {D::xAxis, 5, -1, nullptr},  // an item of exactly the tested size does not block
    };
    for (const Case& c : cases) {
        const zoneScript::CheckResult r = z->CheckGrid(F(1, 3), 4, 2, c.size, c.d);
        EXPECT_EQ(r.value, c.value) << static_cast<int>(c.d);
        EXPECT_EQ(r.result, c.value != -1);
        EXPECT_EQ(r.item, c.item) << static_cast<int>(c.d);
    }
    EXPECT_EQ(z->CheckGridHeight(F(1, 3), 4, 1, 4, 0, D::xAxis).value, 2);
    // An empty rectangle blocks nothing.
    EXPECT_FALSE(z->CheckGrid(F(1, 3), 0, 1, 0, D::xAxis).result);
}

TEST_F(OccupancyTest, BlockingTestOverAList) {
    z->m_nodes[static_cast<size_t>(F(0, 2))].m_size = 2;
    // True means blocked. With a clearance of 2 on F(0, 2), the arguments 1 and 2 are blocked
    // while 1 and 1 still fit.
    EXPECT_TRUE(z->CheckGridHeight(std::vector<int32_t>{F(0, 1), F(0, 2)}, 1, 2));
    EXPECT_FALSE(z->CheckGridHeight(std::vector<int32_t>{F(0, 1), F(0, 2)}, 1, 1));
    ASSERT_TRUE(z->SetGrid(F(0, 1), 1, 1, true, 3));
    // The item's size of 3 exceeds 2 but not 3, so an equal size does not block here either.
    EXPECT_TRUE(z->CheckGridHeight(std::vector<int32_t>{F(0, 1)}, 2, 0));
    EXPECT_FALSE(z->CheckGridHeight(std::vector<int32_t>{F(0, 1)}, 3, 0));
}

TEST_F(OccupancyTest, TheItemOnANode) {
    itemScript* bottom = AddItem(z, F(4, 2), 2, 2, 1, "itemBottom");
    // Stacked items have no node of their own. They are reached from the bottom item through the
    // stack links, which have to be set in both directions.
    itemScript* middle = AddItem(z, -1, 1, 1, 1, "itemMiddle");
    itemScript* top = AddItem(z, -1, 1, 1, 1, "itemTop");
    middle->m_stackParent = bottom;
    bottom->m_stackChild = middle;
    top->m_stackParent = middle;
    middle->m_stackChild = top;
    itemScript* wallItem = AddItem(z, F(1, 4), 1, 1, 1, "itemWall");
    wallItem->m_state = itemScript::itemState::wallLeft;
    ASSERT_TRUE(z->SetGrid(F(4, 2), 2, 2, true, 3));

    EXPECT_EQ(z->GetItemOnGrid(F(4, 2)), top);
    itemScript* found = nullptr;
    EXPECT_TRUE(z->FindStackTop(F(4, 2), found));
    EXPECT_EQ(found, top);
    EXPECT_FALSE(z->FindStackTop(F(0, 0), found));
    // A failed search also clears the output, which still held top from the call before.
    EXPECT_EQ(found, nullptr);
    // F(5, 3) is the far corner of the 2 by 2 footprint; FindItem returns the item standing there,
    // not the top of its stack.
    EXPECT_EQ(z->FindItem(F(5, 3)), bottom);
    EXPECT_EQ(z->FindItem(F(1, 4)), nullptr);  // wall poses are not floor poses
    // With a second argument the answer is the bottom item. 1 looks one step along that slot, from
    // F(3, 2) to F(4, 2), and -1 stays on the node itself. Slot 0 leads to the empty F(3, 3).
    EXPECT_EQ(z->GetItemOnGrid(F(3, 2), 1), bottom);
    EXPECT_EQ(z->GetItemOnGrid(F(5, 2), -1), bottom);
    EXPECT_EQ(z->GetItemOnGrid(F(3, 2), 0), nullptr);
    // Two of the nodes lie under the same item, which is listed once.
    EXPECT_EQ(z->GetItemsOnGrids({F(4, 2), F(5, 3), F(0, 0)}, 2), std::vector<itemScript*>{bottom});
    EXPECT_TRUE(z->GetItemsOnGrids({F(4, 2)}, 3).empty());
    EXPECT_EQ(z->GetGridSize(top), 99);
    // Hidden items are not found.
    bottom->gameObject().SetActive(false);
    EXPECT_EQ(z->FindItem(F(5, 3)), nullptr);
}

TEST_F(OccupancyTest, RectangleWalksLeavingTheGridWarnAndChangeNothing) {
    // Each starts at (7, 3), two columns wide: the second column does not exist.
    engine::LogCapture log;
    z->SetGridSize(F(7, 3), 2, 1, 1);
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(F(7, 3))].m_sizeTemp, 99);
    EXPECT_FALSE(z->CheckGrid(F(7, 3), 2, 1, 0, zoneScript::direction::xAxis).result);
    EXPECT_FALSE(z->CheckGridHeight(F(7, 3), 2, 1, 0, 0, zoneScript::direction::xAxis).result);
    z->SetGridActive(F(7, 3), 2, 1, false);
    EXPECT_TRUE(z->m_nodes[static_cast<size_t>(F(7, 3))].m_active);
    z->SetGridForeground(F(7, 3), 2, 1, true);
    EXPECT_FALSE(z->m_nodes[static_cast<size_t>(F(7, 3))].m_foreground);
    z->SetGridBoxTop(F(7, 3), 2, 1, true);
    EXPECT_FALSE(z->m_nodes[static_cast<size_t>(F(7, 3))].m_boxTop);
    z->RemoveGrid(F(7, 3), 2, 1);
    EXPECT_TRUE(z->m_nodesToRemove.empty());
    // Seven calls and seven warnings: each operation gives up after a single message.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 7);
    // The trailing space in "CheckGrid " keeps it from being satisfied by the CheckGridHeight
    // message.
    for (const char* op : {"SetGridSize", "CheckGrid ", "CheckGridHeight", "SetGridActive", "SetGridForeground",
                           "SetGridBoxTop", "RemoveGrid"})
        EXPECT_TRUE(log.Contains(std::string("Kitchen ") + op)) << op;
}

}  // namespace
}  // namespace grid2
