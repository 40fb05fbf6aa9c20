// Every stage played through headless by injected mouse events, as one table: each room in
// turn by the HUD's right button, its hinged, sliding and folding doors opened, its boxes emptied
// onto the authored places (a small box cleared before the one under it opens), a thing that starts out of place carried to
// its place, and the things packed in another room's box carried over in hand. The stage ends with
// every item valid; two plays of the same clicks leave the same rooms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"
#include "stage/gameScript.h"
#include "stage_play_fixture.h"

using namespace engine;

namespace {

class StagesPlay : public StagePlayer, public ::testing::WithParamInterface<const char*> {
protected:
    // The room whose records hold the type: where an item from another room's box belongs.
    int32_t RoomOf(const itemScript* item) const {
        for (size_t z = 0; z < game->m_zones.size(); ++z)
            for (const auto& r : game->m_zones[z]->m_loadedItemData)
                if (r.name.substr(0, r.name.find('|')) == item->TypeName()) return static_cast<int32_t>(z);
        return -1;
    }
    void GoTo(int32_t target) {
        const int32_t n = static_cast<int32_t>(game->m_zones.size());
        for (int guard = 0; guard < n && game->zoneIndex() != target; ++guard) {
            ChangeRoom(1, (game->zoneIndex() + 1) % n);
            if (HasFatalFailure()) return;
        }
    }
    std::vector<int32_t> PlayThrough(const char* scene) {
        Start(scene);
        std::vector<int32_t> grids;
        if (HasFatalFailure()) return grids;
        elsewhere.clear();
        const int32_t rooms = static_cast<int32_t>(game->m_zones.size());
        for (int32_t z = 0; z < rooms; ++z) {
            if (z > 0) ChangeRoom(1, z);
            if (HasFatalFailure()) return grids;
            SCOPED_TRACE(room->gameObject().name);
            for (doorScript* door : room->GetComponentsInChildren<doorScript>(true)) {
                EXPECT_TRUE(ClickOn(*door, gameScript::selectionType::usableDoorHinge)) << door->gameObject().name;
                Settle(0.5f);
                EXPECT_TRUE(door->isOpen()) << door->gameObject().name;
            }
            // Of two sliding doors on one track only one stands open: the one connected to the
            // other (used, it shuts that one first), and any door no other is connected to.
            const std::vector<doorSlidingScript*> slides = room->GetComponentsInChildren<doorSlidingScript>(true);
            for (doorSlidingScript* door : slides) {
                bool shut = false;
                for (const doorSlidingScript* other : slides) shut = shut || other->m_connectedDoor.get() == door;
                if (shut && !door->m_connectedDoor) continue;
                EXPECT_TRUE(ClickOn(*door, gameScript::selectionType::usableDoorSlide)) << door->gameObject().name;
                Settle(0.8f);
                EXPECT_TRUE(door->isOpen()) << door->gameObject().name;
            }
            for (doorFoldingScript* door : room->GetComponentsInChildren<doorFoldingScript>(true)) {
                EXPECT_TRUE(ClickOn(*door, gameScript::selectionType::usableDoorFold)) << door->gameObject().name;
                Settle(0.8f);
                EXPECT_TRUE(door->isOpen()) << door->gameObject().name;
            }
            UnpackRoom();
            if (HasFatalFailure()) return grids;
            // What starts out of place, beside its place.
            for (const auto& r : room->m_loadedItemData) {
                if (r.moveState == -1) continue;
                itemScript* item = RoomItem(r.name.substr(0, r.name.find('|')));
                EXPECT_NE(item, nullptr) << r.name;
                if (!item || item->isValid()) continue;
                Lift(item);
                EXPECT_TRUE(PlaceHeldOnItsPlace()) << r.name;
            }
        }
        for (itemScript* item : std::exchange(elsewhere, {})) {
            const int32_t home = RoomOf(item);
            EXPECT_GE(home, 0) << item->TypeName();
            // Lifted where it was unpacked, carried along by the room buttons.
            for (int32_t z = 0; z < rooms; ++z) {
                bool here = false;
                for (const auto& i : game->m_zones[static_cast<size_t>(z)]->m_items) here = here || i.get() == item;
                if (here) {
                    GoTo(z);
                    break;
                }
            }
            if (HasFatalFailure()) return grids;
            Lift(item);
            GoTo(home);
            if (HasFatalFailure()) return grids;
            EXPECT_EQ(Held(), item) << "the held item travels along";
            EXPECT_TRUE(PlaceHeldOnItsPlace()) << item->TypeName();
        }
        Settle(1.5f);
        EXPECT_EQ(game->m_phase, gameScript::gamePhase::validate);
        EXPECT_EQ(game->m_endMode, gameScript::gameEndMode::allItemsValid);
        for (const auto& zone : game->m_zones) {
            for (const auto& n : zone->m_nodes) {
                grids.push_back(n.m_used ? 1 : 0);
                grids.push_back(n.m_usedSize);
            }
            for (const auto& i : zone->m_items) {
                EXPECT_TRUE(i && i->isValid()) << (i ? i->TypeName() : "gone");
                grids.push_back(i ? i->m_node : -2);
            }
        }
        Stop();
        return grids;
    }
};

TEST_P(StagesPlay, EveryBoxEmptiedOntoItsPlacesEndsAllValidTheSameEachTime) {
    const std::vector<int32_t> first = PlayThrough(GetParam());
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(first, PlayThrough(GetParam())) << "two plays of the same clicks left different rooms";
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StagesPlay,
                         ::testing::Values("1_childRoom", "2_studioApt", "3_shareHouse", "4_boyfriendApt",
                                           "5_parentHouse", "6_soloApt", "7_partnerApt", "8_house"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             return n.substr(n.find('_') + 1);
                         });

}  // namespace
