// Taking items out of boxes, putting them down and lifting them again, on the first stage's bedroom.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "stage_one_fixture.h"

using namespace engine;

namespace {

using sel = gameScript::selectionType;
using ha = gameScript::ha;
using Style = zoneScript::itemNode::nodeStyle;

// The tests call the controller's steps directly instead of simulating a mouse. A step acts on
// what m_hover.result holds, so each helper fills that first and then passes a frame input with
// liftPress set.
class StageTakePlace : public StageOneTest {
protected:
    void SetUp() override {
        StageOneTest::SetUp();
        ASSERT_FALSE(room->m_boxes.empty());
        // Whatever the stage's start recorded is dropped, so LastAction and the event counts below
        // see only what the test itself did. Tests with several cases call SetUp again to begin
        // each one from a fresh room.
        game->m_history.events.clear();
    }
    // A lift press with the given hover result.
    bool Press(sel type, Transform* target, itemScript* item = nullptr) {
        // The whole result is reset before the three fields are set, so that a node or item from
        // an earlier hover cannot take part in this press. The return value is TakeStep's: false
        // when the press took nothing, as with an item already in hand.
        game->m_hover.result = {};
        game->m_hover.result.type = type;
        game->m_hover.result.target = target;
        game->m_hover.result.item = item;
        gameScript::frameInput in;
        in.liftPress = true;
        return game->TakeStep(in);
    }
    // 60 steps of 0.05 s are 3 s of world time, enough for a box to finish opening before the next
    // press.
    void Settle() {
        for (int i = 0; i < 60; ++i) world->Step(0.05f);
    }
    // An empty history gives 0, so a test that expects no action checks the events list itself
    // rather than this value.
    uint8_t LastAction() const { return game->m_history.events.empty() ? 0 : game->m_history.events.back().action; }
    // The first free carpet node.
    int32_t FloorNode() const {
        // Only the node itself is checked, not the neighbours a wider item would cover. Returns -1
        // when no node fits, which callers must rule out before using it as an index.
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            if (n.m_style == Style::flat && !n.m_used && n.m_type == zoneScript::itemNode::nodeType::zone1) return i;
        }
        return -1;
    }
    // The highest free wall node: lower ones may lie behind a box, which hides them from the cursor.
    int32_t WallNode() const {
        int32_t best = -1;
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            if ((n.m_style != Style::vertical && n.m_style != Style::verticalFlipped) || n.m_used) continue;
            // The comparison is strict, so among nodes of equal height the one with the lowest
            // index wins. As with FloorNode, -1 means there is none.
            if (best < 0 || n.m_y > room->m_nodes[static_cast<size_t>(best)].m_y) best = i;
        }
        return best;
    }
    int32_t UsedNodes() const {
        int32_t used = 0;
        for (const auto& n : room->m_nodes) used += n.m_used ? 1 : 0;
        return used;
    }
    // Puts a fresh copy of a catalogue item straight into the hand, without the box and the raise.
    // Item and state must be set together: the state alone would say held with nothing to place.
    itemScript* Hold(const char* name) {
        itemScript* item = Instantiate(&game->GetItemType(name)->gameObject())->GetComponent<itemScript>();
        game->m_selection.item = item;
        game->m_selection.state = gameScript::selectionState::held;
        return item;
    }
    // A book put on the first free carpet node; null when it did not go there.
    itemScript* FloorBook(int32_t& node) {
        itemScript* book = Hold("itemBook");
        node = FloorNode();
        if (node < 0) return nullptr;
        PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
        // The book can end on another node than the one aimed at, or stay in the hand. Both count
        // as failure, since the stacking tests go on to read this very node.
        return book->m_node == node ? book : nullptr;
    }
    // Puts the held item on a base at its node, as a press over it does.
    void StackOn(itemScript* base, int32_t node) {
        // The hover result is written by hand, so stacking is tested whatever the cursor would
        // have found at that spot. The base's node goes in as well, because the item on top is
        // recorded at the same node.
        game->m_hover.result = {};
        game->m_hover.result.type = sel::itemStack;
        game->m_hover.result.item = base;
        game->m_hover.result.target = &base->transform();
        game->m_hover.result.node = node;
        gameScript::frameInput in;
        in.liftPress = true;
        game->HeldStep(in);
    }
    // Hover over a point and press, as the play step does for a held item.
    void PlaceAt(Vector3 p) {
        gameScript::frameInput in;
        in.world = {p.x, p.y};
        in.aim = in.world;
        // The hover test runs first, with no press in the input, and its result is stored before
        // HeldStep gets the press. Without that order the press would act on the previous hover.
        game->m_hover.result = game->HoverTest(in);
        in.liftPress = true;
        game->HeldStep(in);
    }
};

