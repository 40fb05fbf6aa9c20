// Picking the node under the cursor and fitting footprints around it.
#include <cmath>
#include <limits>
#include <set>

#include "grid/itemScript.h"
#include "kitchen_room_fixture.h"

namespace grid2 {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

class PickingTest : public Grid2Test {};

// ---- the carried-item pick ----------------------------------------------------------------------

TEST_F(PickingTest, LastNodeAndItsLevelWinNearTheBorder) {
    // A at (100, 50), B 28 pixels to the right, both on level 0.
    zoneScript* z = MakeZone({Node(100, 50), Node(128, 50)});
    const engine::Vector2 a = PixelPos(100, 50);
    const engine::Vector2 cursor{a.x + 0.15f, a.y};  // 0.15 from A, 0.13 from B
    EXPECT_EQ(z->GetClosestGrid(cursor, true, 0, 0, 1, kInf, -1, false), 1);
    EXPECT_EQ(z->GetClosestGrid(cursor, true, 0, 0, 1, kInf, 0, false), 0);  // scores 0.06 and 0.10
    EXPECT_EQ(z->GetClosestGrid(cursor, true, 0, 0, 1, kInf, 1, false), 1);
}

TEST_F(PickingTest, PickRadiusAlone) {
    zoneScript* z = MakeZone({Node(100, 50)});
    const engine::Vector2 a = PixelPos(100, 50);
    struct Case {
        float offset;
        int32_t last;
        int32_t expected;
    } cases[] = {
        {0.1395f, -1, 0},
        {0.1405f, -1, -1},  // strictly within 0.14
        {0.20f, 0, 0},
        {0.24f, 0, -1},  // the last node within 0.23
    };
    for (const Case& c : cases)
        EXPECT_EQ(z->GetClosestGrid({a.x, a.y + c.offset}, true, 0, 0, 1, kInf, c.last, false), c.expected) << c.offset;
}

TEST_F(PickingTest, PassesOverNodesThatCannotTakeTheItem) {
    // Node 0 is the probe; node 1 sits a little farther away and is what remains.
    zoneScript* z = MakeZone({Node(100, 50), Node(104, 46)});  // node 1 lies a little in front
    const engine::Vector2 cursor = PixelPos(99, 50);
    auto pick = [&](int32_t size, int32_t footprint, float minDepth) {
        return z->GetClosestGrid(cursor, true, 0, size, footprint, minDepth, -1, false);
    };
    ASSERT_EQ(pick(0, 1, kInf), 0);
    z->m_nodes[0].m_active = false;
    EXPECT_EQ(pick(0, 1, kInf), 1);
    z->m_nodes[0].m_active = true;
    z->m_nodes[0].m_used = true;
    EXPECT_EQ(pick(0, 1, kInf), 1);
    z->m_nodes[0].m_used = false;
    z->m_nodes[0].m_size = 2;
    EXPECT_EQ(pick(3, 1, kInf), 1);
    EXPECT_EQ(pick(2, 1, kInf), 0);
    z->m_nodes[0].m_size = 99;
    // Hidden nodes take part only in footprints of more than one node.
    z->m_nodes[0].m_nonVisible = true;
    EXPECT_EQ(pick(0, 1, kInf), 1);
    EXPECT_EQ(pick(0, 2, kInf), 0);
    z->m_nodes[0].m_nonVisible = false;
    // The depth limit: the node must lie in front of it, and level 1 is never taken under a limit.
    EXPECT_EQ(pick(0, 1, z->m_nodes[0].depth()), 1);
    z->m_nodes[0].m_height = 1;
    EXPECT_EQ(pick(0, 1, 100.0f), 1);
    EXPECT_EQ(pick(0, 1, kInf), 0);
    // Floor picks take flat nodes only.
    z->m_nodes[0].m_height = 0;
    z->m_nodes[0].m_style = nodeStyle::rack;
    EXPECT_EQ(pick(0, 1, kInf), 1);
}

TEST_F(PickingTest, TiesKeepTheLowerIndexAndOverflowNodesArePicked) {
    zoneScript* z = MakeZone({Node(100, 50, 0, nodeType::overflow), Node(100, 50, 3), Node(300, 50)});
    EXPECT_EQ(z->GetClosestGrid(PixelPos(101, 51), true, 0, 0, 1, kInf, -1, false), 0);
    EXPECT_EQ(z->FindClosestGrid(PixelPos(101, 51), true), 0);
    EXPECT_EQ(z->GetClosestGrid(PixelPos(101, 51)), 0);
}

TEST_F(PickingTest, WallMasksOfMagneticAndPinboardItems) {
    // Left-wall nodes: generic, magnetic, pin-board, each alone.
    zoneScript* z = MakeZone({}, {Node(100, 50, 0, nodeType::zone1), Node(200, 50, 0, nodeType::zone2),
                                  Node(300, 50, 0, nodeType::zone3)});
    const int32_t generic = 2, magnetic = 4, pinboard = 8;
    auto pickAt = [&](int32_t x, int32_t mask) {
        return z->GetClosestGrid(PixelPos(x, 50), false, mask, 0, 1, kInf, -1, false);
    };
    struct Case {
        int32_t mask, x, expected;
    } cases[] = {
        {magnetic, 100, -1},
        {magnetic, 200, 1},
        {magnetic, 300, -1},
        {generic | magnetic, 100, 0},
        {generic | magnetic, 200, 1},
        {generic | magnetic, 300, -1},
        {magnetic | pinboard, 100, -1},
        {magnetic | pinboard, 300, 2},
        {0, 100, 0},
        {0, 200, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pickAt(c.x, c.mask), c.expected) << c.mask << " at " << c.x;
    // Floor searches never see wall nodes, and wall searches no floor nodes.
    EXPECT_EQ(z->GetClosestGrid(PixelPos(100, 50), true, 0, 0, 1, kInf, -1, false), -1);
}

TEST_F(PickingTest, DrawerOnlyPicksNodesInsideDrawers) {
    zoneScript* z = MakeZone({Node(100, 50)});
    engine::Object* drawer = world->CreateObject("drawer0");
    drawer->tag = "drawer";
    const int32_t inside = z->ExpandGrid({1.05f, 0.505f, 0}, 1, 1, 0, 99, &drawer->transform(), nodeType::zone1,
                                         audioSurface::tile, 0);
    EXPECT_EQ(z->GetClosestGrid(PixelPos(100, 50), true, 0, 0, 1, kInf, -1, false), 0);
    EXPECT_EQ(z->GetClosestGrid(PixelPos(100, 50), true, 0, 0, 1, kInf, -1, true), inside);
}

TEST_F(PickingTest, BarsAndRacksIgnoreTheBarWidth) {
    zoneScript* z = MakeZone({Node(100, 50), Node(128, 50)});
    z->m_nodes[0].m_style = nodeStyle::bar;
    z->m_nodes[1].m_style = nodeStyle::barFlipped;
    const engine::Vector2 cursor{PixelPos(100, 50).x + 0.15f, PixelPos(100, 50).y};
    for (int32_t width : {1, 2, 5}) EXPECT_EQ(z->GetClosestBar(cursor, 0, width, kInf, -1), 1);
    EXPECT_EQ(z->GetClosestBar(cursor, 0, 1, kInf, 0), 0);  // 0.15 - 0.09 against 0.13 - 0.03
    EXPECT_EQ(z->GetClosestRack(cursor, 0, kInf, -1), -1);
    z->m_nodes[1].m_style = nodeStyle::rackFlipped;
    EXPECT_EQ(z->GetClosestRack(cursor, 0, kInf, -1), 1);
}

TEST_F(PickingTest, NearestNodeOfAnyKindAndTheBoxCheck) {
    zoneScript* z = MakeZone({Node(100, 50), Node(125, 50)});
    z->m_nodes[0].m_boxTop = true;
    z->m_nodes[0].m_active = false;
    const engine::Vector2 p = PixelPos(105, 50);
    EXPECT_EQ(z->GetClosestGridNoCheck(p, false), 0);
    EXPECT_EQ(z->GetClosestGridNoCheck(p, true), 1);
    EXPECT_EQ(z->GetClosestGrid(PixelPos(100, 79)), -1);  // 0.29 away from everything
}

// ---- fitting ------------------------------------------------------------------------------------

class FittingTest : public Grid2Test {
protected:
    void SetUp() override {
        Grid2Test::SetUp();
        z = LoadKitchen();
        ASSERT_NE(z, nullptr);
    }
    // The nodes of a footprint walked from its anchor; empty when it leaves the grid.
    std::set<int32_t> Footprint(int32_t anchor, int32_t x, int32_t y) {
        std::set<int32_t> out;
        if (z->WalkRect(anchor, x, y, [&](int32_t idx, int32_t, int32_t) {
                out.insert(idx);
                return true;
            }) != zoneScript::kWalkDone)
            out.clear();
        return out;
    }
    // What every successful fit promises: it covers the cursor, lies on free nodes with clearance
    // and holds a visible node.
    void ExpectSoundFit(int32_t cursor, int32_t anchor, int32_t x, int32_t y, int32_t size) {
        ASSERT_NE(anchor, -1);
        const std::set<int32_t> nodes = Footprint(anchor, x, y);
        ASSERT_EQ(static_cast<int32_t>(nodes.size()), x * y);
        EXPECT_TRUE(nodes.count(cursor));
        bool visible = false;
        for (int32_t n : nodes) {
            const auto& node = z->m_nodes[static_cast<size_t>(n)];
            EXPECT_FALSE(node.m_used) << n;
            EXPECT_GE(node.size(), size) << n;
            visible = visible || node.valid();
        }
        EXPECT_TRUE(visible);
    }
    zoneScript* z = nullptr;
};

TEST_F(FittingTest, FreeFloorCentresTheFootprintOnTheCursor) {
    for (int32_t x = 1; x <= 3; ++x)
        for (int32_t y = 1; y <= 2; ++y)
            for (auto [fx, fy] : {std::pair{x, y}, std::pair{y, x}}) {
                const int32_t anchor = z->FitGrid(F(3, 2), fx, fy, 1);
                // c = ceil((x - 1) / 2) nodes along connection 3, n = ceil((y - 1) / 2) along 2.
                EXPECT_EQ(anchor, F(3 - fx / 2, 2 - fy / 2)) << fx << "x" << fy;
                ExpectSoundFit(F(3, 2), anchor, fx, fy, 1);
            }
}

TEST_F(FittingTest, EdgesAndTheBlockedCornerPushTheFootprintInward) {
    struct Case {
        int32_t cursor, x, y, size, anchor;
    } cases[] = {
        {F(0, 0), 3, 2, 1, F(0, 0)}, {F(7, 0), 3, 1, 1, F(5, 0)},
        {F(0, 3), 1, 3, 1, F(0, 2)}, {F(6, 3), 2, 3, 1, F(5, 1)},  // (6, 4) is in the corner without clearance
        {F(5, 5), 3, 2, 1, F(3, 4)}, {F(4, 0), 2, 3, 1, F(3, 0)},
    };
    for (const Case& c : cases) {
        const int32_t anchor = z->FitGrid(c.cursor, c.x, c.y, c.size);
        EXPECT_EQ(anchor, c.anchor) << c.cursor << " " << c.x << "x" << c.y;
        if (anchor != -1) ExpectSoundFit(c.cursor, anchor, c.x, c.y, c.size);
    }
    // A size-0 footprint fits into the corner, which has clearance 0.
    EXPECT_EQ(z->FitGrid(F(7, 5), 2, 2, 0), F(6, 4));
}

TEST_F(FittingTest, ThreeByOneMovesAwayFromUsedNodesOrGivesUp) {
    const int32_t m = F(3, 2);
    EXPECT_EQ(z->FitGrid(m, 3, 1, 1), F(2, 2));
    ASSERT_TRUE(z->SetGrid(F(4, 2), 1, 1, true, 1));
    EXPECT_EQ(z->FitGrid(m, 3, 1, 1), F(1, 2));
    ASSERT_TRUE(z->SetGrid(F(1, 2), 1, 1, true, 1));
    EXPECT_EQ(z->FitGrid(m, 3, 1, 1), -1);
}

TEST_F(FittingTest, UsedNodesAroundTheCursorInBothOrientations) {
    // A wall of used nodes along column 4 and one used node below-left of the cursor.
    for (int32_t j = 0; j < kFloorY; ++j) ASSERT_TRUE(z->SetGrid(F(4, j), 1, 1, true, 2));
    ASSERT_TRUE(z->SetGrid(F(2, 1), 1, 1, true, 2));
    for (auto [x, y] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{2, 3}, std::pair{1, 3}, std::pair{3, 1}}) {
        const int32_t anchor = z->FitGrid(F(3, 2), x, y, 1);
        if (anchor != -1) ExpectSoundFit(F(3, 2), anchor, x, y, 1);
    }
    EXPECT_EQ(z->FitGrid(F(3, 2), 2, 2, 1), F(2, 2));
    // An item of size 2 fits over used nodes of size 2? No: used nodes are never free.
    EXPECT_EQ(z->FitGrid(F(3, 2), 2, 1, 0), F(2, 2));
}

TEST_F(FittingTest, EveryFitFoundOnAClutteredFloorIsSound) {
    // Fixed-seed clutter: whatever the rules decide, an anchor they return must hold the footprint.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int found = 0;
    for (int round = 0; round < 40; ++round) {
        for (int32_t n = 0; n < kFloorX * kFloorY; ++n) z->m_nodes[static_cast<size_t>(n)].m_used = next() % 5 == 0;
        for (int32_t cursor = 0; cursor < kFloorX * kFloorY; ++cursor) {
            // The pick that chose the cursor node already tested it; fitting does not.
            if (z->m_nodes[static_cast<size_t>(cursor)].m_used || z->m_nodes[static_cast<size_t>(cursor)].size() < 1)
                continue;
            for (auto [x, y] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{3, 1}, std::pair{1, 3},
                                std::pair{2, 2}, std::pair{3, 2}, std::pair{2, 3}}) {
                const int32_t anchor = z->FitGrid(cursor, x, y, 1);
                if (anchor == -1) continue;
                ++found;
                ExpectSoundFit(cursor, anchor, x, y, 1);
            }
        }
    }
    EXPECT_GT(found, 1000);
}

