// The hover test with an item in hand, on the first stage's bedroom.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "stage/gameScript.h"
#include "stage_one_fixture.h"

using namespace engine;

namespace {

using sel = gameScript::selectionType;
using Style = zoneScript::itemNode::nodeStyle;

class StageHover : public StageOneTest {
protected:
    itemScript* Hold(const std::string& name) {
        itemScript* tpl = game->GetItemType(name);
        EXPECT_NE(tpl, nullptr) << name;
        Object* o = Instantiate(&tpl->gameObject());
        auto* item = o->GetComponent<itemScript>();
        game->m_selection.item = item;
        game->m_selection.state = gameScript::selectionState::held;
        game->selectCollisionSet(item);
        return item;
    }
    // The first free node of a style with nothing drawn over it, or -1.
    // The first free carpet node, or the highest free wall node (lower ones may lie behind a box).
    int32_t NodeOf(bool wall) const {
        int32_t best = -1;
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            const bool isWall = n.m_style == Style::vertical || n.m_style == Style::verticalFlipped;
            if (isWall != wall || n.m_used || (!wall && n.m_type != zoneScript::itemNode::nodeType::zone1)) continue;
            if (!wall) return i;
            if (best < 0 || n.m_y > room->m_nodes[static_cast<size_t>(best)].m_y) best = i;
        }
        return best;
    }
    // The first carpet node from which an x by y rect of free floor fits, or -1.
    int32_t OpenCarpet(int32_t x, int32_t y) const {
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            if (n.m_style == Style::flat && n.m_type == zoneScript::itemNode::nodeType::zone1 &&
                room->FitGrid(i, x, y, 1) == i && !room->GetGridUsed(i, x, y))
                return i;
        }
        return -1;
    }
    // Puts an item on the floor at a node, x by y nodes wide.
    void PlaceAt(itemScript* item, int32_t node, int32_t x, int32_t y) {
        item->Position(room->GetGrid(node), itemScript::positionAction::placedValid, false, nullptr, node, 0, 0,
                       room->GetParent(node), itemScript::nodeStyle::flat, 0);
        room->SetGrid(node, x, y, true, item->size());
        item->AddItems(room);
        engine::Physics2D::SyncTransforms();
    }
    gameScript::hoverResult At(Vector3 p, uiCursor::cursorState* cursor = nullptr) {
        gameScript::frameInput in;
        in.world = {p.x, p.y};
        in.aim = in.world;
        auto r = game->HoverTest(in);
        if (cursor) *cursor = static_cast<uiCursor::cursorState>(in.cursorState);
        return r;
    }
};

TEST_F(StageHover, AHeldItemFindsTheFloorNodeUnderIt) {
    itemScript* cube = Hold("itemPuzzleCube");
    const int32_t node = NodeOf(false);
    ASSERT_GE(node, 0);
    uiCursor::cursorState cursor{};
    const auto r = At(room->m_nodes[static_cast<size_t>(node)].m_position, &cursor);
    EXPECT_EQ(r.type, sel::gridFlat);
    EXPECT_EQ(r.searchNode, node);
    EXPECT_EQ(r.node, room->FitGrid(node, cube->xWidth(), cube->yWidth(), cube->size()));
    EXPECT_EQ(cursor, uiCursor::cursorState::valid);
    EXPECT_FLOAT_EQ(r.depth, room->GetGridDepth(r.node));
}

TEST_F(StageHover, AWallItemGoesOnTheWallSideItIsOver) {
    itemScript* poster = Hold("itemPoster");
    ASSERT_TRUE(poster->isWallable());
    const int32_t node = NodeOf(true);
    ASSERT_GE(node, 0);
    const auto r = At(room->m_nodes[static_cast<size_t>(node)].m_position);
    ASSERT_TRUE(r.type == sel::gridLeft || r.type == sel::gridRight) << static_cast<int>(r.type);
    const Style style = room->m_nodes[static_cast<size_t>(r.node)].m_style;
    EXPECT_EQ(r.type == sel::gridLeft, style == Style::vertical);
    EXPECT_GE(r.searchNode, 0);
}