TEST_F(StageTakePlace, AClosedBoxOpensThenHandsOverItsNextItem) {
    boxScript* box = room->m_boxes[0].get();
    ASSERT_TRUE(Press(sel::box, &box->transform()));
    EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxOpen));
    EXPECT_EQ(game->m_selection.item.get(), nullptr);
    // Opening and taking are two presses. The first one only opens the box and leaves the hand
    // empty; the wait lets the opening finish before the second.
    Settle();
    ASSERT_TRUE(Press(sel::box, &box->transform()));
    EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxTake));
    itemScript* held = game->m_selection.item.get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(game->m_selection.unboxed.get(), &box->transform());
    // The box's flat copy rises first; past half-way the item itself chases the cursor, then is held.
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::raise);
    // During the raise the real item exists but is inactive, and the box's flat copy is drawn in
    // its place. At half-way the two swap, so exactly one of them shows at each stage checked
    // here.
    EXPECT_FALSE(held->gameObject().activeSelf());
    auto* copy = box->m_contentsItem->gameObject().GetComponent<SpriteRenderer>();
    EXPECT_TRUE(copy->enabled());
    gameScript::frameInput in;
    in.cursorLive = true;
    game->RaiseStep(in, 0.1f);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::raise);
    game->RaiseStep(in, 0.1f);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::chase);
    EXPECT_TRUE(held->gameObject().activeSelf());
    EXPECT_FALSE(copy->enabled());
    game->RaiseStep(in, 0.2f);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::held);
    EXPECT_LT(box->m_contents->transform().localPosition().y, box->m_contentsRangeStart) << "the pile sank";
    // With an item in hand, another box press takes nothing.
    EXPECT_FALSE(Press(sel::box, &box->transform()));
    EXPECT_EQ(game->m_selection.item.get(), held);
    // The box it came from stays its box while the cursor is over it, and is forgotten once it leaves.
    gameScript::frameInput still;
    // These two frames carry no press, so HeldStep changes nothing but its memory of the box: kept
    // while the hover is still on that box, dropped as soon as it is on something else.
    game->m_hover.result = {};
    game->m_hover.result.type = sel::box;
    game->m_hover.result.target = &box->transform();
    game->HeldStep(still);
    EXPECT_EQ(game->m_selection.unboxed.get(), &box->transform());
    game->m_hover.result = {};
    game->m_hover.result.type = sel::occlusion;
    game->HeldStep(still);
    EXPECT_EQ(game->m_selection.unboxed.get(), nullptr);
}

TEST_F(StageTakePlace, ABoxWithAnotherStandingOnItStaysShut) {
    ASSERT_GE(room->m_boxes.size(), 2u);
    boxScript* below = room->m_boxes[0].get();
    boxScript* above = room->m_boxes[1].get();
    below->m_stackChild = above;
    // The result of the press is not checked here; what counts is that the box stays shut and that
    // nothing is recorded.
    Press(sel::box, &below->transform());
    EXPECT_FALSE(below->m_open);
    EXPECT_TRUE(game->m_history.events.empty());
    // Once the box on it is gone (hidden), it opens.
    above->gameObject().SetActive(false);
    // The link in m_stackChild is still set at this point. The box opens because the one above is
    // inactive, not because the link was cleared.
    ASSERT_TRUE(Press(sel::box, &below->transform()));
    EXPECT_TRUE(below->m_open);
    EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxOpen));
}

