// Item links: combine slots (checks, slot positions, heights, the mask), hangers (positions, styles,
// heights) and undoing a link that was never made.
#include "engine/render/sorting_group.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "grid_fixture.h"

using namespace engine;
using itemState = itemScript::itemState;
using combineType = itemScript::combineType;
using nodeStyle = itemScript::nodeStyle;

namespace {

// Items stand in a bare World without a grid. Links are made through the link methods, or by
// setting the fields by hand where a test needs a certain starting point.
class ItemLinksTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<World>(); }

    // The running number keeps the object names apart: a first call with "itemMug" gives
    // "itemMug1".
    itemScript* Item(const std::string& name) {
        Object* o = world->CreateObject(name + std::to_string(++m_count));
        auto* item = o->AddComponent<itemScript>();
        Object* pivot = world->CreateObject("pivot", &o->transform());
        item->m_artPivot = &pivot->transform();
        item->m_variants.emplace_back();
        return item;
    }
    // Unlike Mug, this leaves m_usesCombine unset, and that is what lets the item carry others of
    // its combine family. The three offsets belong to the poses normal, flipped and reverse, in
    // that order.
    itemScript* Base(int32_t size = 1) {
        itemScript* b = Item("itemMugTree");
        b->m_combineType = combineType::mug;
        b->m_size = size;
        b->m_variants[0].combineMaskOffsets = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
        return b;
    }
    // The depth is the slot the mug takes on its base, and sizeCombine is the height the base has
    // to count as while the mug is there.
    itemScript* Mug(int32_t depth, int32_t sizeCombine = 2) {
        itemScript* m = Item("itemMug");
        m->m_combineType = combineType::mug;
        m->m_usesCombine = true;
        m->m_sizeCombine = sizeCombine;
        m->m_variants[0].combineDepth = depth;
        return m;
    }

    std::unique_ptr<World> world;
    int m_count = 0;
};

TEST_F(ItemLinksTest, ABaseTakesOneChildPerDepthSlot) {
    itemScript* base = Base();
    itemScript* one = Mug(1);
    itemScript* two = Mug(2, 3);
    ASSERT_TRUE(base->CombineCheck(one));
    // Combine returns the base's new height, the largest of its own size and what its children
    // need: max(1, 2) = 2 with the first mug, then 3 with the second.
    EXPECT_EQ(one->Combine(base), 2);  // the child's need is above the base's own size
    EXPECT_EQ(two->Combine(base), 3);
    EXPECT_EQ(one->StackParent(), base);
    EXPECT_TRUE(one->m_combined);
    EXPECT_EQ(one->m_stackCount, 1);
    EXPECT_EQ(base->m_combineChild.size(), 2u);

    struct Case {
        int32_t depth;
        bool accepted;
    };
    // Depth 0 counts as 1.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}}) {
        // CombineCheck links nothing, so slot 3 is still free after the loop. Slots 1 and 2 are
        // held by the first two mugs, and depth 0 is refused because it falls on slot 1.
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(base->CombineCheck(Mug(c.depth)), c.accepted);
    }
    // A mug that carries something, another family, or a combinable "base" are refused.
    itemScript* carrying = Mug(3);
    // Slot 3 was accepted just before, so this refusal comes from the stacked child and the next
    // one from the family, not from a taken slot.
    carrying->m_stackChild = Mug(4);
    EXPECT_FALSE(base->CombineCheck(carrying));
    itemScript* other = Mug(3);
    other->m_combineType = combineType::ukulele;
    EXPECT_FALSE(base->CombineCheck(other));
    EXPECT_FALSE(Mug(1)->CombineCheck(Mug(3)));

    // Out again: the height still standing, then the base's own.
    EXPECT_EQ(two->Uncombine(), 2);
    // While this mug was still in, its need of 2 held the height up. Once it leaves, nothing
    // raises the base above its own size of 1.
    EXPECT_EQ(one->Uncombine(), 1);
    EXPECT_EQ(one->StackParent(), nullptr);
    EXPECT_FALSE(one->m_combined);
    EXPECT_TRUE(base->m_combineChild.empty());
}

