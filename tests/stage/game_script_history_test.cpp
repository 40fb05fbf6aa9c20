// The history's folds: sequences of recorded actions and what is kept of them, and whether each call
// told the game-state service that the player acted.
#include <vector>

#include "../grid/grid_fixture.h"
#include "state/gameStateScript.h"

namespace {

using ha = gameScript::ha;

// What is in hand when an action is recorded.
enum class Hand { none, last, older, lastOnShelfSlot2, turning, plain };

// One call of HistoryRecord and the hand it is made with. A node is given only for pick-ups; a
// later itemPlace is compared with it, as in picking up at 40 and placing at 40.
struct Step {
    ha action;
    int value;
    int node = -1;
    Hand hand = Hand::none;
};

// The stored list is what is left after folding, gameActions how many calls told the service. They
// can differ: a step to the next room and back leaves no event but counts as two actions.
struct Case {
    const char* name;
    int rooms;
    std::vector<Step> steps;
    std::vector<std::pair<ha, int>> stored;
    int gameActions;
    int max = 0;  // 0: the stage's own cap
    bool record = true;
};

// Two bowls of the same type stand in the kitchen, added in a fixed order, because a pick-up and
// its put-back fold only for the item that was added last.
class HistoryTest : public gridtest::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        older = NewItem("itemBowl");
        last = NewItem("itemBowl");
        ASSERT_TRUE(older && last);
        kitchen->AddItem(older);
        kitchen->AddItem(last);
        ASSERT_TRUE(kitchen->IsItemLastAddition(last));
        ASSERT_FALSE(kitchen->IsItemLastAddition(older));
    }
    void TearDown() override {
        // The flags are static, so the timer value the table sets would carry over into other
        // tests.
        gameStateScript::flags().s_saveTimer = 0;
        RoomFixture::TearDown();
    }

    // Sets the hand for the next step. The last bowl first goes back to a plain, unstacked item,
    // since some hands change it in place and an earlier step's shelf or turn setting would
    // otherwise stay.
    void Hold(Hand hand) {
        last->m_state = itemScript::itemState::normal;
        last->m_stackCount = 0;
        last->m_flipType = itemScript::flipType::none;
        itemScript* held = nullptr;
        switch (hand) {
            case Hand::none: break;
            case Hand::last: held = last; break;
            case Hand::older: held = older; break;
            case Hand::lastOnShelfSlot2:
                held = last;
                last->m_state = itemScript::itemState::standing;
                // A stack count of 3 means shelf slot 2, one less than the count. The rows rely on
                // it: an itemShelf value of 2 folds with this hand and a value of 1 does not.
                last->m_stackCount = 3;
                break;
            case Hand::turning:
                held = last;
                // This flip type lets turns add up; with none, as in Hand::plain, three turns stay
                // three events.
                last->m_flipType = itemScript::flipType::twoWay;
                break;
            case Hand::plain: held = last; break;
        }
        game->m_selection.item = held;
    }

    itemScript* older = nullptr;
    itemScript* last = nullptr;
};