TEST_F(StageTakePlace, APlacedItemMarksItsFootprintAndLiftingFreesIt) {
    // One floor and one wall stand: the footprint marked on placing is the one freed on lifting.
    const struct {
        const char* name;
        bool wall;
    } cases[] = {
        {"itemPlushBear", false},
        {"itemPoster", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Instantiate(&game->GetItemType(c.name)->gameObject());
        itemScript* item = o->GetComponent<itemScript>();
        game->m_selection.item = item;
        game->m_selection.state = gameScript::selectionState::held;
        // The wall pose has to be set before the item is placed, since the hover test looks for a
        // place that suits the pose of the held item.
        if (c.wall) item->SetState(itemScript::itemState::wallRight);
        const int32_t node = c.wall ? WallNode() : FloorNode();
        ASSERT_GE(node, 0);
        const int32_t before = UsedNodes();
        PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
        EXPECT_EQ(game->m_selection.item.get(), nullptr);
        EXPECT_EQ(game->m_selection.state, gameScript::selectionState::none);
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::itemPlace));
        ASSERT_GE(item->m_node, 0);
        // A wall item covers m_xWall * m_yWall nodes and a floor item xWidth() * yWidth(). The
        // count is taken as a difference, so nodes that were already used in the room do not
        // matter.
        const int32_t expected = c.wall ? item->m_xWall * item->m_yWall : item->xWidth() * item->yWidth();
        EXPECT_EQ(UsedNodes() - before, expected);

        // Lifting from the room puts the item in the hand at once, with the state held and no
        // raise as there is from a box.
        ASSERT_TRUE(Press(sel::item, &item->transform(), item));
        EXPECT_EQ(game->m_selection.item.get(), item);
        EXPECT_EQ(game->m_selection.state, gameScript::selectionState::held);
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::itemPickUp));
        EXPECT_EQ(UsedNodes(), before);
        // The lifted item is let go by hand so that the next case starts with an empty selection.
        // Its nodes are free again by now, so both cases see the same room.
        game->m_selection.item = nullptr;
        game->m_selection.state = gameScript::selectionState::none;
    }
}

