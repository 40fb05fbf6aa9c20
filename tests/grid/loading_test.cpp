// Level contents loading of the test stage in play, arrange and pack, and broken records.
#include <algorithm>
#include <functional>

#include "stage_fixture.h"

using namespace stagetest;

namespace {

// A box slot reduced to its stored numbers, so that a whole box compares as one vector. The link
// to a created item is left out, since it differs between play and arrange and is checked on its
// own.
struct SlotView {
    int32_t id, variant, state;
    bool operator==(const SlotView&) const = default;
};

// Keeps the slot order and skips nothing, so a placeholder or a wrong order shows up in the
// comparison.
std::vector<SlotView> Slots(const boxScript* box) {
    std::vector<SlotView> out;
    for (const auto& s : box->m_packedItems) out.push_back({s.m_itemID, s.m_variant, s.m_state});
    return out;
}

// Collects the full list rather than searching for one text, so that a warning nobody expected
// also fails the test.
std::vector<std::string> Warnings(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Warning) out.push_back(l.message);
    return out;
}

}  // namespace

class Loading : public StageTest {};

TEST_F(Loading, PlayCreatesFixedAndMovableItemsAndFillsTheBoxes) {
    // Has to be created before the load, or the load's messages would be missed.
    engine::LogCapture log;
    LoadAll(gameState::play);
    // Only the book whose start node lies under the large box is reported.
    const std::vector<std::string> warnings = Warnings(log);
    ASSERT_EQ(warnings.size(), 1u) << warnings.front();
    EXPECT_EQ(warnings[0], "itemBook(Clone) could not be set to its itemMovable position! (node : 9)");

    // Plates (two, stacked), lamp, poster and books stand in the room; packed, zone and none records do not.
    EXPECT_EQ(bedroom->m_items.size(), 6u);
    EXPECT_TRUE(Items(bedroom, "itemToy").empty());
    EXPECT_TRUE(Items(bedroom, "itemCup").empty());
    EXPECT_TRUE(bedroom->m_itemsLimbo.empty());
    // The six items split by record kind: two plates, the lamp and the poster are fixed, and the
    // two books are movable.
    EXPECT_EQ(bedroom->m_itemsUnmovable.size(), 4u);
    EXPECT_EQ(bedroom->m_itemsMovable.size(), 2u);
    // The lamp is refused by the bedroom yet counts: the room is complete as loaded.
    EXPECT_FALSE(log.Contains("AddItem valid itemLamp")) << "placed invalid";
    EXPECT_TRUE(Items(bedroom, "itemLamp").at(0)->unmovable());
    EXPECT_EQ(bedroom->m_validItems, static_cast<int32_t>(bedroom->m_items.size()));

    const auto plates = Items(bedroom, "itemPlate");
    ASSERT_EQ(plates.size(), 2u);
    // The link is checked from both ends, and the upper plate reports the node of its base, F(4,
    // 4), as its own.
    EXPECT_EQ(plates[1]->StackParent(), plates[0]);
    EXPECT_EQ(plates[0]->stackChild(), plates[1]);
    EXPECT_EQ(plates[1]->m_stackCount, 1);
    EXPECT_EQ(plates[1]->Node(), F(4, 4));
    EXPECT_TRUE(bedroom->GetGridUsed(F(4, 4), 1, 1));

    const itemScript* poster = Items(bedroom, "itemPoster").at(0);
    EXPECT_EQ(poster->Node(), W(1, 0));
    EXPECT_EQ(poster->m_pinState, itemScript::pinState::pinboard);
    EXPECT_EQ(poster->m_pinTypes.size(), 2u);

    // The first book moved to its free start node and marks only that; the second stayed.
    const auto books = Items(bedroom, "itemBook");
    ASSERT_EQ(books.size(), 2u);
    // The books are told apart by node, because which of them comes first in the list is not part
    // of what is tested.
    const auto moved = std::find_if(books.begin(), books.end(),
                                    [](const itemScript* b) { return b->Node() == F(6, 2); });
    ASSERT_NE(moved, books.end());
    EXPECT_EQ((*moved)->m_state, itemState::normal);
    EXPECT_TRUE(bedroom->GetGridUsed(F(6, 2), 2, 1));
    EXPECT_FALSE(bedroom->GetGridUsed(F(4, 1), 1, 1)) << "a book that moves never marks its authored node";
    const itemScript* stayed = *moved == books[0] ? books[1] : books[0];
    EXPECT_EQ(stayed->Node(), F(5, 3));
    EXPECT_TRUE(bedroom->GetGridUsed(F(5, 3), 2, 1));

    // Boxes: the turned large box at F(0, 0) marks 3 by 4 nodes; the small one stands on it.
    ASSERT_EQ(bedroom->m_boxes.size(), 2u);
    boxScript* large = bedroom->m_boxes[0].get();
    boxScript* small = bedroom->m_boxes[1].get();
    EXPECT_TRUE(large->m_turned);
    EXPECT_EQ(large->xWidth(), 3);
    EXPECT_TRUE(bedroom->GetGridUsed(F(0, 0), 3, 4));
    // The first node past the turned width of 3. It would be marked if the footprint were laid
    // down without the turn.
    EXPECT_FALSE(bedroom->GetGridUsed(F(3, 0), 1, 1));
    // A stacked box shares its base's node and is told apart by its position, counted from 0 at
    // the bottom.
    EXPECT_EQ(small->m_stackParent.get(), large);
    EXPECT_EQ(small->m_stackPosition, 1);
    EXPECT_EQ(small->Node(), F(0, 0));
    EXPECT_TRUE(large->isActive());
    // Active and usable are separate answers: the large box is active although the small one on
    // top keeps it from being used.
    EXPECT_FALSE(large->isUsable());
    // Box orders 4, 0 and 2 settle bottom first, so they come out as 4, 2, 0, each with its pose.
    const std::vector<SlotView> slots{{Index("itemToy"), 1, 3}, {Index("itemCup"), 0, 0}, {Index("itemToy"), 0, 1}};
    EXPECT_EQ(Slots(large), slots);
    EXPECT_EQ(large->GetRemainingItemCount(), 3);
    EXPECT_EQ(Slots(small), (std::vector<SlotView>{{Index("itemCup"), 0, 0}}));
    for (const auto& s : large->m_packedItems) EXPECT_FALSE(s.m_item) << "in play the box creates its items";
    // The kitchen's box holds its own cup and the bedroom's zone-packed toy.
    ASSERT_EQ(kitchen->m_boxes.size(), 1u);
    EXPECT_EQ(Slots(kitchen->m_boxes[0].get()),
              (std::vector<SlotView>{{Index("itemCup"), 0, 0}, {Index("itemToy"), 1, 0}}));
    EXPECT_TRUE(kitchen->m_items.empty());
    // The inactive kitchen loaded at its origin and went back to its place, inactive.
    EXPECT_FALSE(kitchen->gameObject().activeSelf());
    EXPECT_EQ(kitchen->transform().localPosition(), (engine::Vector3{5, 0, 0}));
    EXPECT_FALSE(bedroom->m_fileOpen);
}