TEST_F(StageHover, AGameHeldAcrossAnotherTurnsOnceToStackOnIt) {
    // The first board game lies on the open floor.
    itemScript* base = Hold("itemBoardGame");
    const int32_t node = OpenCarpet(3, 2);
    ASSERT_GE(node, 0);
    PlaceAt(base, node, 3, 2);

    // The second is held turned the other way over it: it turns back once and goes on top.
    itemScript* held = Hold("itemBoardGame");
    held->SetState(itemScript::itemState::flipped);
    game->selectCollisionSet(held);
    ASSERT_FALSE(base->StackCheck(held, true));
    ASSERT_TRUE(base->StackCheckIncludeTurned(held, true));
    game->m_history.events.clear();
    const Vector3 c = base->GetComponent<Collider2D>()->bounds().center;
    const auto r = At(c);
    EXPECT_EQ(r.type, sel::itemStack);
    EXPECT_EQ(r.item, base);
    EXPECT_TRUE(base->StackCheck(held, true)) << "the held game was not turned to match";
    ASSERT_EQ(game->m_history.events.size(), 1u);
    EXPECT_EQ(game->m_history.events[0].action, static_cast<uint8_t>(gameScript::ha::itemRotate));

    // The way it turns: by its facing, or, when the player turned it this frame, by its flip type.
    using rt = itemScript::RotateType;
    using ft = itemScript::flipType;
    const struct {
        rt facing;
        ft flip;
        bool turnedNow;
        int direction;
    } ways[] = {
        {rt::rightFacing, ft::twoWay, false, -1},
        {rt::leftFacing, ft::twoWay, false, 1},
        {rt::rightFacing, ft::FourWay, true, 1},
        {rt::leftFacing, ft::twoWay, true, -1},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(testing::Message() << "facing " << static_cast<int>(w.facing) << " flip "
                                        << static_cast<int>(w.flip) << (w.turnedNow ? " turned now" : ""));
        itemScript* again = Hold("itemBoardGame");
        again->m_rotateType = w.facing;
        again->m_flipType = w.flip;
        again->SetState(itemScript::itemState::flipped);
        game->selectCollisionSet(again);
        game->m_history.events.clear();
        gameScript::frameInput in;
        in.world = in.aim = {c.x, c.y};
        in.turnPress = w.turnedNow;
        EXPECT_EQ(game->HoverTest(in).type, sel::itemStack);
        ASSERT_EQ(game->m_history.events.size(), 1u);
        EXPECT_EQ(game->m_history.events[0].value, w.direction);
        DestroyImmediate(&again->gameObject());
    }
}

TEST_F(StageHover, OverABookTheStackHoldsAndBesideItTheFloorWins) {
    itemScript* base = Hold("itemBook");
    const int32_t node = NodeOf(false);
    ASSERT_GE(node, 0);
    PlaceAt(base, node, base->xWidth(), base->yWidth());
    itemScript* held = Hold("itemBook");
    game->selectCollisionSet(held);
    const Vector3 c = base->GetComponent<Collider2D>()->bounds().center;
    // A free carpet node beside the base, still under the held book's shape when aimed at.
    const Vector3 at = room->GetGrid(node);
    int32_t beside = -1;
    for (int32_t i = 0; i < room->nodeCount() && beside < 0; ++i) {
        const auto& n = room->m_nodes[static_cast<size_t>(i)];
        const float d = std::hypot(n.m_position.x - at.x, n.m_position.y - at.y);
        if (!n.m_used && n.m_style == Style::flat && d > 0.1f && d < 0.2f) beside = i;
    }
    ASSERT_GE(beside, 0);
    // Over the base's centre the stack holds; over the free node beside it the node wins.
    auto r = At(c);
    EXPECT_EQ(r.type, sel::itemStack);
    EXPECT_EQ(r.item, base);
    r = At(room->GetGrid(beside));
    EXPECT_EQ(r.type, sel::gridFlat);
    EXPECT_EQ(r.node, beside);
    // A flat item searches the floor at the aim point, wherever the pointer itself is.
    gameScript::frameInput in;
    in.world = {c.x + 5, c.y + 5};
    in.aim = {room->GetGrid(beside).x, room->GetGrid(beside).y};
    r = game->HoverTest(in);
    EXPECT_EQ(r.type, sel::gridFlat);
    EXPECT_EQ(r.node, beside);
}

