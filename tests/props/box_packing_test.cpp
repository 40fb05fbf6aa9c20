// The box's side of the pack state's tools on the pack-state test stage: packing items in and out,
// the edited look and its slot lines, the outline and the drag preview, the clothing pose fix-up,
// the operations only authoring aids use, and the text overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../grid/pack_stage_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace boxpacking {
namespace {

using engine::Color;
using engine::Color32;
using itemState = itemScript::itemState;

// Exercises the packing side of a box on a stage with a bedroom and a kitchen: the tests fill a
// box or write its slot list directly, call its methods, and read back the slots, the items'
// display state and the renderers. The slot list is stored bottom first, while GetItemByIndex,
// SelectItem, MoveItem and GetContents count from the top, so index 0 there is the last element of
// m_packedItems. AddContents puts a new item at the bottom. Where a test calls Use, Init has run
// after the contents were set. The slot lines appear only once Update has run.
class BoxPacking : public packstage::PackStage {
protected:
    // The bedroom comes from the base class, so its SetUp runs before the box is looked up. The
    // emptiness check is fatal and keeps the test body from running, because the slot counts and
    // indexes in the tests start from zero.
    void SetUp() override {
        PackStage::SetUp();
        box = bedroom->m_boxes[1].get();  // the small box, empty
        ASSERT_EQ(box->GetFullItemCount(), 0);
    }
    // One step of a byte channel is 1/255, about 0.0039, so a tolerance of 0.001 forgives rounding
    // when a Color32 is converted but still tells neighbouring byte values apart.
    static void ExpectColor(Color got, Color want) {
        EXPECT_NEAR(got.r, want.r, 1e-3f);
        EXPECT_NEAR(got.g, want.g, 1e-3f);
        EXPECT_NEAR(got.b, want.b, 1e-3f);
        EXPECT_NEAR(got.a, want.a, 1e-3f);
    }
    // The fatal check on a null line leaves only this helper, not the test that called it. A
    // caller that goes on to dereference the line needs its own ASSERT_NE first.
    static void ExpectLine(const engine::LineRenderer* line, Color start, Color end, float width) {
        ASSERT_NE(line, nullptr);
        ExpectColor(line->startColor(), start);
        ExpectColor(line->endColor(), end);
        EXPECT_FLOAT_EQ(line->widthMultiplier(), width);
    }
    // One frame of editing: the box's own step after its animations.
    void EditFrame() { box->Update(); }
    boxScript* box = nullptr;
};

// The first item packed stays on top and later ones go below it, so the shoe at index 0 is the
// first to come out and the cup the last. A second AddContents of the same item returns false and
// adds no slot.
TEST_F(BoxPacking, PackedLastComesOutLastAndPackingTwiceChangesNothing) {
    itemScript* a = shoe;
    itemScript* b = Items(bedroom, "itemCup").at(1);
    ASSERT_TRUE(box->AddContents(bedroom, a, false));
    ASSERT_TRUE(box->AddContents(bedroom, b, false));
    EXPECT_FALSE(box->AddContents(bedroom, a, false));
    ASSERT_EQ(box->GetFullItemCount(), 2);
    EXPECT_EQ(box->GetItemByIndex(0)->m_item.get(), a);
    EXPECT_EQ(box->GetItemByIndex(1)->m_item.get(), b);
    EXPECT_EQ(a->GetBox(), box);
    EXPECT_EQ(a->m_display, itemScript::displayType::packed);
    int32_t variant = 0, state = 0;
    box->Init(bedroom);
    // The first Use after Init returns -2 and takes nothing out: PlaybackTake still finds the shoe
    // on top.
    EXPECT_EQ(box->Use(bedroom, variant, state), -2);
    EXPECT_EQ(box->PlaybackTake(variant, state), game->GetItemIndex("itemShoe"));
    // Taken out: no box, the look of an item outside any box.
    ASSERT_TRUE(box->RemoveContents(b));
    EXPECT_FALSE(box->RemoveContents(b));
    EXPECT_EQ(b->GetBox(), nullptr);
    EXPECT_EQ(b->m_display, itemScript::displayType::unpacked);
}

TEST_F(BoxPacking, TheEditedBoxDrawsOneLinePerSlotTheSelectedOneHighlighted) {
    itemScript* items[] = {shoe, Items(bedroom, "itemCup").at(1), plates[2]};
    for (itemScript* it : items) ASSERT_TRUE(box->AddContents(bedroom, it, false));
    // Slots from the top: shoe, cup, plate; the middle one selected.
    EXPECT_EQ(box->SelectItem(items[1]), 1);
    // One past the last valid index stands for "not found", so a result has to be compared with
    // the slot count before it is used as an index. The cup is selected again afterwards so that
    // the highlight does not depend on what this search left behind.
    EXPECT_EQ(box->SelectItem(book), 3);  // not packed here: the slot count
    box->SelectItem(items[1]);
    box->SetEdit(bedroom);
    EXPECT_TRUE(box->CompareEditZone(bedroom));
    EXPECT_FALSE(box->CompareEditZone(kitchen));
    EditFrame();
    const engine::Vector3 p = box->transform().position();
    for (int32_t top = 0; top < 3; ++top) {
        SCOPED_TRACE(top);
        const boxScript::boxedItem* s = box->GetItemByIndex(top);
        const engine::LineRenderer* line = s->m_line.get();
        ASSERT_NE(line, nullptr);
        if (top == 1) ExpectLine(line, Color32(128, 128, 255, 128), Color32(196, 196, 255, 196), 0.05f);
        else
            ExpectLine(line, Color32(55, 55, 255, 96), Color32(55, 55, 255, 96), 0.025f);
        // The row runs from the bottom slot on the right to the top slot on the left.
        const int32_t fromBottom = 2 - top;
        // With three slots the start of the row is 3 * 0.035 = 0.105 right of the box. Going up
        // from the bottom slot, each line starts 0.07 further left, which gives x offsets of
        // 0.105, 0.035 and -0.035.
        EXPECT_NEAR(line->GetPosition(0).x, p.x + 3 * 0.035f - static_cast<float>(fromBottom) * 0.07f, 1e-4f);
        EXPECT_NEAR(line->GetPosition(0).y, p.y + 0.5f, 1e-4f);
        const engine::Vector3 at = s->m_item->transform().position();
        // The far end of the line follows the item where it stands in the room, which is why a
        // packed item has to stay displayed while its box is edited.
        EXPECT_NEAR(line->GetPosition(1).x, at.x, 1e-4f);
        EXPECT_EQ(s->m_item->m_display, itemScript::displayType::packed);
    }
    // A slot whose item was destroyed leaves at the next frame, with the warning.
    engine::DestroyImmediate(&items[0]->gameObject());
    {
        engine::LogCapture log;
        EditFrame();
        // The warning counts from the bottom of the stored list: the destroyed shoe was the top
        // slot, so GetItemByIndex knew it as 0 but the message says 2.
        EXPECT_TRUE(log.Contains("missing item found in box at index 2", engine::LogLevel::Warning));
    }
    EXPECT_EQ(box->GetFullItemCount(), 2);
    // Leaving the edit look hides the packed items again and removes the lines.
    box->SetEdit(false);
    EXPECT_EQ(items[1]->m_display, itemScript::displayType::none);
    // With the shoe's slot gone the cup has moved up to index 0, so this looks at the line that
    // was highlighted before.
    EXPECT_EQ(box->GetItemByIndex(0)->m_line.get(), nullptr);
    ExpectColor(box->m_art->color(), Color::white());
}

// The kitchen's box gets a shoe that stands in the bedroom, so there is no place in the edited
// room for its line to point at. Update must neither drop such a slot nor treat the unlinked ones
// as destroyed items, hence no warning and still three slots.
TEST_F(BoxPacking, AnotherRoomsSlotDrawsAStubAndIsKept) {
    boxScript* kitchenBox = kitchen->m_boxes[0].get();
    ASSERT_EQ(kitchenBox->GetFullItemCount(), 2);  // its cup and the bedroom's toy, unlinked
    ASSERT_TRUE(kitchenBox->AddContents(kitchen, shoe, true));
    kitchenBox->SetEdit(kitchen);
    {
        engine::LogCapture log;
        kitchenBox->Update();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
    ASSERT_EQ(kitchenBox->GetFullItemCount(), 3);
    // The new slot is at the bottom: its line runs straight down.
    const engine::LineRenderer* line = kitchenBox->GetItemByIndex(2)->m_line.get();
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->GetPosition(1).x, line->GetPosition(0).x);
    EXPECT_NEAR(line->GetPosition(1).y, line->GetPosition(0).y - 0.15f, 1e-5f);
}

TEST_F(BoxPacking, OutlineAndEditLooksFollowTheShowFlag) {
    const Color tint{0.5f, 0.5f, 1, 1};
    struct Case {
        bool edit, shown;
        Color art;
        uint8_t shadowAlpha;
        int outline;  // 0 hidden, 1 normal, 2 light
    };
    const Case cases[] = {
        {false, true, Color::white(), 70, 0},
        {true, true, tint, 70, 0},
        {false, false, Color(1, 1, 1, 0), 0, 1},
        {true, false, Color(1, 1, 1, 0), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edit) + " " + std::to_string(c.shown));
        // The flag is written directly instead of through SetEdit, so the look checked below comes
        // from PackingModeShow alone.
        box->m_packEdit = c.edit;
        box->PackingModeShow(c.shown);
        ExpectColor(box->m_art->color(), c.art);
        ExpectColor(box->m_shadow->color(), Color32(255, 255, 255, c.shadowAlpha));
        const engine::LineRenderer* outline = box->m_packOutline.get();
        // The outline may not exist yet when it has never been shown, so a null pointer counts as
        // hidden just like a disabled renderer.
        EXPECT_EQ(outline && outline->enabled(), c.outline != 0);
        if (c.outline == 1) ExpectLine(outline, Color32(0, 0, 255, 255), Color32(0, 0, 255, 255), 0.01f);
        if (c.outline == 2) ExpectLine(outline, Color32(128, 128, 255, 255), Color32(128, 128, 255, 255), 0.05f);
    }
    // The outline is the collider's first path, closed, drawn just in front of the art.
    const engine::LineRenderer* outline = box->m_packOutline.get();
    const auto path = box->GetComponent<engine::PolygonCollider2D>()->GetPath(0);
    // The path does not repeat its first corner, so the line needs one extra point to close: four
    // corners would give five positions, with the last equal to the first.
    ASSERT_EQ(outline->positionCount(), static_cast<int>(path.size()) + 1);
    EXPECT_EQ(outline->GetPosition(0), outline->GetPosition(outline->positionCount() - 1));
    EXPECT_FLOAT_EQ(outline->transform().localPosition().z, -0.01f);
    // Entering and leaving the edit look with the outline shown: light, then normal again.
    box->m_packEdit = false;
    box->ShowPackOutline(1);
    box->SetEdit(true);
    EXPECT_FLOAT_EQ(box->m_packOutline->widthMultiplier(), 0.05f);
    // Leaving the edit look keeps the outline on and only narrows it from 0.05 back to 0.01.
    // SetEdit therefore has to pick between the outline and the art tint by whether the outline is
    // shown.
    box->SetEdit(false);
    EXPECT_FLOAT_EQ(box->m_packOutline->widthMultiplier(), 0.01f);
    // Without it the art is tinted and then white.
    box->ShowPackOutline(0);
    box->SetEdit(true);
    ExpectColor(box->m_art->color(), tint);
    box->SetEdit(false);
    ExpectColor(box->m_art->color(), Color::white());
}

