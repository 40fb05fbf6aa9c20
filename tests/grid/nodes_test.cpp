// Run-time node changes: blocks, strips and hooks added, box blocks removed with renumbering,
// activity, mask levels and node sets by polygon and flood fill.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/hookScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "kitchen_room_fixture.h"
#include "sticker_fixture.h"
#include "state/saveData.h"
#include "state/statsScript.h"


namespace grid2 {
namespace {

class NodesTest : public Grid2Test {};

TEST_F(NodesTest, ABlockIsLaidOutColumnByColumnAndLinksOnlyItself) {
    // These two nodes sit on the pixels of the block's entries n and n + 3, so a search for
    // neighbours by pixel alone would join the two groups.
    zoneScript* z = MakeZone({Node(100, 50), Node(114, 57)});
    const int32_t n = z->ExpandGrid({1.01f, 0.505f, 0}, 2, 3, 0, 4, nullptr, nodeType::zone2, audioSurface::box, 2);
    ASSERT_EQ(n, 2);
    ASSERT_EQ(z->nodeCount(), 8);
    // Entry k is 3 * column + row. A row step is (-14, 7) and a column step (14, 7), so k = 4 is
    // column 1, row 1: (100 + 14 - 14, 50 + 7 + 7) = (100, 64).
    const std::pair<int32_t, int32_t> pixels[] = {{100, 50}, {86, 57}, {72, 64}, {114, 57}, {100, 64}, {86, 71}};
    for (int k = 0; k < 6; ++k) {
        const auto& node = z->m_nodes[static_cast<size_t>(n + k)];
        EXPECT_EQ(std::pair(node.m_x, node.m_y), pixels[k]) << k;
        EXPECT_EQ(node.m_boxSize, 2);
        // Box tops sort at half depth.
        EXPECT_FLOAT_EQ(node.depth(), (node.m_position.y - 0.0f) * 0.5f);
    }
    // Slot 0 leads to the next row, one entry on. Slot 1 leads to the next column, three entries
    // on because a column holds three rows.
    EXPECT_EQ(z->m_nodes[2].m_connections[0], n + 1);
    EXPECT_EQ(z->m_nodes[2].m_connections[1], n + 3);
    // The authored nodes at the same pixels are neither linked to the block nor it to them.
    for (int k = 0; k < 2; ++k)
        for (int32_t c : z->m_nodes[static_cast<size_t>(k)].m_connections) EXPECT_LT(c, n);
    for (int k = n; k < 8; ++k)
        for (int32_t c : z->m_nodes[static_cast<size_t>(k)].m_connections) EXPECT_TRUE(c == -1 || c >= n);
}

TEST_F(NodesTest, StripStylesFollowKindAndDirection) {
    zoneScript* z = MakeZone({});
    using D = zoneScript::direction;
    // For bars the axis picks the style and the sign does not: both x directions give barFlipped.
    // Racks and bars are flipped on opposite axes, a rack being plain along x and a bar plain
    // along y.
    struct Case {
        bool rack;
        D d;
        nodeStyle style;
    } cases[] = {{true, D::xAxis, nodeStyle::rack},
                 {true, D::yAxisNeg, nodeStyle::rackFlipped},
                 {false, D::xAxis, nodeStyle::barFlipped},
                 {false, D::yAxis, nodeStyle::bar},
                 {false, D::xAxisNeg, nodeStyle::barFlipped}};
    for (const Case& c : cases) {
        // The five strips share one zone and one start pixel, so the checks go through the
        // returned first index s rather than a lookup by position.
        const int32_t s = z->ExpandGridRackBar(c.rack, {1.01f, 0.505f, 0}, c.d, 3, 2, 5, nodeType::zone5, {}, 0);
        EXPECT_EQ(z->m_nodes[static_cast<size_t>(s)].m_style, c.style);
        const auto [dx, dy] = zoneScript::DirectionStep(c.d);
        // DirectionStep gives the pixel step between segments. Along x it is (14, 7), which puts
        // segment 2 at (128, 64).
        EXPECT_EQ(z->m_nodes[static_cast<size_t>(s + 2)].m_x, 100 + 2 * dx);
        EXPECT_EQ(z->m_nodes[static_cast<size_t>(s + 2)].m_y, 50 + 2 * dy);
        EXPECT_EQ(z->m_nodes[static_cast<size_t>(s)].m_audioId, audioSurface::tile);
    }
    // Along x the strip links as floor nodes: slot 1 is the next segment.
    const int32_t s = z->ExpandGridRackBar(true, {1.01f, 0.505f, 0}, D::xAxis, 3, 7, 5, nodeType::zone5, {}, 0);
    // Slots 1 and 3 are opposite directions, so each link between neighbours has its counterpart
    // on the other side.
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(s)].m_connections[1], s + 1);
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(s + 1)].m_connections[3], s);
}

