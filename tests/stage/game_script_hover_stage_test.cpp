// The hover test with an item in hand, on the first stage's bedroom.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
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
        game->m_selectCurrentItem = item;
        game->m_selectCurrentState = gameScript::selectionState::held;
        game->selectCollisionSet(item);
        return item;
    }
    // The first free node of a style with nothing drawn over it, or -1.
    int32_t NodeOf(bool wall) const {
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            const bool isWall = n.m_style == Style::vertical || n.m_style == Style::verticalFlipped;
            if (isWall == wall && !n.m_used && (wall || n.m_type == zoneScript::itemNode::nodeType::zone1)) return i;
        }
        return -1;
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

TEST_F(StageHover, TheFrameKeepsTheSearchedNodeForTheNextSearch) {
    Hold("itemPuzzleCube");
    const auto& n = room->m_nodes[static_cast<size_t>(NodeOf(false))];
    game->transform().set_position({n.m_position.x, n.m_position.y, -35});
    gameScript::frameInput in;
    in.cursor = {400, 200};  // the middle of the 800 x 400 headless screen
    game->m_lastNode = -7;
    game->PlayStep(in);
    EXPECT_EQ(game->m_hover.type, sel::gridFlat);
    EXPECT_GE(game->m_hover.searchNode, 0);
    EXPECT_EQ(game->m_lastNode, game->m_hover.searchNode);
    // Nothing live under the cursor: no node is remembered.
    in.cursorLive = false;
    game->PlayStep(in);
    EXPECT_EQ(game->m_lastNode, -1);
}

}  // namespace
