/*
 * Builds small chains of linked items and checks what each item answers about its whole chain:
 * node, height, neighbours, and the items that move with it. Three kinds of link are covered:
 * stacked items, children held in a combine base, and items on a hanger. Most tests write the link
 * fields directly rather than play a move, so both ends of a link have to be set by hand. The last
 * tests follow a switch of collider or mask interaction along those links.
 */
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid_fixture.h"

using namespace engine;
using itemState = itemScript::itemState;

namespace {

class ItemChainTest : public gridtest::RoomFixture {
protected:
    // Puts top on base as the stack links do.
    static void StackOn(itemScript* top, itemScript* base) {
        // The count comes from the base's own, so a chain has to be linked from the bottom up.
        // StackOn(b1, b0) then StackOn(b2, b1) gives 0, 1, 2; the other order would leave b2 at 1.
        base->m_stackChild = top;
        top->m_stackParent = base;
        top->m_stackCount = base->m_stackCount + 1;
    }
    // Leaves states, nodes and stack counts as they are; a test that depends on them sets them
    // itself.
    static void HangOn(itemScript* child, itemScript* parent) {
        parent->m_hangerChild = child;
        child->m_hangerParent = parent;
    }
};

TEST_F(ItemChainTest, StackOfThree) {
    itemScript* b0 = NewItem("itemBowl");
    itemScript* b1 = NewItem("itemBowl");
    itemScript* b2 = NewItem("itemBowl");
    StackOn(b1, b0);
    StackOn(b2, b1);
    // Only the bottom item holds a real node, so a 4 from b2 has to come from walking down the
    // stack.
    b0->m_node = 4;
    b1->m_node = b2->m_node = -1;

    EXPECT_EQ(b2->Node(), 4);
    EXPECT_EQ(b0->TopStack(), b2);
    EXPECT_EQ(b1->TopStack(), b2);
    EXPECT_EQ(b2->TopStack(), b2);
    EXPECT_EQ(b2->StackRoot(), b0);
    EXPECT_TRUE(b2->Stacked());
    EXPECT_FALSE(b0->Stacked());
    EXPECT_TRUE(b0->stackBase());
    EXPECT_FALSE(b1->stackBase());
    // Counts the items above the base, so three bowls give 2.
    EXPECT_EQ(b0->fullStackCount(), 2);
    EXPECT_TRUE(b0->MultiItem());
    EXPECT_FALSE(b2->MultiItem());
    EXPECT_EQ(b0->GetMultiItems(), (std::vector<itemScript*>{b0, b1, b2}));
    // The list starts at the item asked and goes up, so a bowl lifted from the middle leaves the
    // base behind.
    EXPECT_EQ(b1->GetMultiItems(), (std::vector<itemScript*>{b1, b2}));

    // Bowls: the base counts whole, each bowl on it half a level.
    EXPECT_EQ(b0->GetStackSize(nullptr), 2);
    EXPECT_EQ(b2->size(), 2);
    EXPECT_EQ(b2->sizeValidate(), 2);
    itemScript* b3 = NewItem("itemBowl");
    // b3 is only offered, not linked, yet it counts: 1 + 3 * 0.5 = 2.5, rounded up to 3. Asking
    // the middle bowl still measures from the bottom.
    EXPECT_EQ(b1->GetStackSize(b3), 3);

    b0->AddItems(kitchen);
    ASSERT_EQ(kitchen->m_items.size(), 3u);
    EXPECT_EQ(kitchen->m_items[0].get(), b0);
    EXPECT_EQ(kitchen->m_items[2].get(), b2);
    // Removing from the middle takes b1 and b2 out together.
    b1->RemoveItems(kitchen);
    ASSERT_EQ(kitchen->m_items.size(), 1u);
    EXPECT_EQ(kitchen->m_items[0].get(), b0);

    // The parent the zone tests for drawers is the bottom item's parent.
    Object* drawer = world->CreateObject("Drawer0");
    b0->transform().SetParent(&drawer->transform());
    // b1 now sits under b0's art pivot, so its own transform parent is not the drawer. The answer
    // has to come from the bottom of the stack links.
    b1->transform().SetParent(&b0->m_artPivot.get()->transform());
    EXPECT_EQ(b2->Parent(), &drawer->transform());
}

// Height depends on the family as well as on the pixel size and the number of items: two books of
// 10 pixels give 2, while the same pair with no family gives 1.
TEST_F(ItemChainTest, StackHeightRules) {
    struct Case {
        const char* what;
        itemScript::stackId family;
        int pixel;
        int levels;  // items in the stack
        int expected;
    };
    const Case cases[] = {
        {"plate on a plate", itemScript::stackId::plateSmall, 0, 2, 1},
        {"tea towels", itemScript::stackId::teaTowel, 0, 3, 1},
        {"trays", itemScript::stackId::tray, 0, 3, 2},
        {"book alone", itemScript::stackId::book, 10, 1, 1},
        {"book on a book", itemScript::stackId::book, 10, 2, 2},
        {"no family", itemScript::stackId::none, 10, 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<itemScript*> stack;
        for (int i = 0; i < c.levels; ++i) {
            itemScript* it = NewItem("itemBook");
            it->m_stackID = c.family;
            it->m_stackPixelSize = c.pixel;
            it->m_variants.clear();
            // Each item goes on the one before it, so the query below starts at the top and has to
            // take in the whole chain.
            if (!stack.empty()) StackOn(it, stack.back());
            stack.push_back(it);
        }
        EXPECT_EQ(stack.back()->GetStackSize(nullptr), c.expected) << c.what;
    }
}

// A combine base is measured by what it holds or is offered, and falls back to the stack rule when
// neither applies.
TEST_F(ItemChainTest, CombineBaseHeight) {
    itemScript* base = NewItem("itemBowl");
    base->m_combineType = itemScript::combineType::mug;
    base->m_size = 1;
    itemScript* plain = NewItem("itemBook");
    plain->m_stackID = itemScript::stackId::bowl;
    // An empty base offered something that cannot be combined is measured as a stack.
    EXPECT_EQ(base->GetStackSize(plain), 2);  // bowl base whole (1) + bowl 0.5
    itemScript* spoon = NewItem("itemBook");
    spoon->m_usesCombine = true;
    spoon->m_sizeCombine = 3;
    // The offered item can be combined, so its m_sizeCombine of 3 is the answer instead of the
    // base's own size of 1.
    EXPECT_EQ(base->GetStackSize(spoon), 3);
    itemScript* child = NewItem("itemBook");
    child->m_sizeCombine = 2;
    base->m_combineChild.emplace_back(child);
    // A combined child names its base through m_stackParent, but the base lists it in
    // m_combineChild, not m_stackChild. That is how the child can answer the same height as the
    // base.
    child->m_stackParent = base;
    EXPECT_EQ(base->GetStackSize(nullptr), 2);
    EXPECT_EQ(child->GetStackSize(nullptr), 2);
    EXPECT_EQ(base->GetMultiItems(), (std::vector<itemScript*>{base, child}));

    // Taking the taller child out answers the height still standing, which the caller marks.
    itemScript* tall = NewItem("itemBook");
    tall->m_sizeCombine = 3;
    base->m_combineChild.emplace_back(tall);
    tall->m_stackParent = base;
    // The flag and count are set by hand so that the checks below can see Uncombine clear them.
    tall->m_combined = true;
    tall->m_stackCount = 1;
    EXPECT_EQ(tall->Uncombine(), 2);
    EXPECT_EQ(tall->StackParent(), nullptr);
    EXPECT_FALSE(tall->m_combined);
    EXPECT_EQ(tall->m_stackCount, 0);
    EXPECT_EQ(base->GetMultiItems(), (std::vector<itemScript*>{base, child}));
}

TEST_F(ItemChainTest, HangingItems) {
    itemScript* hanger = NewItem("itemCoatHanger");
    itemScript* shirt = NewItem("itemShirt");
    // The hanger holds the node and the shirt gets none here, so the shirt's 6 has to come through
    // its hanger parent.
    hanger->m_state = itemState::rack;
    hanger->m_node = 6;
    shirt->m_state = itemState::hanger;
    HangOn(shirt, hanger);
    EXPECT_EQ(shirt->Node(), 6);
    EXPECT_EQ(hanger->GetCompareItem(), shirt);
    EXPECT_EQ(shirt->GetCompareItem(), shirt);
    EXPECT_EQ(hanger->GetStackSize(nullptr), 4);  // the hanging shirt's height
    EXPECT_EQ(hanger->GetMultiItems(), (std::vector<itemScript*>{hanger, shirt}));

    // Something standing on the shirt still names the rack's node.
    itemScript* sock = NewItem("itemShirt");
    StackOn(sock, shirt);
    EXPECT_EQ(sock->Node(), 6);
    EXPECT_EQ(sock->GetStackSize(nullptr), 1);  // the shirt is the bottom of its own stack
    // An item standing on the rack item answers the hanging child's height.
    itemScript* tag = NewItem("itemBook");
    StackOn(tag, hanger);
    EXPECT_EQ(tag->GetStackSize(nullptr), 4);
    // Cuts the hanger's end of the link to the tag, so that AddItems below finds nothing stacked
    // on the hanger.
    hanger->m_stackChild = nullptr;

    // A stack of two whose top carries a hanging child moves as the two stacked items only.
    itemScript* b0 = NewItem("itemBowl");
    itemScript* b1 = NewItem("itemCoatHanger");
    StackOn(b1, b0);
    HangOn(NewItem("itemShirt"), b1);
    EXPECT_EQ(b0->GetMultiItems(), (std::vector<itemScript*>{b0, b1}));

    hanger->AddItems(kitchen);
    // Two items go in even though a sock stands on the shirt.
    EXPECT_EQ(kitchen->m_items.size(), 2u);
    hanger->RemoveItems(kitchen);
    EXPECT_TRUE(kitchen->m_items.empty());
}

// Two items that are each other's parent and child form a loop with no bottom. Every walk along
// the links has to stop by itself, or the test would hang.
TEST_F(ItemChainTest, BrokenChainsEndWithAWarning) {
    itemScript* a = NewItem("itemBowl");
    itemScript* b = NewItem("itemBowl");
    a->m_stackParent = b;
    b->m_stackParent = a;
    a->m_stackChild = b;
    b->m_stackChild = a;
    // The capture has to exist before the first walk, as that walk logs the warning.
    LogCapture cap;
    EXPECT_EQ(a->Node(), -1);
    EXPECT_TRUE(cap.Contains("Node chain does not end", LogLevel::Warning));
    // The loop may not list an item over and over. The calls after this one only have to return;
    // their answers are not checked.
    EXPECT_LE(a->GetMultiItems().size(), 2u);
    (void)a->TopStack();
    (void)a->GetStackSize(nullptr);
    (void)a->xValidate();
}

TEST_F(ItemChainTest, ActivationSwitchesTheCollider) {
    itemScript* bowl = NewItem("itemBowl");
    Collider2D* col = bowl->collider();
    ASSERT_NE(col, nullptr);
    bowl->Activate(false);
    EXPECT_FALSE(col->enabled());
    EXPECT_FALSE(bowl->m_canStackOn);
    bowl->Activate(true);
    EXPECT_TRUE(col->enabled());
    EXPECT_TRUE(bowl->m_canStackOn);

    bowl->set_unmovable(true);
    EXPECT_FALSE(col->enabled());
    EXPECT_EQ(bowl->m_display, itemScript::displayType::none);
    // These are plain fields, so the collider follows them only once EvaluateEnabled runs. The
    // offset flag alone turns it back on for a fixed item.
    bowl->m_offsetEnabled = true;
    bowl->EvaluateEnabled();
    EXPECT_TRUE(col->enabled());
    bowl->m_offsetEnabled = false;
    bowl->m_combineType = itemScript::combineType::mug;  // a fixed combine base still takes children
    bowl->EvaluateEnabled();
    EXPECT_TRUE(col->enabled());
    // A fixed base that is itself a combining item loses the exception, and its collider goes off
    // again.
    bowl->m_usesCombine = true;
    bowl->EvaluateEnabled();
    EXPECT_FALSE(col->enabled());

    itemScript* plain = NewItem("itemCoatHanger");  // no stacking family
    plain->Activate(true);
    EXPECT_FALSE(plain->m_canStackOn);

    itemScript* b0 = NewItem("itemBowl");
    itemScript* b1 = NewItem("itemBowl");
    StackOn(b1, b0);
    // Only the top of an active stack takes another item, so the base's m_canStackOn goes off
    // while the top's stays on.
    b0->ActivateStack(true);
    EXPECT_FALSE(b0->m_canStackOn);
    EXPECT_TRUE(b1->m_canStackOn);
    b0->ActivateStack(false);
    EXPECT_FALSE(b0->collider()->enabled());
    EXPECT_FALSE(b1->collider()->enabled());
    EXPECT_FALSE(b1->m_canStackOn);
}

TEST_F(ItemChainTest, MaskInteractionFollowsStackAndCombineChildren) {
    itemScript* base = NewItem("itemBowl");
    itemScript* top = NewItem("itemBowl");
    itemScript* inside = NewItem("itemBowl");
    itemScript* hung = NewItem("itemShirt");
    StackOn(top, base);
    base->m_combineChild.emplace_back(inside);
    HangOn(hung, base);
    // The list holds just the main renderer, so a change on the shadow can only come from the
    // call's own handling of shadows.
    for (itemScript* it : {base, top, inside, hung}) it->m_renderers = {it->m_renderer};
    base->PropagateMaskInteraction(SpriteMaskInteraction::VisibleInsideMask, false);
    for (itemScript* it : {base, top, inside})
        EXPECT_EQ(it->m_renderer->maskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(base->m_rendererShadow->maskInteraction(), SpriteMaskInteraction::None);  // shadow left alone
    EXPECT_EQ(hung->m_renderer->maskInteraction(), SpriteMaskInteraction::None);        // hangers are not included
    // Without the second argument the shadows are included, all the way up to the top item's.
    base->PropagateMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(top->m_rendererShadow->maskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
}

}  // namespace