// Room steps in a row are summed, and a sum of nothing or of a full round is dropped: three steps
// of -1 in three rooms give -3, so no event, while two give -2, kept as it is and not turned into
// 1. Turns are summed too, but 1 and -1 stay as one event of 0. Values keep 16 bits, so 70000
// becomes 4464. The cap comes before folding: with a cap of 1 the second use of fixture 2 cannot
// cancel the first, nor is it reported as an action.
TEST_F(HistoryTest, SequencesFoldAsTheyAreRecorded) {
    // One case a row, as the table reads best.
    // clang-format off
    const std::vector<Case> cases = {
        {"a step to the next room and back", 3, {{ha::changeZone, -1}, {ha::changeZone, 1}}, {}, 2},
        {"three steps on round three rooms", 3, {{ha::changeZone, -1}, {ha::changeZone, -1}, {ha::changeZone, -1}}, {}, 3},
        {"two steps on in three rooms stay two", 3, {{ha::changeZone, -1}, {ha::changeZone, -1}}, {{ha::changeZone, -2}}, 2},
        {"three steps back round four rooms", 4,
         {{ha::changeZone, 1}, {ha::changeZone, 1}, {ha::changeZone, 1}, {ha::changeZone, 1}}, {}, 4},
        {"room steps apart from each other do not merge", 3,
         {{ha::changeZone, -1}, {ha::boxOpen, 0}, {ha::changeZone, -1}},
         {{ha::changeZone, -1}, {ha::boxOpen, 0}, {ha::changeZone, -1}}, 3},
        {"turns of a turning item add up", 2,
         {{ha::itemRotate, 1, -1, Hand::turning}, {ha::itemRotate, 1, -1, Hand::turning}, {ha::itemRotate, 1, -1, Hand::turning}},
         {{ha::itemRotate, 3}}, 3},
        {"turns that sum to nothing still leave a turn", 2,
         {{ha::itemRotate, 1, -1, Hand::turning}, {ha::itemRotate, -1, -1, Hand::turning}}, {{ha::itemRotate, 0}}, 2},
        {"turns of an item without turn poses stay apart", 2,
         {{ha::itemRotate, 1, -1, Hand::plain}, {ha::itemRotate, 1, -1, Hand::plain}, {ha::itemRotate, 1, -1, Hand::plain}},
         {{ha::itemRotate, 1}, {ha::itemRotate, 1}, {ha::itemRotate, 1}}, 3},
        {"the last addition put back where it was", 2,
         {{ha::itemPickUp, 1, 40, Hand::last}, {ha::itemPlace, 40, -1, Hand::last}}, {}, 2},
        {"the last addition put somewhere else", 2,
         {{ha::itemPickUp, 1, 40, Hand::last}, {ha::itemPlace, 41, -1, Hand::last}},
         {{ha::itemPickUp, 1}, {ha::itemPlace, 41}}, 2},
        {"an older item put back keeps both", 2,
         {{ha::itemPickUp, 0, 40, Hand::older}, {ha::itemPlace, 40, -1, Hand::older}},
         {{ha::itemPickUp, 0}, {ha::itemPlace, 40}}, 2},
        {"a put-back after something else keeps both", 2,
         {{ha::itemPickUp, 1, 40, Hand::last}, {ha::stageUse, 3, -1, Hand::last}, {ha::itemPlace, 40, -1, Hand::last}},
         {{ha::itemPickUp, 1}, {ha::stageUse, 3}, {ha::itemPlace, 40}}, 3},
        {"the pick-up is forgotten once placed", 2,
         {{ha::itemPickUp, 1, 40, Hand::last}, {ha::itemPlace, 41, -1, Hand::last}, {ha::itemPlace, 40, -1, Hand::last}},
         {{ha::itemPickUp, 1}, {ha::itemPlace, 41}, {ha::itemPlace, 40}}, 3},
        {"back into the same shelf slot", 2,
         {{ha::itemPickUp, 1, 40, Hand::lastOnShelfSlot2}, {ha::itemShelf, 2, -1, Hand::lastOnShelfSlot2},
          {ha::itemPlace, 40, -1, Hand::lastOnShelfSlot2}},
         {}, 3},
        {"into another slot of the shelf", 2,
         {{ha::itemPickUp, 1, 40, Hand::lastOnShelfSlot2}, {ha::itemShelf, 1, -1, Hand::lastOnShelfSlot2},
          {ha::itemPlace, 40, -1, Hand::lastOnShelfSlot2}},
         {{ha::itemPickUp, 1}, {ha::itemShelf, 1}, {ha::itemPlace, 40}}, 3},
        {"off a shelf and onto the floor node it stood on", 2,
         {{ha::itemPickUp, 1, 40, Hand::lastOnShelfSlot2}, {ha::itemPlace, 40, -1, Hand::lastOnShelfSlot2}},
         {{ha::itemPickUp, 1}, {ha::itemPlace, 40}}, 2},
        {"a fixture used twice in a row", 2, {{ha::stageUse, 2}, {ha::stageUse, 2}}, {}, 2},
        {"two fixtures used", 2, {{ha::stageUse, 2}, {ha::stageUse, 3}}, {{ha::stageUse, 2}, {ha::stageUse, 3}}, 2},
        {"values are cut to 16 bits", 2, {{ha::boxOpen, 70000}}, {{ha::boxOpen, 70000 - 65536}}, 1},
        {"at the cap nothing more, not even the action", 2,
         {{ha::boxOpen, 0}, {ha::boxTake, 0}, {ha::boxClear, 0}}, {{ha::boxOpen, 0}, {ha::boxTake, 0}}, 2, 2},
        {"at the cap a fold is not made either", 2, {{ha::stageUse, 2}, {ha::stageUse, 2}}, {{ha::stageUse, 2}}, 1, 1},
        {"recording off", 2, {{ha::boxOpen, 0}, {ha::stageUse, 1}}, {}, 0, 0, false},
    };
    // clang-format on
    const auto zones = game->m_zones;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rooms beyond the fixture's two repeat the first one, as the folds here depend on their
        // number. Starting from the saved list keeps an earlier case's four rooms from lingering.
        game->m_zones = zones;
        while (static_cast<int>(game->m_zones.size()) < c.rooms) game->m_zones.push_back(zones[0]);
        game->m_history = {};
        game->m_history.record = c.record;
        game->m_history.max = c.max > 0 ? c.max : c.rooms * gameScript::c_maxHistoryPerZone;
        int actions = 0;
        for (const Step& s : c.steps) {
            Hold(s.hand);
            // A reported action lowers the timer, so it is set to 10 before each step and a
            // smaller value afterwards means that the service was told. A call refused by the cap,
            // or with recording off, leaves 10.
            gameStateScript::flags().s_saveTimer = 10;
            game->HistoryRecord(s.action, s.value, s.node);
            if (gameStateScript::flags().s_saveTimer < 10) ++actions;
        }
        std::vector<std::pair<ha, int>> stored;
        for (const historyEvent& e : game->m_history.events)
            stored.emplace_back(static_cast<ha>(e.Action()), e.Value());
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(actions, c.gameActions);
    }
    game->m_selection.item = nullptr;
    game->m_zones = zones;
}

}  // namespace