// Hover only shows where the box would go. It leaves the box without a parent, without a node and
// with its collider off even over a valid place, so a real placement still has to follow.
TEST_F(BoxPacking, TheDragPreviewStandsWhereItWouldGoOrFloatsInFront) {
    boxScript* large = bedroom->m_boxes[0].get();
    const engine::Vector3 at = bedroom->GetGrid(F(5, 3));
    struct Case {
        const char* name;
        boxScript* parent;
        bool valid;
        engine::Vector3 want;
        float alpha;
        int sorting;
        bool shadow;
    };
    // The small box on the large one is centred: f = -1, g = -0.5.
    const engine::Vector3 onLarge = large->GetStackPosition();
    // The offsets on the large box come from f - g = -0.5 and f + g = -1.5: -0.5 * -0.14 adds 0.07
    // to x and -1.5 * -0.07 adds 0.105 to y. They are added after the stack position has been
    // snapped.
    const Case cases[] = {
        {"on the floor", nullptr, true, itemScript::Snap(at), 1, 0, true},
        {"on a box", large, true, itemScript::Snap(onLarge) + engine::Vector3{-0.5f * -0.14f, -1.5f * -0.07f, 0}, 1, 0,
         true},
        {"nowhere", nullptr, false, itemScript::Snap(at), 0.5f, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vector3 from = c.parent ? onLarge : at;
        box->Hover(from, c.parent, c.valid);
        const engine::Vector3 p = box->transform().position();
        EXPECT_NEAR(p.x, c.want.x, 1e-4f);
        EXPECT_NEAR(p.y, c.want.y, 1e-4f);
        // On a box the preview keeps the stack position's depth, on the floor it lies 0.08 behind
        // the node's, and without a valid place it goes to -9. There the sorting order of 20 also
        // lifts it over the room.
        EXPECT_NEAR(p.z, c.valid ? (c.parent ? onLarge.z : at.z + 0.08f) : -9.0f, 1e-4f);
        EXPECT_FLOAT_EQ(box->m_art->color().a, c.alpha);
        EXPECT_EQ(box->m_art->sortingOrder(), c.sorting);
        EXPECT_EQ(box->m_shadow->enabled(), c.shadow);
        EXPECT_EQ(box->transform().parent(), nullptr);
        EXPECT_FALSE(box->GetComponent<engine::PolygonCollider2D>()->enabled());
        EXPECT_EQ(box->m_node, -1);
        EXPECT_NEAR(box->m_art->transform().localPosition().y, 0.04f, 1e-6f);
    }
}

// One hanger against two flipped ones turns all three shirts to the flipped side. The plate shows
// that an item in a wall state ends in a floor state instead. The return value says whether a slot
// was changed, so running the fix again on its own result gives false.
TEST_F(BoxPacking, HangingSlotsTakeTheMajoritysSide) {
    const int32_t shirt = game->GetItemIndex("itemShirt"), plate = game->GetItemIndex("itemPlate");
    const auto I = [](itemState s) { return static_cast<int32_t>(s); };
    box->m_packedItems = {boxScript::boxedItem(nullptr, shirt, 0, I(itemState::hanger), false),
                          boxScript::boxedItem(nullptr, shirt, 0, I(itemState::hangerFlipped), false),
                          boxScript::boxedItem(nullptr, shirt, 0, I(itemState::hangerFlipped), false),
                          boxScript::boxedItem(nullptr, plate, 0, I(itemState::wallLeft), false)};
    EXPECT_TRUE(box->FixItemStates(0, true, false));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(box->m_packedItems[static_cast<size_t>(k)].m_state, I(itemState::hangerFlipped));
    EXPECT_TRUE(itemScript::IsFloorState(static_cast<itemState>(box->m_packedItems[3].m_state)));
    // Already fixed: nothing changes the second time; a tie goes to the plain hanger.
    EXPECT_FALSE(box->FixItemStates(0, true, false));
    box->m_packedItems.resize(2);
    box->m_packedItems[0].m_state = I(itemState::hangerFlipped);
    box->m_packedItems[1].m_state = I(itemState::hanger);
    EXPECT_TRUE(box->FixItemStates(0, true, false));
    EXPECT_EQ(box->m_packedItems[0].m_state, I(itemState::hanger));
    EXPECT_EQ(box->m_packedItems[1].m_state, I(itemState::hanger));
}

TEST_F(BoxPacking, AuthoringAidsCheckTheirIndexesAndNeverEmptyABoxIntoItself) {
    itemScript* cup = Items(bedroom, "itemCup").at(1);
    ASSERT_TRUE(box->AddContents(bedroom, shoe, false));
    ASSERT_TRUE(box->AddContents(bedroom, cup, false));
    // From the top: shoe, cup.
    box->MoveItem(0, 1);
    EXPECT_EQ(box->GetItemByIndex(0)->m_item.get(), cup);
    // A snapshot of the order after the one valid move. The rejected calls below must leave it
    // untouched.
    const auto before = box->GetContents();
    // With two slots these are an index below the range, an index past it, a move down from the
    // bottom and a move up from the top. Each is refused with exactly one warning.
    for (const auto& [index, direction] : std::vector<std::pair<int32_t, int32_t>>{{-1, 1}, {2, 0}, {1, 1}, {0, -1}}) {
        engine::LogCapture log;
        box->MoveItem(index, direction);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << index << " " << direction;
    }
    {
        engine::LogCapture log;
        box->AdvanceItemState(5);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
    EXPECT_EQ(box->GetContents(), before);
    EXPECT_EQ(before, (std::vector<std::string>{"Cup", "Shoe"}));
    box->AdvanceItemState(1);
    EXPECT_EQ(box->GetContents()[1], "Shoe (flipped)");
    // Into itself: nothing changes.
    box->TransferContents(bedroom, box);
    // Appending to the target and then clearing the source would lose both items when the two are
    // the same box, so that case has to leave the slots and the items' box links alone.
    EXPECT_EQ(box->GetFullItemCount(), 2);
    EXPECT_EQ(shoe->GetBox(), box);
    // Into another box: appended there in order, this one emptied.
    boxScript* large = bedroom->m_boxes[0].get();
    const int32_t largeCount = large->GetFullItemCount();
    box->TransferContents(bedroom, large);
    EXPECT_EQ(box->GetFullItemCount(), 0);
    ASSERT_EQ(large->GetFullItemCount(), largeCount + 2);
    // The moved slots go on top of what the large box already held and keep their order, so the
    // cup that was on top of the small box is now on top here.
    EXPECT_EQ(large->GetItemByIndex(0)->m_item.get(), cup);
    EXPECT_EQ(shoe->GetBox(), large);
    // The third id in the list accounts for the contents the large box had before the transfer.
    // The right-hand number is its capacity, 4 * 3 * 4 = 48.
    EXPECT_EQ(large->GetContentsHeader(),
              "box fill " +
                  std::to_string(game->GetItemsVolume(
                      {game->GetItemIndex("itemCup"), game->GetItemIndex("itemShoe"), game->GetItemIndex("itemCup")})) +
                  " / " + std::to_string(4 * 3 * 4));
    // Emptied: the items are out of any box with the look that says so.
    large->ClearBoxContents();
    EXPECT_EQ(large->GetFullItemCount(), 0);
    EXPECT_EQ(cup->GetBox(), nullptr);
    EXPECT_EQ(cup->m_display, itemScript::displayType::unpacked);
}

TEST_F(BoxPacking, TakingEverythingOutFoldsTheBoxAway) {
    boxScript* top = bedroom->m_boxes[1].get();
    top->m_packedItems = {boxScript::boxedItem(nullptr, 1, 0, 0, false), boxScript::boxedItem(nullptr, 4, 0, 1, false)};
    top->Init(bedroom);
    ASSERT_TRUE(Used(F(6, 0)));
    const auto taken = top->GetAllRemainingItems();
    ASSERT_EQ(taken.size(), 2u);
    // The list was written bottom first, so id 4 with state 1, the last element, is on top and is
    // taken first. Taking the last item also closes the box: it turns inactive and gives its floor
    // node back.
    EXPECT_EQ(taken[0].id, 4);
    EXPECT_EQ(taken[0].state, 1);
    EXPECT_EQ(taken[1].id, 1);
    EXPECT_FALSE(top->isActive());
    EXPECT_FALSE(Used(F(6, 0)));
    EXPECT_FALSE(top->gameObject().activeSelf());
}

// The overlay switch is static and shared by all boxes, so the test first checks that it is off
// and toggles it back at the end. ToggleText returns the new value.
TEST_F(BoxPacking, TheTextOverlayNamesTheNextItem) {
    ASSERT_FALSE(boxScript::s_drawText);
    ASSERT_TRUE(boxScript::ToggleText());
    boxScript* large = bedroom->m_boxes[0].get();
    large->SettleContents();
    large->Init(bedroom);
    int32_t variant = 0, state = 0;
    // Opening the box takes nothing out yet, so the overlay names the cup that the following Use
    // will hand out. After that Use the pivot is gone.
    EXPECT_EQ(large->Use(bedroom, variant, state), -2);
    ASSERT_NE(large->m_textPivot.get(), nullptr);
    const auto* text = large->m_textPivot->gameObject().GetComponent<engine::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(large->m_textPivot->parent(), &large->transform());
    EXPECT_EQ(text->text(), "itemCup (0)");
    EXPECT_EQ(text->fontSize(), 32);
    EXPECT_NE(large->Use(bedroom, variant, state), -1);
    EXPECT_EQ(large->m_textPivot.get(), nullptr);
    EXPECT_FALSE(boxScript::ToggleText());
}

}  // namespace
}  // namespace boxpacking