TEST_F(Loading, ArrangeCreatesEveryRecordAndHandsPackedItemsToTheirBoxes) {
    // Changing the state is enough to start the load here, so LoadAll is not called.
    game->set_state(gameState::arrange);
    // Everything but the zone record's toy stands in the bedroom; nothing is put out of place.
    EXPECT_EQ(bedroom->m_items.size(), 12u);
    boxScript* large = bedroom->m_boxes[0].get();
    EXPECT_FALSE(large->gameObject().activeSelf()) << "boxes are hidden while arranging";
    EXPECT_FALSE(large->isActive());
    ASSERT_EQ(large->m_packedItems.size(), 3u) << "settled when the zone-packed items were connected";
    // Unlike in play, a slot here holds a real item. The slot points to the item, and the item
    // points back to its box and to the box's zone, so both directions must be kept in step.
    const itemScript* top = large->m_packedItems[2].m_item.get();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->TypeName(), "itemToy");
    EXPECT_EQ(top->m_box.get(), large);
    EXPECT_EQ(top->m_boxZone.get(), bedroom);
    EXPECT_FALSE(bedroom->GetGridUsed(F(0, 0), 1, 1)) << "arranged boxes mark no floor";
    EXPECT_TRUE(bedroom->GetGridUsed(F(5, 0), 1, 1)) << "the packed toy stands at its node";
    // The zone record is assigned to the kitchen and bound to the kitchen box's empty toy slot.
    const auto toys = Items(bedroom, "itemToy");
    // The bedroom holds several toys, so the one from the zone record is picked by its authored
    // node.
    const auto zoneToy = std::find_if(toys.begin(), toys.end(),
                                      [&](const itemScript* t) { return t->Node() == F(3, 5); });
    ASSERT_NE(zoneToy, toys.end());
    EXPECT_EQ((*zoneToy)->m_boxZone.get(), kitchen);
    boxScript* kitchenBox = kitchen->m_boxes[0].get();
    // FindItem gives the slot index: the kitchen's own cup is in slot 0, so the toy is in slot 1.
    EXPECT_EQ(kitchenBox->FindItem(*zoneToy), 1);
    EXPECT_EQ((*zoneToy)->m_box.get(), kitchenBox);
    // Movable items stay at their authored nodes with their start positions remembered.
    for (itemScript* b : Items(bedroom, "itemBook")) {
        // The start position is only remembered while arranging. F(6, 2) is where play moves the
        // first book, so neither book may stand there yet.
        EXPECT_TRUE(b->packMovable());
        EXPECT_NE(b->Node(), F(6, 2));
    }
}