TEST_F(NodesTest, StripGroundNodesAndTheirWarnings) {
    // Floor at g, g + (14, -7), g + (14, 7) but not g + (28, 0).
    zoneScript* z = MakeZone({Node(100, 50), Node(114, 43), Node(114, 57)});
    const engine::Vector2 g = PixelPos(100, 50);
    engine::LogCapture log;
    // Ground nodes are searched from the separate ground position, not from the strip's own place.
    // With depth 2 each segment looks under itself and one step of (14, -7) behind. Segment 0
    // finds nodes 0 and 1; segment 1 finds node 2 at (114, 57), then looks at (128, 50), where
    // there is no node.
    const int32_t s = z->ExpandGridRackBar(false, {1.0f, 1.0f, 0}, zoneScript::direction::xAxis, 2, 1, 5,
                                           nodeType::zone5, {g.x, g.y, 0}, 2);
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(s)].m_inverseNodes, (std::vector<int32_t>{0, 1}));
    // The missing node is kept as -1, so the position in the list still tells the depth. Code that
    // walks m_inverseNodes has to skip such entries.
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(s + 1)].m_inverseNodes, (std::vector<int32_t>{2, -1}));
    EXPECT_TRUE(log.Contains("ExpandGridRackBar could not find inverse node segment 1, depth 1"));
    // The link goes both ways: the ground node lists the strip node above it, which is how a
    // change on one side reaches the other.
    EXPECT_EQ(z->m_nodes[2].m_inverseNodes, std::vector<int32_t>{s + 1});
    // A hanging item over the strip passes over the missing entry.
    EXPECT_TRUE(z->SetGrid(s + 1, 1, 1, true, 2));
    // A full clearance of 99 less the item's size of 2.
    EXPECT_EQ(z->m_nodes[2].m_sizeTemp, 97);
}

TEST_F(NodesTest, HookNodes) {
    zoneScript* z = MakeZone({Node(100, 50)});
    engine::Object* point = world->CreateObject("hookA");
    engine::LogCapture log;
    // Both hooks name a ground offset at which the zone has no node. This call, with 99 as the
    // size, must stay silent and link nothing; the later one, with 4, must warn but still add its
    // node.
    const int32_t free = z->AddGrid({1, 1, 0.5f}, &point->transform(), 2, nodeType::zone1, 99, {9, 9, 0});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    const auto& h = z->m_nodes[static_cast<size_t>(free)];
    EXPECT_EQ(h.m_style, nodeStyle::holder);
    EXPECT_TRUE(h.m_inverseNodes.empty());
    EXPECT_EQ(h.parent(), &point->transform());
    const int32_t lost = z->AddGrid({1, 1, 0.5f}, &point->transform(), 0, nodeType::zone1, 4, {9, 9, 0});
    EXPECT_TRUE(log.Contains("hook hookA failed to find ground node at offset (9.00, 9.00, 0.00)"));
    EXPECT_TRUE(z->m_nodes[static_cast<size_t>(lost)].m_inverseNodes.empty());
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(lost)].m_connections, (std::array<int32_t, 4>{-1, -1, -1, -1}));
}

