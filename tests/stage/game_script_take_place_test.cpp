// Taking items out of boxes, putting them down and lifting them again, on the first stage's bedroom.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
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

class StageTakePlace : public StageOneTest {
protected:
    void SetUp() override {
        StageOneTest::SetUp();
        ASSERT_FALSE(room->m_boxes.empty());
        game->m_history.clear();
    }
    // A lift press with the given hover result.
    bool Press(sel type, Transform* target, itemScript* item = nullptr) {
        game->m_hover = {};
        game->m_hover.type = type;
        game->m_hover.target = target;
        game->m_hover.item = item;
        gameScript::frameInput in;
        in.liftPress = true;
        return game->TakeStep(in);
    }
    void Settle() {
        for (int i = 0; i < 60; ++i) world->Step(0.05f);
    }
    uint8_t LastAction() const { return game->m_history.empty() ? 0 : game->m_history.back().action; }
    // The first free carpet node.
    int32_t FloorNode() const {
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            if (n.m_style == Style::flat && !n.m_used && n.m_type == zoneScript::itemNode::nodeType::zone1) return i;
        }
        return -1;
    }
    int32_t WallNode() const {
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            if ((n.m_style == Style::vertical || n.m_style == Style::verticalFlipped) && !n.m_used) return i;
        }
        return -1;
    }
    int32_t UsedNodes() const {
        int32_t used = 0;
        for (const auto& n : room->m_nodes) used += n.m_used ? 1 : 0;
        return used;
    }
    // Hover over a point and press, as the play step does for a held item.
    void PlaceAt(Vector3 p) {
        gameScript::frameInput in;
        in.world = {p.x, p.y};
        in.aim = in.world;
        game->m_hover = game->HoverTest(in);
        in.liftPress = true;
        game->HeldStep(in);
    }
};

TEST_F(StageTakePlace, AClosedBoxOpensThenHandsOverItsNextItem) {
    boxScript* box = room->m_boxes[0].get();
    ASSERT_TRUE(Press(sel::box, &box->transform()));
    EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxOpen));
    EXPECT_EQ(game->m_selectCurrentItem.get(), nullptr);
    Settle();
    ASSERT_TRUE(Press(sel::box, &box->transform()));
    EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxTake));
    itemScript* held = game->m_selectCurrentItem.get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(game->m_unboxed.get(), &box->transform());
    // The box's flat copy rises first; past half-way the item itself chases the cursor, then is held.
    EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::raise);
    EXPECT_FALSE(held->gameObject().activeSelf());
    auto* copy = box->m_contentsItem->gameObject().GetComponent<SpriteRenderer>();
    EXPECT_TRUE(copy->enabled());
    gameScript::frameInput in;
    in.cursorLive = true;
    game->RaiseStep(in, 0.1f);
    EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::raise);
    game->RaiseStep(in, 0.1f);
    EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::chase);
    EXPECT_TRUE(held->gameObject().activeSelf());
    EXPECT_FALSE(copy->enabled());
    game->RaiseStep(in, 0.2f);
    EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::held);
    EXPECT_LT(box->m_contents->transform().localPosition().y, box->m_contentsRangeStart) << "the pile sank";
    // With an item in hand, another box press takes nothing.
    EXPECT_FALSE(Press(sel::box, &box->transform()));
    EXPECT_EQ(game->m_selectCurrentItem.get(), held);
    // The box it came from stays its box while the cursor is over it, and is forgotten once it leaves.
    gameScript::frameInput still;
    game->m_hover = {};
    game->m_hover.type = sel::box;
    game->m_hover.target = &box->transform();
    game->HeldStep(still);
    EXPECT_EQ(game->m_unboxed.get(), &box->transform());
    game->m_hover = {};
    game->m_hover.type = sel::occlusion;
    game->HeldStep(still);
    EXPECT_EQ(game->m_unboxed.get(), nullptr);
}

TEST_F(StageTakePlace, ABoxWithAnotherStandingOnItStaysShut) {
    ASSERT_GE(room->m_boxes.size(), 2u);
    boxScript* below = room->m_boxes[0].get();
    boxScript* above = room->m_boxes[1].get();
    below->m_stackChild = above;
    Press(sel::box, &below->transform());
    EXPECT_FALSE(below->m_open);
    EXPECT_TRUE(game->m_history.empty());
    // Once the box on it is gone (hidden), it opens.
    above->gameObject().SetActive(false);
    ASSERT_TRUE(Press(sel::box, &below->transform()));
    EXPECT_TRUE(below->m_open);
    EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::boxOpen));
}