namespace {

// A saved room list shorter than the stage's rooms: the rooms it has no record for stay as they are.
TEST_F(HistoryTest, ARoomListShorterThanTheRoomsLeavesTheRestAsTheyAre) {
    ASSERT_EQ(game->m_zones.size(), 2u);
    zoneScript* hall = game->m_zones[1].get();
    itemScript* plush = NewItem("itemPlush");
    ASSERT_NE(plush, nullptr);
    hall->AddItem(plush);
    const auto hallBefore = hall->GetSaveData();
    ASSERT_EQ(hallBefore.items->size(), 1u);
    // The kitchen's item and box lists are empty, not null, so its two bowls must go and the count
    // falls from 2 to 0. The hall, at index 1, lies past the end of the list and must keep its
    // plush.
    const std::vector<saveDataZone> kitchenOnly = {saveDataZone(MakeSaveArray<saveDataItem>(),
                                                                MakeSaveArray<saveDataBox>(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr)};
    saveData::saveDataStage record;
    record.zones = MakeSaveArray(kitchenOnly);
    // The same short list comes in by two ways, as a stage record and as a bare room list; both
    // must give the warning and leave the hall alone.
    for (int pass = 0; pass < 2; ++pass) {
        engine::LogCapture log;
        if (pass == 0) ASSERT_TRUE(game->FileLoadStage(record));
        else
            game->HistoryLoadZones(kitchenOnly);
        EXPECT_TRUE(log.Contains("1 saved rooms for 2 rooms", engine::LogLevel::Warning));
        EXPECT_EQ(kitchen->GetSaveData().items->size(), 0u) << "the kitchen took its record";
        ASSERT_TRUE(hall->GetSaveData().items);
        EXPECT_EQ(hall->GetSaveData().items->size(), 1u) << "the hall has no record and stays";
    }
    game->m_selection.item = nullptr;
}

}  // namespace
