// The flat shared with a partner takes over the flat of one's own: the sixth home is furnished as a
// player left it (not as authored), saved in the album, and the seventh home's controller carries it
// over through the remap tables the stage tool built.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "grid/itemScript.h"
#include "grid/zoneRemapScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"
#include "state/saveData.h"
#include "title/gameLoaderScript.h"

namespace {

using saveDataItem = saveData::saveDataItem;
using saveDataZone = saveData::saveDataZone;

enum Room { kLiving = 0, kBathroom = 1, kBedroom = 2, kOffice = 3, kKitchen = 4 };

struct Home {
    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;

    void Load(const std::string& scene, gameScript::gameState state) {
        world = std::make_unique<engine::World>();
        gameLoaderScript::state().s_init = true;
        ASSERT_TRUE(world->LoadScene(scene)) << scene;
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        game->m_state = state;
        for (auto& z : game->m_zones) z->Init(game);
        for (auto& z : game->m_zones) z->LoadItems();
    }
    zoneScript* zone(int i) const { return game->m_zones[static_cast<size_t>(i)].get(); }
    itemScript* Find(int z, const std::string& key) const {
        for (const auto& r : zone(z)->m_items)
            if (r && r->ItemKey() == key) return r.get();
        return nullptr;
    }
};

class FlatCarry : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        itemScript::InitMaterials({});
        // The sixth home with every belonging out on its place, then saved as the player left it:
        // the laptop moved to the coffee table corner both homes share.
        Home sixth;
        ASSERT_NO_FATAL_FAILURE(sixth.Load("6_soloApt", gameScript::gameState::arrange));
        saved = std::make_shared<std::vector<saveDataZone>>();
        for (auto& z : sixth.game->m_zones) saved->push_back(z->GetSaveData());
        oldNodes.clear();
        for (auto& z : sixth.game->m_zones) {
            oldNodes.emplace_back();
            for (const auto& n : z->m_nodes)
                oldNodes.back().push_back(
                    {n.m_x, n.m_y, n.m_style, n.m_parent && n.m_parent->gameObject().CompareTag("drawer")});
        }
        // Belongings the player put away in places the rooms add at set-up: a book in the dresser's
        // top drawer, turned to lie along it, and the top roll of the pair in the roll holder.
        using st = itemScript::itemState;
        const zoneScript* bath = sixth.zone(kBathroom);
        int32_t holder = -1;
        for (size_t i = 0; i < bath->m_nodes.size(); ++i)
            if (bath->m_nodes[i].m_style == zoneScript::itemNode::nodeStyle::holderFlipped)
                holder = static_cast<int32_t>(i);
        putAway = {{kBedroom, "itemBook", InDrawer(sixth.zone(kBedroom), "DresserDrawers/Drawer2"), st::flipped},
                   {kBathroom, "itemToiletRoll", holder, st::holderFlipped}};
        for (const PutAway& p : putAway) {
            saveDataItem* last = nullptr;
            for (saveDataItem& r : *(*saved)[static_cast<size_t>(p.room)].items)
                if (*r.type == p.type && r.variant == 0) last = &r;
            ASSERT_NE(last, nullptr) << p.type;
            last->grid = p.node;
            last->state = static_cast<int32_t>(p.pose);
        }
        auto& living = *(*saved)[kLiving].items;
        for (saveDataItem& r : living)
            if (*r.type == "itemLaptop") {
                authoredLaptop = r.grid;
                r.grid = sixth.zone(kLiving)->GetClosestGrid(Node(sixth.zone(kLiving), r.grid) +
                                                             engine::Vector2(0.0f, -0.14f));
                movedLaptop = r.grid;
            }
        // The bath mat, fixed where it was authored, is saved one node along too.
        for (saveDataItem& r : *(*saved)[kBathroom].items)
            if (*r.type == "itemBathMat") r.grid = movedMat = r.grid + 1;
        sixth.world.reset();
    }
    void TearDown() override {
        seventh.world.reset();
        itemScript::s_materials.clear();
    }
    // The first inside node of the named drawer (its path under the room).
    static int32_t InDrawer(const zoneScript* z, const std::string& path) {
        for (size_t i = 0; i < z->m_nodes.size(); ++i) {
            const engine::Transform* p = z->m_nodes[i].m_parent.get();
            if (p && p->parent() && p->parent()->gameObject().name + "/" + p->gameObject().name == path)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    static engine::Vector2 Node(const zoneScript* z, int32_t index) {
        const auto& n = z->m_nodes[static_cast<size_t>(index)];
        return {(n.m_x + 1) * 0.01f, (n.m_y + 0.5f) * 0.01f};
    }
    // The album with the sixth home ended in `state` (0: never played), then the seventh's carry-over.
    void Carry(int32_t state) {
        // The album is set after the load: a scene's start makes its own.
        ASSERT_NO_FATAL_FAILURE(seventh.Load("7_partnerApt", gameScript::gameState::play));
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        saveData::saveDataStage& s = (*saveData::store().m_data->stages)[5];
        s = saveData::saveDataStage();
        s.state = state;
        if (state > 0) s.zones = saved;
        seventh.game->MatchItemsToStage(5);
    }
    // The node of the seventh home's room at the new pixel its remap table gives an old node.
    int32_t Remapped(int room, int32_t oldIndex) const {
        const zoneRemapScript* remap = seventh.zone(room)->GetComponent<zoneRemapScript>();
        const auto& entry = remap->m_nodes.at(static_cast<size_t>(oldIndex));
        const zoneScript* z = seventh.zone(room);
        for (size_t i = 0; i < z->m_nodes.size(); ++i)
            if (z->m_nodes[i].m_x == entry.x2 && z->m_nodes[i].m_y == entry.y2) return static_cast<int32_t>(i);
        // A hook point's node keeps no pixel: the one of the entry's style nearest its place.
        int32_t best = -1;
        float bestDistance = 0.0f;
        const engine::Vector3 want = entry.position();
        for (size_t i = 0; i < z->m_nodes.size(); ++i) {
            const auto& n = z->m_nodes[i];
            if (n.m_style != entry.style) continue;
            const float d =
                (engine::Vector2(n.m_position.x, n.m_position.y) - engine::Vector2(want.x, want.y)).magnitude();
            if (best < 0 || d < bestDistance) {
                best = static_cast<int32_t>(i);
                bestDistance = d;
            }
        }
        return best;
    }
    int32_t SavedGrid(int room, const std::string& type, int32_t variant = 0) const {
        for (const saveDataItem& r : *(*saved)[static_cast<size_t>(room)].items)
            if (*r.type == type && r.variant == variant) return r.grid;
        return -1;
    }
    std::vector<int32_t> Grids() const {
        std::vector<int32_t> out;
        for (const auto& z : seventh.game->m_zones)
            for (const auto& i : z->m_items) out.push_back(i ? i->Node() : -2);
        return out;
    }

    struct OldNode {
        int32_t x, y;
        zoneScript::itemNode::nodeStyle style;
        bool inDrawer;
    };
    struct PutAway {
        int room;
        std::string type;
        int32_t node;
        itemScript::itemState pose;
    };
    std::vector<PutAway> putAway;
    std::shared_ptr<std::vector<saveDataZone>> saved;
    std::vector<std::vector<OldNode>> oldNodes;
    int32_t authoredLaptop = -1, movedLaptop = -1, movedMat = -1;
    Home seventh;
};

TEST_F(FlatCarry, EveryRoomsTableCoversTheOldRoomsNodes) {
    ASSERT_NE(movedLaptop, authoredLaptop) << "the player's place differs from the authored one";
    ASSERT_NO_FATAL_FAILURE(Carry(0));
    ASSERT_EQ(seventh.game->m_zones.size(), oldNodes.size());
    for (size_t i = 0; i < oldNodes.size(); ++i) {
        SCOPED_TRACE(i);
        const zoneRemapScript* remap = seventh.zone(static_cast<int>(i))->GetComponent<zoneRemapScript>();
        ASSERT_NE(remap, nullptr);
        ASSERT_EQ(remap->m_nodes.size(), oldNodes[i].size());
        // Entry k is old node k: the nodes the room adds at set-up (drawer insides) follow its own in
        // the order the zone adds them, so a saved index past the authored lists finds its node.
        for (size_t k = 0; k < oldNodes[i].size(); ++k) {
            EXPECT_EQ(remap->m_nodes[k].x1, oldNodes[i][k].x) << k;
            EXPECT_EQ(remap->m_nodes[k].y1, oldNodes[i][k].y) << k;
        }
    }
    for (const PutAway& p : putAway) EXPECT_GE(p.node, 0) << p.type << ": the sixth home has its place";
}

TEST_F(FlatCarry, BelongingsPutAwayLandInTheNewHomesLikePlaces) {
    ASSERT_NO_FATAL_FAILURE(Carry(2));
    for (const PutAway& p : putAway) {
        SCOPED_TRACE(p.type);
        ASSERT_GE(p.node, 0);
        const zoneScript* room = seventh.zone(p.room);
        const int32_t at = Remapped(p.room, p.node);
        ASSERT_GE(at, 0);
        const itemScript* landed = nullptr;
        for (const auto& i : room->m_items)
            if (i && i->TypeName() == p.type && i->Node() == at) landed = i.get();
        ASSERT_NE(landed, nullptr) << "nothing of the type on the remapped node";
        EXPECT_EQ(landed->m_state, p.pose);
        // A drawer's inside goes to a drawer's, a holder to a holder of the same facing.
        const auto& was = oldNodes[static_cast<size_t>(p.room)][static_cast<size_t>(p.node)];
        const auto& now = room->m_nodes[static_cast<size_t>(at)];
        EXPECT_EQ(now.m_style, was.style);
        EXPECT_EQ(now.m_parent && now.m_parent->gameObject().CompareTag("drawer"), was.inDrawer);
    }
}

TEST_F(FlatCarry, ShirtsOnTheWardrobeRailComeAlongHungOnTheNewRail) {
    ASSERT_NO_FATAL_FAILURE(Carry(2));
    const zoneScript* room = seventh.zone(kBedroom);
    int hangers = 0, shirts = 0;
    for (const saveDataItem& r : *(*saved)[kBedroom].items) {
        if (*r.type != "itemClothesHanger") continue;
        SCOPED_TRACE(r.grid);
        const auto& was = oldNodes[kBedroom][static_cast<size_t>(r.grid)];
        EXPECT_EQ(was.style, zoneScript::itemNode::nodeStyle::rack) << "the sixth home hangs it on its rail";
        const int32_t at = Remapped(kBedroom, r.grid);
        ASSERT_GE(at, 0);
        EXPECT_EQ(room->m_nodes[static_cast<size_t>(at)].m_style, zoneScript::itemNode::nodeStyle::rackFlipped);
        const itemScript* hanger = nullptr;
        for (const auto& i : room->m_items)
            if (i && i->TypeName() == "itemClothesHanger" && i->Node() == at) hanger = i.get();
        ASSERT_NE(hanger, nullptr) << "no hanger on the remapped rail node";
        EXPECT_EQ(hanger->m_state, itemScript::itemState::rackFlipped) << "it takes the new rail's pose";
        ++hangers;
    }
    for (const auto& i : room->m_items)
        if (i && i->TypeName() == "itemShirt") {
            EXPECT_TRUE(i->isOnHanger()) << i->ItemKey();
            const itemScript* h = i->m_hangerParent.get();
            EXPECT_TRUE(h && h->isOnRack()) << i->ItemKey() << " hangs on a hanger on the rail";
            shirts += h ? 1 : 0;
        }
    EXPECT_EQ(hangers, 2);
    EXPECT_EQ(shirts, 2);
}

TEST_F(FlatCarry, AllValidSixthHomeMovesBelongingsToThePlayersPlaces) {
    ASSERT_NO_FATAL_FAILURE(Carry(2));
    itemScript* laptop = seventh.Find(kLiving, "itemLaptop");
    ASSERT_NE(laptop, nullptr);
    EXPECT_EQ(laptop->Node(), Remapped(kLiving, movedLaptop));
    // The old monitor's place goes to the new monitor.
    itemScript* monitor = seventh.Find(kOffice, "itemMonitor|New");
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->Node(), Remapped(kOffice, SavedGrid(kOffice, "itemMonitor", 0)));
    // The own mug keeps its saved place; the partner's borrows it, so it ends next to it.
    itemScript* own = seventh.Find(kKitchen, "itemMug|Blue");
    itemScript* partner = seventh.Find(kKitchen, "itemMug|Red");
    ASSERT_TRUE(own && partner);
    EXPECT_EQ(own->Node(), Remapped(kKitchen, SavedGrid(kKitchen, "itemMug", 0)));
    const engine::Vector2 a = Node(seventh.zone(kKitchen), own->Node());
    const engine::Vector2 b = Node(seventh.zone(kKitchen), partner->Node());
    EXPECT_LT((a - b).magnitude(), 0.35f) << "the partner's mug stands by the own one";
}