TEST_F(ItemLinksTest, SlotPositionsFollowTheBasePose) {
    itemScript* base = Base();
    struct Case {
        itemState pose;
        engine::Vector2 offset;
        nodeStyle style;
    };
    // The pose picks both the offset and the style. A pose without an offset of its own falls back
    // to zero instead of reading past the list, and the style is the flipped one for both flipped
    // poses.
    const Case cases[] = {
        {itemState::normal, {0.1f, 0.2f}, nodeStyle::combined},
        {itemState::flipped, {0.3f, 0.4f}, nodeStyle::combinedFlipped},
        {itemState::reverse, {0.5f, 0.6f}, nodeStyle::combined},
        {itemState::reverseFlipped, {0, 0}, nodeStyle::combinedFlipped},  // only three offsets
        {itemState::standing, {0, 0}, nodeStyle::combined},
    };
    base->transform().set_position({1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pose));
        base->m_state = c.pose;
        // Each depth step takes 0.01 off z, so slot 2 is at -0.02 from the base. CombinePosition
        // adds the base's own position: in the normal pose slot 1 comes to (1.1, 2.2, 2.99).
        EXPECT_EQ(base->CombineLocalPosition(2), (Vector3{c.offset.x, c.offset.y, -0.02f}));
        EXPECT_EQ(base->CombinePosition(1), (Vector3{1 + c.offset.x, 2 + c.offset.y, 3 - 0.01f}));
        EXPECT_EQ(base->CombineStyle(), c.style);
    }
}

TEST_F(ItemLinksTest, TheCombineMaskGroupsTheChildAndLetsGoOfIt) {
    itemScript* mug = Mug(1);
    // The masks are children of the art object, which is under the art pivot, so a lift of the
    // pivot carries them along unless their local position makes up for it.
    Object* r0 = world->CreateObject("art", &mug->m_artPivot->transform());
    auto* art = r0->AddComponent<SpriteRenderer>();
    mug->m_renderers.emplace_back(art);
    auto* group = r0->AddComponent<SortingGroup>();
    group->set_enabled(false);
    mug->m_combineGroup = group;
    for (int i = 0; i < 2; ++i) {
        Object* m = world->CreateObject("combineMask", &r0->transform());
        auto* r = m->AddComponent<SpriteRenderer>();
        r->set_enabled(false);
        mug->m_combineMask.emplace_back(r);
    }
    // Both orders start at 7. With a mask the group sorts at 7 and the art drops to 0 inside it;
    // when the mask goes, the art has to get its 7 back, as the disabled group no longer places
    // it.
    mug->m_sortingLayer = 7;
    art->set_sortingOrder(7);
    mug->m_artPivot->set_localPosition({0, 0.04f, 0});
    auto mask = std::make_shared<Sprite>();

    mug->SetCombineMask(mask);
    EXPECT_TRUE(group->enabled());
    EXPECT_EQ(group->sortingOrder(), 7);
    EXPECT_EQ(art->sortingOrder(), 0);
    for (const auto& r : mug->m_combineMask) {
        EXPECT_TRUE(r->enabled());
        EXPECT_EQ(r->sprite(), mask);
        // The mask stays fixed to the base while the art is lifted.
        EXPECT_EQ(r->transform().localPosition(), (Vector3{0, -0.04f, 0}));
    }
    mug->SetCombineMask(nullptr);
    EXPECT_FALSE(group->enabled());
    EXPECT_EQ(art->sortingOrder(), 7);
    for (const auto& r : mug->m_combineMask) EXPECT_FALSE(r->enabled());
}

