// The fixtures of the last three homes as the stage tool writes them into data/: each sticker area
// covers the block of nodes it was drawn over (or the level it was started on) and the authored
// places of the things it lists, so that the stage's own arrangement earns it; the bookcase's two
// shelf stands fill one strip from its two ends; the partner's cupboard door keeps the nodes it
// covers by index and masks once open; the house's doorway strip lends no surface; its television
// has a game per console, its umbrella stand takes both umbrellas and its coats hang on the pegs;
// the sixth home's dresser drawers keep their insides apart and its desk drawer judges paper lying
// flat; each office's whiteboard draws and its speakers light with the desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "grid/shelfStandScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "grid/zoneScript.h"
#include "grid/validAreaScript.h"
#include "props/computerConsoleScript.h"
#include "props/computerDesktopScript.h"
#include "props/computerDisplayScript.h"
#include "props/doorScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "props/whiteboardScript.h"
#include "props/televisionDisplayScript.h"
#include "stage/gameScript.h"
#include "stage_records_check.h"

using namespace engine;

namespace {

// One sticker area to check. The room is an index into the game's zones, and the area is matched
// against a game object's name, so both must follow the scene data.
struct AreaCase {
    const char* scene;
    size_t room;
    const char* area;
    statsScript::stickers sticker;
    int32_t nodes;  // the block's node count, or 0 for an area that floods its level
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of AreaCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.scene << " " << c.area; }

using st = statsScript::stickers;
// The area name also becomes the test's suffix, so each must be unique and hold only letters,
// digits or underscores.
const std::vector<AreaCase> kAreas = {
    {"6_soloApt", 3, "DeskPower", st::sticker_lightbulb, 10},
    {"7_partnerApt", 4, "CoffeeCorner", st::sticker_coffee, 0},
    {"8_house", 2, "UnderwearDrawer", st::sticker_undies, 4},
    {"8_house", 9, "DogCorner", st::sticker_dog, 0},
};

class LateHomes : public StageDataTest {
protected:
    // Readies one room for a test: the zone is made active and then builds itself through Init.
    // Load must have run first. The checks inside only record failures, and a missing game or an
    // index out of range gives null, so each caller asserts on the result before using it.
    zoneScript* Room(size_t index) {
        EXPECT_TRUE(loaded);
        EXPECT_EQ(warnings, 0);
        if (!game || index >= game->m_zones.size()) return nullptr;
        zoneScript* zone = game->m_zones[index].get();
        zone->gameObject().SetActive(true);
        zone->Init(game);
        return zone;
    }
};

class LateHomeAreas : public LateHomes, public ::testing::WithParamInterface<AreaCase> {};

// Compares an area's node list with the zone's nodes, then walks the room's authored records to
// show that the things the area lists really are placed on it.
TEST_P(LateHomeAreas, CoverTheirBlockAndTheAuthoredPlacesOfWhatTheyList) {
    const AreaCase& c = GetParam();
    Load(c.scene);
    zoneScript* zone = Room(c.room);
    ASSERT_NE(zone, nullptr);
    const stickerUnlockAreaScript* area = nullptr;
    for (const auto& a : zone->m_stickerUnlockAreas)
        if (a && a->gameObject().name == c.area) area = a.get();
    ASSERT_NE(area, nullptr) << c.area;
    EXPECT_EQ(area->m_stickerUnlock, c.sticker);
    const std::vector<int32_t>& nodes = area->m_nodes;
    ASSERT_FALSE(nodes.empty());
    // An area that floods its level has no fixed count, so zero skips the check and only the
    // shared height below is tested.
    if (c.nodes > 0) {
        EXPECT_EQ(static_cast<int32_t>(nodes.size()), c.nodes);
    }
    // The first node sets the height for the rest, so an area that spilled onto a shelf above or
    // the floor below fails at the stray node.
    const int32_t level = zone->m_nodes[static_cast<size_t>(nodes[0])].m_height;
    for (int32_t n : nodes) {
        EXPECT_EQ(zone->m_nodes[static_cast<size_t>(n)].m_height, level) << "node " << n;
    }

    // Every listed entry has an authored place inside the area.
    const nlohmann::json records = ZoneJson(zone->gameObject().name)["m_loadedItemData"];
    for (size_t e = 0; e < area->m_items.size(); ++e) {
        const std::string& entry = area->m_items[e];
        bool placed = false;
        for (const auto& r : records) {
            const std::string name = r["name"].get<std::string>();
            const size_t bar = name.find('|');
            // Record names read as "item", the type, then optionally a bar and the variant, while
            // the area lists the bare type. For "itemMug|Red" the bar is at 7, so three characters
            // from position 4 give "Mug". Without a bar the rest of the name is taken.
            if (name.substr(4, bar == std::string::npos ? std::string::npos : bar - 4) != entry) continue;
            // The variant list runs parallel to the item list, so the same index e serves both. A
            // record without a bar is looked up under the empty variant name. Records of another
            // variant are passed over, not failed.
            if (area->m_useVariants) {
                const itemScript* type = game->GetItemType("item" + entry);
                ASSERT_NE(type, nullptr) << entry;
                const std::string variant = bar == std::string::npos ? std::string() : name.substr(bar + 1);
                if (type->FindVariant(variant) != area->m_itemVariants[e]) continue;
            }
            const int32_t node = RecordNode(zone, r);
            // One matching record on the area is enough; further ones of the same kind may be
            // authored elsewhere in the room.
            placed = placed || std::find(nodes.begin(), nodes.end(), node) != nodes.end();
        }
        EXPECT_TRUE(placed) << entry << " has no authored place on the area";
    }
}

INSTANTIATE_TEST_SUITE_P(StickerAreas, LateHomeAreas, ::testing::ValuesIn(kAreas),
                         [](const ::testing::TestParamInfo<AreaCase>& i) { return std::string(i.param.area); });

TEST_F(LateHomes, TheBookcaseStandsFillOneStripFromBothEnds) {
    Load("6_soloApt");
    zoneScript* zone = Room(0);
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->m_shelves.size(), 2u);
    shelfStandScript* a = zone->m_shelves[0].get();
    shelfStandScript* b = zone->m_shelves[1].get();
    ASSERT_TRUE(a && b);
    // The pair link has to hold in both directions, and the differing indexes further down show
    // that the two stands do not start from the same node.
    EXPECT_EQ(a->m_pair.get(), b);
    EXPECT_EQ(b->m_pair.get(), a);
    EXPECT_EQ(a->shelfSize(), 3);
    EXPECT_EQ(b->shelfSize(), 3);
    EXPECT_NE(a->index(), b->index());
}