TEST_F(NodesTest, RemovingABoxBlockRenumbersOnlyTheBlocksAfterIt) {
    zoneScript* base = LoadKitchen();
    ASSERT_NE(base, nullptr);
    const int32_t n = base->nodeCount();
    // Block a takes indices n to n + 3 and block b, two columns of one row, takes n + 4 and n + 5.
    // Once a is gone, b must slide down by four to n and n + 1.
    const int32_t a = base->ExpandGrid({0.5f, 2.0f, 0}, 2, 2, 3, 2, nullptr, nodeType::zone1, audioSurface::box, 1);
    const int32_t b = base->ExpandGrid({1.5f, 2.0f, 0}, 2, 1, 3, 2, nullptr, nodeType::zone1, audioSurface::box, 1);
    ASSERT_EQ(a, n);
    ASSERT_EQ(b, n + 4);
    const auto bPixel = std::pair(base->m_nodes[static_cast<size_t>(b)].m_x, base->m_nodes[static_cast<size_t>(b)].m_y);
    // Authored nodes lie below n, so the renumbering has no reason to touch their links. The copy
    // is taken before the removal to prove that.
    const auto authored = base->m_nodes[static_cast<size_t>(F(3, 3))].m_connections;

    base->RemoveGrid(a, 2, 2);
    EXPECT_EQ(base->nodeCount(), n + 6);  // marked only
    // Removal has two steps: RemoveGrid marks, and this call erases and renumbers. Until it runs,
    // indices held elsewhere stay valid; afterwards those behind the erased block are out of date,
    // like b here.
    base->RemoveMarkedNodes();
    ASSERT_EQ(base->nodeCount(), n + 2);
    // The same pixel shows that the node now at n really is the old first node of b, not a
    // leftover of a.
    EXPECT_EQ(std::pair(base->m_nodes[static_cast<size_t>(n)].m_x, base->m_nodes[static_cast<size_t>(n)].m_y), bPixel);
    // Links are stored as indices, so they must shift with the nodes: n + 4 pointed to n + 5
    // before, and now n points to n + 1.
    EXPECT_EQ(base->m_nodes[static_cast<size_t>(n)].m_connections[1], n + 1);
    EXPECT_EQ(base->m_nodes[static_cast<size_t>(n + 1)].m_connections[3], n);
    EXPECT_EQ(base->m_nodes[static_cast<size_t>(F(3, 3))].m_connections, authored);
    // An emptied list keeps a second call from erasing the nodes that have since moved into the
    // old indices.
    EXPECT_TRUE(base->m_nodesToRemove.empty());

    // Removing the last block leaves every earlier index as it was.
    const int32_t c = base->ExpandGrid({2.5f, 2.0f, 0}, 1, 2, 3, 2, nullptr, nodeType::zone1, audioSurface::box, 1);
    base->RemoveGrid(c, 1, 2);
    base->RemoveMarkedNodes();
    EXPECT_EQ(base->nodeCount(), n + 2);
    EXPECT_EQ(base->m_nodes[static_cast<size_t>(n)].m_connections[1], n + 1);
    base->RemoveMarkedNodes();  // nothing marked: no change
    EXPECT_EQ(base->nodeCount(), n + 2);
}

