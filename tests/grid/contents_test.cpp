// A zone's contents: the valid-item counter, computers, plush toys, the validity rule by room kind,
// items off screen, clearing, lookups and the small formatting helpers.
#include <gtest/gtest.h>

#include "contents_fixture.h"
#include "item_builder.h"
#include "engine/render/camera.h"
#include "grid/hookScript.h"
#include "props/boxScript.h"
#include "props/computerScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "sticker_fixture.h"

namespace contents {
namespace {

using zoneType = zoneScript::zoneType;
using nodeType = zoneScript::itemNode::nodeType;

// A device that notes which items its zone hands it.
class recordingComputer : public computerScript {
    ENGINE_COMPONENT(recordingComputer)
public:
    // Decides what the zone hands over: with a television every item, without one just the valid
    // ones. It has to be set before the device's item is added to the zone.
    bool usesTelevision() override { return tv; }
    void SetTelevision(televisionDisplayScript* t) override { television = t; }
    void AddItem(itemScript* it) override { added.push_back(it); }
    void RemoveItem(itemScript* it) override { removed.push_back(it); }
    void PickedUp() override { ++pickedUp; }
    bool tv = false;
    televisionDisplayScript* television = nullptr;
    std::vector<itemScript*> added, removed;
    int pickedUp = 0;
};

class Contents : public ContentsTest {
protected:
    // Sets the validity flag directly instead of placing the stool, so a test chooses it without
    // needing a suitable node. Set it before AddItem, which counts the item by this flag.
    itemScript* Stool(bool valid) {
        itemScript* it = NewItem("itemStool");
        it->m_invalid = !valid;
        return it;
    }
    // Builds a stool with a device as attachment child. The stool comes back through the
    // reference, since that is what goes into the zone, and the device is returned for its log.
    recordingComputer* Computer(itemScript*& item, bool tv) {
        item = NewItem("itemStool");
        engine::Object* o = world->CreateObject("device", &item->transform());
        item->m_attachments.emplace_back(&o->transform());
        auto* c = o->AddComponent<recordingComputer>();
        c->tv = tv;
        return c;
    }
    // A plush toy standing on a floor node.
    itemScript* Plush(int32_t node) {
        itemScript* p = NewItem("itemPlush");
        // Variant 1 is the one that counts as a proximity item; the variant a new plush starts
        // with does not.
        p->SetVariant(1);
        p->m_node = node;
        return p;
    }
};

TEST_F(Contents, TheCounterFollowsTheValidityItemsAreAddedAndRemovedWith) {
    EXPECT_TRUE(kitchen->isZoneValid());
    EXPECT_TRUE(kitchen->isZoneInvalid()) << "an empty room without fixed items is both";
    itemScript* a = Stool(true);
    itemScript* b = Stool(false);
    itemScript* c = Stool(true);
    for (itemScript* it : {a, b, c}) kitchen->AddItem(it);
    // Two valid items out of three make the room neither valid nor invalid: the first needs all of
    // them valid, the second none. With b gone it is two of two.
    EXPECT_EQ(kitchen->m_validItems, 2);
    EXPECT_FALSE(kitchen->isZoneValid());
    EXPECT_FALSE(kitchen->isZoneInvalid());
    kitchen->RemoveItem(b);
    EXPECT_TRUE(kitchen->isZoneValid());
    kitchen->RemoveItem(a);
    // After the first removal one valid item is left. A second one that still lowered the counter
    // would bring it to 0, and removing c would then end at -1 instead of 0.
    kitchen->RemoveItem(a);  // not there any more: nothing changes
    kitchen->RemoveItem(c);
    EXPECT_EQ(kitchen->m_validItems, 0);
    EXPECT_TRUE(kitchen->m_items.empty());
}

TEST_F(Contents, AComputerIsHandedTheValidItemsOrEveryItemWithATelevision) {
    for (bool tv : {false, true}) {
        SCOPED_TRACE(tv ? "with television" : "without");
        // Each round uses its own room, so the items of the first round are not handed to the
        // second device.
        zoneScript* z = tv ? closet : kitchen;
        itemScript* a = Stool(true);
        itemScript* bad = Stool(false);
        itemScript* b = Stool(true);
        // These are in the room before the computer, so what the device receives first is the
        // stock the zone hands over on its arrival, in the order the items were added.
        for (itemScript* it : {a, bad, b}) z->AddItem(it);
        itemScript* pc = nullptr;
        recordingComputer* c = Computer(pc, tv);
        z->AddItem(pc);
        ASSERT_EQ(z->m_computers.size(), 1u);
        EXPECT_EQ(z->m_computers[0].get(), c);
        // The computer's own stool is valid and enters the list as well, so it comes last in both
        // rounds. Only the television device also gets the invalid one.
        EXPECT_EQ(c->added, tv ? (std::vector<itemScript*>{a, bad, b, pc}) : (std::vector<itemScript*>{a, b, pc}));
        // Later arrivals: valid ones reach every device, invalid ones only television devices.
        c->added.clear();
        itemScript* late = Stool(false);
        z->AddItem(late);
        EXPECT_EQ(c->added.size(), tv ? 1u : 0u);
        // a is valid and was handed to the device in both rounds, so its removal is reported in
        // both.
        z->RemoveItem(a);
        EXPECT_EQ(c->removed, std::vector<itemScript*>{a});
        // Taking the computer's item out drops its device from the zone's list and tells the
        // device once. The item itself lives on, so c can still be read.
        z->RemoveItem(pc);
        EXPECT_TRUE(z->m_computers.empty());
        EXPECT_EQ(c->pickedUp, 1);
    }
}

TEST_F(Contents, PlushToysTouchingAwardTheirStickerAndOneNodeApartDoNot) {
    itemScript* first = Plush(F(1, 1));
    kitchen->AddItem(first);
    EXPECT_FALSE(Awarded(S::sticker_plushToys)) << "the first of a zone";
    EXPECT_EQ(kitchen->m_proximityItems.size(), 1u);
    // Columns 1 and 3 of the same row leave column 2 free between the toys, and that gap is enough
    // to break the connection.
    kitchen->AddItem(Plush(F(3, 1)));  // one node between them
    EXPECT_FALSE(Awarded(S::sticker_plushToys));
    // F(2, 2) is diagonal to both earlier toys, (1, 1) and (3, 1), so it shows that corners do not
    // connect in either direction.
    kitchen->AddItem(Plush(F(2, 2)));  // corner to corner with the first is no connection
    EXPECT_FALSE(Awarded(S::sticker_plushToys));
    // F(1, 2) shares an edge with (1, 1) and also with (2, 2); one such edge is enough for the
    // sticker.
    kitchen->AddItem(Plush(F(1, 2)));  // right next to the first
    EXPECT_TRUE(Awarded(S::sticker_plushToys));
    itemScript* plain = NewItem("itemPlush");  // the plain variant is no proximity item
    // F(4, 1) is right beside the toy at (3, 1), yet the list stays at four. The sticker is
    // already awarded by now, so the count is what proves the plain one was left out.
    plain->m_node = F(4, 1);
    kitchen->AddItem(plain);
    EXPECT_EQ(kitchen->m_proximityItems.size(), 4u);
}

TEST_F(Contents, APlushToyOutsideTheGridStopsTheWalkWithAWarning) {
    kitchen->AddItem(Plush(F(1, 1)));
    // 999 lies far past the last wall node, R(3, 1) = 39. The log capture starts after the first
    // toy is in, so the warning comes from adding this one.
    itemScript* lost = Plush(999);
    engine::LogCapture log;
    kitchen->AddItem(lost);
    EXPECT_TRUE(log.Contains("Kitchen (CheckGridTouch) bad index encountered", engine::LogLevel::Warning));
    EXPECT_FALSE(Awarded(S::sticker_plushToys));
    itemScript* edge = Plush(F(5, 3));
    // F(5, 3) is 23, the last floor node. One column further would be 24, which is an existing
    // index but belongs to the left wall as L(0, 0), so the floor's edge matters here and not just
    // the end of the node list.
    edge->m_xWidth = 2;  // its second column leaves the floor
    kitchen->AddItem(edge);
    EXPECT_FALSE(Awarded(S::sticker_plushToys));
}

TEST_F(Contents, ThePlacementRuleFollowsTheRoomKindAndTheNodeTypes) {
    using K = zoneScript::zoneKitchen;
    using B = zoneScript::zoneBedroom;
    using W = zoneScript::zoneWall;
    // One placement and its verdict. The node types under the footprint must fit within the mask
    // in use; one type outside it spoils the whole placement. The overflow type is left out of
    // that comparison but does not carry an item alone: nodes 4 and 5 together pass as floor, node
    // 5 by itself fails.
    struct Row {
        const char* name;
        bool closetRoom;
        // The node is the footprint's first column and x its width: F(1, 2) with x 2 covers nodes
        // 13 and 14, so both their types count.
        int32_t node, x;
        nodeStyle style;
        // Which mask applies depends on the room kind and, for wall nodes, on the wall. Each row
        // fills in just the masks it is about, so a verdict taken from the wrong mask shows up as
        // a wrong result.
        K kitchenMask;
        B bedroomMask;
        W wallMask;
        // An unmovable item may stand where its masks would forbid it, as on the untyped node, but
        // it still needs a node: index -1 is refused even with its masks filled in.
        bool unmovable, valid;
    } rows[] = {
        {"kitchen floor", false, F(1, 1), 1, nodeStyle::flat, K::floor, B::nothing, W::nothing, false, true},
        {"counter, floor mask", false, F(1, 3), 1, nodeStyle::flat, K::floor, B::nothing, W::nothing, false, false},
        {"counter, counter mask", false, F(1, 3), 1, nodeStyle::flat, K::counter, B::nothing, W::nothing, false, true},
        {"floor and counter, one bit outside", false, F(1, 2), 2, nodeStyle::flat, K::counter, B::nothing, W::nothing,
         false, false},
        {"overflow bit left out", false, F(4, 0), 2, nodeStyle::flat, K::floor, B::nothing, W::nothing, false, true},
        {"overflow alone", false, F(5, 0), 1, nodeStyle::flat, K::floor, B::nothing, W::nothing, false, false},
        {"untyped node", false, F(0, 2), 2, nodeStyle::flat, K::floor, B::nothing, W::nothing, false, false},
        {"untyped node, unmovable", false, F(0, 2), 2, nodeStyle::flat, K::nothing, B::nothing, W::nothing, true, true},
        {"closet borrows the bedroom mask", true, F(1, 1), 1, nodeStyle::flat, K::nothing, B::floor, W::nothing, false,
         true},
        {"kitchen mask in a closet", true, F(1, 1), 1, nodeStyle::flat, K::floor, B::nothing, W::nothing, false, false},
        {"left wall", false, L(1, 0), 1, nodeStyle::wallLeft, K::nothing, B::nothing, W::generic, false, true},
        {"wall without a wall mask", false, L(1, 0), 1, nodeStyle::wallLeft, K::floor, B::nothing, W::nothing, false,
         false},
        {"magnetic row, generic mask", false, R(1, 1), 1, nodeStyle::wallRight, K::nothing, B::nothing, W::generic,
         false, false},
        {"magnetic row, magnetic mask", false, R(1, 1), 1, nodeStyle::wallRight, K::nothing, B::nothing, W::magnetic,
         false, true},
        {"closet wall", true, L(0, 0), 1, nodeStyle::wallLeft, K::nothing, B::nothing, W::generic, false, true},
        {"no node", false, -1, 1, nodeStyle::flat, K::floor, B::floor, W::generic, true, false},
        {"footprint leaves the floor", false, F(5, 1), 2, nodeStyle::flat, K::floor, B::nothing, W::nothing, false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh item for each row, and it is not added to the zone, so no row finds nodes taken
        // by an earlier one.
        itemScript* item = NewItem("itemFrame");
        item->m_xWidth = row.x;
        item->m_zonesKitchen = row.kitchenMask;
        item->m_zonesBedroom = row.bedroomMask;
        item->m_zonesWall = row.wallMask;
        item->m_unmovable = row.unmovable;
        zoneScript* z = row.closetRoom ? closet : kitchen;
        EXPECT_EQ(z->IsItemValid(item, item, row.node, row.style), row.valid);
    }
}

TEST_F(Contents, EachRoomKindTakesItsMaskAndBorrowsWhereItHasNone) {
    itemScript* item = NewItem("itemFrame");
    // With no kitchen mask the kitchen row fails both checks, even though its bit would suit the
    // bedroom mask.
    item->m_zonesKitchen = zoneScript::zoneKitchen::nothing;
    item->m_zonesWall = zoneScript::zoneWall::nothing;
    item->m_zonesBedroom = zoneScript::zoneBedroom::floor;
    item->m_zonesLivingRoom = zoneScript::zoneLivingRoom::couch;
    item->m_zonesBathroom = zoneScript::zoneBathroom::bath;
    item->m_zonesWall = zoneScript::zoneWall::pinboard;
    struct Row {
        // The closet uses the bedroom mask, the foyer the living room's and the toilet the
        // bathroom's. The office borrows none, so it fails with the very bit that passes in the
        // bedroom.
        zoneType type;
        nodeType bits;
        // The two answers are independent. EvaulateValid weighs the node bits, while ZoneCheck
        // looks at the room kind alone: a wall can be valid and still fail ZoneCheck, and a closet
        // passes ZoneCheck even when the node has no bits. In the last row two bits are set
        // together, and the foyer refuses the pair.
        bool valid, zoneCheck;
    } rows[] = {
        {zoneType::bedroom, nodeType::zone1, true, true},
        {zoneType::closet, nodeType::zone1, true, true},
        {zoneType::livingroom, nodeType::zone6, true, true},
        {zoneType::foyer, nodeType::zone6, true, true},
        {zoneType::bathroom, nodeType::zone10, true, true},
        {zoneType::toilet, nodeType::zone10, true, true},
        {zoneType::wall, nodeType::zone3, true, false},
        {zoneType::kitchen, nodeType::zone1, false, false},
        {zoneType::office, nodeType::zone1, false, false},
        {zoneType::closet, nodeType::none, false, true},
        {zoneType::foyer, static_cast<nodeType>(64 | 2), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(engine::EnumName(row.type)));
        EXPECT_EQ(item->EvaulateValid(row.type, row.bits), row.valid);
        EXPECT_EQ(item->ZoneCheck(row.type), row.zoneCheck);
    }
}

TEST_F(Contents, AnInvalidItemJustBeyondTheViewMarginIsOffScreen) {
    // Camera at the origin, size 2, screen 800 by 400: the view reaches 3.98 across and 1.98 up.
    const float halfCollider = 0.14f;
    itemScript* valid = Stool(true);
    // Far outside the 3.98 the view reaches, so only its validity can keep this stool from being
    // reported.
    valid->transform().set_position({50, 0, 0});
    kitchen->AddItem(valid);
    EXPECT_FALSE(kitchen->CheckOffscreenInvalid()) << "valid items do not count";
    itemScript* bad = Stool(false);
    kitchen->AddItem(bad);
    // The centre is at 4.115 and the collider's near edge at 3.975, just inside 3.98. An item
    // counts as off screen once its whole collider is past the margin, not when its centre is.
    bad->transform().set_position({3.98f + halfCollider - 0.005f, 0, 0});
    EXPECT_FALSE(kitchen->CheckOffscreenInvalid());
    // Now the near edge is at 3.985, past the margin by 0.005.
    bad->transform().set_position({3.98f + halfCollider + 0.005f, 0, 0});
    EXPECT_TRUE(kitchen->CheckOffscreenInvalid());
    // The same below the view: the collider is 0.07 from centre to top, so its top edge sits at
    // -1.985, past -1.98.
    bad->transform().set_position({0, -1.98f - 0.07f - 0.005f, 0});
    EXPECT_TRUE(kitchen->CheckOffscreenInvalid());
    // The check needs the collider on to measure it, and must leave it as it was found: off.
    bad->collider()->set_enabled(false);
    EXPECT_TRUE(kitchen->CheckOffscreenInvalid()) << "a carried item's collider is switched on for the test";
    EXPECT_FALSE(bad->collider()->enabled());

    // Takes the stage away while the bad item is still out of view, so the false below comes from
    // the missing camera. This has to stay the last part of the test, because game dangles from
    // here on.
    engine::DestroyImmediate(&game->gameObject());
    engine::LogCapture log;
    EXPECT_FALSE(kitchen->CheckOffscreenInvalid());
    EXPECT_TRUE(log.Contains("no stage camera"));
}

TEST_F(Contents, ClearingEmptiesEveryListAndFreesEveryNode) {
    // This stool is held in three places at once, by the hook, by the stack's drawer and by the
    // room, so clearing has to let go of it in each.
    itemScript* hooked = NewItem("itemStool");
    hooked->SetState(itemState::hooked);
    hooked->m_hook = kitchen->gameObject().AddComponent<hookScript>();
    engine::Object* drawerObject = world->CreateObject("drawer", &kitchen->transform());
    drawerObject->tag = "drawer";
    auto* drawer = drawerObject->AddComponent<drawerScript>();
    auto* stack = world->CreateObject("cabinet", &kitchen->transform())->AddComponent<drawerManagerScript>();
    stack->m_drawerStack.emplace_back(world->CreateObject("d0", &stack->transform())->AddComponent<drawerScript>());
    stack->m_drawerStack[0]->AddItem(hooked);
    itemScript* inDrawer = NewItem("itemPlush");
    inDrawer->SetVariant(1);
    // The plush is a child of the tagged drawer as well as an entry in its list, while the stool
    // above is merely listed in the stack's drawer. Clearing has to empty both kinds.
    inDrawer->transform().SetParent(&drawerObject->transform());
    drawer->AddItem(inDrawer);
    itemScript* pc = nullptr;
    Computer(pc, false);
    for (itemScript* it : {hooked, inDrawer, pc, Stool(false)}) kitchen->AddItem(it);
    // Marks a block of nodes as used, so that the check over m_nodes at the end has something to
    // find freed.
    kitchen->SetGrid(F(0, 0), 3, 2, true, 1);
    itemScript* parked = kitchen->ItemLimbo(NewItem("itemStool"), 0, 1);
    kitchen->AddBox(world->CreateObject("box", &kitchen->transform())->AddComponent<boxScript>());
    engine::Object* gone = world->CreateObject("gone");
    // The kept object is destroyed before the zone is cleared, so ClearItems also meets an entry
    // whose target is already gone.
    kitchen->KeepAliveAdd(&gone->transform());
    engine::DestroyImmediate(gone);
    ASSERT_EQ(kitchen->m_computers.size(), 1u);
    ASSERT_EQ(kitchen->m_proximityItems.size(), 1u);
    // The raw pointers would dangle after the items are destroyed. These references turn false
    // instead, which is how the end of the test can tell.
    const engine::Ref<itemScript> parkedRef(parked), hookedRef(hooked);

    kitchen->ClearItems();
    EXPECT_TRUE(kitchen->m_items.empty());
    EXPECT_TRUE(kitchen->m_itemsLimbo.empty());
    EXPECT_TRUE(kitchen->m_boxes.empty());
    EXPECT_TRUE(kitchen->m_computers.empty());
    EXPECT_TRUE(kitchen->m_proximityItems.empty());
    EXPECT_TRUE(kitchen->m_keepAlive.empty());
    EXPECT_EQ(kitchen->m_validItems, 0);
    // Reading the stool here still works because ClearItems puts the destruction off to the end of
    // the frame; after the Step below only the references may be looked at.
    EXPECT_FALSE(hooked->m_hook) << "taken off its hook";
    EXPECT_TRUE(drawer->m_items.empty());
    EXPECT_TRUE(stack->m_drawerStack[0]->m_items.empty());
    for (const auto& node : kitchen->m_nodes) EXPECT_FALSE(node.m_used);
    world->Step(0.02f);
    EXPECT_FALSE(parkedRef) << "destroyed at the end of the frame";
    EXPECT_FALSE(hookedRef);
}

TEST_F(Contents, HoldingAnItemRaisesTheHitShapesOfTheItemsThatCouldCarryIt) {
    using id = itemScript::stackId;
    const auto bits = [](id a, id b) { return static_cast<int32_t>(a) | static_cast<int32_t>(b); };
    // The families the held item may rest on, as one set of bits: books and small plates.
    const int32_t held = bits(id::book, id::plateSmall);
    struct Row {
        const char* what;
        // An item's own family must be non-empty and lie entirely within the held bits. Book alone
        // fits; book with bowl does not, because bowl is outside.
        int32_t family;
        itemState pose;
        bool carrying, unmovable;
        float raised;  // the hit shape's offset while the item is held
    } rows[] = {
        {"a book on the floor", bits(id::book, id::none), itemState::normal, false, false, 0.075f},
        {"a turned plate", bits(id::plateSmall, id::none), itemState::reverseFlipped, false, false, 0.075f},
        {"a fixed book", bits(id::book, id::none), itemState::flipped, false, true, 0.075f},
        {"a book carrying one", bits(id::book, id::none), itemState::normal, true, false, 0},
        {"a book on the wall", bits(id::book, id::none), itemState::wallLeft, false, false, 0},
        {"a family the held item may not rest on", bits(id::bowl, id::none), itemState::normal, false, false, 0},
        {"one family bit outside", bits(id::book, id::bowl), itemState::normal, false, false, 0},
        {"no family", bits(id::none, id::none), itemState::normal, false, false, 0},
    };
    std::vector<itemScript*> items;
    for (const Row& row : rows) {
        itemScript* it = gridtest::BuildItem(*world, row.what, true);
        it->m_stackID = static_cast<id>(row.family);
        it->m_stackPixelSize = 10;
        // Written straight to the field, so the row gets its pose without the other effects a
        // state change may have. The normal, flipped and reverseFlipped rows rise; the wall pose
        // does not.
        it->m_state = row.pose;
        // An item that already carries something is no free base, so its shape stays where it is.
        if (row.carrying) it->m_stackChild = gridtest::BuildItem(*world, "above");
        it->set_unmovable(row.unmovable);
        kitchen->AddItem(it);
        items.push_back(it);
    }
    kitchen->OffsetByStackID(held, true);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_NEAR(items[i]->collider()->offset().y, rows[i].raised, 1e-6f);
        EXPECT_EQ(items[i]->collider()->offset().x, 0.0f);
        if (rows[i].unmovable) {
            EXPECT_TRUE(items[i]->collider()->enabled()) << "a fixed base takes the held item";
        }
    }
    // Let go: every shape goes back, a book that now carries one included, and fixed items lose their collider.
    items[3]->m_stackChild = nullptr;
    // The two books swap roles while their shapes are offset. Book 0 was raised and no longer
    // qualifies, book 3 was not raised and now does. If letting go picked items by the same rule
    // as holding, book 0 would stay at 0.075; if it simply subtracted the rise, book 3 would end
    // at -0.075. Both must come out at 0.
    items[0]->m_stackChild = items[3];
    kitchen->OffsetByStackID(held, false);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(items[i]->collider()->offset().y, 0.0f);
        if (rows[i].unmovable) {
            EXPECT_FALSE(items[i]->collider()->enabled());
        }
    }
}

TEST_F(Contents, LookupsByIndexNodeAndLimbo) {
    itemScript* a = Stool(true);
    itemScript* b = Stool(true);
    kitchen->AddItem(a);
    kitchen->AddItem(b);
    kitchen->AddItem(a);  // handed in again: held and counted once, its index kept
    EXPECT_EQ(kitchen->m_items.size(), 2u);
    // b keeps index 1; had a been moved to the end when it was handed in again, b would now be 0
    // and a no longer at index 0.
    EXPECT_EQ(kitchen->GetItemIndex(b), 1);
    EXPECT_EQ(kitchen->GetItemByIndex(0), a);
    {
        // A recorded step naming an index the room lacks: both lookups report it alike.
        engine::LogCapture log;
        EXPECT_EQ(kitchen->GetItemByIndex(2), nullptr);
        EXPECT_EQ(kitchen->GetBoxByIndex(0), nullptr);
        EXPECT_TRUE(log.Contains("GetItemByIndex out of range", engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains("GetBoxByIndex out of range", engine::LogLevel::Warning));
    }
    EXPECT_TRUE(kitchen->IsItemLastAddition(b));
    EXPECT_FALSE(kitchen->IsItemLastAddition(a));
    // A plate stack of three on one node: the top is found, and a chain counts as one addition.
    itemScript* plates[3];
    for (int i = 0; i < 3; ++i) {
        plates[i] = NewItem("itemBlock");
        // The stack count is the plate's place from the bottom, 0 to 2, and the links are set in
        // both directions because a chain is walked from either end.
        plates[i]->m_stackCount = i;
        if (i > 0) {
            plates[i]->m_stackParent = plates[i - 1];
            plates[i - 1]->m_stackChild = plates[i];
        }
    }
    // Only the bottom plate is given a node here; AddItems then brings in the whole chain through
    // it.
    plates[0]->m_node = F(2, 2);
    plates[0]->AddItems(kitchen);
    EXPECT_EQ(kitchen->FindTopStack(F(2, 2)), plates[2]);
    // plates[2] sits at the top of the chain, yet the bottom plate counts as the last addition
    // too.
    EXPECT_TRUE(kitchen->IsItemLastAddition(plates[0]));
    EXPECT_EQ(kitchen->FindTopStack(F(3, 3)), nullptr);
    EXPECT_EQ(kitchen->FindHanger(F(2, 2)), nullptr);
    // Item and node stay the same and only the pose changes, so it is the rack state that makes
    // FindHanger accept it.
    plates[0]->SetState(itemState::rack);
    EXPECT_EQ(kitchen->FindHanger(F(2, 2)), plates[0]);

    auto* low = world->CreateObject("low")->AddComponent<boxScript>();
    auto* high = world->CreateObject("high")->AddComponent<boxScript>();
    low->m_node = high->m_node = F(1, 1);
    // Both boxes share a node, so their stack position is what tells the top one from the other.
    high->m_stackPosition = 1;
    kitchen->AddBox(low);
    kitchen->AddBox(high);
    low->Init(kitchen);
    high->Init(kitchen);
    EXPECT_EQ(kitchen->FindTopBoxStack(F(1, 1)), high);
    EXPECT_EQ(kitchen->GetBoxIndex(high), 1);
    EXPECT_TRUE(kitchen->BoxesRemain());
    // The boxes stay in the room's list; what BoxesRemain looks for is one that is still active.
    low->m_active = high->m_active = false;
    EXPECT_FALSE(kitchen->BoxesRemain());

    // Asks for variant 5 of an item whose last variant is 1.
    itemScript* parked = kitchen->ItemLimbo(NewItem("itemPlush"), 5, 0);
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->m_currentVariant, 1) << "clamped to the variants there are";
    EXPECT_FALSE(parked->gameObject().activeSelf());
    EXPECT_EQ(parked->transform().parent(), &kitchen->transform());
    EXPECT_EQ(kitchen->ItemLimboList(), std::vector<std::string>{"itemPlush|Bear"});
    // A missing index gives null and takes nothing out. A valid one removes the item from limbo,
    // which is why the count is 0 after the next line, so the list has to be checked before it.
    EXPECT_EQ(kitchen->GetItemLimbo(1), nullptr);
    EXPECT_EQ(kitchen->GetItemLimbo(0), parked);
    EXPECT_EQ(kitchen->ItemLimboCount(), 0);

    EXPECT_FALSE(kitchen->PlaybackUseStage(0, true)) << "no fixture takes a use yet";
    EXPECT_FALSE(kitchen->PlaybackMoving());
}

TEST_F(Contents, VectorsAsTextWithThreeDecimals) {
    EXPECT_EQ(zoneScript::Vec32String({1.5f, -0.25f, 2.0f}), "1.500,-0.250,2.000");
    // The fourth number is ignored; the first three fill x, y and z.
    const engine::Vector3 v = zoneScript::String2Vec3("1.5,-0.25,2,9");
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -0.25f);
    EXPECT_EQ(v.z, 2.0f);
    engine::LogCapture log;
    // Reading stops at the part that is no number: x keeps its 1.5, y stays at 0, and the text is
    // reported in the log.
    const engine::Vector3 bad = zoneScript::String2Vec3("1.5,x");
    EXPECT_EQ(bad.x, 1.5f);
    EXPECT_EQ(bad.y, 0.0f);
    EXPECT_TRUE(log.Contains("is not three numbers"));
}

}  // namespace
}  // namespace contents