TEST_F(FittingTest, InactiveNodesAreNotTested) {
    z->SetGridActive(F(2, 1), 3, 3, false);
    EXPECT_EQ(z->FitGrid(F(3, 2), 3, 2, 1), F(2, 1));
    EXPECT_EQ(z->FitGrid(F(3, 2), 2, 3, 1), F(2, 1));
}

TEST_F(FittingTest, VisibilityDecidesSingleNodesAndPullsLargerOnes) {
    EXPECT_EQ(z->FitGrid(F(0, 5), 1, 1, 1), -1);  // the hidden node alone
    EXPECT_EQ(z->FitGrid(F(1, 5), 1, 1, 1), F(1, 5));
    const int32_t anchor = z->FitGrid(F(0, 5), 2, 1, 1);
    ExpectSoundFit(F(0, 5), anchor, 2, 1, 1);
    EXPECT_EQ(z->FitGrid(-1, 1, 1, 1), -1);
}

TEST_F(FittingTest, FitGridSpecialLooksPastTheItemsOwnNodes) {
    itemScript* item = AddItem(z, F(2, 2), 2, 2);
    ASSERT_TRUE(z->SetGrid(F(2, 2), 2, 2, true, 1));
    // Moved one node along connection 1: its cursor F(4, 3) wants F(3, 2) as anchor, half of it its own.
    EXPECT_NE(z->FitGrid(F(4, 3), 2, 2, 1), F(3, 2));
    EXPECT_EQ(z->FitGridSpecial(F(4, 3), 2, 2, 1, item), F(3, 2));
    for (int32_t n : Footprint(F(2, 2), 2, 2)) EXPECT_TRUE(z->m_nodes[static_cast<size_t>(n)].m_used);
    // A footprint that is not marked is broken: warning, -1.
    z->SetGrid(F(2, 2), 1, 1, false, 0);
    engine::LogCapture log;
    EXPECT_EQ(z->FitGridSpecial(F(4, 3), 2, 2, 1, item), -1);
    EXPECT_TRUE(log.Contains("FitGridSpecial itemTest"));
}