TEST_F(ItemLinksTest, AGarmentHangsAtThePivotOrAlongAFlatParent) {
    itemScript* hanger = Item("itemCoatHanger");
    hanger->m_usesRack = true;
    hanger->m_sizeHanger = 2;
    hanger->m_artPivot->set_position({1, 1, 1});
    itemScript* shirt = Item("itemShirt");
    shirt->m_usesHanger = true;
    shirt->m_sizeHanger = 3;
    shirt->m_xWidth = 2;

    // On a rack the shirt hangs at the art pivot, 0.01 lower in z, and its extra width shifts
    // nothing.
    hanger->m_state = itemState::rack;
    EXPECT_EQ(hanger->HangerStyle(), nodeStyle::hanger);
    EXPECT_EQ(hanger->HangerPosition(shirt), (Vector3{1, 1, 0.99f}));
    hanger->m_state = itemState::rackFlipped;
    EXPECT_EQ(hanger->HangerStyle(), nodeStyle::hangerFlipped);
    hanger->m_state = itemState::normal;
    EXPECT_EQ(hanger->HangerStyle(), nodeStyle::flat);
    // Lying flat, the longer shirt moves by half a node's step of (0.14, 0.07), so by 0.07 in x
    // and 0.035 in y, both downwards from the pivot's 1.
    const Vector3 flat = hanger->HangerPosition(shirt);  // one node longer: dX 1
    EXPECT_NEAR(flat.x, 1 - 0.07f, 1e-6f);
    EXPECT_NEAR(flat.y, 1 - 0.035f, 1e-6f);

    // Hanging takes the garment off what it rested on.
    itemScript* pile = Item("itemPile");
    pile->m_stackChild = shirt;
    // The stack link is set by hand on both ends, with its count. Hanger has to clear all three,
    // or the pile would still carry a shirt that now hangs elsewhere.
    shirt->m_stackParent = pile;
    shirt->m_stackCount = 1;
    ASSERT_TRUE(hanger->HangerCheck());
    shirt->Hanger(hanger);
    EXPECT_EQ(hanger->hangerChild(), shirt);
    EXPECT_EQ(shirt->m_hangerParent.get(), hanger);
    EXPECT_EQ(shirt->StackParent(), nullptr);
    EXPECT_EQ(pile->stackChild(), nullptr);
    EXPECT_EQ(shirt->m_stackCount, 0);
    // A hanger holds one garment, so the check that passed before now fails. The height of 3 that
    // follows is the shirt's m_sizeHanger, not the hanger's own 2.
    EXPECT_FALSE(hanger->HangerCheck());
    EXPECT_EQ(hanger->GetStackSize(nullptr), 3);  // the garment decides the height
    EXPECT_EQ(shirt->Unhanger(), 1);              // the parent's own height without it
    EXPECT_EQ(hanger->hangerChild(), nullptr);
    EXPECT_EQ(shirt->m_hangerParent.get(), nullptr);
}

TEST_F(ItemLinksTest, UndoingALinkNeverMadeWarnsAndChangesNothing) {
    engine::LogCapture log;
    itemScript* shirt = Item("itemShirt");
    shirt->m_size = 2;
    shirt->m_stackCount = 3;
    // With no hanger parent to ask, the shirt answers with its own m_size of 2; the stack count of
    // 3 plays no part.
    EXPECT_EQ(shirt->Unhanger(), 2);
    EXPECT_TRUE(log.Contains("Unhanger", LogLevel::Warning));
    itemScript* mug = Mug(1);
    mug->m_size = 1;
    // The flag claims a link but there is no stack parent. Uncombine then returns the mug's own
    // size of 1 and leaves flag and count as they were, instead of half undoing them.
    mug->m_combined = true;
    mug->m_stackCount = 2;
    EXPECT_EQ(mug->Uncombine(), 1);
    EXPECT_TRUE(log.Contains("Uncombine", LogLevel::Warning));
    EXPECT_TRUE(mug->m_combined);
    EXPECT_EQ(mug->m_stackCount, 2);
}

}  // namespace