TEST_F(StageTakePlace, LiftingFromABarARackOrAHookFreesTheNodesThatPoseHeld) {
    // A 3 x 3 patch of extra nodes, all taken; node (column, row) is patch + 3 * column + row, with
    // columns along connection 1 and rows along connection 0. A book (2 x 1 on the floor) with a bar
    // width of 3 is lifted from the patch's first node.
    using S = zoneScript::itemNode::nodeStyle;
    using is = itemScript::itemState;
    const struct {
        const char* what;
        S style;
        is pose;
        std::vector<int32_t> freed;  // patch offsets
    } cases[] = {
        {"a bar: its width along the rows", S::bar, is::bar, {0, 1, 2}},
        {"a turned bar: its width along the columns", S::barFlipped, is::barFlipped, {0, 3, 6}},
        {"a rack: its one node", S::rack, is::rack, {0}},
        {"a turned rack: its one node", S::rackFlipped, is::rackFlipped, {0}},
        {"a hook: its one node", S::hook, is::hooked, {0}},
        {"the floor: the floor footprint", S::flat, is::normal, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const auto patch = static_cast<int32_t>(room->m_nodes.size());
        // The patch goes at the end, so the indices of the room's own nodes stay valid. References
        // into m_nodes are taken only after this resize, because it may move the storage.
        room->m_nodes.resize(room->m_nodes.size() + 9);
        for (int32_t col = 0; col < 3; ++col)
            for (int32_t row = 0; row < 3; ++row) {
                auto& n = room->m_nodes[static_cast<size_t>(patch + 3 * col + row)];
                n.m_style = c.style;
                n.m_used = true;
                // -1 ends a row or column. From the patch's first node, connection 0 leads over
                // offsets 0, 1, 2 and connection 1 over 0, 3, 6, which are the two bar footprints
                // in the table.
                n.m_connections[0] = row < 2 ? patch + 3 * col + row + 1 : -1;
                n.m_connections[1] = col < 2 ? patch + 3 * (col + 1) + row : -1;
            }
        itemScript* book = Instantiate(&game->GetItemType("itemBook")->gameObject())->GetComponent<itemScript>();
        ASSERT_EQ(book->xWidth(), 2);
        ASSERT_EQ(book->yWidth(), 1);
        // A bar width of 3 differs from the floor width of 2, so freeing the wrong kind of
        // footprint shows: the floor pose must free offsets 0 and 3 only, the turned bar 0, 3 and
        // 6.
        book->m_barWidth = 3;
        book->m_state = c.pose;
        book->m_node = patch;
        game->m_selection.item = book;
        game->LiftItem();
        std::vector<int32_t> freed;
        // All nine nodes began as used, so collecting every free one catches a lift that frees too
        // many as well as one that frees too few.
        for (int32_t i = 0; i < 9; ++i)
            if (!room->m_nodes[static_cast<size_t>(patch + i)].m_used) freed.push_back(i);
        EXPECT_EQ(freed, c.freed);
    }
}

TEST_F(StageTakePlace, ABookPutOnABookRaisesTheStackAndLiftingItLowersIt) {
    int32_t node = -1;
    itemScript* base = FloorBook(node);
    ASSERT_NE(base, nullptr);
    // A reference, not a copy: the checks below read the node as it is after stacking and after
    // lifting. It stays valid because this test does not resize m_nodes.
    const auto& n = room->m_nodes[static_cast<size_t>(node)];
    const int32_t alone = n.m_usedSize;
    const int32_t used = UsedNodes();

    // A book the bedroom refuses, but that takes its base's validity: on a base shown well placed it is
    // well placed.
    base->SetDisplay(itemScript::displayType::none, false);
    itemScript* top = Hold("itemBook");
    top->m_stackInheritValid = true;
    // With no bedroom zone of its own the book would count as misplaced, so isValid() can only
    // come out true through the base, which was just given a display of none.
    top->m_zonesBedroom = zoneScript::zoneBedroom::nothing;
    StackOn(base, node);
    EXPECT_EQ(game->m_selection.item.get(), nullptr);
    EXPECT_EQ(top->StackParent(), base);
    EXPECT_TRUE(top->isValid()) << "it took its base's validity";
    EXPECT_EQ(top->m_node, node);
    ASSERT_GE(game->m_history.events.size(), 1u);
    EXPECT_EQ(game->m_history.events.back().action, static_cast<uint8_t>(ha::itemPlace));
    EXPECT_EQ(game->m_history.events.back().value, node) << "a placing records the node it went to";
    EXPECT_EQ(UsedNodes(), used) << "the stack keeps the base's footprint";
    EXPECT_EQ(n.m_usedSize, base->StackRoot()->size());
    EXPECT_GT(n.m_usedSize, alone);

    ASSERT_TRUE(Press(sel::item, &top->transform(), top));
    EXPECT_EQ(top->StackParent(), nullptr);
    EXPECT_TRUE(n.m_used) << "the base still stands there";
    // Lifting the top book must not free the node as lifting a lone item does. Only the used size
    // falls back, from the height of the stack to that of the base alone.
    EXPECT_EQ(n.m_usedSize, alone);
    EXPECT_EQ(UsedNodes(), used);
}

TEST_F(StageTakePlace, AnItemPutOnAStackTakesTheForegroundOfItsBasesFootprint) {
    int32_t node = -1;
    itemScript* base = FloorBook(node);
    ASSERT_NE(base, nullptr);
    // The base lies two nodes long, along the slot its longer side runs on.
    const bool alongX = base->xWidth() > base->yWidth();
    const size_t slot = alongX ? 1 : 0;
    ASSERT_EQ(std::max(base->xWidth(), base->yWidth()), 2);
    ASSERT_EQ(std::min(base->xWidth(), base->yWidth()), 1);
    // Foreground under the base's first node and beyond its end, not under its second: over the base's
    // two nodes the front part is one node long, over three the whole row counts as foreground.
    const int32_t second = room->m_nodes[static_cast<size_t>(node)].m_connections[slot];
    ASSERT_GE(second, 0);
    const int32_t third = room->m_nodes[static_cast<size_t>(second)].m_connections[slot];
    ASSERT_GE(third, 0);
    room->m_nodes[static_cast<size_t>(node)].m_foreground = true;
    room->m_nodes[static_cast<size_t>(second)].m_foreground = false;
    room->m_nodes[static_cast<size_t>(third)].m_foreground = true;
    itemScript* top = Hold("itemBook");
    // A longer item on the short base, lying the same way.
    top->m_xWidth = alongX ? 3 : 1;
    top->m_yWidth = alongX ? 1 : 3;
    ASSERT_EQ(top->xWidth(), top->m_xWidth);
    // The top is 3 long, and over its own three nodes the foreground part is 0. Over the base's
    // two nodes it is 1. The final check for 1 therefore proves that the base's footprint was
    // used, not that of the item on top.
    ASSERT_EQ(room->GetGridForeground(node, top->xWidth(), top->yWidth()), 0);
    StackOn(base, node);
    ASSERT_EQ(top->StackParent(), base);
    EXPECT_EQ(top->m_foreground, 1);
}

TEST_F(StageTakePlace, GarmentAndHangerSwapsTakeTheRoomItemUpAndPlaceNothing) {
    // The hanger links themselves are still to come: what the stage decides is who ends in the hand,
    // what is recorded and which nodes are freed.
    const struct {
        const char* what;
        sel type;
        bool roomItemInHand;
    } cases[] = {
        {"a garment put on a hanger lying in the room: the hanger comes into the hand", sel::itemClothesOverHanger,
         true},
        {"a held hanger picks up a garment: the hanger stays in hand", sel::itemHangerOverClothes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int32_t before = UsedNodes();
        itemScript* X = Instantiate(&game->GetItemType("itemPuzzleCube")->gameObject())->GetComponent<itemScript>();
        game->m_selection.item = X;
        game->m_selection.state = gameScript::selectionState::held;
        const int32_t node = FloorNode();
        ASSERT_GE(node, 0);
        PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
        ASSERT_EQ(game->m_selection.item.get(), nullptr);
        ASSERT_GT(UsedNodes(), before);
        // The index has to be read while the item is still in the room: the swap takes it out of
        // the lists, after which GetItemIndex gives -1, and the recorded pick-up is compared with
        // this number.
        const int32_t index = room->GetItemIndex(X);

        itemScript* H = Instantiate(&game->GetItemType("itemBook")->gameObject())->GetComponent<itemScript>();
        game->m_selection.item = H;
        game->m_selection.state = gameScript::selectionState::held;
        // Placing the first item was recorded too. Clearing it here means that the single event
        // expected below can only come from the swap.
        game->m_history.events.clear();
        game->m_hover.result = {};
        game->m_hover.result.type = c.type;
        // Neither item is a garment or a hanger. The hover type alone selects the swap, and the
        // two cases differ only in which of the items ends in the hand.
        game->m_hover.result.item = X;
        game->m_hover.result.target = &X->transform();
        game->m_hover.result.node = X->m_node;
        gameScript::frameInput in;
        in.liftPress = true;
        game->HeldStep(in);
        EXPECT_EQ(game->m_selection.item.get(), c.roomItemInHand ? X : H);
        EXPECT_EQ(game->m_selection.state, gameScript::selectionState::held);
        ASSERT_EQ(game->m_history.events.size(), 1u);
        EXPECT_EQ(game->m_history.events[0].action, static_cast<uint8_t>(ha::itemPickUp));
        EXPECT_EQ(game->m_history.events[0].value, index);
        EXPECT_EQ(UsedNodes(), before) << "the room item's footprint is freed";
        EXPECT_EQ(room->GetItemIndex(X), -1) << "the room item left the room's lists";
    }
}

TEST_F(StageTakePlace, AuthoringWithRepeatPutsAnotherOfTheSameTypeInTheHand) {
    const struct { bool repeat; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat ? "repeat" : "no repeat");
        SetUp();
        // Choosing the catalogue entry brings one into the hand.
        game->set_selectItem(game->GetItemIndex("itemPuzzleCube"));
        itemScript* first = game->m_selection.item.get();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(game->m_selection.state, gameScript::selectionState::held);
        // The flag is set before the placing, because the placing decides whether a new copy comes
        // into the hand. Without it the hand is empty afterwards and the chosen catalogue entry
        // goes back to -1.
        game->set_selectRepeat(c.repeat);
        PlaceAt(room->m_nodes[static_cast<size_t>(FloorNode())].m_position);
        ASSERT_GE(first->m_node, 0);
        itemScript* next = game->m_selection.item.get();
        if (!c.repeat) {
            EXPECT_EQ(next, nullptr);
            EXPECT_EQ(game->selectItem(), -1);
            continue;
        }
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, first);
        EXPECT_EQ(next->TypeName(), "itemPuzzleCube");
        EXPECT_EQ(game->m_selection.state, gameScript::selectionState::held);
    }
}