TEST_F(Loading, PackLeavesBoxesAsPlacedAndMarksFixedAndMovableFootprints) {
    LoadAll(gameState::pack);
    boxScript* large = bedroom->m_boxes[0].get();
    EXPECT_TRUE(large->gameObject().activeSelf());
    // Unsettled slots are indexed by box order, so the highest order, 4, makes five slots, with
    // orders 0, 2 and 4 filled.
    ASSERT_EQ(large->m_packedItems.size(), 5u) << "unsettled: placeholders at orders 1 and 3";
    EXPECT_TRUE(large->m_packedItems[1].placeholder());
    EXPECT_TRUE(large->m_packedItems[3].placeholder());
    EXPECT_TRUE(bedroom->GetGridUsed(F(0, 0), 3, 4));
    // The free start node holds the ghost's footprint; the lamp's node is marked by its fixed mark.
    EXPECT_TRUE(bedroom->GetGridUsed(F(6, 2), 2, 1));
    EXPECT_TRUE(bedroom->GetGridUsed(F(6, 5), 1, 1));
    EXPECT_FALSE(Items(bedroom, "itemLamp").at(0)->unmovable()) << "the fixed mark is set in play only";
}

TEST_F(Loading, TwoLoadsGiveTheSameRoom) {
    // Holds values and indices instead of pointers, since the second load creates new objects and
    // pointers would differ even for equal rooms.
    struct Snapshot {
        std::vector<std::string> items;
        std::vector<int32_t> nodes, poses, counts, bases;
        std::vector<bool> used;
        std::vector<std::vector<SlotView>> boxes;
        int32_t valid = 0;
        bool operator==(const Snapshot&) const = default;
    };
    auto snap = [&]() {
        Snapshot s;
        for (const auto& r : bedroom->m_items) {
            s.items.push_back(r->ItemKey());
            s.nodes.push_back(r->Node());
            s.poses.push_back(r->GetState());
            s.counts.push_back(r->m_stackCount);
            // A base is noted by its index in the room's item list, with -1 for an item that
            // stands on none.
            s.bases.push_back(r->StackParent() ? bedroom->GetItemIndex(r->StackParent()) : -1);
        }
        // The used flags of all nodes are compared so that marks left behind by the first load are
        // noticed.
        for (const auto& n : bedroom->m_nodes) s.used.push_back(n.m_used);
        for (const auto& b : bedroom->m_boxes) s.boxes.push_back(Slots(b.get()));
        s.valid = bedroom->m_validItems;
        return s;
    };
    LoadAll(gameState::play);
    const Snapshot first = snap();
    // Loads again on top of the full room without clearing it first; the load itself has to empty
    // the lists and the grid.
    LoadAll(gameState::play);
    world->Step(0.02f);  // the first load's objects go at the end of the frame
    EXPECT_EQ(snap(), first);
    EXPECT_EQ(bedroom->m_boxes.size(), 2u);
}