namespace grid2 {
namespace {

TEST_F(StickerAreaTest, StickerAreasCheckEveryAddedItemExceptWhileTheZoneLoadsItsContents) {
    z->m_stickerUnlockAreas.emplace_back(Area(stickerUnlockAreaScript::unlockType::any, {"Blocks"}));
    itemScript* blocks = world->CreateObject("itemBlocks")->AddComponent<itemScript>();
    blocks->m_node = F(2, 2);
    // Loading is simulated by the flag alone. It must be set before AddItem, since the areas are
    // checked at the moment an item is added.
    z->m_fileOpen = true;
    z->AddItem(blocks);
    EXPECT_FALSE(Awarded());
    // The item has to leave and come back, because clearing the flag does not check items that are
    // already in the room.
    z->RemoveItem(blocks);
    z->m_fileOpen = false;
    z->AddItem(blocks);
    EXPECT_TRUE(Awarded());
    // With no plant in the room there is nothing to be invalid, so the answer is true. The flags
    // below are changed after the item was added, so the check must read them from the item itself
    // and not from a count made earlier.
    EXPECT_TRUE(z->IsAllPlantsValid());
    blocks->m_plant = true;
    blocks->m_invalid = true;
    EXPECT_FALSE(z->IsAllPlantsValid());
}

}  // namespace
}  // namespace grid2
