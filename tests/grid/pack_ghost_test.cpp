// An item's side of the packing: its box, the pack looks and views, and the pack ghost.
#include "engine/core/core.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "grid/itemScript.h"
#include "grid_fixture.h"
#include "item_builder.h"
#include "props/boxScript.h"
#include "props/drawerScript.h"
#include "stage/gameScript.h"

namespace {

using itemState = itemScript::itemState;
using displayType = itemScript::displayType;

// Drives items built in a test world through the calls packing uses and checks what they leave
// behind: look, collider, mask mode, sorting order, ghost and connecting line. BoxMode and
// PackingMode choose a look and whether the item collides, PackingModeShow hides or shows it, and
// the PackMovable calls place, turn, redraw, update and remove the ghost. A ghost has to be placed
// before Ghost() is used, because that helper follows the item's visual without a check. The last
// test goes through the kitchen's mark methods instead, where game state and show flags decide
// what is seen.
class PackGhost : public gridtest::RoomFixture {
protected:
    itemScript* Make() { return gridtest::BuildItem(*world, "item" + std::to_string(++made), true); }
    bool ColliderOn(const itemScript* it) const { return it->collider()->enabled(); }
    engine::SpriteRenderer* Ghost(const itemScript* it) const {
        return it->m_packMovableVisual->gameObject().GetComponent<engine::SpriteRenderer>();
    }
    boxScript* NewBox() { return world->CreateObject("box")->AddComponent<boxScript>(); }
    // A drawer front with its own sorting order, as drawers carry.
    engine::Transform* Drawer(int order) {
        engine::Object* o = world->CreateObject("drawer");
        o->tag = "drawer";
        o->AddComponent<drawerScript>();
        // PlacingTheGhost expects a ghost parented to this transform to take over the order set
        // here.
        o->AddComponent<engine::SpriteRenderer>()->set_sortingOrder(order);
        return &o->transform();
    }
    // Starts at 0 for each test, since gtest builds a new fixture object every time; Make() raises
    // it first, so names run item1, item2 and so on.
    int made = 0;
};

TEST_F(PackGhost, BoxMembershipAndItsLooks) {
    itemScript* loose = Make();
    itemScript* packed = Make();
    boxScript* box = NewBox();
    // The entry without an item comes first, which makes packed the second entry, in line with the
    // index 1 expected below. The 7 passed for packed is what GetBoxState returns.
    box->AddContents(kitchen, nullptr, 3, 0, 0, -1, false);
    box->AddContents(kitchen, packed, 4, 1, 7, -1, false);
    EXPECT_EQ(packed->GetBox(), box);
    EXPECT_EQ(packed->GetBoxZone(), kitchen);
    EXPECT_EQ(packed->GetBoxState(), 7);
    EXPECT_EQ(packed->GetBoxIndex(), 1);
    EXPECT_EQ(loose->GetBox(), nullptr);
    // State 0 alone does not mark a loose item, as the first entry above was given 0 too; the null
    // box and the index -1 do.
    EXPECT_EQ(loose->GetBoxState(), 0);
    EXPECT_EQ(loose->GetBoxIndex(), -1);

    // The cases run in order on the same two items. The loose item ignores the flag, and the last
    // case checks that packed gets its look and collider back after being switched off.
    struct Case {
        itemScript* item;
        bool active;
        displayType look;
        bool collides;
    } cases[] = {{loose, true, displayType::unpacked, true},
                 {loose, false, displayType::unpacked, true},
                 {packed, true, displayType::packed, true},
                 {packed, false, displayType::none, false},
                 {packed, true, displayType::packed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item->gameObject().name << (c.active ? " active" : " inactive"));
        c.item->BoxMode(c.active);
        EXPECT_EQ(c.item->m_display, c.look);
        EXPECT_EQ(ColliderOn(c.item), c.collides);
    }
    // In a drawer the item shows over the drawer's mask, its shadow excepted.
    packed->m_inDrawer = true;
    // The list holds the main renderer alone. The shadow is a separate field and has to keep None
    // after the call.
    packed->m_renderers = {packed->m_renderer};
    packed->BoxMode(true);
    EXPECT_EQ(packed->m_renderer->maskInteraction(), engine::SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(packed->m_rendererShadow->maskInteraction(), engine::SpriteMaskInteraction::None);
}

TEST_F(PackGhost, PackMarkLooks) {
    itemScript* it = Make();
    // Modes 0 to 3 each have a look and keep the collider on, while 4, 7 and -1 give no look and
    // switch it off. One item runs through them all, so the closing 1 checks the way back from
    // none.
    struct Case {
        int32_t mode;
        displayType look;
        bool packCollision;
    } cases[] = {{0, displayType::unpacked, true},        {1, displayType::packed, true},
                 {2, displayType::packedUnmovable, true}, {3, displayType::packedMovable, true},
                 {4, displayType::none, false},           {7, displayType::none, false},
                 {-1, displayType::none, false},          {1, displayType::packed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        it->PackingMode(c.mode);
        EXPECT_EQ(it->m_display, c.look);
        EXPECT_EQ(it->m_packModeCollision, c.packCollision);
        EXPECT_EQ(ColliderOn(it), c.packCollision);
    }
}

TEST_F(PackGhost, HidingTheBottomOfAStackLeavesTheItemsAbove) {
    itemScript* base = Make();
    itemScript* top = Make();
    top->Stack(base);
    // With top under base's art pivot, switching off base's whole object would take top out of the
    // hierarchy as well. That is why base stays active below and loses only its renderer objects
    // and its collider.
    top->transform().SetParent(base->m_artPivot.get());
    base->PackingModeShow(false);
    EXPECT_TRUE(base->gameObject().activeSelf());
    EXPECT_FALSE(base->m_renderer->gameObject().activeSelf());
    EXPECT_FALSE(base->m_rendererShadow->gameObject().activeSelf());
    EXPECT_FALSE(ColliderOn(base));
    EXPECT_TRUE(top->gameObject().activeInHierarchy());
    base->m_showShadow = false;
    base->PackingModeShow(true);
    EXPECT_TRUE(base->m_renderer->gameObject().activeSelf());
    EXPECT_FALSE(base->m_rendererShadow->gameObject().activeSelf()) << "a hidden shadow stays hidden";
    EXPECT_TRUE(ColliderOn(base));

    // A lone item hides whole, and a movable one takes its ghost and line along.
    itemScript* lone = Make();
    // The ghost must exist before the item is hidden, or there would be nothing to take along. Its
    // parent is null, so it does not hang under the item and has to be switched off by itself.
    lone->PackMovablePlace({1, 1, 1}, true, nullptr);
    lone->PackingModeShow(false);
    EXPECT_FALSE(lone->gameObject().activeSelf());
    EXPECT_FALSE(lone->m_packMovableVisual->gameObject().activeSelf());
    EXPECT_FALSE(lone->m_packMovableLine->gameObject().activeSelf());
}

TEST_F(PackGhost, PlacingTheGhost) {
    // Every case asks for the place (1, 2, 3). A valid ghost keeps z 3 with alpha 0.75, an invalid
    // one ends at z -9 with alpha 0.25. Without a parent the order is 0 or 20; in a drawer it is
    // the drawer's 7 either way.
    struct Case {
        const char* name;
        bool valid;
        int drawerOrder;  // -1: no parent
        float z, alpha;
        int order;
    } cases[] = {{"valid", true, -1, 3.0f, 0.75f, 0},
                 {"invalid", false, -1, -9.0f, 0.25f, 20},
                 {"valid in a drawer", true, 7, 3.0f, 0.75f, 7},
                 {"invalid in a drawer", false, 7, -9.0f, 0.25f, 7}};
    engine::Object* lineTemplate = world->CreateObject("line");
    lineTemplate->AddComponent<engine::LineRenderer>();
    // Set before any ghost is placed, so the missing-template warning must not turn up in the
    // captured log.
    game->m_lineTemplate = lineTemplate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemScript* it = Make();
        it->transform().set_position({4, 5, 6});
        engine::LogCapture log;
        engine::Transform* parent = c.drawerOrder >= 0 ? Drawer(c.drawerOrder) : nullptr;
        it->PackMovablePlace({1, 2, 3}, c.valid, parent);
        // A fatal check, because Ghost() and the lines below dereference the visual.
        ASSERT_TRUE(it->m_packMovableVisual);
        EXPECT_EQ(it->m_packMovableVisual->gameObject().name, "m_packMovableVisual");
        EXPECT_EQ(it->m_packMovable, c.valid);
        EXPECT_EQ(it->m_packMovableVisual->parent(), parent);
        EXPECT_EQ(it->m_packMovableVisual->position(), (engine::Vector3{1, 2, c.z}));
        EXPECT_FLOAT_EQ(Ghost(it)->color().a, c.alpha);
        EXPECT_EQ(Ghost(it)->sortingOrder(), c.order);
        EXPECT_EQ(Ghost(it)->maskInteraction(),
                  parent ? engine::SpriteMaskInteraction::VisibleOutsideMask : engine::SpriteMaskInteraction::None);
        // The ghost draws with the very material the item holds, not a copy, so a tag changed on
        // m_packMovableMat later reaches the ghost.
        EXPECT_EQ(Ghost(it)->sharedMaterial(), it->m_packMovableMat);
        EXPECT_EQ(it->m_packMovableMat->GetTag("Outline"), "Outline");
        EXPECT_EQ(it->m_packMovableMat->GetColor("_OutlineColor1"), (engine::Color{0, 0.5f, 0, 1}));
        EXPECT_EQ(it->m_display, displayType::packedMovable);
        const engine::LineRenderer* line = it->m_packMovableLine.get();
        ASSERT_TRUE(line);
        // Both ends are flattened to z 0: the item's z of 6 is dropped, and so is the ghost's 3 or
        // -9.
        EXPECT_EQ(line->GetPosition(0), (engine::Vector3{4, 5, 0}));
        EXPECT_EQ(line->GetPosition(1), (engine::Vector3{1, 2, 0}));
        // Compared as bytes, since a channel such as 55/255 has no exact float value.
        EXPECT_EQ(engine::Color32(line->startColor()), engine::Color32(55, 255, 255, 96));
        EXPECT_FLOAT_EQ(line->widthMultiplier(), 0.025f);
        EXPECT_FALSE(log.Contains("no line template", engine::LogLevel::Warning));
    }
}

TEST_F(PackGhost, TurningTheGhost) {
    using S = itemState;
    using F = itemScript::flipType;
    using R = itemScript::RotateType;
    // Right-facing four-way items step through normal, flipped, reverse, reverseFlipped and back
    // to normal; left-facing ones walk the same ring backwards. The two-way rows go from normal to
    // flipped and from reverse to normal. With F::none the call answers false and the state stays.
    struct Case {
        F flip;
        R rotate;
        S from;
        bool turns;
        S to;
    } cases[] = {{F::FourWay, R::rightFacing, S::normal, true, S::flipped},
                 {F::FourWay, R::rightFacing, S::flipped, true, S::reverse},
                 {F::FourWay, R::rightFacing, S::reverse, true, S::reverseFlipped},
                 {F::FourWay, R::rightFacing, S::reverseFlipped, true, S::normal},
                 {F::FourWay, R::leftFacing, S::normal, true, S::reverseFlipped},
                 {F::FourWay, R::leftFacing, S::reverseFlipped, true, S::reverse},
                 {F::FourWay, R::leftFacing, S::reverse, true, S::flipped},
                 {F::FourWay, R::leftFacing, S::flipped, true, S::normal},
                 {F::twoWay, R::rightFacing, S::normal, true, S::flipped},
                 {F::twoWay, R::rightFacing, S::reverse, true, S::normal},
                 {F::none, R::rightFacing, S::flipped, false, S::flipped}};
    itemScript* it = Make();
    it->PackMovablePlace({0, 0, 0}, true, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to));
        it->m_flipType = c.flip;
        it->m_rotateType = c.rotate;
        // The start state is written directly, so no case depends on where the one before it
        // ended.
        it->m_packMovableState = c.from;
        EXPECT_EQ(it->PackMovableAdvanceState(), c.turns);
        EXPECT_EQ(it->m_packMovableState, c.to);
    }
}