TEST_F(StageTakePlace, APosterPutOnThePinboardGetsItsPins) {
    int32_t node = -1;
    // The loop stops at the first free node whose pin state is pinboard, since node is then no
    // longer negative. The assertion after it fails if the room has none.
    for (int32_t i = 0; i < room->nodeCount() && node < 0; ++i)
        if (!room->m_nodes[static_cast<size_t>(i)].m_used && room->GetPinState(i) == itemScript::pinState::pinboard)
            node = i;
    ASSERT_GE(node, 0);
    Object* o = Instantiate(&game->GetItemType("itemPoster")->gameObject());
    itemScript* poster = o->GetComponent<itemScript>();
    game->m_selection.item = poster;
    game->m_selection.state = gameScript::selectionState::held;
    poster->SetState(itemScript::itemState::wallRight);
    PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
    ASSERT_EQ(game->m_selection.item.get(), nullptr);
    EXPECT_EQ(poster->m_pinTypes.size(), 2u);
}

TEST_F(StageTakePlace, APlacingFromItsTargetAloneMatchesTheFramesPlacing) {
    // The target names everything a placing needs: put down from it with no frame (as a replay
    // would), the item ends where the hover and press of a frame put it.
    const struct {
        const char* name;
        bool wall;
    } cases[] = {
        {"itemPlushBear", false},
        {"itemPoster", true},
    };
    auto hold = [&](const char* name, bool wall) {
        itemScript* item = Instantiate(&game->GetItemType(name)->gameObject())->GetComponent<itemScript>();
        game->m_selection.item = item;
        game->m_selection.state = gameScript::selectionState::held;
        if (wall) item->SetState(itemScript::itemState::wallRight);
        return item;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        itemScript* framed = hold(c.name, c.wall);
        const int32_t hovered = c.wall ? WallNode() : FloorNode();
        ASSERT_GE(hovered, 0);
        PlaceAt(room->m_nodes[static_cast<size_t>(hovered)].m_position);
        // The node the item ended on is kept, not the one hovered, because the target below must
        // name the final place. Pose, position and node count are copied as well, so they can
        // still be compared after the next SetUp.
        const int32_t anchor = framed->m_node;
        ASSERT_GE(anchor, 0);
        const auto pose = framed->m_state;
        const Vector3 at = framed->transform().position();
        const int32_t used = UsedNodes();

        SetUp();
        itemScript* item = hold(c.name, c.wall);
        // The pose the first run ended with is set up front. There is no hover in this run that
        // could turn the item while looking for a place.
        item->SetState(pose);
        const auto style = room->GetStyle(anchor);
        const bool left = room->m_nodes[static_cast<size_t>(anchor)].m_style == Style::vertical;
        const sel type = !c.wall ? sel::gridFlat : left ? sel::gridLeft : sel::gridRight;
        // The type, node and item are right but placeable is false, so this flag alone must be
        // enough to keep the item in hand and the history empty.
        const gameScript::placeTarget nowhere{.type = type, .node = anchor, .item = item, .placeable = false};
        game->PlaceHeld(nowhere);
        EXPECT_EQ(game->m_selection.item.get(), item) << "a target that cannot take the item leaves it in hand";
        EXPECT_TRUE(game->m_history.events.empty());

        game->PlaceHeld({.type = type,
                         .node = anchor,
                         .item = item,
                         .style = style,
                         .position = room->GetGrid(anchor),
                         .mask = room->GetMaskLevel(anchor, item->xWidth(), item->yWidth()),
                         .placeable = true});
        EXPECT_EQ(game->m_selection.item.get(), nullptr);
        EXPECT_EQ(game->m_selection.state, gameScript::selectionState::none);
        EXPECT_EQ(item->m_node, anchor);
        EXPECT_EQ(item->m_state, pose);
        EXPECT_EQ(item->transform().position(), at);
        EXPECT_EQ(UsedNodes(), used);
        ASSERT_FALSE(game->m_history.events.empty());
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::itemPlace));
        EXPECT_EQ(game->m_history.events.back().value, anchor);
    }
}