TEST_F(NodesTest, ActivitySwitchesNodesAndTheItemsOnThem) {
    zoneScript* z = LoadKitchen();
    ASSERT_NE(z, nullptr);
    itemScript* item = AddItem(z, F(2, 2), 2, 1);
    // Cleared by hand, since loading or adding the item may already have set it; the check below
    // then proves that SetGridActive sets it.
    z->m_gridDirty = false;
    z->SetGridActive(F(2, 2), 2, 1, false);
    EXPECT_TRUE(z->m_gridDirty);
    EXPECT_FALSE(z->GetGridActive(F(2, 2), 2, 1));
    // Nodes and items are switched separately: SetGridActive changes the nodes, and this call then
    // brings the items on the listed nodes into line with them.
    z->SetItemsActive({F(2, 2)});
    EXPECT_FALSE(item->m_environmentEnabled);
    // Only the second column is switched back on. F(2, 2) itself stays off, yet the 2 by 1
    // rectangle counts as active, so one active node is enough.
    z->SetGridActive(std::vector<int32_t>{F(3, 2)}, true);
    EXPECT_TRUE(z->GetGridActive(F(2, 2), 2, 1));
    // The item comes back although the listed node is still off, because its whole footprint is
    // looked at, not just that node.
    z->SetItemsActive({F(2, 2)});
    EXPECT_TRUE(item->m_environmentEnabled);
    // An index below or past the nodes and an empty rectangle all count as inactive rather than
    // being an error.
    EXPECT_FALSE(z->GetGridActive(-1));
    EXPECT_FALSE(z->GetGridActive(z->nodeCount()));
    EXPECT_FALSE(z->GetGridActive(F(2, 2), 0, 1));
    // Column 7 is the last one. It is switched off first so that the walk finds no active node
    // there and goes on to the missing column 8, which gives the warning.
    z->SetGridActive(F(7, 0), 1, 1, false);
    engine::LogCapture log;
    EXPECT_FALSE(z->GetGridActive(F(7, 0), 2, 1));
    EXPECT_TRUE(log.Contains("Kitchen GetGridActive (start index 7) _xSteps : 2 | _ySteps : 1"));
}

TEST_F(NodesTest, SwitchingAListSwitchesFreeHookPointsEvenInHiddenRooms) {
    auto freeArt = std::make_shared<engine::Sprite>(), usedArt = std::make_shared<engine::Sprite>();
    // The room hidden (as every room but the current one in a replay), the hook object hidden, and
    // both shown: the hook follows its node each time.
    enum Hidden { none, room, hookObject };
    // A fresh zone and hook for each case, so no state carries over from one visibility to the
    // next.
    for (Hidden hidden : {none, room, hookObject}) {
        SCOPED_TRACE(hidden);
        zoneScript* z = MakeZone({Node(100, 50)});
        engine::Object* o = world->CreateObject("hookA", &z->transform());
        auto* collider = o->AddComponent<engine::BoxCollider2D>();
        auto* art = o->AddComponent<engine::SpriteRenderer>();
        auto* h = o->AddComponent<hookScript>();
        h->m_sprite = art;
        h->m_states = {freeArt, usedArt};
        h->m_hookType = hookScript::hookType::holder;
        h->m_size = 0;
        // The hook's art, type and size are set before this call, and index() is read after it, to
        // reach the node that belongs to the hook.
        h->Register(z);
        // Hiding comes after Register, so the hook already has its node, and the switching must
        // still find the hook through a hidden parent.
        if (hidden == room) z->gameObject().SetActive(false);
        if (hidden == hookObject) o->SetActive(false);

        // An ordinary floor node and the hook share one list: the floor node simply goes off,
        // while the free hook also loses its collider and shows the used art.
        z->SetGridActive(std::vector<int32_t>{0, h->index()}, false);
        EXPECT_FALSE(collider->enabled());
        EXPECT_EQ(art->sprite(), usedArt);
        EXPECT_FALSE(z->m_nodes[0].m_active);
        z->SetGridActive(std::vector<int32_t>{h->index()}, true);
        EXPECT_TRUE(collider->enabled());
        EXPECT_EQ(art->sprite(), freeArt);

        // A hook in use keeps what its item set; only the node changes.
        z->m_nodes[static_cast<size_t>(h->index())].m_used = true;
        // Stands for an item taking the hook. The node below is switched on again, yet the
        // collider must stay off, or a second item could grab the occupied hook.
        h->Collision(false);
        z->SetGridActive(std::vector<int32_t>{h->index()}, true);
        EXPECT_FALSE(collider->enabled());
        EXPECT_EQ(art->sprite(), usedArt);
        EXPECT_TRUE(z->m_nodes[static_cast<size_t>(h->index())].m_active);
    }
    // A hook node whose parent is no hook point (or has none) only switches.
    zoneScript* z = MakeZone({});
    // One node has a parent without a hookScript and the other has no parent at all, so switching
    // must cope with both a failed lookup and a null parent.
    const int32_t bare = z->AddGrid({}, &world->CreateObject("bare")->transform(), 0, nodeType::zone1, 99, {});
    const int32_t orphan = z->AddGrid({}, nullptr, 0, nodeType::zone1, 99, {});
    z->SetGridActive(std::vector<int32_t>{bare, orphan}, false);
    EXPECT_FALSE(z->m_nodes[static_cast<size_t>(bare)].m_active);
    EXPECT_FALSE(z->m_nodes[static_cast<size_t>(orphan)].m_active);
}

