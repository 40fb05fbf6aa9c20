/*
 * Checks how a zone turns its authored node lists into one grid and keeps track of what stands in
 * the room. Init appends the lists to m_nodes in a fixed order, and FindNeighbours then fills each
 * linked node's four connection slots with indexes into that same vector, so the order of nodes is
 * part of the result. The fixture tests read a loaded kitchen and its game; others build node
 * vectors by hand or load small JSON scenes. Further tests cover usable indexes, copies of a room,
 * parking of objects while a zone is hidden, and reports of bad data.
 */
#include <array>
#include <cstring>

#include "grid_fixture.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "props/environmentLampScript.h"
#include "props/televisionDisplayScript.h"
#include "grid/shelfStandScript.h"
#include "grid/stickerUnlockAreaScript.h"

using namespace engine;
using itemNode = zoneScript::itemNode;
using Style = itemNode::nodeStyle;

namespace {

class ZoneGridTest : public gridtest::RoomFixture {};

TEST_F(ZoneGridTest, NodesFollowTheOrderOfTheThreeLists) {
    // The authored 16, then the holder point and the three-segment rail registered among the children.
    ASSERT_EQ(kitchen->m_nodes.size(), 20u);
    // Nodes 0 to 8 come from the floor list, 9 to 12 from the left wall, 13 to 15 from the right
    // wall, 16 is the holder and 17 to 19 the rail. Node 6 is a floor entry too, but its bar flag
    // changes its style. Later tests use these same indexes.
    const Style expected[20] = {Style::flat,
                                Style::flat,
                                Style::flat,
                                Style::flat,
                                Style::flat,
                                Style::flat,
                                Style::bar,
                                Style::flat,
                                Style::flat,
                                Style::vertical,
                                Style::vertical,
                                Style::vertical,
                                Style::vertical,
                                Style::verticalFlipped,
                                Style::verticalFlipped,
                                Style::verticalFlipped,
                                Style::holder,
                                Style::barFlipped,
                                Style::barFlipped,
                                Style::barFlipped};
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(kitchen->m_nodes[i].m_style, expected[i]) << "node " << i;
    const auto& floor = kitchen->m_nodeDataHorizontal;
    // The floor list is added first, so node i and floor entry i have the same index; for the wall
    // lists an offset is needed, 9 for the left one and 13 for the right one.
    for (size_t i = 0; i < floor.size(); ++i) {
        EXPECT_EQ(kitchen->m_nodes[i].m_x, floor[i].m_x);
        EXPECT_EQ(kitchen->m_nodes[i].m_y, floor[i].m_y);
    }
    EXPECT_EQ(kitchen->m_nodes[9].m_x, 30);
    EXPECT_EQ(kitchen->m_nodes[13].m_x, 100);
    // Fresh authored records: free, full temporary clearance, no box, no parent.
    for (size_t i = 0; i < 16; ++i) {
        const itemNode& n = kitchen->m_nodes[i];
        EXPECT_TRUE(n.m_active);
        // Clearance is the smaller of the full and the temporary value, so 99 leaves the authored
        // size in force.
        EXPECT_EQ(n.m_sizeTemp, 99);
        EXPECT_FALSE(n.m_used);
        EXPECT_EQ(n.m_boxSize, 0);
        EXPECT_EQ(n.parent(), nullptr);
    }
    EXPECT_TRUE(kitchen->m_nodes[8].m_nonVisible);
    // Node 8 is invisible and therefore not valid, yet it still takes part in linking: the
    // neighbour test finds it in the slots of nodes 1 and 5.
    EXPECT_FALSE(kitchen->m_nodes[8].valid());
    // A missing floor list is an empty grid.
    EXPECT_TRUE(game->m_zones[1]->m_nodes.empty());
}

TEST_F(ZoneGridTest, PositionsAndDepthsPerNodeKind) {
    struct Case {
        int index;
        float x, y, z;
        const char* kind;
    };
    // A pixel becomes a position as x / 100 + 0.01 and y / 100 + 0.005: node 9 has m_x 30 and
    // lands at 0.31, node 13 has 100 and lands at 1.01. Floor depth starts from y and loses 0.06
    // for each height level, so the bar entry gives 0.505 - 2 * 0.06 = 0.385. The foreground entry
    // lies 6 nearer: 0.785 - 6 = -5.215.
    const Case cases[] = {
        {0, 1.01f, 0.505f, 0.505f, "floor"},
        {5, 1.15f, 0.715f, 0.715f, "floor"},
        {6, 1.01f, 0.505f, 0.385f, "bar-flagged floor entry at height 2"},
        {7, 1.01f, 0.785f, -5.215f, "foreground floor"},
        {9, 0.31f, 1.005f, -0.09f, "left wall"},
        {12, 1.01f, 0.505f, -0.365f, "left wall zone2"},
        {13, 1.01f, 0.505f, 0.235f, "right wall zone2"},
        {14, 1.15f, 0.575f, 0.282f, "right wall"},
    };
    for (const Case& c : cases) {
        const itemNode& n = kitchen->m_nodes[static_cast<size_t>(c.index)];
        EXPECT_FLOAT_EQ(n.m_position.x, c.x) << c.kind;
        EXPECT_FLOAT_EQ(n.m_position.y, c.y) << c.kind;
        EXPECT_FLOAT_EQ(n.depth(), c.z) << c.kind;
    }
    // The authored record answers the same positions for each list.
    const zoneScript::nodeData& d = kitchen->m_nodeDataVerticalRight[0];
    // Nodes 12 and 13 share a pixel but differ in depth, -0.365 against 0.235. One record can
    // therefore answer for both, depending on which wall it is read as.
    EXPECT_EQ(d.positionRight(), kitchen->m_nodes[13].m_position);
    EXPECT_EQ(d.positionLeft(), kitchen->m_nodes[12].m_position);
}

TEST_F(ZoneGridTest, NeighboursOnFloorsAndWalls) {
    using C = std::array<int32_t, 4>;
    // On the floor the slots stand for the offsets (-14, 7), (14, 7), (14, -7) and (-14, -7), so
    // links that go both ways use slots two apart: node 0 has 1 in slot 1 and node 1 has 0 in slot
    // 3. On a wall slot 0 is 17 pixels up: node 9 has 10 there, and node 10 has 9 in slot 2. Node
    // 2 still points at 1 and 5, but they point at its duplicate, 8.
    const C expected[16] = {
        {3, 1, -1, -1},   {4, 8, -1, 0},    {5, -1, -1, 1},  {-1, 4, 0, -1},   {-1, 5, 1, 3},
        {7, -1, 8, 4},    {-1, -1, -1, -1}, {-1, -1, 5, -1}, {5, -1, -1, 1},  // the duplicate of node 2 wins its slots
        {10, 11, -1, -1}, {-1, -1, 9, -1},  {-1, -1, -1, 9}, {-1, -1, -1, -1}, {-1, 14, -1, -1},
        {15, -1, -1, 13}, {-1, -1, 14, -1},  // 12 and 13 share a pixel: the later wins
    };
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(kitchen->m_nodes[i].m_connections, expected[i]) << "node " << i;
}

TEST_F(ZoneGridTest, LinkingComparesHeightLevelsOnly) {
    // Builds nodes straight from records and links them without a zone, so each case depends only
    // on the pixels, heights and style passed in.
    auto build = [](std::vector<zoneScript::nodeData> data, Style style) {
        std::vector<itemNode> nodes;
        for (auto& d : data) nodes.emplace_back(d, style);
        zoneScript::FindNeighbours(nodes);
        return nodes;
    };
    using T = itemNode::nodeType;
    using A = itemNode::audioSurface;
    auto floor = build({{0, 0, 0, 99, T::zone1, A::tile, false, 0, 0, 0},
                        {14, 7, 0, 99, T::zone1, A::tile, false, 0, 0, 0}},
                       Style::flat);
    // The second node lies at (14, 7) from the first, which is slot 1; seen from the second the
    // offset is (-14, -7), slot 3.
    EXPECT_EQ(floor[0].m_connections[1], 1);
    EXPECT_EQ(floor[1].m_connections[3], 0);
    auto apart = build({{0, 0, 0, 99, T::zone1, A::tile, false, 0, 0, 0},
                        {14, 7, 1, 99, T::zone1, A::tile, false, 0, 0, 0}},
                       Style::flat);
    // Same pixels as before but heights 0 and 1, so neither node may list the other.
    EXPECT_EQ(apart[0].m_connections, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(apart[1].m_connections, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    auto wall = build({{0, 0, 0, 99, T::zone1, A::tile, false, 0, 0, 0},
                       {0, 17, 0, 99, T::zone1, A::tile, false, 0, 0, 0}},
                      Style::vertical);
    // Wall nodes link straight up and down at 17 pixels, an offset that the floor table does not
    // contain.
    EXPECT_EQ(wall[0].m_connections[0], 1);
    EXPECT_EQ(wall[1].m_connections[2], 0);
    // Flags keep only their lowest bit; bar wins over rack.
    zoneScript::nodeData both(0, 0, 0, 99, T::zone1, A::tile, false, 2, 3, 1);
    // The flag value 2 has lowest bit 0, so the node is not in the foreground. The values 3 and 1
    // both end in 1, so bar and rack are set together and the style has to choose.
    EXPECT_FALSE(both.m_foreground);
    EXPECT_EQ(itemNode(both, Style::flat).m_style, Style::bar);
    // Hook nodes keep no neighbours even at a matching offset.
    std::vector<itemNode> hooks{itemNode({0, 0, 0}, T::zone2, 0, 3, nullptr, {}), itemNode(floor[1])};
    hooks[0].m_x = 0;
    zoneScript::FindNeighbours(hooks);
    EXPECT_EQ(hooks[0].m_style, Style::hook);
    EXPECT_EQ(hooks[0].m_connections, (std::array<int32_t, 4>{-1, -1, -1, -1}));
}

// Crowded random grids (shared pixels, mixed levels and styles, hooks among them) link exactly as
// comparing every pair in index order does, the later match winning each slot, near the origin and far out.
TEST(ZoneLinking, MatchesThePairwiseRuleOnCrowdedGrids) {
    // Offsets for slots 0 to 3 in each style. The right wall mirrors the left one in x, and slots
    // s and s + 2 are opposite in every table.
    const std::array<std::array<int, 2>, 4> floor = {{{-14, 7}, {14, 7}, {14, -7}, {-14, -7}}};
    const std::array<std::array<int, 2>, 4> left = {{{0, 17}, {-14, 7}, {0, -17}, {14, -7}}};
    const std::array<std::array<int, 2>, 4> right = {{{0, 17}, {14, 7}, {0, -17}, {-14, -7}}};
    // The slow reference: it compares each node with all others. It takes its vector by value, so
    // the caller's unlinked nodes stay untouched for the other side of the comparison.
    auto pairwise = [&](std::vector<itemNode> nodes) {
        for (size_t k = 0; k < nodes.size(); ++k) {
            itemNode& n = nodes[k];
            // The table depends only on the style of the node being linked. The neighbour's style
            // is never looked at, so a floor node may link to a wall node or a hook that matches
            // in pixel and height.
            const auto* off = n.m_style == Style::vertical                               ? &left
                              : n.m_style == Style::verticalFlipped                      ? &right
                              : (n.m_style == Style::hook || n.m_style == Style::holder) ? nullptr
                                                                                         : &floor;
            // Hook and holder nodes are skipped and keep the connections they were built with.
            if (!off) continue;
            n.m_connections = {-1, -1, -1, -1};
            for (size_t l = 0; l < nodes.size(); ++l)
                for (size_t s = 0; s < 4 && l != k; ++s)
                    if (nodes[l].m_height == n.m_height && nodes[l].m_x == n.m_x + (*off)[s][0] &&
                        nodes[l].m_y == n.m_y + (*off)[s][1]) {
                        // Because l rises, a later node at the same pixel overwrites an earlier
                        // one. This is the rule that lets node 8 displace node 2 in the kitchen.
                        n.m_connections[s] = int32_t(l);
                        // The four offsets of a table are distinct, so one neighbour can fill only
                        // one slot and the rest need no look.
                        break;
                    }
        }
        return nodes;
    };
    // A fixed seed and unsigned arithmetic that wraps make the random numbers repeat from run to
    // run. The low eight bits are dropped before the remainder is taken, and the 24 bits left
    // always fit an int32_t.
    uint32_t rng = 7;
    auto next = [&rng](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        return int32_t((rng >> 8) % n);
    };
    // Flat is listed twice, so about two nodes in five are floor nodes.
    const Style styles[] = {Style::flat, Style::vertical, Style::verticalFlipped, Style::flat, Style::hook};
    for (int round = 0; round < 20; ++round) {
        std::vector<itemNode> nodes;
        for (int i = 0; i < 300; ++i) {
            // A small lattice so that many nodes share pixels and neighbours.
            // Every fourth round lies far out, past what the packed table takes, so the wide one links it.
            const int far = round % 4 == 3 ? 40000 : 0;
            // Without the far offset x takes multiples of 7 from -14 to 70 and y stays between 0
            // and 66, so 300 nodes must collide often. Heights run from -1 to 1; hooks have height
            // -1, which lets the other nodes at that level find them as neighbours.
            zoneScript::nodeData d(far + 14 * next(6) - 7 * next(3), 7 * next(8) + 17 * next(2), next(3) - 1, 99,
                                   itemNode::nodeType::zone1, itemNode::audioSurface::tile, false, 0, 0, 0);
            Style st = styles[next(5)];
            if (st == Style::hook) {
                nodes.emplace_back(Vector3{}, itemNode::nodeType::zone2, 0, 3, nullptr, std::vector<int32_t>{});
                // This constructor takes a world position instead of pixels, so the record's pixel
                // is copied in to put the hook on the crowded lattice.
                nodes.back().m_x = d.m_x, nodes.back().m_y = d.m_y;
            } else {
                nodes.emplace_back(d, st);
            }
        }
        // Both methods start from copies of the same unlinked nodes, so a difference can come only
        // from the linking.
        std::vector<itemNode> hashed = nodes;
        zoneScript::FindNeighbours(hashed);
        std::vector<itemNode> expected = pairwise(nodes);
        for (size_t i = 0; i < nodes.size(); ++i)
            ASSERT_EQ(hashed[i].m_connections, expected[i].m_connections) << "round " << round << " node " << i;
    }
}

TEST_F(ZoneGridTest, OtherConstructorsAndNodeProperties) {
    using T = itemNode::nodeType;
    Object* drawer = world->CreateObject("drawer");
    itemNode block(100, 50, 2, 4, T::zone5, itemNode::audioSurface::shelf, &drawer->transform(), 2);
    // Pixel y 50 gives 0.505 and height 2 takes off 0.12. The node with a parent and box size 2
    // has half the remaining depth, 0.1925, while the same node with neither keeps the full 0.385.
    EXPECT_FLOAT_EQ(block.depth(), (0.505f - 0.12f) * 0.5f);
    EXPECT_EQ(block.parent(), &drawer->transform());
    EXPECT_EQ(block.m_boxSize, 2);
    EXPECT_FLOAT_EQ(itemNode(100, 50, 2, 4, T::zone5, itemNode::audioSurface::shelf, nullptr, 0).depth(), 0.385f);
    itemNode strip(100, 50, 2, 1, T::zone8, Style::rack, {3, 4});
    EXPECT_FLOAT_EQ(strip.depth(), 0.385f);
    // No surface is passed to this constructor, so the sound name comes from its default.
    EXPECT_EQ(strip.audio(), "tile");
    EXPECT_EQ(strip.m_inverseNodes, (std::vector<int32_t>{3, 4}));
    // Types 0 to 3 select the four hanging styles in order; 7 is none of them and falls back to
    // flat.
    const int32_t hookTypes[] = {0, 1, 2, 3, 7};
    const Style styles[] = {Style::hook, Style::hookFlipped, Style::holder, Style::holderFlipped, Style::flat};
    for (int i = 0; i < 5; ++i) {
        itemNode h({1, 2, 3}, T::zone2, hookTypes[i], 5, nullptr, {9});
        EXPECT_EQ(h.m_style, styles[i]);
        // A node built from a world position keeps that position unchanged and takes height -1,
        // below the floor level 0.
        EXPECT_EQ(h.m_height, -1);
        EXPECT_EQ(h.m_position, Vector3(1, 2, 3));
    }
    // Clearance is the smaller of full and temporary; Refresh lifts the temporary one again.
    itemNode n = kitchen->m_nodes[5];
    EXPECT_EQ(n.size(), 3);
    // Sets only the temporary clearance: size() becomes min(3, 1) = 1 while sizeFull() still
    // answers 3.
    n.set_size(1);
    EXPECT_EQ(n.size(), 1);
    EXPECT_EQ(n.sizeFull(), 3);
    n.Refresh();
    EXPECT_EQ(n.size(), 3);
    EXPECT_TRUE(kitchen->m_nodes[12].wall());
    EXPECT_FALSE(kitchen->m_nodes[6].wall());
    EXPECT_FALSE(kitchen->m_nodes[7].selectable());  // overflow
    EXPECT_EQ(kitchen->GetSurfaceName(3), "carpet");
    // A negative index gives an empty name. The capture below begins after this call, so the
    // warning it finds belongs to the index equal to nodeCount(), the first one past the end.
    EXPECT_EQ(kitchen->GetSurfaceName(-1), "");
    LogCapture cap;
    EXPECT_EQ(kitchen->GetSurfaceName(kitchen->nodeCount()), "");
    EXPECT_TRUE(cap.Contains("GetSurfaceName out of range", LogLevel::Warning));
}

// One counter runs through all usable things of a zone by kind: drawers take 0 to 4, the door 5,
// folding doors 6 and 7, the sliding door 8 and the lamp 9. One more drawer would therefore shift
// every later number.
TEST_F(ZoneGridTest, UsableIndexesRunWithoutGapsIncludingInactiveChildren) {
    ASSERT_EQ(kitchen->m_drawers.size(), 2u);
    std::vector<int32_t> drawers;
    // The five drawers are spread over two managers, and the count carries on from one stack to
    // the next.
    for (auto& m : kitchen->m_drawers)
        for (auto& d : m->m_drawerStack) drawers.push_back(d->usableIndex());
    EXPECT_EQ(drawers, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(kitchen->m_doors.size(), 1u);
    EXPECT_EQ(kitchen->m_doors[0]->usableIndex(), 5);
    ASSERT_EQ(kitchen->m_doorsFolding.size(), 2u);
    EXPECT_EQ(kitchen->m_doorsFolding[0]->usableIndex(), 6);
    EXPECT_EQ(kitchen->m_doorsFolding[1]->usableIndex(), 7);
    ASSERT_EQ(kitchen->m_doorsSliding.size(), 1u);
    EXPECT_EQ(kitchen->m_doorsSliding[0]->usableIndex(), 8);
    ASSERT_EQ(kitchen->m_lamps.size(), 1u);
    EXPECT_EQ(kitchen->m_lamps[0]->usableIndex(), 9);
    EXPECT_EQ(game->m_zones[1]->m_lamps[0]->usableIndex(), 0);  // per zone

    EXPECT_EQ(kitchen->m_doors[0]->zone(), kitchen);
    ASSERT_EQ(kitchen->m_shelves.size(), 1u);
    // Shelves, like doors, must point back to the zone that collected them.
    EXPECT_EQ(kitchen->m_shelves[0]->m_zone.get(), kitchen);
    EXPECT_EQ(kitchen->m_stickerUnlockAreas.size(), 1u);
    EXPECT_EQ(kitchen->m_validAreas.size(), 1u);
    EXPECT_EQ(kitchen->m_limitedHeightAreas.size(), 1u);
    ASSERT_TRUE(kitchen->m_television);
    EXPECT_TRUE(kitchen->m_television->initialised());
    EXPECT_EQ(kitchen->m_ambience, "_Kitchen");
    EXPECT_EQ(kitchen->game.get(), game);
    // The zone plays its own copy of the box effect.
    ASSERT_TRUE(kitchen->m_boxParticles);
    // A separate object from the game's effect; the (Clone) suffix in its name shows that it was
    // instantiated from it.
    EXPECT_NE(kitchen->m_boxParticles.get(), game->m_boxParticles.get());
    EXPECT_EQ(kitchen->m_boxParticles->gameObject().name, "BoxParticles(Clone)");
    EXPECT_EQ(kitchen->m_zoneBounds.size(), Vector3(4, 3, 1));
    EXPECT_EQ(kitchen->m_zoneBounds.center, Vector3(1, 0.5f, 0));
    EXPECT_EQ(game->m_zones[1]->m_zoneBounds.size(), Vector3(1, 1, 1));  // default
}

TEST_F(ZoneGridTest, SameRoomGivesTheSameGridEveryTime) {
    std::vector<itemNode> first = kitchen->m_nodes;
    // Each pass loads the room file into a world of its own, so nothing left over from an earlier
    // build can make the grids agree.
    for (int build = 0; build < 3; ++build) {
        engine::World other;
        ASSERT_TRUE(other.LoadSceneFromJson(gridtest::ReadTestFile("grid/room.json"), "room", "grid/room.json"));
        auto* g = other.FindObjectOfType<gameScript>();
        ASSERT_NE(g, nullptr);
        zoneScript* z = g->m_zones[0].get();
        z->Init(g);
        ASSERT_EQ(z->m_nodes.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            const itemNode& a = first[i];
            const itemNode& b = z->m_nodes[i];
            // Compares the bytes, which is stricter than comparing floats: even 0.0 and -0.0 would
            // count as a difference.
            EXPECT_EQ(std::memcmp(&a.m_position, &b.m_position, sizeof(Vector3)), 0) << "node " << i;
            EXPECT_EQ(a.m_connections, b.m_connections) << "node " << i;
            EXPECT_EQ(a.m_style, b.m_style);
            EXPECT_EQ(a.m_type, b.m_type);
            EXPECT_EQ(a.m_size, b.m_size);
        }
        EXPECT_EQ(z->m_lamps[0]->usableIndex(), 9);
    }
}

TEST_F(ZoneGridTest, ACopiedRoomBuildsTheSameGrid) {
    Object* copy = Instantiate(&kitchen->gameObject());
    auto* z = copy->GetComponent<zoneScript>();
    // The copy is initialised again with the same game. Its node count must equal the original's,
    // so nodes built before copying must not be added a second time.
    z->Init(game);
    ASSERT_EQ(z->m_nodes.size(), kitchen->m_nodes.size());
    for (size_t i = 0; i < z->m_nodes.size(); ++i) {
        EXPECT_EQ(z->m_nodes[i].m_position, kitchen->m_nodes[i].m_position) << "node " << i;
        EXPECT_EQ(z->m_nodes[i].m_connections, kitchen->m_nodes[i].m_connections) << "node " << i;
        EXPECT_EQ(z->m_nodes[i].m_audioId, kitchen->m_nodes[i].m_audioId) << "node " << i;
    }
    ASSERT_EQ(z->m_drawers.size(), 2u);
    // References inside the room have to follow the copy: the drawer reached through the copied
    // manager must belong to the copied room, not to the kitchen.
    EXPECT_TRUE(z->m_drawers[0]->m_drawerStack[2]->gameObject().transform().IsChildOf(&copy->transform()));
    EXPECT_EQ(z->m_lamps[0]->usableIndex(), 9);
}

TEST_F(ZoneGridTest, HidingParksKeepAliveObjectsAndShowingReturnsThem) {
    Transform* tv = &kitchen->m_television->transform();
    // An uneven offset makes a lost or recomputed local position show up after the moves below.
    tv->set_localPosition({0.5f, 0.25f, 0});
    // The television lists itself when the zone sets it up.
    kitchen->KeepAliveRemove(&game->transform());  // not listed: nothing happens
    ASSERT_EQ(kitchen->m_keepAlive.size(), 1u);

    // Hiding first moves the listed objects under the game's keep-alive parent. The television
    // then stays active in the hierarchy, which it could not do below a deactivated zone.
    kitchen->SetActive(false);
    EXPECT_FALSE(kitchen->gameObject().activeSelf());
    EXPECT_EQ(tv->parent(), game->m_keepAlive.get());
    // The local position is carried over as it is rather than recomputed for the new parent, so
    // returning to the zone restores the old place exactly.
    EXPECT_EQ(tv->localPosition(), Vector3(0.5f, 0.25f, 0));
    EXPECT_TRUE(tv->gameObject().activeInHierarchy());

    kitchen->SetActive(true);
    EXPECT_TRUE(kitchen->gameObject().activeSelf());
    EXPECT_EQ(tv->parent(), &kitchen->transform());
    EXPECT_EQ(tv->localPosition(), Vector3(0.5f, 0.25f, 0));

    // Removal takes the object off the list only; the checks above have already shown it back
    // under the zone.
    kitchen->KeepAliveRemove(tv);
    EXPECT_TRUE(kitchen->m_keepAlive.empty());
}

TEST_F(ZoneGridTest, StateAccessors) {
    // Both counts are 0 in an empty room: valid and "invalid" at once.
    EXPECT_TRUE(kitchen->isZoneValid());
    EXPECT_TRUE(kitchen->isZoneInvalid());
    itemScript* bowl = NewItem("itemBowl");
    bowl->m_invalid = true;  // an invalid item is listed but not counted
    kitchen->AddItem(bowl);
    kitchen->AddItem(bowl);  // once only
    EXPECT_EQ(kitchen->m_items.size(), 1u);
    // The zone is valid when m_validItems equals the number of listed items, and invalid when
    // m_validItems is 0. With one item and no valid ones that is 0 against 1, so only the second
    // holds.
    EXPECT_FALSE(kitchen->isZoneValid());
    EXPECT_TRUE(kitchen->isZoneInvalid());
    // Now 1 matches the one listed item and is no longer 0, so both answers switch.
    kitchen->m_validItems = 1;
    EXPECT_TRUE(kitchen->isZoneValid());
    EXPECT_FALSE(kitchen->isZoneInvalid());

    EXPECT_FALSE(kitchen->isLoad());
    // Either flag alone is enough for isLoad, so each is tried with the other one false.
    kitchen->m_fileOpen = true;
    EXPECT_TRUE(kitchen->isLoad());
    kitchen->m_fileOpen = false;
    kitchen->m_levelLoad = true;
    EXPECT_TRUE(kitchen->isLoad());
    EXPECT_EQ(kitchen->reverbID(), 7u);
}

}  // namespace

namespace {

// The scene has one unknown enum name and one fractional height. Loading still succeeds and
// collects one error for each, in field order, instead of stopping at the first.
TEST(ZoneDataTest, BadNodeDataIsReportedAndTheGridStillBuilds) {
    engine::World world;
    engine::LogCapture cap;
    ASSERT_TRUE(world.LoadSceneFromJson(R"({"objects": [{"name": "Attic", "components": [{"type": "zoneScript",
        "m_nodeDataHorizontal": [{"m_x": 0, "m_y": 0, "m_type": "zone99"}, {"m_x": 14, "m_y": 7, "m_height": 1.5}]}]}]})",
                                        "attic", "attic.json"));
    ASSERT_EQ(world.loadErrors().size(), 2u);
    EXPECT_NE(world.loadErrors()[0].find("m_type: unknown value \"zone99\""), std::string::npos);
    EXPECT_NE(world.loadErrors()[1].find("m_height: expected a whole number"), std::string::npos);
    auto* zone = world.FindObjectOfType<zoneScript>();
    // Init also has to work without a game, since this scene contains none.
    zone->Init(nullptr);
    ASSERT_EQ(zone->m_nodes.size(), 2u);
    // An unknown type name leaves the field at its default, none, and the node is still created.
    EXPECT_EQ(zone->m_nodes[0].m_type, zoneScript::itemNode::nodeType::none);
    EXPECT_EQ(zone->m_nodes[1].m_connections[3], 0);  // the bad height kept its default 0
}

// A bad name in a flag list is dropped on its own: shelf is kept and only ceiling is reported. A
// flag field also accepts a plain number, so m_stackAllowed adds no error.
TEST(ItemDataTest, UnknownFlagNamesAreReported) {
    engine::World world;
    engine::LogCapture cap;
    ASSERT_TRUE(world.LoadSceneFromJson(R"({"objects": [{"name": "itemOdd", "components": [{"type": "itemScript",
        "m_zonesKitchen": ["shelf", "ceiling"], "m_stackAllowed": 6}]}]})",
                                        "odd", "odd.json"));
    ASSERT_EQ(world.loadErrors().size(), 1u);
    EXPECT_NE(world.loadErrors()[0].find("m_zonesKitchen: unknown flag \"ceiling\""), std::string::npos);
    auto* item = world.FindObjectOfType<itemScript>();
    EXPECT_EQ(item->m_zonesKitchen, zoneScript::zoneKitchen::shelf);
    EXPECT_EQ(static_cast<int>(item->m_stackAllowed), 6);  // plateSmall | plateLarge as a number
}

}  // namespace