TEST_F(StageTakePlace, APlacedItemMarksItsFootprintAndLiftingFreesIt) {
    // One floor and one wall stand: the footprint marked on placing is the one freed on lifting.
    const struct { const char* name; bool wall; } cases[] = {
        {"itemPlushBear", false},
        {"itemPoster", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Instantiate(&game->GetItemType(c.name)->gameObject());
        itemScript* item = o->GetComponent<itemScript>();
        game->m_selectCurrentItem = item;
        game->m_selectCurrentState = gameScript::selectionState::held;
        if (c.wall) item->SetState(itemScript::itemState::wallRight);
        const int32_t node = c.wall ? WallNode() : FloorNode();
        ASSERT_GE(node, 0);
        const int32_t before = UsedNodes();
        PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
        EXPECT_EQ(game->m_selectCurrentItem.get(), nullptr);
        EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::none);
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::itemPlace));
        ASSERT_GE(item->m_node, 0);
        const int32_t expected = c.wall ? item->m_xWall * item->m_yWall : item->xWidth() * item->yWidth();
        EXPECT_EQ(UsedNodes() - before, expected);

        ASSERT_TRUE(Press(sel::item, &item->transform(), item));
        EXPECT_EQ(game->m_selectCurrentItem.get(), item);
        EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::held);
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(ha::itemPickUp));
        EXPECT_EQ(UsedNodes(), before);
        game->m_selectCurrentItem = nullptr;
        game->m_selectCurrentState = gameScript::selectionState::none;
    }
}

TEST_F(StageTakePlace, ABookPutOnABookRaisesTheStackAndLiftingItLowersIt) {
    auto hold = [&](const char* name) {
        itemScript* item = Instantiate(&game->GetItemType(name)->gameObject())->GetComponent<itemScript>();
        game->m_selectCurrentItem = item;
        game->m_selectCurrentState = gameScript::selectionState::held;
        return item;
    };
    itemScript* base = hold("itemBook");
    const int32_t node = FloorNode();
    ASSERT_GE(node, 0);
    PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
    ASSERT_EQ(base->m_node, node);
    const auto& n = room->m_nodes[static_cast<size_t>(node)];
    const int32_t alone = n.m_usedSize;
    const int32_t used = UsedNodes();

    // A book the bedroom refuses, but that takes its base's validity: on a base shown well placed it is
    // well placed.
    base->SetDisplay(itemScript::displayType::none, false);
    itemScript* top = hold("itemBook");
    top->m_stackInheritValid = true;
    top->m_zonesBedroom = zoneScript::zoneBedroom::nothing;
    game->m_hover = {};
    game->m_hover.type = sel::itemStack;
    game->m_hover.item = base;
    game->m_hover.target = &base->transform();
    game->m_hover.node = node;
    gameScript::frameInput in;
    in.liftPress = true;
    game->HeldStep(in);
    EXPECT_EQ(game->m_selectCurrentItem.get(), nullptr);
    EXPECT_EQ(top->StackParent(), base);
    EXPECT_TRUE(top->isValid()) << "it took its base's validity";
    EXPECT_EQ(top->m_node, node);
    ASSERT_GE(game->m_history.size(), 1u);
    EXPECT_EQ(game->m_history.back().action, static_cast<uint8_t>(ha::itemPlace));
    EXPECT_EQ(game->m_history.back().value, node) << "a placing records the node it went to";
    EXPECT_EQ(UsedNodes(), used) << "the stack keeps the base's footprint";
    EXPECT_EQ(n.m_usedSize, base->StackRoot()->size());
    EXPECT_GT(n.m_usedSize, alone);

    ASSERT_TRUE(Press(sel::item, &top->transform(), top));
    EXPECT_EQ(top->StackParent(), nullptr);
    EXPECT_TRUE(n.m_used) << "the base still stands there";
    EXPECT_EQ(n.m_usedSize, alone);
    EXPECT_EQ(UsedNodes(), used);
}

TEST_F(StageTakePlace, GarmentAndHangerSwapsTakeTheRoomItemUpAndPlaceNothing) {
    // The hanger links themselves are still to come: what the stage decides is who ends in the hand,
    // what is recorded and which nodes are freed.
    const struct { const char* what; sel type; bool roomItemInHand; } cases[] = {
        {"a garment put on a hanger lying in the room: the hanger comes into the hand", sel::itemClothesOverHanger, true},
        {"a held hanger picks up a garment: the hanger stays in hand", sel::itemHangerOverClothes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int32_t before = UsedNodes();
        itemScript* X = Instantiate(&game->GetItemType("itemPuzzleCube")->gameObject())->GetComponent<itemScript>();
        game->m_selectCurrentItem = X;
        game->m_selectCurrentState = gameScript::selectionState::held;
        const int32_t node = FloorNode();
        ASSERT_GE(node, 0);
        PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
        ASSERT_EQ(game->m_selectCurrentItem.get(), nullptr);
        ASSERT_GT(UsedNodes(), before);
        const int32_t index = room->GetItemIndex(X);

        itemScript* H = Instantiate(&game->GetItemType("itemBook")->gameObject())->GetComponent<itemScript>();
        game->m_selectCurrentItem = H;
        game->m_selectCurrentState = gameScript::selectionState::held;
        game->m_history.clear();
        game->m_hover = {};
        game->m_hover.type = c.type;
        game->m_hover.item = X;
        game->m_hover.target = &X->transform();
        game->m_hover.node = X->m_node;
        gameScript::frameInput in;
        in.liftPress = true;
        game->HeldStep(in);
        EXPECT_EQ(game->m_selectCurrentItem.get(), c.roomItemInHand ? X : H);
        EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::held);
        ASSERT_EQ(game->m_history.size(), 1u);
        EXPECT_EQ(game->m_history[0].action, static_cast<uint8_t>(ha::itemPickUp));
        EXPECT_EQ(game->m_history[0].value, index);
        EXPECT_EQ(UsedNodes(), before) << "the room item's footprint is freed";
        EXPECT_EQ(room->GetItemIndex(X), -1) << "the room item left the room's lists";
    }
}

