// The first stage played through from start to the validate phase, headless, by mouse moves and
// clicks injected into the backend as a player would make them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/uiCursor.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "stage_play_fixture.h"

using namespace engine;

namespace {

using ha = gameScript::ha;

class StagePlayThrough : public StagePlayer {
protected:
    // One whole play: the grid's used flags and sizes at the end.
    std::vector<int32_t> PlayThrough() {
        Start("1_childRoom");
        std::vector<int32_t> grid;
        if (HasFatalFailure()) return grid;
        const std::vector<boxScript*> boxes = OpenBoxes();
        EXPECT_EQ(boxes.size(), 3u) << "two on the floor and the small one on the second";
        for (boxScript* box : boxes) {
            OpenIfShut(*box);
            for (int guard = 0; guard < 20 && !box->Empty(); ++guard) {
                TakeFrom(*box);
                PlaceHeldOnItsPlace();
                if (Held()) return grid;
            }
            EXPECT_TRUE(box->Empty());
        }

        // The bean bag waits beside the desk: carry it to its place.
        itemScript* bag = RoomItem("itemBeanBag");
        EXPECT_NE(bag, nullptr);
        if (bag) {
            Lift(bag);
            PlaceHeldOnItsPlace();
        }

        // Lift the cube and put it back where it was.
        itemScript* cube = RoomItem("itemPuzzleCube");
        EXPECT_NE(cube, nullptr);
        if (!cube) return grid;
        const int32_t cubeNode = cube->m_node;
        Lift(cube);
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::itemPickUp));
        PutBack(cube, cubeNode);

        // A board game held over the furniture the other items crowd finds no room there and stays in hand.
        itemScript* board = RoomItem("itemBoardGame");
        EXPECT_NE(board, nullptr);
        if (!board) return grid;
        const int32_t boardNode = board->m_node;
        Lift(board);
        bool tried = false;
        for (int32_t u = 0; u < room->nodeCount() && !tried; ++u) {
            const auto& n = room->m_nodes[static_cast<size_t>(u)];
            if (!n.m_used || n.m_style != zoneScript::itemNode::nodeStyle::flat) continue;
            const Vector2 over{n.m_position.x + game->m_selection.offset.x,
                               n.m_position.y + game->m_selection.offset.y};
            MoveTo(over);
            gameScript::frameInput in;
            in.world = over;
            in.aim = {n.m_position.x, n.m_position.y};
            (void)game->HoverTest(in);
            if (in.cursorState != static_cast<int32_t>(uiCursor::cursorState::invalidSpace)) continue;
            tried = true;
            Click(over);
            EXPECT_EQ(Held(), board) << "put down on occupied node " << u;
        }
        EXPECT_TRUE(tried) << "no occupied place refused the board game";
        PutBack(board, boardNode);

        // Clear the boxes: 1.25 s after the last one the stage judges the room.
        LogCapture log;
        for (boxScript* box : boxes) {
            if (!box->isActive()) continue;  // cleared to open the one under it
            EXPECT_TRUE(ClickOn(*box, gameScript::selectionType::boxEmpty));
            EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxClear));
        }
        for (boxScript* box : boxes) EXPECT_FALSE(box->isActive());
        EXPECT_TRUE(game->m_endModeActive);
        Settle(1.1f);
        EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
        Settle(0.2f);
        EXPECT_EQ(game->m_phase, gameScript::gamePhase::validate);
        // Items parked in front of the boxes still wait for their places: no ending yet.
        bool allValid = true;
        for (const auto& i : room->m_items) allValid = allValid && i && i->isValid();
        const auto ending = allValid ? gameScript::gameEndMode::allItemsValid : gameScript::gameEndMode::unfinished;
        EXPECT_EQ(game->m_endMode, ending);
        EXPECT_TRUE(log.Contains(std::string("end mode ") + std::string(EnumName(ending)), LogLevel::Info));
        // The boxes gone, every parked item goes to its place; the last one brings the ending.
        const std::vector<itemScript*> waiting = std::exchange(parked, {});
        for (itemScript* item : waiting) {
            Lift(item);
            EXPECT_EQ(game->m_endMode, gameScript::gameEndMode::unfinished) << "lifting withdraws the ending";
            EXPECT_TRUE(PlaceHeldOnItsPlace()) << item->TypeName();
        }
        EXPECT_TRUE(parked.empty());
        EXPECT_EQ(game->m_endMode, gameScript::gameEndMode::allItemsValid);

        for (const auto& n : room->m_nodes) {
            grid.push_back(n.m_used ? 1 : 0);
            grid.push_back(n.m_usedSize);
        }
        for (const auto& i : room->m_items) grid.push_back(i ? i->m_node : -2);
        Stop();
        return grid;
    }
};

TEST_F(StagePlayThrough, UnpackingEverythingOntoItsPlaceLeadsToTheAllValidEnding) {
    const std::vector<int32_t> first = PlayThrough();
    ASSERT_FALSE(HasFailure());
    const std::vector<int32_t> second = PlayThrough();
    EXPECT_EQ(first, second) << "two plays of the same clicks left different grids";
}

}  // namespace