TEST_F(NodesTest, MaskLevels) {
    zoneScript* z = LoadKitchen();
    ASSERT_NE(z, nullptr);
    // Writes the values along row 0 from column 0 and queries exactly that width, so what a longer
    // earlier case left further along is not read.
    auto levels = [&](std::vector<int32_t> values) {
        for (size_t i = 0; i < values.size(); ++i)
            z->m_nodes[static_cast<size_t>(F(static_cast<int32_t>(i), 0))].m_maskLevel = values[i];
        return z->GetMaskLevel(F(0, 0), static_cast<int32_t>(values.size()), 1);
    };
    // The smallest positive level wins, so {0, 3, 0, 2} gives 2 and {4, -1, 5} gives 4. Without a
    // positive level, 0 beats -1, and -1 comes back only if nothing else was met.
    EXPECT_EQ(levels({0, 3, 0, 2}), 2);
    EXPECT_EQ(levels({0, 0}), 0);
    EXPECT_EQ(levels({-1, 0}), 0);
    EXPECT_EQ(levels({4, -1, 5}), 4);
    z->m_nodes[static_cast<size_t>(L(0, 0))].m_maskLevel = -1;
    EXPECT_EQ(z->GetMaskLevel(L(0, 0), 1, 1), -1);
    // A bad start index gives 0, but an empty rectangle gives -1. Callers that tell the two values
    // apart depend on this difference.
    EXPECT_EQ(z->GetMaskLevel(-1, 1, 1), 0);
    EXPECT_EQ(z->GetMaskLevel(F(0, 0), 0, 1), -1);
    const int32_t hook = z->AddGrid({}, nullptr, 0, nodeType::zone1, 99, {});
    EXPECT_EQ(z->GetMaskLevel(hook, 1, 1), 0);

    // Setting a rectangle refreshes the items on its height level.
    itemScript* item = AddItem(z, F(4, 3), 2, 1);
    // The item covers the upper row of the 2 by 2 rectangle, so both its nodes now hold 3 and its
    // mask id follows without a separate call.
    z->SetGridMaskLevel(F(4, 3), 2, 2, 3);
    EXPECT_EQ(item->maskId(), 3);
    engine::LogCapture log;
    z->SetGridMaskLevel(F(7, 3), 2, 1, 5);
    EXPECT_TRUE(log.Contains("!!! (SetGridMaskLevel) | Kitchen"));
    // Unlike SetGridSize or SetGridActive, which leave the nodes untouched when the rectangle runs
    // off the grid, this setter keeps what it wrote before the gap.
    EXPECT_EQ(z->m_nodes[static_cast<size_t>(F(7, 3))].m_maskLevel, 5);  // partial, as the walk went
}