TEST_F(Loading, AStackedRecordTakesTheBasesFrontSortingOrderAsItsMaskLevel) {
    // A drop in play and the save restore hand a stacked item the base's mask id; the authored
    // load hands it the base's front sorting order. On a node of mask level 2 the two differ.
    bedroom->m_loadedItemData.resize(6);
    bedroom->m_loadedItemData.erase(bedroom->m_loadedItemData.begin(), bedroom->m_loadedItemData.begin() + 4);
    // The level is set before the load, since the base plate takes its mask id from the node when
    // it is placed.
    bedroom->SetGridMaskLevel(F(4, 4), 1, 1, 2);
    // Writing the field picks the mode without starting a load, as set_state does, so LoadItems
    // runs on the shortened records.
    game->m_state = gameState::play;
    bedroom->LoadItems();
    const auto plates = Items(bedroom, "itemPlate");
    ASSERT_EQ(plates.size(), 2u);
    EXPECT_EQ(plates[0]->m_maskId, 2);
    // If the two numbers were equal, the next check would pass whichever of them had been handed
    // on.
    ASSERT_NE(plates[0]->m_maskFrontSortingOrder, plates[0]->m_maskId);
    EXPECT_EQ(plates[1]->m_maskId, plates[0]->m_maskFrontSortingOrder);
}