TEST_F(LateHomes, TheMaskDoorKeepsTheIndexesOfTheNodesItsFramesCover) {
    Load("7_partnerApt");
    zoneScript* zone = Room(4);
    ASSERT_NE(zone, nullptr);
    const auto doors = zone->GetComponentsInChildren<doorScript>(true);
    ASSERT_EQ(doors.size(), 1u);
    const doorScript* door = doors[0];
    EXPECT_EQ(door->m_type, doorScript::doorType::mask);
    EXPECT_NE(door->m_mask.get(), nullptr);
    EXPECT_TRUE(door->m_maskOpenOnly);
    ASSERT_GE(door->m_frames.size(), 2u);
    for (const auto& frame : door->m_frames) {
        // Indexes and positions are parallel lists, so equal length is asserted before one counter
        // walks both.
        ASSERT_EQ(frame.m_nodeIndexes.size(), frame.m_nodePositions.size());
        // The stored index must be the one the zone finds from the stored position. If the zone's
        // nodes are ever built in another order, the positions still hold but the indexes go
        // stale, and this comparison shows it.
        for (size_t i = 0; i < frame.m_nodeIndexes.size(); ++i)
            EXPECT_EQ(frame.m_nodeIndexes[i], zone->GetClosestGrid(frame.m_nodePositions[i])) << i;
        EXPECT_LT(frame.m_depth, 0.0f) << "in front of the cupboard it belongs to";
    }
    EXPECT_FALSE(door->m_frames.back().m_nodeIndexes.empty()) << "the open door covers floor";
}