TEST_F(NodesTest, NodeSetsByPolygonAndByFloodFill) {
    zoneScript* z = LoadKitchen();
    ASSERT_NE(z, nullptr);
    // A diamond around the floor nodes (1..2, 1..2).
    const auto& c = z->m_nodes[static_cast<size_t>(F(1, 1))].m_position;
    // The centre of the four nodes, one 7 pixel step above F(1, 1). From here they lie at (0,
    // -0.07), (0.14, 0), (-0.14, 0) and (0, 0.07), inside half widths of 0.25 and 0.11. The next
    // ones out, such as F(3, 1) at (0.28, 0.07), fall outside.
    const engine::Vector2 o{c.x, c.y + 0.07f};
    const std::vector<std::vector<engine::Vector2>> diamond{
        {{o.x, o.y - 0.11f}, {o.x + 0.25f, o.y}, {o.x, o.y + 0.11f}, {o.x - 0.25f, o.y}}};
    // The exact order is checked as well: row by row, as the nodes are stored.
    EXPECT_EQ(z->GetAllGridsWithinPolygon(diamond, false), (std::vector<int32_t>{F(1, 1), F(2, 1), F(1, 2), F(2, 2)}));
    // The lowest corners of both walls lie inside the same diamond: only the wall search takes them.
    EXPECT_EQ(z->GetAllGridsWithinPolygon(diamond, true), (std::vector<int32_t>{L(0, 0), R(0, 0)}));
    // Nodes carried by a drawer belong to the drawer, not to areas.
    engine::Object* drawer = world->CreateObject("drawer");
    // The new node lies in the middle of the diamond, so its parent is the sole reason for leaving
    // it out and the count stays at 4.
    z->ExpandGrid({c.x, c.y + 0.07f, 0}, 1, 1, 0, 99, &drawer->transform(), nodeType::zone1, audioSurface::tile, 0);
    EXPECT_EQ(z->GetAllGridsWithinPolygon(diamond, false).size(), 4u);

    // Flood fill: the start, then by steps; one height level only.
    const std::vector<int32_t> filled = z->GetAllGridsConnected(F(0, 0));
    ASSERT_EQ(filled.size(), static_cast<size_t>(kFloorX * kFloorY));
    EXPECT_EQ(filled[0], F(0, 0));
    // Neighbours are taken in slot order, so the next row (slot 0) comes before the next column
    // (slot 1).
    EXPECT_EQ(std::vector<int32_t>(filled.begin() + 1, filled.begin() + 3), (std::vector<int32_t>{F(0, 1), F(1, 0)}));
    EXPECT_EQ(z->GetAllGridsConnected(L(2, 1)).size(), static_cast<size_t>(3 * kLeftK));
    const int32_t alone = z->AddGrid({}, nullptr, 0, nodeType::zone1, 99, {});
    // A node without links still returns itself, so an empty result means that no start node was
    // found.
    EXPECT_EQ(z->GetAllGridsConnected(alone), std::vector<int32_t>{alone});
    // This form first looks up a node at the position and returns nothing if there is none;
    // otherwise it fills as from an index.
    EXPECT_TRUE(z->GetAllGridsConnected(engine::Vector2{-10, -10}).empty());
    EXPECT_EQ(z->GetAllGridsConnected(PixelPos(200, 100)).size(), static_cast<size_t>(kFloorX * kFloorY));
}

// ---- sticker areas on top of the node sets -----------------------------------------------------

TEST_F(StickerAreaTest, FloodFillAreaAwardsForAListedItemOnItsNodes) {
    stickerUnlockAreaScript* area = Area(stickerUnlockAreaScript::unlockType::any, {"Blocks"});
    EXPECT_EQ(area->m_nodes.size(), static_cast<size_t>(kFloorX * kFloorY));
    EXPECT_EQ(area->zone(), nullptr);  // only rules that look at other items keep the zone
    // On the area's nodes but not on its list, while the blocks below are listed but placed
    // nowhere. Each half of the condition must fail on its own before both are met together.
    itemScript* other = AddItem(z, F(1, 1), 1, 1, 1, "itemBall");
    area->Check(other);
    EXPECT_FALSE(Awarded());
    itemScript* blocks = AddItem(z, -1, 1, 1, 1, "itemBlocks");
    area->Check(blocks);  // not on the area's nodes
    EXPECT_FALSE(Awarded());
    // Moving the item does not award anything by itself; the area reacts when Check is called.
    blocks->m_node = F(2, 2);
    area->Check(blocks);
    EXPECT_TRUE(Awarded());
}