TEST_F(Loading, BrokenRecordsAreReportedAndTheLoadGoesOn) {
    using itemData = zoneScript::itemData;
    const float offX = 50, offY = 50;
    // Records carry positions, not node indices, so a case that wants a certain node has to pass
    // that node's own position.
    auto at = [&](int32_t node) { return bedroom->m_nodes[static_cast<size_t>(node)].m_position; };
    // One broken load: change edits the records, warning is a text the log must contain, and check
    // looks at the room afterwards.
    struct Case {
        const char* what;
        std::function<void(zoneScript*)> change;
        std::string warning;
        std::function<void(zoneScript*)> check;
    };
    // In the item records the fifth value is the stack count, the sixth the box index, the seventh
    // the pose and the ninth the move state, followed by the start position. A box index of -2
    // makes the item fixed and -3 movable.
    const std::vector<Case> cases{
        {"unknown type",
         [](zoneScript* z) {
             z->m_loadedItemData.push_back({"itemGhost", 0, 0, 0, 0, -2, 0, -1, -1, {}, ""});
         },
         "item type 'itemGhost' could not be found", [](zoneScript* z) { EXPECT_EQ(z->m_items.size(), 6u); }},
        {"off the grid with a box index",
         [&](zoneScript* z) {
             // Room place and box are handled apart: the position fits no node, so the item is
             // parked, but box index 1 still packs it into the small box with pose 4. That box
             // then holds two, its own cup and this toy.
             z->m_loadedItemData.push_back({"itemToy|Crimson", offX, offY, 0, 0, 1, 4, -1, -1, {}, ""});
         },
         "item position (50.00, 50.00) does not fit any grid nodes : itemToy",
         [](zoneScript* z) {
             ASSERT_EQ(z->m_itemsLimbo.size(), 1u);
             const itemScript* parked = z->m_itemsLimbo[0].get();
             EXPECT_FALSE(parked->gameObject().activeSelf());
             EXPECT_EQ(parked->m_currentVariant, 1) << "found by its old name";
             const boxScript* small = z->m_boxes[1].get();
             ASSERT_EQ(small->GetFullItemCount(), 2);
             EXPECT_EQ(small->m_packedItems[1].m_item.get(), parked);
             EXPECT_EQ(small->m_packedItems[1].m_state, 4);
         }},
        {"stack count 2 on an empty node",
         [&](zoneScript* z) {
             // Nothing stands on this node, so a stack count of 2 finds no item to stand on.
             const engine::Vector3 p = at(F(2, 5));
             z->m_loadedItemData.push_back({"itemPlate", p.x, p.y, 0, 2, -2, 0, -1, -1, {}, ""});
         },
         "no stack parent could be found",
         [](zoneScript* z) {
             EXPECT_EQ(z->m_itemsLimbo.size(), 1u);
             EXPECT_EQ(z->m_itemsUnmovable.size(), 4u) << "a parked copy is not one of the fixed items";
             EXPECT_EQ(z->m_items.size(), 6u);
             EXPECT_EQ(z->m_validItems, 6) << "the parked copy is not counted";
             EXPECT_TRUE(z->isZoneValid());
         }},
        {"a movable record parked with a free start place",
         [&](zoneScript* z) {
             // The start node F(2, 4) is free, yet the item must not be moved there: once parked
             // it marks no node and joins neither the room's items nor the movable ones.
             const engine::Vector3 p = at(F(2, 5)), start = at(F(2, 4));
             z->m_loadedItemData.push_back({"itemBook", p.x, p.y, 0, 2, -3, 0, -1, 0, start, ""});
         },
         "no stack parent could be found",
         [](zoneScript* z) {
             EXPECT_EQ(z->m_itemsLimbo.size(), 1u);
             EXPECT_EQ(z->m_itemsMovable.size(), 2u);
             EXPECT_EQ(z->m_items.size(), 6u) << "the hidden copy stays out of the room";
             EXPECT_FALSE(z->GetGridUsed(F(2, 4), 2, 1));
             EXPECT_FALSE(z->m_itemsLimbo[0]->gameObject().activeSelf());
         }},
        {"a failing box record shifts the later boxes",
         [](zoneScript* z) {
             // Box indices count the boxes that were created, not the records. The failed record
             // takes no index, so the large box stays 0, the small one 1 and the added one 2,
             // although the added record is fourth in the list.
             z->m_loadedBoxData.insert(z->m_loadedBoxData.begin(), {"BoxMissing", 0, 0, 0, 0});
             // After the insert, index 1 is the large box's record. Its position puts the new box
             // on the same pile, above the large box at 0 and the small one at 1.
             z->m_loadedBoxData.push_back({"BoxSmall", z->m_loadedBoxData[1].x, z->m_loadedBoxData[1].y, 0, 1});
             z->m_loadedItemData.push_back({"itemCup", 0, 0, 0, 0, 2, 0, -1, -1, {}, ""});
         },
         "box type 'BoxMissing' could not be found",
         [](zoneScript* z) {
             ASSERT_EQ(z->m_boxes.size(), 3u);
             EXPECT_EQ(z->m_boxes[0]->GetFullItemCount(), 3);
             EXPECT_EQ(z->m_boxes[1]->GetFullItemCount(), 1);
             EXPECT_EQ(z->m_boxes[2]->m_stackPosition, 2);
             EXPECT_EQ(z->m_boxes[2]->GetFullItemCount(), 1) << "the parked cup lands in the third box";
         }},
        {"a box index past the end",
         [&](zoneScript* z) {
             const engine::Vector3 p = at(F(2, 4));
             z->m_loadedItemData.push_back({"itemCup", p.x, p.y, 0, 0, 5, 0, -1, -1, {}, ""});
         },
         "itemCup cannot be packed in a Bedroom box because the box does not exist! (boxID : 5 )",
         [](zoneScript* z) {
             // Summing over the boxes shows that the cup went into none of them: the usual three
             // and one make 4.
             int32_t packed = 0;
             for (const auto& b : z->m_boxes) packed += b->GetFullItemCount();
             EXPECT_EQ(packed, 4);
         }},
    };
    // Each case edits the record lists in place, so they are copied here and put back before the
    // next case.
    const std::vector<itemData> items = bedroom->m_loadedItemData;
    const std::vector<zoneScript::boxData> boxes = bedroom->m_loadedBoxData;
    game->m_state = gameState::play;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bedroom->m_loadedItemData = items;
        bedroom->m_loadedBoxData = boxes;
        c.change(bedroom);
        // A fresh capture for each case, opened just before the load, so that a warning from an
        // earlier case cannot satisfy this one.
        engine::LogCapture log;
        bedroom->LoadItems();
        EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning)) << c.warning;
        c.check(bedroom);
        // Ends the frame so that objects waiting to be destroyed are gone before the next case
        // loads.
        world->Step(0.02f);
    }
}