TEST_F(StageHover, TheFrameKeepsTheSearchedNodeForTheNextSearch) {
    Hold("itemPuzzleCube");
    const auto& n = room->m_nodes[static_cast<size_t>(NodeOf(false))];
    game->transform().set_position({n.m_position.x, n.m_position.y, -35});
    game->set_gamePan(false);  // the camera stays where the test put it
    gameScript::frameInput in;
    in.cursor = {400, 200};  // the middle of the 800 x 400 headless screen
    game->m_hover.lastNode = -7;
    game->PlayStep(in);
    EXPECT_EQ(game->m_hover.result.type, sel::gridFlat);
    EXPECT_GE(game->m_hover.result.searchNode, 0);
    EXPECT_EQ(game->m_hover.lastNode, game->m_hover.result.searchNode);
    // Nothing live under the cursor: no node is remembered.
    in.cursorLive = false;
    game->PlayStep(in);
    EXPECT_EQ(game->m_hover.lastNode, -1);
}

TEST_F(StageHover, ANodeInADrawerBehindAClosedFrontIsNoPlace) {
    Hold("itemPuzzleCube");
    const int32_t node = NodeOf(false);
    ASSERT_GE(node, 0);
    auto& n = room->m_nodes[static_cast<size_t>(node)];
    Object* drawer = world->CreateObject("drawerBody");
    drawer->tag = "drawer";
    n.m_parent = &drawer->transform();
    // The closed front covers the node, nearer the viewer; the pointer itself rests on nothing.
    Object* front = world->CreateObject("drawerFront");
    front->tag = "drawer";
    front->transform().set_position({n.m_position.x, n.m_position.y, room->GetGridDepth(node) - 1});
    front->AddComponent<BoxCollider2D>();
    engine::Physics2D::SyncTransforms();
    gameScript::frameInput in;
    in.world = {n.m_position.x + 5, n.m_position.y + 5};
    in.aim = {n.m_position.x, n.m_position.y};
    const auto r = game->HoverTest(in);
    EXPECT_EQ(r.type, sel::occlusion);
    EXPECT_EQ(r.target, &front->transform());
    EXPECT_EQ(r.searchNode, -1);
}

TEST_F(StageHover, AFloorNodeFartherThanTheItemUnderTheShapeLeavesTheStack) {
    itemScript* base = Hold("itemBook");
    // A book on open carpet, with free floor all round it.
    const int32_t node = OpenCarpet(4, 4);
    ASSERT_GE(node, 0);
    PlaceAt(base, node, base->xWidth(), base->yWidth());
    itemScript* held = Hold("itemBook");
    game->selectCollisionSet(held);
    const Vector3 c = base->GetComponent<Collider2D>()->bounds().center;
    // Aimed off the base's centre by more than the stack keeps outright (squared 0.03), so the floor is
    // searched; the last frame's node, the only one left open, lies farther off than the base but
    // within the reach the search gives a last node.
    const float off = std::sqrt(0.035f);
    int32_t last = -1;
    Vector2 aim;
    for (int32_t i = 0; i < room->nodeCount() && last < 0; ++i) {
        const auto& n = room->m_nodes[static_cast<size_t>(i)];
        const Vector2 away{n.m_position.x - c.x, n.m_position.y - c.y};
        const float d = away.magnitude() - off;  // from the aim point, on the line from the base to the node
        if (!n.m_used && n.m_style == Style::flat && d > off + 0.01f && d < 0.22f &&
            room->FitGrid(i, held->xWidth(), held->yWidth(), held->size()) >= 0) {
            last = i;
            aim = {c.x + away.x / away.magnitude() * off, c.y + away.y / away.magnitude() * off};
        }
    }
    ASSERT_GE(last, 0);
    for (int32_t i = 0; i < room->nodeCount(); ++i)
        if (i != last) room->m_nodes[static_cast<size_t>(i)].m_active = false;
    game->m_hover.lastNode = last;
    // The pointer itself rests on nothing; a flat item searches at the aim point.
    gameScript::frameInput in;
    in.world = {aim.x + 5, aim.y + 5};
    in.aim = aim;
    auto r = game->HoverTest(in);
    EXPECT_EQ(r.type, sel::itemStack);
    EXPECT_EQ(r.item, base);
    // Nearer than the base's centre, the same node takes over.
    const auto& l = room->m_nodes[static_cast<size_t>(last)];
    in.aim = {c.x + (l.m_position.x - c.x) * 0.55f, c.y + (l.m_position.y - c.y) * 0.55f};
    r = game->HoverTest(in);
    EXPECT_EQ(r.type, sel::gridFlat);
    EXPECT_EQ(r.searchNode, last);
}

}  // namespace