TEST_F(StickerAreaTest, PolygonAreasTakeTheNodesInsideTheirCollider) {
    engine::Object* o = world->CreateObject("electricArea", &z->transform());
    const auto& c = z->m_nodes[static_cast<size_t>(F(1, 1))].m_position;
    o->transform().set_position({c.x, c.y + 0.07f, 0});
    // The points are relative to the object, which sits at the centre of the four nodes, so this
    // is the diamond of the polygon test above. Position and points must be set before Register,
    // which collects the nodes.
    o->AddComponent<engine::PolygonCollider2D>()->set_points({{0, -0.11f}, {0.25f, 0}, {0, 0.11f}, {-0.25f, 0}});
    auto* area = o->AddComponent<stickerUnlockAreaScript>();
    area->m_areaType = stickerUnlockAreaScript::areaType::polygon;
    area->m_type = stickerUnlockAreaScript::unlockType::eletrical;
    area->m_stickerUnlock = S::sticker_blocks;
    area->Register(z);
    EXPECT_EQ(area->m_nodes, (std::vector<int32_t>{F(1, 1), F(2, 1), F(1, 2), F(2, 2)}));
    itemScript* lamp = AddItem(z, F(2, 2), 1, 1, 1, "itemLamp");
    area->Check(lamp);
    EXPECT_FALSE(Awarded());
    // The lamp has not moved, so the flag alone turns the refusal into an award.
    lamp->m_eletrical = true;
    area->Check(lamp);
    EXPECT_TRUE(Awarded());
    area->m_includeWalls = true;
    // Registering again replaces the node list rather than adding to it: the four floor nodes are
    // gone.
    area->Register(z);
    EXPECT_EQ(area->m_nodes, (std::vector<int32_t>{L(0, 0), R(0, 0)}));
}

TEST_F(StickerAreaTest, AllNeedsOneItemPerEntry) {
    // The same name twice asks for two items. The first cup must not satisfy both entries, so the
    // award waits for the second.
    stickerUnlockAreaScript* area = Area(stickerUnlockAreaScript::unlockType::all, {"Cup", "Cup"});
    itemScript* first = AddItem(z, F(1, 1), 1, 1, 1, "itemCup");
    z->SetGrid(F(1, 1), 1, 1, true, 1);
    area->Check(first);
    EXPECT_FALSE(Awarded());
    itemScript* second = AddItem(z, F(2, 1), 1, 1, 1, "itemCup");
    z->SetGrid(F(2, 1), 1, 1, true, 1);
    area->Check(second);
    EXPECT_TRUE(Awarded());
}

TEST_F(StickerAreaTest, FiveMagnetsMakeASum) {
    stickerUnlockAreaScript* area = Area(stickerUnlockAreaScript::unlockType::magnet, {});
    Magnet(F(1, 2), "");
    Magnet(F(2, 2), "Plus");
    Magnet(F(3, 2), "");
    Magnet(F(4, 2), "Equals");
    itemScript* beyond = Magnet(F(6, 2), "");
    area->Check(beyond);  // a gap at (5, 2): a row of one
    EXPECT_FALSE(Awarded());
    // Otherwise the magnet at column 6 would make the row six long, from 1 to 6, and six magnets
    // are no sum. With it out, columns 1 to 5 read blank, Plus, blank, Equals, blank.
    beyond->m_magnet = false;  // from now on it ends the row
    itemScript* fifth = Magnet(F(5, 2), "");
    area->Check(fifth);
    EXPECT_TRUE(Awarded());
}

TEST_F(StickerAreaTest, SixMagnetsAreNoSum) {
    stickerUnlockAreaScript* area = Area(stickerUnlockAreaScript::unlockType::magnet, {});
    // The first five already have the pattern of a sum, so it is the sixth magnet that must spoil
    // it: the whole row counts, not a fitting part of it.
    for (int32_t i = 0; i < 6; ++i) Magnet(F(i, 2), i == 1 ? "Plus" : i == 3 ? "Equals" : "");
    area->Check(z->m_items[2].get());
    EXPECT_FALSE(Awarded());
}

}  // namespace
}  // namespace grid2