TEST_F(FlatCarry, TheIgnoredBathMatKeepsTheNewPlaceOnlyAfterAnAllValidEnd) {
    // Ended all valid (2) the ignore list holds; ended dark (3) the mat follows the saved place.
    for (int32_t state : {2, 3}) {
        SCOPED_TRACE(state);
        ASSERT_NO_FATAL_FAILURE(Carry(state));
        zoneScript* bath = seventh.zone(kBathroom);
        itemScript* mat = seventh.Find(kBathroom, "itemBathMat");
        ASSERT_NE(mat, nullptr);
        int32_t authored = -1;
        for (const auto& r : bath->m_loadedItemData)
            if (r.name == "itemBathMat") authored = bath->GetClosestGrid(engine::Vector2(r.x, r.y));
        const int32_t remapped = Remapped(kBathroom, movedMat);
        ASSERT_NE(authored, remapped);
        EXPECT_EQ(mat->Node(), state == 2 ? authored : remapped);
        seventh.world.reset();
    }
}

TEST_F(FlatCarry, WithoutAFinishedSixthHomeTheAuthoredPlacesStand) {
    for (int32_t state : {0, 1}) {
        SCOPED_TRACE(state);
        ASSERT_NO_FATAL_FAILURE(Carry(state));
        for (const auto& z : seventh.game->m_zones)
            for (const auto& item : z->m_items) {
                if (!item || !item->gameObject().activeInHierarchy()) continue;
                bool authored = false;
                for (const auto& r : z->m_loadedItemData)
                    authored = authored || z->GetClosestGrid(engine::Vector2(r.x, r.y)) == item->Node();
                EXPECT_TRUE(authored) << item->ItemKey();
            }
    }
}

TEST_F(FlatCarry, TwoCarryOversGiveTheSameRooms) {
    ASSERT_NO_FATAL_FAILURE(Carry(2));
    const std::vector<int32_t> first = Grids();
    seventh.world.reset();
    ASSERT_NO_FATAL_FAILURE(Carry(2));
    EXPECT_EQ(first, Grids());
}

}  // namespace