// The floor node of column i, row j of a room of these homes (14 by 7 pixels a step).
int32_t FloorNode(const zoneScript* zone, int32_t i, int32_t j) {
    for (size_t n = 0; n < zone->m_nodes.size(); ++n) {
        const auto& node = zone->m_nodes[n];
        // One column adds 14 to x and 7 to y; one row takes 14 from x and adds 7 to y. Column 1,
        // row 12 is therefore x = -154, y = 91. Style and height are tested too, so that a wall or
        // raised node at the same x and y is not taken for floor.
        if (node.m_style == zoneScript::itemNode::nodeStyle::flat && node.m_height == 0 && node.m_x == 14 * (i - j) &&
            node.m_y == 7 * (i + j))
            return static_cast<int32_t>(n);
    }
    // No floor node lies there. The strip's test asserts against this before it uses the result as
    // an index.
    return -1;
}

TEST_F(LateHomes, TheDoorwayStripLendsNoSurfaceToWhatReachesOntoIt) {
    Load("8_house");
    zoneScript* zone = Room(9);
    ASSERT_NE(zone, nullptr);
    using nt = zoneScript::itemNode::nodeType;
    const int32_t strip = FloorNode(zone, 1, 12);
    ASSERT_GE(strip, 0);
    EXPECT_EQ(zone->m_nodes[static_cast<size_t>(strip)].m_type, nt::overflow);
    // A two-by-two footprint with its back half on the strip reads as the floor in front of it.
    EXPECT_EQ(zone->CheckType(FloorNode(zone, 1, 11), 2, 2), nt::zone1);
}

TEST_F(LateHomes, BothUmbrellasFitTheStandEachInASlotOfItsOwn) {
    Load("8_house");
    ASSERT_NE(game, nullptr);
    itemScript* stand = game->GetItemType("itemUmbrellaStand");
    itemScript* type = game->GetItemType("itemUmbrella");
    ASSERT_TRUE(stand && type);
    std::vector<int32_t> depths;
    for (const char* variant : {"Red", "Navy"}) {
        auto* umbrella = Instantiate(&type->gameObject())->GetComponent<itemScript>();
        // The variant is set before the check and the depth is read after it, as the two umbrellas
        // are told apart by variant alone: neither is added to the stand here.
        umbrella->SetVariant(umbrella->FindVariant(variant));
        EXPECT_TRUE(stand->CombineCheck(umbrella)) << variant;
        depths.push_back(umbrella->combineDepth());
    }
    EXPECT_NE(depths[0], depths[1]);
    // The depth may run from 0 up to and including the number of mask offsets, hence the extra
    // one. A negative depth turns into a huge value in the cast and fails as well.
    for (int32_t d : depths) EXPECT_LT(static_cast<size_t>(d), stand->art().combineMaskOffsets.size() + 1) << d;
}

TEST_F(LateHomes, CoatsHangValidOnEveryPegOfTheFoyer) {
    Load("8_house");
    zoneScript* zone = Room(0);
    ASSERT_NE(zone, nullptr);
    itemScript* type = game->GetItemType("itemCoat");
    ASSERT_NE(type, nullptr);
    auto* coat = Instantiate(&type->gameObject())->GetComponent<itemScript>();
    using ns = zoneScript::itemNode::nodeStyle;
    int32_t pegs = 0;
    for (int32_t n = 0; n < zone->nodeCount(); ++n) {
        const ns style = zone->m_nodes[static_cast<size_t>(n)].m_style;
        if (style != ns::hook && style != ns::hookFlipped) continue;
        ++pegs;
        // One coat is reused for all the pegs, so its state has to be turned to the side of the
        // current peg before the zone is asked.
        coat->SetState(style == ns::hook ? itemScript::itemState::hooked : itemScript::itemState::hookedFlipped);
        EXPECT_TRUE(zone->CanItemUseNode(n, coat)) << n;
        EXPECT_TRUE(zone->IsItemValid(coat, coat, n, style)) << n;
    }
    // Without this count the test would pass in a room with no pegs, since the loop would check
    // nothing.
    EXPECT_EQ(pegs, 3);
}