// ---- tests before placing and node queries ---------------------------------------------------------

TEST_F(FittingTest, FootprintTestsAndTypes) {
    EXPECT_TRUE(z->CheckGridSize(F(5, 4), 3, 2));
    EXPECT_FALSE(z->CheckGridSize(F(6, 4), 3, 2));     // leaves the floor
    EXPECT_FALSE(z->CheckGridSize(F(4, 3), 3, 2, 1));  // runs into the corner
    EXPECT_TRUE(z->CheckGridSize(F(4, 3), 2, 1, 1));
    EXPECT_FALSE(z->CheckGridSize(-1, 1, 1));
    // Types: zone1 everywhere, overflow at (7, 0).
    EXPECT_EQ(z->CheckType(F(6, 0), 2, 1), nodeType::zone1);
    EXPECT_EQ(z->CheckType(F(7, 0), 1, 1), nodeType::none);
    z->m_nodes[static_cast<size_t>(F(1, 1))].m_type = nodeType::zone3;
    EXPECT_EQ(static_cast<int32_t>(z->CheckType(F(0, 1), 2, 1)), 10);
    z->m_nodes[static_cast<size_t>(F(0, 1))].m_type = nodeType::none;
    EXPECT_EQ(z->CheckType(F(0, 1), 2, 1), nodeType::none);
    engine::LogCapture log;
    EXPECT_EQ(z->CheckType(F(7, 1), 2, 1), nodeType::none);
    EXPECT_TRUE(log.Contains("!!! (CheckType)"));
}

