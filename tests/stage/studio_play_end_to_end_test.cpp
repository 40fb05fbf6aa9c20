// The studio flat played through headless by injected mouse events: every room unpacked, the rooms
// changed by the HUD's buttons, the kitchen cupboard opened for its plates and bowls, and the two
// kitchen things packed in the bedroom carried over in hand. Two plays of the same clicks give the
// same history and the same rooms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/doorScript.h"
#include "stage/gameScript.h"
#include "stage_play_fixture.h"

using namespace engine;

namespace {

using ha = gameScript::ha;

class StudioPlayThrough : public StagePlayer {
protected:
    // Clicks a HUD button where it is drawn and lets a room change it starts run out.
    void ClickButton(const ui::Button& button) {
        const auto* rect = button.GetComponent<ui::RectTransform>();
        ASSERT_NE(rect, nullptr);
        Vector2 corners[4];
        rect->GetWorldCorners(corners);
        backend.InjectMouseMove({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        Frame();
        backend.InjectMouseButton(0, true);
        Frame();
        backend.InjectMouseButton(0, false);
        Frame();
        Settle(0.8f);
        room = game->zone();
    }
    void ChangeRoom(int direction, int32_t expected) {
        ASSERT_EQ(game->m_zoneChangeDisable.size(), 2u);
        ClickButton(*game->m_zoneChangeDisable[direction < 0 ? 0 : 1]);
        ASSERT_EQ(game->zoneIndex(), expected);
        EXPECT_FALSE(game->m_roomChange.active);
    }
    bool HasRecordHere(const itemScript* item) const {
        for (const auto& r : room->m_loadedItemData)
            if (r.name.substr(0, r.name.find('|')) == item->TypeName()) return true;
        return false;
    }
    // Opens the room's boxes, puts every item on its place (parking those whose place a box hides,
    // and those that belong to another room), clears the boxes and then places the parked ones.
    void UnpackRoom() {
        const std::vector<boxScript*> boxes = OpenBoxes();
        ASSERT_FALSE(boxes.empty());
        for (boxScript* box : boxes) {
            for (int guard = 0; guard < 16 && !box->Empty(); ++guard) {
                itemScript* item = TakeFrom(*box);
                ASSERT_NE(item, nullptr);
                if (HasRecordHere(item)) {
                    PlaceHeldOnItsPlace();
                } else {
                    Park();
                    parked.pop_back();
                    elsewhere.push_back(item);
                }
                ASSERT_EQ(Held(), nullptr);
            }
            EXPECT_TRUE(box->Empty());
        }
        for (boxScript* box : boxes) {
            EXPECT_TRUE(ClickOn(*box, gameScript::selectionType::boxEmpty));
            EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxClear));
        }
        const std::vector<itemScript*> waiting = std::exchange(parked, {});
        for (itemScript* item : waiting) {
            Lift(item);
            EXPECT_TRUE(PlaceHeldOnItsPlace()) << item->TypeName();
        }
    }
    std::vector<itemScript*> elsewhere;  // unpacked in a room they do not belong to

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

        // Bedroom: the kettle and the herb pot come out of its box and wait on the floor.
        UnpackRoom();
        if (HasFatalFailure()) return out;
        itemScript* shoes = RoomItem("itemShoes");
        EXPECT_NE(shoes, nullptr);
        if (shoes) {
            Lift(shoes);
            PlaceHeldOnItsPlace();
        }
        EXPECT_EQ(elsewhere.size(), 2u);

        // Bathroom, by the right button.
        ChangeRoom(1, 1);
        if (HasFatalFailure()) return out;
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