TEST_F(LateHomes, TheHouseTelevisionHasAGameForEachOfItsTwoConsoles) {
    Load("8_house");
    zoneScript* zone = Room(9);
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(zone->m_television.get(), nullptr);
    const std::vector<std::string>& games = zone->m_television->m_anim;
    std::vector<int32_t> ids;
    for (const auto& t : game->m_itemTypes)
        if (const auto* console = t ? t->GetComponentInChildren<computerConsoleScript>(true) : nullptr) {
            ids.push_back(console->m_televisionId);
            EXPECT_FALSE(console->m_itemController.empty()) << t->gameObject().name;
        }
    // The order of the item types does not matter, so the ids are sorted first. Matching exactly 0
    // and 1 then rules out a duplicate, a gap and a third console at once.
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(games.size(), 2u);
    EXPECT_NE(games[0], games[1]);
}

// The nodes a zone added for one drawer's inside: those whose parent is the drawer.
std::vector<int32_t> InsideOf(const zoneScript* zone, const drawerScript* drawer) {
    std::vector<int32_t> out;
    // Nodes are visited in rising index order, so the result comes out sorted. The desk drawer's
    // test relies on that when it compares this list with a sorted one.
    for (size_t n = 0; n < zone->m_nodes.size(); ++n)
        if (zone->m_nodes[n].m_parent.get() == &drawer->transform()) out.push_back(static_cast<int32_t>(n));
    return out;
}

TEST_F(LateHomes, TheDresserDrawersKeepTheirInsidesApart) {
    Load("6_soloApt");
    zoneScript* zone = Room(2);
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->m_drawers.size(), 1u);
    const auto& stack = zone->m_drawers[0]->m_drawerStack;
    ASSERT_EQ(stack.size(), 3u);
    std::vector<std::vector<int32_t>> insides;
    int boosted = 0;
    for (const auto& d : stack) {
        ASSERT_NE(d.get(), nullptr);
        // Counted over the whole stack, because the test asks for exactly one boosted drawer
        // without fixing which of the three it is.
        boosted += d->m_boost ? 1 : 0;
        insides.push_back(InsideOf(zone, d.get()));
        EXPECT_EQ(insides.back().size(), 3u);
    }
    EXPECT_EQ(boosted, 1);
    // No inside node links to another drawer's: a thing put in one never reaches into the next.
    for (size_t a = 0; a < insides.size(); ++a)
        for (int32_t n : insides[a])
            for (int32_t c : zone->m_nodes[static_cast<size_t>(n)].m_connections) {
                // A negative entry stands for no neighbour and cannot be looked up. Links between
                // nodes of the same drawer are allowed.
                if (c < 0) continue;
                EXPECT_NE(std::find(insides[a].begin(), insides[a].end(), c), insides[a].end())
                    << "drawer " << a << " node " << n << " links to " << c;
            }
}

TEST_F(LateHomes, TheDeskDrawerTakesPaperLyingFlat) {
    Load("6_soloApt");
    zoneScript* zone = Room(3);
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->m_drawers.size(), 1u);
    const std::vector<int32_t> inside = InsideOf(zone, zone->m_drawers[0]->m_drawerStack.at(0).get());
    ASSERT_EQ(zone->m_validAreas.size(), 1u);
    const validAreaScript* area = zone->m_validAreas[0].get();
    // Sorted in a copy, since the area is const and its order is of no interest. Equality then
    // means that the area covers the drawer's whole inside and nothing beyond it.
    std::vector<int32_t> covered = area->m_nodes;
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, inside);
    auto* paper = Instantiate(&game->GetItemType("itemPaperStack")->gameObject())->GetComponent<itemScript>();
    auto* mouse = Instantiate(&game->GetItemType("itemMouse")->gameObject())->GetComponent<itemScript>();
    const int32_t node = inside.at(0);
    // The node stays the same for the three checks, so only the item and its state can change the
    // answer. The paper is tried as spawned before it is flipped.
    EXPECT_TRUE(area->Check(node, paper));
    paper->SetState(itemScript::itemState::flipped);
    EXPECT_FALSE(area->Check(node, paper)) << "only paper lying as it was squared";
    EXPECT_FALSE(area->Check(node, mouse));
}