TEST_F(FittingTest, NodeQueries) {
    using S = itemScript::nodeStyle;
    EXPECT_EQ(z->GetStyle(L(0, 0)), S::wallLeft);
    EXPECT_EQ(z->GetStyle(R(0, 0)), S::wallRight);
    EXPECT_EQ(z->GetStyle(-1), S::flat);
    z->SetGridBoxTop(F(1, 1), 1, 1, true);
    EXPECT_EQ(z->GetStyle(F(1, 1)), S::box);
    EXPECT_EQ(z->GetPinState(L(0, 0)), itemScript::pinState::fridge);
    EXPECT_EQ(z->GetPinState(L(5, 0)), itemScript::pinState::pinboard);
    EXPECT_EQ(z->GetPinState(F(0, 0)), itemScript::pinState::none);
    EXPECT_EQ(z->GetType(L(1, 1)), zoneScript::zoneType::wall);
    EXPECT_EQ(z->GetType(-1), zoneScript::zoneType::kitchen);
    EXPECT_TRUE(z->CompareHeight(F(0, 0), F(3, 3)));
    EXPECT_FALSE(z->CompareHeight(F(0, 0), -1));
    EXPECT_EQ(z->GetParent(F(0, 0)), &z->transform());
    // Foreground runs: yes, no, no gives 1; yes, yes, no 2; yes, no, yes 0.
    auto fg = [&](bool a, bool b, bool c) {
        z->m_nodes[static_cast<size_t>(F(0, 0))].m_foreground = a;
        z->m_nodes[static_cast<size_t>(F(1, 0))].m_foreground = b;
        z->m_nodes[static_cast<size_t>(F(2, 0))].m_foreground = c;
        return z->GetGridForeground(F(0, 0), 3, 1);
    };
    EXPECT_EQ(fg(true, false, false), 1);
    EXPECT_EQ(fg(true, true, false), 2);
    EXPECT_EQ(fg(true, false, true), 0);
    EXPECT_EQ(fg(false, true, true), 0);
    // Shelf spans: a line of 2 along connection 0 from (5, 0) steps along connection 3 five times.
    EXPECT_EQ(z->FindGridSpan(F(5, 0), 2, zoneScript::direction::xAxis), 6);
    EXPECT_EQ(z->FindGridSpan(F(5, 5), 2, zoneScript::direction::xAxis), 0);
    EXPECT_EQ(z->FindGridIndex(F(5, 0), 2, zoneScript::direction::xAxis), F(3, 0));
    engine::LogCapture log;
    EXPECT_EQ(z->FindGridIndex(F(1, 0), 2, zoneScript::direction::xAxis), F(1, 0));
    EXPECT_TRUE(log.Contains("!!! (FindGridIndex)"));
}

TEST_F(FittingTest, IndexQueriesOutsideTheGridWarnAndAnswerNeutrally) {
    itemScript* item = AddItem(z, F(0, 0));
    item->m_usesWall = true;
    const int32_t bad = z->nodeCount();
    engine::LogCapture log;
    EXPECT_EQ(z->GetGrid(bad), engine::Vector3{});
    EXPECT_EQ(z->GetGridDepth(-1), 0.0f);
    EXPECT_FALSE(z->GetCompact(bad));
    EXPECT_FALSE(z->CanItemUseNode(bad, item));
    EXPECT_EQ(z->GetBoxMask(bad), nullptr);
    EXPECT_EQ(z->FitGrid(bad, 1, 1, 0), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);  // no box masks: GetBoxMask answers before the index
    EXPECT_TRUE(z->CanItemUseNode(L(0, 0), item));
    EXPECT_TRUE(z->CanItemUseNode(F(0, 0), item));
    item->m_usesWall = false;
    EXPECT_FALSE(z->CanItemUseNode(L(0, 0), item));
}

}  // namespace
}  // namespace grid2