TEST_F(StageTakePlace, TheRaiseHandsTheItemOverAtHalfwayAndHoldsItAtTheEnd) {
    Object* o = Instantiate(&game->GetItemType("itemPuzzleCube")->gameObject());
    game->m_selection.item = o->GetComponent<itemScript>();
    game->m_selection.state = gameScript::selectionState::raise;
    game->m_selection.bezier = {{0, 0}, {0, 1.25f}, {0, 1.25f}, {0, 0}};
    game->m_selection.bezierLerp = 0;
    // Progress grows by dt * speed: 0.1 s adds 0.3. The second step passes 0.5 and shows the item;
    // the third adds 0.6 to reach 1.2, past the end at 1, so it is held.
    game->m_selection.bezierSpeed = 3;
    o->SetActive(false);
    gameScript::frameInput in;
    in.cursorLive = false;
    const struct {
        float dt;
        gameScript::selectionState state;
        bool shown;
    } steps[] = {
        {0.1f, gameScript::selectionState::raise, false},  // 0.3
        {0.1f, gameScript::selectionState::chase, true},   // 0.6
        {0.2f, gameScript::selectionState::held, true},    // 1.2
    };
    for (const auto& s : steps) {
        game->RaiseStep(in, s.dt);
        EXPECT_EQ(game->m_selection.state, s.state);
        EXPECT_EQ(o->activeSelf(), s.shown);
    }
}

