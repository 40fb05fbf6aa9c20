// Valid areas and height-limit areas deciding validity over the room rule, by area kind, listed
// name, pose and verdict; the small zone components beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/limitedHeightAreaScript.h"
#include "grid/positionSaveScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "grid/validAreaScript.h"
#include "kitchen_room_fixture.h"
#include "props/itemAnimAudioScript.h"

namespace {

using areaType = placementArea::areaType;
using S = itemScript::itemState;
using nodeStyle = itemScript::nodeStyle;

// Area() puts an area on node 0 and lists it in the zone, Item() fixes the room rule's answer
// beforehand, and Valid() asks the zone for the verdict. Since the test chooses both answers, it
// can tell which of the two rules decided.
class PlacementAreas : public grid2::Grid2Test {
protected:
    // Nodes 0 and 1 lie 14 by 7 pixels apart, close enough for a flood fill to pass from one to
    // the other; node 2 stays out of reach and serves as the spot off the area.
    void SetUp() override {
        Grid2Test::SetUp();
        // Floor nodes 0 and 1 touch; node 2 stands apart.
        zone = MakeZone({grid2::Node(100, 50), grid2::Node(114, 57), grid2::Node(300, 300)});
    }
    // An area of a kind over node 0 and its neighbour.
    validAreaScript* Area(areaType kind, std::vector<std::string> items, bool forceValid = true) {
        engine::Object* o = world->CreateObject("area" + std::to_string(++made), &zone->transform());
        auto* a = o->AddComponent<validAreaScript>();
        a->m_areaType = kind;
        a->m_items = std::move(items);
        a->m_forceValid = forceValid;
        const engine::Vector2 p{zone->m_nodes[0].m_position.x, zone->m_nodes[0].m_position.y};
        switch (kind) {
            // The square reaches 0.005, half a pixel, to each side of node 0, so it holds that
            // node and not the neighbour 14 pixels away.
            case areaType::polygon: {
                auto* poly = o->AddComponent<engine::PolygonCollider2D>();
                poly->set_points({{p.x - 0.005f, p.y - 0.005f},
                                  {p.x + 0.005f, p.y - 0.005f},
                                  {p.x + 0.005f, p.y + 0.005f},
                                  {p.x - 0.005f, p.y + 0.005f}});
                break;
            }
            case areaType::floodfill: o->transform().set_position({p.x, p.y, 0}); break;
            // The block has to sit on the area's own object: a block area without one there gets
            // no nodes.
            case areaType::extraGrid: o->AddComponent<extraNodesScript>()->m_index = 0; break;
        }
        // Register fills m_nodes from the collider, position or block, so it must follow the
        // switch. The zone asks its areas in list order, which makes the order of Area() calls in
        // a test matter.
        a->Register(zone);
        zone->m_validAreas.emplace_back(a);
        return a;
    }
    itemScript* Item(const std::string& name, bool roomValid, S pose = S::normal) {
        itemScript* it = AddItem(zone, 0, 1, 1, 1, name);
        it->m_unmovable = roomValid;  // the room rule accepts unmovable items anywhere
        it->m_state = pose;
        return it;
    }
    // Another node changes only the question: the item stays on node 0, where Item() added it.
    bool Valid(itemScript* it, int32_t node = 0) const {
        return zone->IsItemValid(it, nullptr, node, static_cast<int32_t>(nodeStyle::flat));
    }
    zoneScript* zone = nullptr;
    int made = 0;
};

TEST_F(PlacementAreas, ListedItemsTakeTheAreasVerdict) {
    // kind, listed, useState and forceValid shape the area; item, pose and roomValid shape the
    // item. forceValid and roomValid are opposites in every row, so an expected value equal to
    // forceValid means the area decided, and one equal to roomValid means the room rule did. Keep
    // them opposite in new rows, or the row proves nothing.
    struct Case {
        areaType kind;
        std::string listed, item;
        bool useState;
        S pose;
        bool forceValid, roomValid, expected;
    };
    const Case cases[] = {
        // Each kind finds node 0; the verdict overrides the room rule both ways.
        {areaType::polygon, "Mannequin", "itemMannequin", false, S::normal, true, false, true},
        {areaType::floodfill, "Mannequin", "itemMannequin", false, S::normal, true, false, true},
        {areaType::extraGrid, "Mannequin", "itemMannequin", false, S::normal, true, false, true},
        {areaType::floodfill, "Mannequin", "itemMannequin", false, S::normal, false, true, false},
        // A template copy matches its listed name; the rest of the name must match exactly.
        {areaType::floodfill, "Mannequin", "itemMannequin(Clone)", false, S::normal, true, false, true},
        {areaType::floodfill, "Mannequin", "itemMannequinTall", false, S::normal, true, false, false},
        {areaType::floodfill, "mannequin", "itemMannequin", false, S::normal, true, false, false},
        // A name shorter than the prefix matches nothing, not even an empty entry.
        {areaType::floodfill, "", "itm", false, S::normal, true, false, false},
        // With a pose asked for, other poses leave it to the room rule.
        {areaType::floodfill, "Mannequin", "itemMannequin", true, S::standing, false, true, true},
        {areaType::floodfill, "Mannequin", "itemMannequin", true, S::normal, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " " << c.listed << " / " << c.item
                                        << (c.useState ? " posed" : ""));
        // Without this the area of an earlier row would still cover node 0 and be asked first.
        zone->m_validAreas.clear();
        // The tested name comes second, so a match has to look past the first entry.
        validAreaScript* a = Area(c.kind, {"Other", c.listed}, c.forceValid);
        // Set after Area() has registered the area: the pose filter is read when an item is
        // judged, not when the nodes are collected.
        a->m_useState = c.useState;
        a->m_state = S::normal;
        itemScript* it = Item(c.item, c.roomValid, c.pose);
        EXPECT_EQ(Valid(it), c.expected);
        EXPECT_EQ(Valid(it, 2), c.roomValid);  // off the area the room rule holds
    }
}

// Both areas cover node 0 and list the item but disagree. The item also passes the room rule, so
// the false below can come only from the first area, and neither the second area nor the room may
// overrule it.
TEST_F(PlacementAreas, TheFirstAreaThatDecidesWins) {
    Area(areaType::floodfill, {"Mannequin"}, false);
    Area(areaType::floodfill, {"Mannequin"}, true);
    EXPECT_FALSE(Valid(Item("itemMannequin", true)));
    // The first area does not list it: the second decides.
    zone->m_validAreas[0]->m_items = {"Chair"};
    // Here the room rule says no, so true must come from the second area. The list was changed
    // without a new Register, since names are compared at judging time.
    EXPECT_TRUE(Valid(Item("itemMannequin", false)));
}

TEST_F(PlacementAreas, AHeightLimitComesBeforeAnyAreaForOversizeItemsPlacedFlat) {
    engine::Object* o = world->CreateObject("low", &zone->transform());
    const engine::Vector2 p{zone->m_nodes[0].m_position.x, zone->m_nodes[0].m_position.y};
    o->AddComponent<engine::PolygonCollider2D>()->set_points({{p.x - 0.005f, p.y - 0.005f},
                                                              {p.x + 0.005f, p.y - 0.005f},
                                                              {p.x + 0.005f, p.y + 0.005f},
                                                              {p.x - 0.005f, p.y + 0.005f}});
    auto* low = o->AddComponent<limitedHeightAreaScript>();
    low->Register(zone);
    EXPECT_EQ(low->m_nodes, (std::vector<int32_t>{0}));
    // Registering alone only fills the nodes in this set-up; the zone is given the limit by hand,
    // as Area() does for valid areas.
    zone->m_limitedHeightAreas.emplace_back(low);
    // This area and the room rule would both accept the item, which leaves the height limit as the
    // sole source of a refusal.
    Area(areaType::floodfill, {"Mannequin"}, true);

    itemScript* tall = Item("itemMannequin", true);
    // With 1.5 the item is oversize and with 1.0 it is not, so a change of the threshold within
    // that range goes unnoticed here.
    tall->m_totalSize = 1.5f;
    EXPECT_FALSE(Valid(tall));
    // The same oversize item on the same node passes once the style is standing: the limit looks
    // at the style as well as the size.
    EXPECT_TRUE(zone->IsItemValid(tall, nullptr, 0, static_cast<int32_t>(nodeStyle::standing)));
    tall->m_totalSize = 1.0f;  // not oversize
    EXPECT_TRUE(Valid(tall));
}

TEST_F(PlacementAreas, AreasWithoutNodesNeverDecide) {
    // A block not yet in the grid, no block at all, a polygon over no node, an unknown kind.
    validAreaScript* block = Area(areaType::extraGrid, {"Mannequin"});
    EXPECT_TRUE(block->m_nodes.empty() == false);
    // The area already holds nodes at this point, so the check also shows that Register drops the
    // old ones when it finds nothing new.
    block->GetComponent<extraNodesScript>()->m_index = -1;
    block->Register(zone);
    EXPECT_TRUE(block->m_nodes.empty());
    // The zone has three nodes, so 99 lies past the end and must be refused rather than used as an
    // index.
    block->GetComponent<extraNodesScript>()->m_index = 99;
    block->Register(zone);
    EXPECT_TRUE(block->m_nodes.empty());

    engine::Object* o = world->CreateObject("noBlock", &zone->transform());
    auto* noBlock = o->AddComponent<validAreaScript>();
    noBlock->m_areaType = areaType::extraGrid;
    noBlock->Register(zone);
    EXPECT_TRUE(noBlock->m_nodes.empty());

    validAreaScript* poly = Area(areaType::polygon, {"Mannequin"});
    poly->GetComponent<engine::PolygonCollider2D>()->set_points({{5, 5}, {5.1f, 5}, {5.1f, 5.1f}});
    poly->Register(zone);
    EXPECT_TRUE(poly->m_nodes.empty());
    EXPECT_EQ(poly->gameObject().layer, 2);  // out of the cursor's ray casts

    // Area() has no case for kind 7, so the area is built as a flood fill first and then
    // registered again under the unknown kind.
    validAreaScript* odd = Area(areaType::floodfill, {"Mannequin"});
    odd->m_areaType = static_cast<areaType>(7);
    odd->Register(zone);
    EXPECT_TRUE(odd->m_nodes.empty());
    // Three listed areas name this item and would accept it, but none has nodes left, so the room
    // rule's refusal stands.
    EXPECT_FALSE(Valid(Item("itemMannequin", false)));
}

// The nodes are compared in order: the block's own node 1 first, then its neighbour 0. Node 2
// stands apart and is not taken.
TEST_F(PlacementAreas, AStickerAreaOnABlockCoversTheBlocksNodes) {
    engine::Object* o = world->CreateObject("sticker", &zone->transform());
    o->AddComponent<extraNodesScript>()->m_index = 1;
    auto* area = o->AddComponent<stickerUnlockAreaScript>();
    area->m_areaType = areaType::extraGrid;
    area->Register(zone);
    EXPECT_EQ(area->m_nodes, (std::vector<int32_t>{1, 0}));
}

// The anchor does not exist until SetReverb asks for it. PlaySound and Init then have to reuse it,
// which the child count of 1 at the end confirms.
TEST(SmallZoneComponents, TheSoundAnchorIsMadeOnceAndSitsAtDepthZero) {
    engine::World world;
    engine::Object* o = world.CreateObject("itemRadio");
    o->transform().set_position({1, 2, 3.5f});
    auto* audio = o->AddComponent<itemAnimAudioScript>();
    EXPECT_EQ(audio->audioTransform(), nullptr);
    audio->SetReverb(4);
    engine::Transform* anchor = audio->audioTransform();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->gameObject().name, "audioGO");
    EXPECT_EQ(anchor->parent(), &o->transform());
    // The object lies at depth 3.5, so the anchor has to cancel its parent's depth to end up at 0.
    EXPECT_NEAR(anchor->position().z, 0, 1e-6f);
    audio->PlaySound("radio_on");
    audio->Init();
    EXPECT_EQ(o->transform().childCount(), 1);

    positionSaveScript::positionDataType record(&o->transform(), 0.25f);
    EXPECT_EQ(record.m_name, "itemRadio");
    EXPECT_EQ(record.m_item.get(), &o->transform());
}

}  // namespace