TEST_F(PackGhost, TheGhostShowsThePoseArtOrAMirroredStandIn) {
    itemScript* it = Make();
    itemScript::artVariant& v = it->m_variants[0];
    // Separate sprite objects let the pointer comparison tell which art was chosen. No art is set
    // for the flipped pose, so that case has to show main mirrored, while reverseFlipped has its
    // own art and is not mirrored.
    v.main = std::make_shared<engine::Sprite>();
    v.reverse = std::make_shared<engine::Sprite>();
    v.reverseFlipped = std::make_shared<engine::Sprite>();
    it->PackMovablePlace({0, 0, 0}, true, nullptr);
    // The stored field is the state after the call: hooked is rewritten to normal, the other four
    // are kept.
    struct Case {
        itemState state, stored;
        itemScript::SpriteRef sprite;
        bool mirrored;
    } cases[] = {{itemState::normal, itemState::normal, v.main, false},
                 {itemState::flipped, itemState::flipped, v.main, true},
                 {itemState::reverse, itemState::reverse, v.reverse, false},
                 {itemState::reverseFlipped, itemState::reverseFlipped, v.reverseFlipped, false},
                 {itemState::hooked, itemState::normal, v.main, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        it->m_packMovableState = c.state;
        it->PackMovableSetSprite();
        EXPECT_EQ(it->m_packMovableState, c.stored);
        EXPECT_EQ(Ghost(it)->sprite(), c.sprite);
        // One ghost serves all cases, so reverse coming after flipped also checks that the
        // mirroring is cleared again.
        EXPECT_EQ(Ghost(it)->flipX(), c.mirrored);
    }
}

TEST_F(PackGhost, LineBrightnessFollowingAndRemoval) {
    itemScript* it = Make();
    it->PackMovableRemove();  // no ghost: nothing changes, the look is not forced
    EXPECT_EQ(it->m_display, displayType::none);

    engine::Transform* drawer = Drawer(2);
    it->PackMovablePlace({1, 1, 1}, true, drawer);
    // This raw pointer is good only while the ghost exists; after PackMovableRemove the test looks
    // at the item's own references instead.
    engine::LineRenderer* line = it->m_packMovableLine.get();
    it->PackMovableLine(false);
    EXPECT_FALSE(line->enabled());
    // Switching the line off also takes the rim tag from the ghost's material, and switching it on
    // puts the tag back.
    EXPECT_EQ(it->m_packMovableMat->GetTag("Outline"), "");
    it->PackMovableLine(true);
    EXPECT_TRUE(line->enabled());
    EXPECT_EQ(it->m_packMovableMat->GetTag("Outline"), "Outline");
    it->PackMovableBright(true);
    EXPECT_EQ(line->endColor(), engine::Color::white());
    it->PackMovableBright(false);
    EXPECT_EQ(engine::Color32(line->endColor()), engine::Color32(55, 255, 55, 96));

    // The drawer slides out and the item in it moves: both ends follow.
    it->m_inDrawer = true;
    it->transform().set_position({3, 4, 5});
    // The ghost was placed at (1, 1, 1) as a child of the drawer, so moving the drawer by 0.5
    // carries it to x 1.5. PackMovableUpdate then writes both ends of the line anew, at z 0.
    drawer->set_position({0.5f, 0, 0});
    it->PackMovableUpdate();
    EXPECT_EQ(line->GetPosition(0), (engine::Vector3{3, 4, 0}));
    EXPECT_EQ(line->GetPosition(1), (engine::Vector3{1.5f, 1, 0}));

    // Placing the ghost had already set packedMovable. Another look is set first so that the check
    // below proves the removal itself sets it again, unlike the call without a ghost at the start.
    it->SetDisplay(displayType::unpacked);
    it->PackMovableRemove();
    EXPECT_FALSE(it->m_packMovableVisual);
    EXPECT_FALSE(it->m_packMovableLine);
    EXPECT_FALSE(it->m_packMovable);
    EXPECT_EQ(it->m_display, displayType::packedMovable);
    // The item's references are empty at once, but the world is stepped before the lookup by name
    // so that an object destroyed late in the frame is gone too.
    world->Step(0.02f);
    EXPECT_EQ(world->Find("m_packMovableVisual"), nullptr);
}

TEST_F(PackGhost, MarksMadeInThePackStateShowTheirLook) {
    using show = gameScript::packShow;
    itemScript* outside = Make();
    // The state has to be set before the mark is made, because marking is the step that picks the
    // look.
    game->m_state = gameScript::gameState::play;
    ASSERT_TRUE(kitchen->AddItemUnmovable(outside));
    EXPECT_EQ(outside->m_display, displayType::none) << "no pack looks outside the pack state";

    game->m_state = gameScript::gameState::pack;
    game->m_selectCurrentShow[static_cast<size_t>(show::unmovable)] = false;
    itemScript* base = Make();
    itemScript* top = Make();
    top->Stack(base);
    top->transform().SetParent(base->m_artPivot.get());
    // Only top is passed in, yet both plates of the check below become packedUnmovable: the mark
    // also reaches the item it stands on. With the view off, top hides whole, while base, which
    // carries top, keeps its object active and loses only its art.
    ASSERT_TRUE(kitchen->AddItemUnmovable(top));
    for (itemScript* it : {base, top}) EXPECT_EQ(it->m_display, displayType::packedUnmovable);
    EXPECT_FALSE(top->gameObject().activeSelf()) << "the unmovable view is off";
    EXPECT_TRUE(base->gameObject().activeSelf());
    EXPECT_FALSE(base->m_renderer->gameObject().activeSelf());

    itemScript* movable = Make();
    ASSERT_TRUE(kitchen->AddItemMovable(movable));
    EXPECT_EQ(movable->m_display, displayType::packedMovable);
    EXPECT_TRUE(movable->gameObject().activeSelf()) << "the movable view is on";

    // While a level file opens the looks are set but nothing is hidden yet.
    kitchen->m_fileOpen = true;
    // The unmovable view is still off from above, so without m_fileOpen this item would be hidden
    // as top was.
    itemScript* opening = Make();
    ASSERT_TRUE(kitchen->AddItemUnmovable(opening));
    EXPECT_EQ(opening->m_display, displayType::packedUnmovable);
    EXPECT_TRUE(opening->gameObject().activeSelf());
}

}  // namespace