TEST_F(StageTakePlace, AuthoringWithRepeatPutsAnotherOfTheSameTypeInTheHand) {
    const struct { bool repeat; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat ? "repeat" : "no repeat");
        SetUp();
        itemScript* first = Instantiate(&game->GetItemType("itemPuzzleCube")->gameObject())->GetComponent<itemScript>();
        game->m_selectCurrentItem = first;
        game->m_selectCurrentState = gameScript::selectionState::held;
        game->set_selectItem(game->GetItemIndex("itemPuzzleCube"));
        game->set_selectRepeat(c.repeat);
        PlaceAt(room->m_nodes[static_cast<size_t>(FloorNode())].m_position);
        ASSERT_GE(first->m_node, 0);
        itemScript* next = game->m_selectCurrentItem.get();
        if (!c.repeat) {
            EXPECT_EQ(next, nullptr);
            EXPECT_EQ(game->selectItem(), -1);
            continue;
        }
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, first);
        EXPECT_EQ(next->TypeName(), "itemPuzzleCube");
        EXPECT_EQ(game->m_selectCurrentState, gameScript::selectionState::held);
    }
}

TEST_F(StageTakePlace, APosterPutOnThePinboardGetsItsPins) {
    int32_t node = -1;
    for (int32_t i = 0; i < room->nodeCount() && node < 0; ++i)
        if (!room->m_nodes[static_cast<size_t>(i)].m_used && room->GetPinState(i) == itemScript::pinState::pinboard) node = i;
    ASSERT_GE(node, 0);
    Object* o = Instantiate(&game->GetItemType("itemPoster")->gameObject());
    itemScript* poster = o->GetComponent<itemScript>();
    game->m_selectCurrentItem = poster;
    game->m_selectCurrentState = gameScript::selectionState::held;
    poster->SetState(itemScript::itemState::wallRight);
    PlaceAt(room->m_nodes[static_cast<size_t>(node)].m_position);
    ASSERT_EQ(game->m_selectCurrentItem.get(), nullptr);
    EXPECT_EQ(poster->m_pinTypes.size(), 2u);
}

TEST_F(StageTakePlace, TheRaiseHandsTheItemOverAtHalfwayAndHoldsItAtTheEnd) {
    Object* o = Instantiate(&game->GetItemType("itemPuzzleCube")->gameObject());
    game->m_selectCurrentItem = o->GetComponent<itemScript>();
    game->m_selectCurrentState = gameScript::selectionState::raise;
    game->m_selectCurrentBezier = {{0, 0}, {0, 1.25f}, {0, 1.25f}, {0, 0}};
    game->m_selectCurrentBezierLerp = 0;
    game->m_selectCurrentBezierSpeed = 3;
    o->SetActive(false);
    gameScript::frameInput in;
    in.cursorLive = false;
    const struct { float dt; gameScript::selectionState state; bool shown; } steps[] = {
        {0.1f, gameScript::selectionState::raise, false},   // 0.3
        {0.1f, gameScript::selectionState::chase, true},    // 0.6
        {0.2f, gameScript::selectionState::held, true},     // 1.2
    };
    for (const auto& s : steps) {
        game->RaiseStep(in, s.dt);
        EXPECT_EQ(game->m_selectCurrentState, s.state);
        EXPECT_EQ(o->activeSelf(), s.shown);
    }
}

TEST_F(StageTakePlace, ClearingTheLastBoxEndsUnpackingAfterTheCountdown) {
    // While one box stands no countdown starts, however long that takes.
    boxScript* last = room->m_boxes.back().get();
    for (const auto& z : game->m_zones)
        for (const auto& b : z->m_boxes)
            if (b.get() != last) b->m_active = false;
    game->CheckAllBoxes();
    EXPECT_FALSE(game->m_endModeActive);
    game->EndModeStep(2.0f);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
    for (const auto& z : game->m_zones) z->m_boxes.clear();
    game->CheckAllBoxes();
    EXPECT_TRUE(game->m_endModeActive);
    game->EndModeStep(1.0f);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
    game->EndModeStep(0.234375f);  // steps exact in binary, so the sum is exactly 1.25 s at the end
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack) << "1.25 s from the last box";
    game->EndModeStep(0.015625f);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::validate);
}

}  // namespace