TEST_F(Loading, EditorAidsShowBoxesFreeFixedItemsAndCountRecords) {
    LoadAll(gameState::arrange);
    EXPECT_EQ(bedroom->PreloadStatus(), "12 items and 2 boxes loaded | node count : 48");
    // The counters are added to, not overwritten. Items starts at 1 to show it: the kitchen's one
    // item record makes 2.
    int32_t items = 1, boxes = 0, nodes = 0;
    kitchen->PreloadStatus(items, boxes, nodes);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(nodes, 48);
    // Boxes are hidden after an arrange load, so both the object and the active flag have to be
    // switched on.
    bedroom->ForceActivateBoxes();
    for (const auto& b : bedroom->m_boxes) {
        EXPECT_TRUE(b->gameObject().activeSelf());
        EXPECT_TRUE(b->isActive());
    }
    // The fixed mark is set in play only, so the room is loaded again in that mode to have marks
    // to clear.
    game->m_state = gameState::play;
    bedroom->LoadItems();
    // Without this the test could pass on a load that produced no fixed items at all.
    ASSERT_FALSE(bedroom->m_itemsUnmovable.empty());
    bedroom->ForceMovable();
    for (const auto& it : bedroom->m_itemsUnmovable) EXPECT_FALSE(it->unmovable());
}

TEST_F(Loading, AStackedItemLeavingForItsStartNodeLeavesTheStackMarkedAtItsNewHeight) {
    // Plates made a family of whole levels, so each one lifts the stack by a level. The middle one of
    // three has a start node and takes the top one (movable, with none) with it: the base is left one
    // level high.
    itemScript* plate = world->LoadTemplate("boxes/itemPlate.json")->GetComponent<itemScript>();
    plate->m_stackID = plate->m_stackAllowed = itemScript::stackId::book;
    plate->m_stackPixelSize = 17;
    // Copied before the record of the second plate is edited, so the new top plate does not
    // inherit the start position.
    zoneScript::itemData top = bedroom->m_loadedItemData[5];
    top.stackCount = 2;
    top.boxIndex = -3;
    // This reference is valid only up to the insert below, which may move the records, so all
    // edits to the middle plate come first.
    zoneScript::itemData& middle = bedroom->m_loadedItemData[5];
    middle.boxIndex = -3;
    middle.moveState = 0;
    middle.move = bedroom->GetGrid(F(7, 5));
    // Goes in right behind the middle plate, because a stacked record needs the items below it to
    // be loaded already.
    bedroom->m_loadedItemData.insert(bedroom->m_loadedItemData.begin() + 6, top);
    LoadAll(gameState::play);
    const auto plates = Items(bedroom, "itemPlate");
    ASSERT_EQ(plates.size(), 3u);
    const auto at = [&](int32_t node) {
        return std::count_if(plates.begin(), plates.end(), [&](const itemScript* p) { return p->Node() == node; });
    };
    EXPECT_EQ(at(F(7, 5)), 2) << "the middle plate and the one it carries";
    EXPECT_EQ(at(F(4, 4)), 1);
    // The node's used height must drop from three levels to one once two plates have left, while
    // the start node gains two. A stale height would make later stacking on F(4, 4) start too
    // high.
    EXPECT_EQ(bedroom->m_nodes[F(4, 4)].m_usedSize, 1) << "one plate left on the node";
    EXPECT_EQ(bedroom->m_nodes[F(7, 5)].m_usedSize, 2);
}