TEST_F(StageTakePlace, TheFrameTheFlightEndsAlreadyLooksForAPlace) {
    Object* o = Instantiate(&game->GetItemType("itemPuzzleCube")->gameObject());
    game->m_selection.item = o->GetComponent<itemScript>();
    game->m_selection.state = gameScript::selectionState::chase;
    const int32_t node = FloorNode();
    ASSERT_GE(node, 0);
    const Vector3 p = room->m_nodes[static_cast<size_t>(node)].m_position;
    // All four curve points are the node's own position, so the item has no way left to go, and
    // with progress at 0.99 the next frame ends the flight.
    game->m_selection.bezier = {{p.x, p.y}, {p.x, p.y}, {p.x, p.y}, {p.x, p.y}};
    game->m_selection.bezierLerp = 0.99f;
    game->m_selection.bezierSpeed = 3;
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // PlayStep takes the cursor in screen coordinates and runs its own hover test, so the node's
    // world position is projected first. PlaceAt skips this by giving world coordinates.
    const Vector3 s = cam->WorldToScreenPoint(p);
    gameScript::frameInput in;
    in.cursor = {s.x, s.y};
    in.cursorLive = true;
    game->PlayStep(in);
    ASSERT_EQ(game->m_selection.state, gameScript::selectionState::held);
    EXPECT_EQ(game->m_hover.result.searchNode, node) << "the first held frame previews its place";
}

TEST_F(StageTakePlace, ClearingTheLastBoxEndsUnpackingAfterTheCountdown) {
    // While one box stands no countdown starts, however long that takes.
    boxScript* last = room->m_boxes.back().get();
    for (const auto& z : game->m_zones)
        for (const auto& b : z->m_boxes)
            if (b.get() != last) b->m_active = false;
    game->CheckAllBoxes();
    EXPECT_FALSE(game->m_endModeActive);
    // 2 s is longer than the 1.25 s countdown, so the phase would change here if the countdown ran
    // while a box still stands.
    game->EndModeStep(2.0f);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
    for (const auto& z : game->m_zones) z->m_boxes.clear();
    game->CheckAllBoxes();
    EXPECT_TRUE(game->m_endModeActive);
    game->EndModeStep(1.0f);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
    game->EndModeStep(0.234375f);  // steps exact in binary, so the sum is exactly 1.25 s at the end
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack) << "1.25 s from the last box";
    // 1 + 0.234375 = 1.234375 was just short of the limit; adding 0.015625 makes exactly 1.25, so
    // reaching the limit is enough and it need not be passed.
    game->EndModeStep(0.015625f);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::validate);
}

}  // namespace
