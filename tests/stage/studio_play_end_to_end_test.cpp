// The studio flat played through headless by injected mouse events: every room unpacked, the rooms
// changed by the HUD's buttons, the closet slid open for its hangers and shirts, the kitchen
// cupboard opened for its plates and bowls, and the two kitchen things packed in the bedroom
// carried over in hand. Two plays of the same clicks give the same history and the same rooms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"
#include "stage/gameScript.h"
#include "stage_play_fixture.h"

using namespace engine;

namespace {

using ha = gameScript::ha;

class StudioPlayThrough : public StagePlayer {
protected:
    struct Outcome {
        std::vector<std::pair<int, int>> history;
        std::vector<int32_t> grids;
        bool operator==(const Outcome&) const = default;
    };

    Outcome PlayThrough() {
        Start("2_studioApt");
        Outcome out;
        if (HasFatalFailure()) return out;
        elsewhere.clear();
        EXPECT_EQ(game->m_zones.size(), 3u);

        // Bedroom: the closet's front door slides open for the hangers and shirts; the kettle, the
        // herb pot and the mug tree come out of its box and wait on the floor.
        doorSlidingScript* closet = nullptr;
        for (doorSlidingScript* d : room->GetComponentsInChildren<doorSlidingScript>(true))
            if (d->m_connectedDoor) closet = d;
        EXPECT_NE(closet, nullptr);
        if (closet) {
            EXPECT_TRUE(ClickOn(*closet, gameScript::selectionType::usableDoorSlide));
            EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::stageUse));
            Settle(0.8f);
            EXPECT_TRUE(closet->isOpen());
        }
        UnpackRoom();
        if (HasFatalFailure()) return out;
        itemScript* shoes = RoomItem("itemShoes");
        EXPECT_NE(shoes, nullptr);
        if (shoes) {
            Lift(shoes);
            PlaceHeldOnItsPlace();
        }
        EXPECT_EQ(elsewhere.size(), 3u);

        // Bathroom, by the right button.
        ChangeRoom(1, 1);
        if (HasFatalFailure()) return out;
        // The toilet rolls go behind the sink cabinet's door.
        for (doorScript* cabinet : room->GetComponentsInChildren<doorScript>(true)) {
            EXPECT_TRUE(ClickOn(*cabinet, gameScript::selectionType::usableDoorHinge));
            Settle(0.5f);
        }
        UnpackRoom();
        if (HasFatalFailure()) return out;

        // Kitchenette: the plates and bowls go behind the cupboard door, which opens first.
        ChangeRoom(1, 2);
        if (HasFatalFailure()) return out;
        doorScript* door = room->GetComponentInChildren<doorScript>(true);
        EXPECT_NE(door, nullptr);
        if (door) {
            EXPECT_TRUE(ClickOn(*door, gameScript::selectionType::usableDoorHinge));
            EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::stageUse));
            Settle(0.5f);
            EXPECT_TRUE(door->isOpen());
        }
        UnpackRoom();
        if (HasFatalFailure()) return out;

        // Each bedroom thing of the kitchen is lifted there and carried over in hand: the left button
        // from the bedroom wraps round to the kitchenette.
        for (itemScript* item : std::exchange(elsewhere, {})) {
            ChangeRoom(1, 0);
            if (HasFatalFailure()) return out;
            Lift(item);
            ChangeRoom(-1, 2);
            if (HasFatalFailure()) return out;
            EXPECT_EQ(Held(), item) << "the held item travels along";
            EXPECT_TRUE(PlaceHeldOnItsPlace()) << item->TypeName();
        }

        Settle(1.5f);
        EXPECT_EQ(game->m_phase, gameScript::gamePhase::validate);
        EXPECT_EQ(game->m_endMode, gameScript::gameEndMode::allItemsValid);
        for (const historyEvent& e : game->m_history.events) out.history.emplace_back(e.action, e.value);
        for (const auto& z : game->m_zones) {
            for (const auto& n : z->m_nodes) {
                out.grids.push_back(n.m_used ? 1 : 0);
                out.grids.push_back(n.m_usedSize);
            }
            for (const auto& i : z->m_items) out.grids.push_back(i ? i->m_node : -2);
        }
        Stop();
        return out;
    }
};

TEST_F(StudioPlayThrough, EveryRoomUnpackedByMouseAndHudEndsAllValidTheSameEachTime) {
    const Outcome first = PlayThrough();
    ASSERT_FALSE(HasFailure());
    // Room changes are recorded as steps: right is -1, left +1.
    int changes = 0;
    for (const auto& [action, value] : first.history)
        if (action == static_cast<int>(ha::changeZone)) {
            ++changes;
            EXPECT_TRUE(value == 1 || value == -1) << value;
        }
    EXPECT_GE(changes, 4);
    const Outcome second = PlayThrough();
    EXPECT_EQ(first.history, second.history) << "two plays of the same clicks recorded different histories";
    EXPECT_EQ(first.grids, second.grids) << "two plays of the same clicks left different rooms";
}

// The keys the keyboard scheme maps to room change (Q, E) and zoom (=, -) do what the HUD buttons do.
TEST_F(StudioPlayThrough, TheRoomAndZoomKeysWorkAsTheButtons) {
    Start("2_studioApt");
    ASSERT_FALSE(HasFatalFailure());
    auto press = [&](KeyCode key) {
        backend.InjectKey(key, true);
        Frame();
        backend.InjectKey(key, false);
        Frame();
    };
    press(KeyCode::E);
    Settle(0.8f);
    EXPECT_EQ(game->zoneIndex(), 1);
    press(KeyCode::Q);
    Settle(0.8f);
    EXPECT_EQ(game->zoneIndex(), 0);
    press(KeyCode::Q);
    Settle(0.8f);
    EXPECT_EQ(game->zoneIndex(), 2) << "left from the first room wraps to the last";
    const int32_t level = game->m_camera.zoomLevel;
    press(KeyCode::Equals);
    EXPECT_EQ(game->m_camera.zoomLevel, level + 1);
    press(KeyCode::Minus);
    press(KeyCode::Minus);
    EXPECT_EQ(game->m_camera.zoomLevel, level - 1);
}

}  // namespace
