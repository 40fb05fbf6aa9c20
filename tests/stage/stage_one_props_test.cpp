// The first stage's props played by injected mouse events once the room is unpacked: the tape deck
// played and stopped, the console booted by the television, the puzzle cube twisted to its last
// frame, and the room reloaded with the console still on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/computerConsoleScript.h"
#include "props/puzzleScript.h"
#include "props/radioToggleScript.h"
#include "props/televisionDisplayScript.h"
#include "stage/gameScript.h"
#include "stage_play_fixture.h"
#include "state/statsScript.h"

using namespace engine;

namespace {

using events = statsScript::specialEvents;
std::vector<events> g_raised;  // special events seen by the watch, in order

class StageOneProps : public StagePlayer {
protected:
    void SetUp() override {
        StagePlayer::SetUp();
        g_raised.clear();
        statsScript::s_specialEventWatch = [](events e) { g_raised.push_back(e); };
    }
    void TearDown() override {
        statsScript::s_specialEventWatch = nullptr;
        StagePlayer::TearDown();
    }
    // The turn-and-interact button (the right one) pressed and let go over a point.
    void RightClick(Vector2 p) {
        MoveTo(p);
        backend.InjectMouseButton(1, true);
        Frame();
        backend.InjectMouseButton(1, false);
        Frame();
    }
    // Right-clicks a placed item where the hover test finds it: its plug-ins take the press.
    bool Use(itemScript* item) {
        Vector2 at;
        if (!AimAt(*item, gameScript::selectionType::item, at)) return false;
        RightClick(at);
        return true;
    }
    static long Raised(events e) { return std::count(g_raised.begin(), g_raised.end(), e); }
};

TEST_F(StageOneProps, DeckConsoleAndCubeAnswerThePlayerAndAReloadLeavesNothingRunning) {
    Start("1_childRoom");
    ASSERT_FALSE(HasFatalFailure());
    UnpackRoom();
    ASSERT_FALSE(HasFatalFailure());
    Transform* wheel = game->audioWheel();
    ASSERT_NE(wheel, nullptr) << "the stage keeps running devices' sound under its audio wheel";

    // The tape deck plays on a press and stops on the next; only the first start is the event.
    itemScript* deck = RoomItem("itemTapeDeck");
    ASSERT_NE(deck, nullptr);
    auto* radio = deck->GetComponentInChildren<radioToggleScript>(true);
    ASSERT_NE(radio, nullptr);
    EXPECT_FALSE(radio->m_active);
    ASSERT_TRUE(Use(deck));
    EXPECT_TRUE(radio->m_active);
    EXPECT_EQ(LastAction(), static_cast<uint8_t>(gameScript::ha::itemInteract));
    ASSERT_TRUE(Use(deck));
    EXPECT_FALSE(radio->m_active);
    EXPECT_EQ(Raised(events::tapeDeck), 1);

    // The console on the dresser, a controller of its colours in the room: a press boots it and the
    // television beside it shows its game.
    itemScript* consoleItem = RoomItem("itemGameConsole");
    ASSERT_NE(consoleItem, nullptr);
    auto* console = consoleItem->GetComponentInChildren<computerConsoleScript>(true);
    ASSERT_NE(console, nullptr);
    televisionDisplayScript* tv = room->m_television.get();
    ASSERT_NE(tv, nullptr) << "the television stands on the dresser";
    EXPECT_EQ(console->m_television.get(), tv);
    EXPECT_EQ(tv->activeConsole(), nullptr);
    EXPECT_TRUE(console->CanStart());
    ASSERT_TRUE(Use(consoleItem));
    EXPECT_TRUE(console->m_active);
    EXPECT_EQ(tv->activeConsole(), console);
    EXPECT_EQ(console->transform().parent(), wheel);

    // The cube twists with each turn while held; the sixth frame is the solved one.
    itemScript* cube = RoomItem("itemPuzzleCube");
    ASSERT_NE(cube, nullptr);
    auto* puzzle = cube->GetComponentInChildren<puzzleScript>(true);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->m_frames.size(), 6u);
    const int32_t node = cube->m_node;
    Lift(cube);
    for (int twist = 1; twist <= 5; ++twist) {
        RightClick(Centre(*cube));
        EXPECT_EQ(puzzle->m_frameCurrent, twist);
        EXPECT_EQ(Raised(events::puzzleCube), twist == 5 ? 1 : 0) << "twist " << twist;
    }
    if (statsScript* stats = statsScript::s_instance; stats && !stats->m_stickerMap.empty()) {
        const auto& q = stats->m_pendingAchievements;
        EXPECT_NE(std::find(q.begin(), q.end(), statsScript::stickers::sticker_brain), q.end());
    }
    PutBack(cube, node);

    // The room reloads with the console on: its sound object goes with its item, the screen goes dark.
    ASSERT_GT(wheel->childCount(), 0);
    room->ClearItems();
    Frame();
    EXPECT_EQ(wheel->childCount(), 0);
    EXPECT_EQ(tv->activeConsole(), nullptr);
}

}  // namespace