// One office to test. As with the areas, the room is an index into the scene's zones.
struct OfficeCase {
    const char* scene;
    size_t room;
};

void PrintTo(const OfficeCase& c, std::ostream* os) { *os << c.scene; }

class LateOffices : public LateHomes, public ::testing::WithParamInterface<OfficeCase> {
protected:
    // Makes a fresh instance from the item type of that name. An ASSERT cannot be used in a
    // function that returns a value, so an unknown type is recorded as a failure and comes back as
    // null for the caller to deal with.
    itemScript* Make(const char* type) {
        itemScript* t = game->GetItemType(type);
        EXPECT_NE(t, nullptr) << type;
        return t ? Instantiate(&t->gameObject())->GetComponent<itemScript>() : nullptr;
    }
};

TEST_P(LateOffices, TheWhiteboardDrawsAndWipesOnTheWall) {
    Load(GetParam().scene);
    ASSERT_NE(Room(GetParam().room), nullptr);
    itemScript* board = Make("itemWhiteboard");
    ASSERT_NE(board, nullptr);
    auto* script = board->GetComponentInChildren<whiteboardScript>(true);
    ASSERT_NE(script, nullptr);
    // The board is put in its wall pose before it is used, as the test is about a board that
    // hangs.
    board->SetState(itemScript::itemState::wallLeft);
    ASSERT_TRUE(script->PlacedInteract(true)) << "the stage has a drawing set";
    EXPECT_EQ(board->GetVariant(), 1);
    // The second use undoes the first: the variant goes from 0 to 1 with the drawing and back to 0
    // when it is wiped.
    EXPECT_TRUE(script->PlacedInteract(true));
    EXPECT_EQ(board->GetVariant(), 0);
}

TEST_P(LateOffices, TheSpeakersLightWithTheDesktopAndNeverHoldItBack) {
    Load(GetParam().scene);
    ASSERT_NE(Room(GetParam().room), nullptr);
    itemScript* tower = Make("itemComputerTower");
    itemScript* speakers = Make("itemSpeakers");
    ASSERT_TRUE(tower && speakers);
    auto* desktop = tower->GetComponentInChildren<computerDesktopScript>(true);
    auto* light = speakers->GetComponentInChildren<computerDisplayScript>(true);
    ASSERT_TRUE(desktop && light);
    // The speakers go in first, so each refusal below also shows that they do not stand in for a
    // required part.
    desktop->AddItem(speakers);
    for (const char* part : {"itemMonitor", "itemKeyboard", "itemMouse"}) {
        // Asked before each part is added: with the speakers alone, then with the monitor, then
        // with monitor and keyboard. The tower goes in last, and only then must the desktop be
        // able to start.
        EXPECT_FALSE(desktop->CanStart()) << "starts without " << part;
        desktop->AddItem(Make(part));
    }
    desktop->AddItem(tower);
    ASSERT_TRUE(desktop->CanStart());
    desktop->SetAll(1);
    EXPECT_TRUE(light->m_active);
    // Taking the speakers away while everything runs must put out their own light and leave the
    // desktop active.
    desktop->RemoveItem(speakers);
    EXPECT_FALSE(light->m_active);
    EXPECT_TRUE(desktop->m_active) << "the desktop runs on without its speakers";
}

INSTANTIATE_TEST_SUITE_P(Offices, LateOffices,
                         ::testing::Values(OfficeCase{"6_soloApt", 3}, OfficeCase{"7_partnerApt", 3},
                                           OfficeCase{"8_house", 6}),
                         [](const ::testing::TestParamInfo<OfficeCase>& i) {
                             // The test name is the scene without its number, so "6_soloApt" gives
                             // "soloApt". A scene without an underscore would keep its whole name,
                             // as npos plus one wraps to 0.
                             std::string n = i.param.scene;
                             return n.substr(n.find('_') + 1);
                         });

}  // namespace
