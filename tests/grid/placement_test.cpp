// The placing routine: what one call of Position leaves on the item for each action and style, the
// snapping, the foreground rule, the holder event, and the pose offsets of carried items.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "contents_fixture.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "props/drawerScript.h"

namespace contents {
namespace {

using display = itemScript::displayType;
using engine::Vector2;
using engine::Vector3;

// The tolerance of 1e-5 absorbs float rounding while staying far below a pixel, which is 0.01.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

using Placement = ContentsTest;

// Each row places a fresh item with a single Position call and then reads back everything that
// call set. act, unboxed, style, hangerBottom and node are the inputs; the remaining columns are
// what must be found on the item and the stage afterwards.
TEST_F(Placement, OneCallSetsPoseLookDepthShadowLiftAndCollider) {
    // A 2 by 2 item: its art sits 0.0805 further back on the floor (half that on a box).
    constexpr float kArt = 0.0805f;
    struct Row {
        const char* name;
        action act;
        // Matters for the carried rows: the same action shows the unplacable look while boxed and
        // the hover look once unboxed.
        bool unboxed;
        nodeStyle style;
        // Tells the hanger rows apart. A bottom hanger has its art moved 0.025 in depth and hovers
        // downwards by 0.04, while a top hanger hovers upwards by the same amount.
        bool hangerBottom;
        itemState pose;
        display look;
        bool invalid;
        int32_t node;  // -1 carried
        // Carried items draw at order 20 and items on a node at 0, for the art and its shadow
        // alike.
        int order;
        float dz;  // z against the node's depth; NAN: the carried depth -9
        bool shadow;
        // Hovering moves the art off the surface: up by 0.04 on the floor, sideways away from a
        // wall, and diagonally on a rack. Once put down the lift is gone, apart from the depth
        // shift of a bottom hanger.
        Vector3 lift;
        float shadowY;
        // These two are opposites in every row: a carried or hovering item has its collider off
        // and marks the stage as moving, and a placed one, valid or not, does the reverse.
        bool collider, moving;
        // One case a row, as the table reads best.
        // clang-format off
    } rows[] = {
        {"carried boxed", action::unplacable, false, nodeStyle::flat, false, itemState::normal, display::unplacable,
         false, -1, 20, NAN, false, {0, 0, 0}, 0, false, true},
        {"carried unboxed", action::unplacable, true, nodeStyle::flat, false, itemState::normal, display::hover, false,
         -1, 20, NAN, false, {0, 0, 0}, 0, false, true},
        {"hover flat", action::hover, true, nodeStyle::flat, false, itemState::normal, display::hover, false, F(2, 1),
         0, kArt, true, {0, 0.04f, 0}, 0, false, true},
        {"valid flat", action::placedValid, true, nodeStyle::flat, false, itemState::normal, display::none, false,
         F(2, 1), 0, kArt, true, {0, 0, 0}, 0, true, false},
        {"invalid flat", action::placedInvalid, true, nodeStyle::flat, false, itemState::normal, display::invalid,
         true, F(2, 1), 0, kArt, true, {0, 0, 0}, 0, true, false},
        {"valid box", action::placedValid, true, nodeStyle::box, false, itemState::normal, display::none, false,
         F(2, 1), 0, kArt * 0.5f, true, {0, 0, 0}, 0, true, false},
        {"hover wall left", action::hover, true, nodeStyle::wallLeft, false, itemState::wallLeft, display::hover,
         false, L(1, 0), 0, 0, true, {-0.04f, 0, 0}, -0.04f, false, true},
        {"hover wall right", action::hover, true, nodeStyle::wallRight, false, itemState::wallRight, display::hover,
         false, R(1, 0), 0, 0, true, {0.04f, 0, 0}, -0.04f, false, true},
        {"hover rack", action::hover, true, nodeStyle::rack, false, itemState::rack, display::hover, false, F(2, 1),
         0, 0, false, {0.01f, 0.03f, 0}, 0, false, true},
        {"hover rack flipped", action::hover, true, nodeStyle::rackFlipped, false, itemState::rackFlipped,
         display::hover, false, F(2, 1), 0, 0, false, {-0.01f, 0.03f, 0}, 0, false, true},
        {"valid hook", action::placedValid, true, nodeStyle::hooked, false, itemState::hooked, display::none, false,
         F(2, 1), 0, 0, false, {0, 0, 0}, 0, true, false},
        {"hover bottom hanger", action::hover, true, nodeStyle::hanger, true, itemState::hanger, display::hover, false,
         F(2, 1), 0, 0, false, {0, -0.04f, 0.025f}, 0, false, true},
        {"valid bottom hanger", action::placedValid, true, nodeStyle::hangerFlipped, true, itemState::hangerFlipped,
         display::none, false, F(2, 1), 0, 0, false, {0, 0, 0.025f}, 0, true, false},
        {"hover top hanger", action::hover, true, nodeStyle::hanger, false, itemState::hanger, display::hover, false,
         F(2, 1), 0, 0, false, {0, 0.04f, 0}, 0, false, true},
        {"valid standing", action::placedValid, true, nodeStyle::standing, false, itemState::standing, display::none,
         false, F(2, 1), 0, 0, true, {0, 0, 0}, 0, true, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        itemScript* item = NewItem("itemTrophy");
        // The art offset depends on the footprint, so the size has to be set before Position; kArt
        // holds for 2 by 2 only.
        item->m_xWidth = item->m_yWidth = 2;
        item->m_hangerType = row.hangerBottom ? itemScript::hangerType::bottom : itemScript::hangerType::top;
        // Starting from the normal pose means that any other pose found afterwards was taken from
        // the style.
        item->SetState(itemState::normal);
        // The flag belongs to the stage and not to the item, so a hover row would otherwise leave
        // it set for the next row.
        game->itemMoving = false;
        // A carried item has no node, so it gets an arbitrary point here and no parent below.
        const Vector3 at = row.node >= 0 ? kitchen->GetGrid(row.node) : Vector3{0.5f, 0.5f, 0};
        item->Position(at, row.act, row.unboxed, nullptr, row.node, 0, 0,
                       row.node >= 0 ? &kitchen->transform() : nullptr, row.style, 0);
        EXPECT_EQ(item->m_state, row.pose);
        EXPECT_EQ(item->m_display, row.look);
        EXPECT_EQ(item->m_invalid, row.invalid);
        EXPECT_EQ(item->m_node, row.node);
        EXPECT_EQ(item->m_renderer->sortingOrder(), row.order);
        EXPECT_EQ(item->m_rendererShadow->sortingOrder(), row.order);
        const float z = item->transform().position().z;
        // NAN equals nothing, itself included, so the carried rows have to be picked out with
        // isnan and not by comparison.
        if (std::isnan(row.dz)) EXPECT_EQ(z, -9.0f);
        else
            EXPECT_NEAR(z, at.z + row.dz, 1e-5f);
        // The anchor is a child of the item, so the negated depth brings it back to 0. A carried
        // item at -9 needs a local depth of 9.
        EXPECT_EQ(item->audioGO()->transform().localPosition().z, -z) << "the sound anchor";
        EXPECT_EQ(item->m_rendererShadow->gameObject().activeSelf(), row.shadow);
        EXPECT_EQ(item->m_showShadow, row.shadow);
        ExpectNear(item->m_artPivot->localPosition(), row.lift, "art lift");
        EXPECT_NEAR(item->m_rendererShadow->transform().localPosition().y, row.shadowY, 1e-6f);
        EXPECT_EQ(item->collider()->enabled(), row.collider);
        EXPECT_EQ(game->itemMoving, row.moving);
        // Removed at once, so the next row finds no item left on the node.
        engine::DestroyImmediate(&item->gameObject());
    }
}

// x goes to whole multiples of 0.01, and a tie goes to the even one: 0.125 is 12.5 pixels and
// becomes 12, while 0.375 is 37.5 and becomes 38. Both values are exact in binary, so they are
// true ties. y goes to the middle between two multiples: 0.1234 becomes 0.125 and 0.1312 becomes
// 0.135. z passes through unchanged.
TEST_F(Placement, PositionsSnapToWholePixelsWithTiesToEven) {
    struct Row {
        Vector3 in, out;
    } rows[] = {
        {{0.125f, 0.1234f, 1}, {0.12f, 0.125f, 1}},
        {{0.375f, 0.1234f, 1}, {0.38f, 0.125f, 1}},
        {{-0.125f, 0.1312f, 0}, {-0.12f, 0.135f, 0}},
        {{0.1249f, 0.2071f, 2}, {0.12f, 0.205f, 2}},
    };
    for (const Row& row : rows) {
        const Vector3 s = itemScript::Snap(row.in);
        EXPECT_FLOAT_EQ(s.x, row.out.x) << row.in.x;
        EXPECT_FLOAT_EQ(s.y, row.out.y) << row.in.y;
        EXPECT_EQ(s.z, row.out.z);
    }
    // Position and SimplePosition have to snap just as Snap does, so some of the table's inputs
    // are used again.
    itemScript* item = NewItem("itemTrophy");
    item->Position({0.125f, 0.1234f, 0}, action::hover, true, nullptr, F(0, 0), 0, 0, &kitchen->transform(),
                   nodeStyle::flat, 0);
    EXPECT_FLOAT_EQ(item->transform().position().x, 0.12f);
    EXPECT_FLOAT_EQ(item->transform().position().y, 0.125f);
    item->SimplePosition({0.375f, 0.1312f, 1});
    EXPECT_FLOAT_EQ(item->transform().position().x, 0.38f);
    EXPECT_FLOAT_EQ(item->transform().position().y, 0.135f);
    // SimplePosition keeps the depth it is given and adds the item's art offset to it.
    EXPECT_FLOAT_EQ(item->transform().position().z, 1.0f + item->m_artOffset);
}

// The item moves back by 6 when the count is above 0, below the smaller of its two widths, and no
// base is given. For 2 by 3 the short side is 2, so a count of 1 moves it and a count of 2 does
// not.
TEST_F(Placement, AForegroundCountBelowTheShortSidePushesAnUnstackedItemBack) {
    struct Row {
        int32_t x, y, count;
        bool stacked;
        float dz;
    } rows[] = {
        {1, 3, 2, false, 0},  // 2 is not below the short side 1
        {2, 3, 2, false, 0},  // nor is a count equal to it
        {2, 3, 1, false, 6}, {2, 3, 1, true, 0}, {2, 3, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "x" << row.y << " count " << row.count);
        itemScript* item = NewItem("itemTrophy");
        item->m_xWidth = row.x;
        item->m_yWidth = row.y;
        itemScript* base = row.stacked ? NewItem("itemTrophy") : nullptr;
        item->Position({0, 0, 1}, action::hover, true, base, F(1, 1), 0, row.count, &kitchen->transform(),
                       nodeStyle::flat, 0);
        // On a base the art offset is left out too, so the stacked row expects the plain depth of
        // 1.
        const float art = row.stacked ? 0 : item->m_artOffset;
        EXPECT_NEAR(item->transform().position().z, 1 + row.dz + art, 1e-5f);
    }
}

// The pose depends on the style, on whether there is a base, and on the last floor orientation the
// item had. The lift depends on the stacking family, but only on a base: there a bowl rises by
// 0.09 and a pot by 0.21, while on the floor both use the usual 0.04.
TEST_F(Placement, APreviewTakesItsPoseAndLiftFromTheStyleTheFamilyAndTheBase) {
    using id = itemScript::stackId;
    struct Row {
        const char* name;
        id family;
        bool usesRack, stacked;
        // An item that comes off a wall or a hook returns to its last floor orientation, which is
        // why the two are given separately.
        itemState last, pose;  // last floor orientation, then the pose the item is in
        nodeStyle style;
        itemState want;
        float liftY;
    } rows[] = {
        {"bowl on a base", id::bowl, false, true, itemState::normal, itemState::normal, nodeStyle::flat,
         itemState::normal, 0.09f},
        {"bowl on the floor", id::bowl, false, false, itemState::normal, itemState::normal, nodeStyle::flat,
         itemState::normal, 0.04f},
        {"pot on a base", id::plantPot, false, true, itemState::normal, itemState::normal, nodeStyle::flat,
         itemState::normal, 0.21f},
        {"pot on the floor", id::plantPot, false, false, itemState::normal, itemState::normal, nodeStyle::flat,
         itemState::normal, 0.04f},
        {"rack user on a base", id::none, true, true, itemState::normal, itemState::normal, nodeStyle::flat,
         itemState::rack, 0.04f},
        {"rack user on a base, flipped", id::none, true, true, itemState::reverseFlipped, itemState::reverseFlipped,
         nodeStyle::box, itemState::rackFlipped, 0.04f},
        {"rack user on the floor", id::none, true, false, itemState::flipped, itemState::flipped, nodeStyle::flat,
         itemState::flipped, 0.04f},
        {"off the wall onto the floor", id::none, false, false, itemState::reverse, itemState::wallLeft,
         nodeStyle::flat, itemState::reverse, 0.04f},
        {"off a hook into the foreground", id::none, false, false, itemState::flipped, itemState::hooked,
         nodeStyle::foreground, itemState::flipped, 0.04f},
        {"turned on the floor keeps its turn", id::none, false, false, itemState::normal, itemState::reverse,
         nodeStyle::flat, itemState::reverse, 0.04f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        itemScript* item = NewItem("itemTrophy");
        item->m_stackID = row.family;
        item->m_usesRack = row.usesRack;
        item->m_flipType = itemScript::flipType::FourWay;
        // The order matters. The first call leaves a floor orientation for the item to remember; a
        // wall or hook pose set after it does not replace that memory, but another floor pose
        // does, as the last row shows.
        item->SetState(row.last);
        item->SetState(row.pose);
        itemScript* base = row.stacked ? NewItem("itemTrophy") : nullptr;
        item->Position(kitchen->GetGrid(F(2, 1)), action::hover, true, base, F(2, 1), 0, 0, &kitchen->transform(),
                       row.style, 0);
        EXPECT_EQ(item->m_state, row.want);
        ExpectNear(item->m_artPivot->localPosition(), {0, row.liftY, 0}, "art lift");
    }
    // On a base the shadow shows only for an item that keeps it there, just under the item.
    for (bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "keeps its shadow" : "no shadow on a base");
        itemScript* item = NewItem("itemTrophy");
        item->m_stackShadow = keeps;
        // When the shadow is not kept its depth stays at this value; when it is kept, the depth
        // becomes -0.003 whatever is set here.
        item->m_shadowDepth = 0.004f;
        item->Position(kitchen->GetGrid(F(2, 1)), action::placedValid, true, NewItem("itemTrophy"), F(2, 1), 0, 0,
                       &kitchen->transform(), nodeStyle::flat, 0);
        EXPECT_EQ(item->m_showShadow, keeps);
        EXPECT_NEAR(item->m_rendererShadow->transform().localPosition().z, keeps ? -0.003f : item->m_shadowDepth,
                    1e-6f);
    }
}

// The event needs the valid action, variant 1 and one of the two holder styles together. The rows
// that expect nothing each break exactly one of these conditions.
TEST_F(Placement, AReversedToiletRollIsReportedOnlyWhenPutOnItsHolderValid) {
    struct Row {
        action act;
        int32_t variant;
        nodeStyle style;
        bool raised;
    } rows[] = {
        {action::placedValid, 1, nodeStyle::holder, true},    {action::placedValid, 1, nodeStyle::holderFlipped, true},
        {action::placedValid, 0, nodeStyle::holder, false},   {action::hover, 1, nodeStyle::holder, false},
        {action::placedInvalid, 1, nodeStyle::holder, false}, {action::placedValid, 1, nodeStyle::flat, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << engine::EnumName(row.act) << " variant " << row.variant);
        // Events pile up across rows, so one raised earlier would make a later row look as if it
        // had raised it.
        events().clear();
        itemScript* roll = NewItem("itemToiletRoll");
        roll->SetVariant(row.variant);
        roll->Position({0, 0, 0}, row.act, true, nullptr, F(1, 1), 0, 0, &kitchen->transform(), row.style, 0);
        EXPECT_EQ(Raised(E::toiletRollReverse), row.raised);
    }
}

// One item goes through the poses, and three answers are compared for each: where its art's middle
// lies, how far it sits from the cursor when grabbed, and where its raised art is drawn. In most
// poses the grab undoes the visual offset; the bar poses have a visual offset but leave the grab
// alone.
TEST_F(Placement, CarriedItemsKeepTheirArtUnderTheCursorByPose) {
    // Floor 3 by 1, wall 3 by 1, bar width 3, hanger size 3.
    constexpr float d = 0.5f;  // the grab point lies (0.5, 0.5) from the item
    struct Row {
        itemState pose;
        Vector3 visual;
        Vector2 grab;  // GetOffset less the grab point
        Vector2 raise;
    } rows[] = {
        {itemState::normal, {0.14f, 0.07f, 0}, {-0.14f, -0.07f}, {-0.14f, -0.255f}},
        {itemState::hooked, {0, 0.25f, 0}, {0, -0.25f}, {0, -0.25f}},
        {itemState::hookedFlipped, {0, 0.25f, 0}, {0, -0.25f}, {0, -0.25f}},
        {itemState::standing, {-0.06f, 0.15f, 0}, {0.06f, -0.15f}, {0.06f, -0.15f}},
        {itemState::standingFlipped, {0.06f, 0.15f, 0}, {-0.06f, -0.15f}, {-0.06f, -0.15f}},
        {itemState::wallRight, {0.14f, 0.07f, 0}, {-0.14f, -0.07f}, {-0.14f, -0.07f}},
        {itemState::wallLeft, {-0.14f, 0.07f, 0}, {0.14f, -0.07f}, {0.14f, -0.07f}},
        {itemState::bar, {-0.14f, 0.07f, 0}, {0, 0}, {0, 0.34f}},
        {itemState::barFlipped, {0.14f, 0.07f, 0}, {0, 0}, {0, 0.34f}},
        {itemState::holder, {0, 0, 0}, {0, 0}, {0, 0}},
        {itemState::rackFlipped, {0, 0, 0}, {0, 0}, {0, 0}},
        {itemState::hanger, {0, 0, 0}, {0, 0}, {0, 0.51f}},
        {itemState::combined, {0, 0, 0}, {0, 0}, {-0.14f, -0.255f}},
    };
    itemScript* item = NewItem("itemFrame");
    item->m_xWidth = 3;
    item->m_yWidth = 1;
    item->m_barWidth = 3;
    item->m_sizeHanger = 3;
    item->transform().set_position({1, 2, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(engine::EnumName(row.pose)));
        // The pose is written directly instead of through SetState, so the three methods must work
        // it out afresh from m_state on each call.
        item->m_state = row.pose;
        ExpectNear(item->VisualOffset(), row.visual, "visual offset");
        // In the normal pose the grab point (0.5, 0.5) less the visual offset (0.14, 0.07) gives
        // (0.36, 0.43). The depth of 5 passed in is dropped.
        const Vector3 grab = item->GetOffset({1 + d, 2 + d, 5});
        EXPECT_NEAR(grab.x - d, row.grab.x, 1e-5f);
        EXPECT_NEAR(grab.y - d, row.grab.y, 1e-5f);
        EXPECT_EQ(grab.z, 0.0f);
        itemScript::SpriteRef main, back;
        // Both start as true, so a false read back afterwards was really written by GetRaiseArt.
        bool flipped = true, flippedBack = true;
        Vector2 raise;
        item->GetRaiseArt(main, back, flipped, flippedBack, raise);
        EXPECT_NEAR(raise.x, row.raise.x, 1e-5f);
        EXPECT_NEAR(raise.y, row.raise.y, 1e-5f);
        EXPECT_FALSE(flippedBack);
        EXPECT_EQ(back, nullptr);
    }
    // Without a box offset the same normal pose gives -0.255, so 0.3 shows a replacement and not a
    // sum.
    item->m_boxOffset = 0.3f;
    item->m_state = itemState::normal;
    itemScript::SpriteRef main, back;
    bool f1, f2;
    Vector2 raise;
    item->GetRaiseArt(main, back, f1, f2, raise);
    EXPECT_FLOAT_EQ(raise.y, 0.3f) << "a box offset replaces the lift";
}

// With a stack parent the whole vector to the collider's centre is used, depth included, unlike
// the unstacked poses above, where the depth comes back as 0.
TEST_F(Placement, AStackedFloorItemIsGrabbedFromItsColliderCentre) {
    itemScript* base = NewItem("itemTrophy");
    itemScript* top = NewItem("itemTrophy");
    top->m_stackParent = base;
    top->transform().set_position({1, 1, 0.5f});
    const Vector3 centre = top->collider()->bounds().center;
    ExpectNear(top->GetOffset({2, 3, 4}), Vector3{2, 3, 4} - centre, "grab");
}

// game->itemMoving is shared by the whole stage, so each pick-up has to be matched by a put-down.
// The collider and m_canStackOn of the item switch together with it.
TEST_F(Placement, PickingUpMarksTheStageMovingAndPuttingDownClearsIt) {
    itemScript* item = NewItem("itemBlock");
    item->ChangeCollision(false);
    EXPECT_TRUE(game->itemMoving);
    EXPECT_FALSE(item->m_canStackOn);
    EXPECT_FALSE(item->collider()->enabled());
    item->ChangeCollision(true);
    EXPECT_FALSE(game->itemMoving);
    EXPECT_TRUE(item->m_canStackOn) << "blocks can carry blocks";
    EXPECT_TRUE(item->collider()->enabled());
}

TEST_F(Placement, LinkedItemsFollowTheBaseInDrawerLookSplitAndPose) {
    engine::Object* drawer = world->CreateObject("drawer", &kitchen->transform());
    // The tag marks the object as a drawer, and the component holds the list of items lying in it;
    // placing an item there uses both.
    drawer->tag = "drawer";
    auto* d = drawer->AddComponent<drawerScript>();
    itemScript* base = NewItem("itemTrophy");
    base->m_xWidth = base->m_yWidth = 2;
    base->Position(kitchen->GetGrid(F(1, 1)), action::placedValid, true, nullptr, F(1, 1), 0, 0, &drawer->transform(),
                   nodeStyle::flat, 0);
    itemScript* top = NewItem("itemTrophy");
    // The item on top gets its position and mask from the base, and the base's art pivot as its
    // parent, so it moves along with the base's art.
    top->Position(base->StackPosition(top), action::placedValid, true, base, F(1, 1), base->m_maskId, 0,
                  base->m_artPivot.get(), nodeStyle::flat, 0);
    // Position does not join the two, so the links are set by hand in both directions. The later
    // calls on the base reach the top item through them.
    base->m_stackChild = top;
    top->m_stackParent = base;
    EXPECT_TRUE(top->m_inDrawer);
    ASSERT_EQ(d->m_items.size(), 1u) << "only the bottom item lies in the drawer";
    EXPECT_EQ(d->m_items[0].get(), base);
    EXPECT_TRUE(top->m_noSplit) << "a 1 by 1 item on a 2 by 2 base";

    // The base put down invalid: the item on it is judged again (a kitchen floor item stays valid)
    // unless it takes its base's validity.
    base->Position(kitchen->GetGrid(F(1, 1)), action::placedInvalid, true, nullptr, F(1, 1), 0, 0, &drawer->transform(),
                   nodeStyle::flat, 0);
    EXPECT_EQ(base->m_display, display::invalid);
    // Only the base was placed again, and its own failure is not handed on: the top item gets a
    // verdict of its own.
    EXPECT_EQ(top->m_display, display::none);
    top->m_stackInheritValid = true;
    // A valid placement in between clears the base's invalid look, so what is checked below comes
    // from the call that follows it.
    base->Position(kitchen->GetGrid(F(1, 1)), action::placedValid, true, nullptr, F(1, 1), 0, 0, &drawer->transform(),
                   nodeStyle::flat, 0);
    base->Position(kitchen->GetGrid(F(1, 1)), action::placedInvalid, true, nullptr, F(1, 1), 0, 0, &drawer->transform(),
                   nodeStyle::flat, 0);
    EXPECT_EQ(top->m_display, display::invalid);

    // Lifted off its base and previewed on the floor: drawn split again.
    base->m_stackChild = nullptr;
    // Both links have to go first, or the item would still count as standing on the base while it
    // is previewed on the floor.
    top->m_stackParent = nullptr;
    top->Position(kitchen->GetGrid(F(3, 1)), action::hover, true, nullptr, F(3, 1), 0, 0, &kitchen->transform(),
                  nodeStyle::flat, 0);
    EXPECT_FALSE(top->m_noSplit);
}

// A rack user alone on the floor keeps its floor pose. The hanging item makes the difference:
// normal turns into rack, and the two flipped orientations into rackFlipped. The shadow is then
// cast by the hanging item and no longer by the rack.
TEST_F(Placement, AnItemCarryingAHangingItemStandsOnTheFloorInItsRackPose) {
    for (itemState last : {itemState::normal, itemState::flipped, itemState::reverseFlipped}) {
        SCOPED_TRACE(std::string(engine::EnumName(last)));
        itemScript* rack = NewItem("itemChair");
        rack->m_usesRack = true;
        itemScript* shirt = NewItem("itemTrophy");
        rack->m_hangerChild = shirt;
        shirt->m_hangerParent = rack;
        // The orientation is set before placing because Position derives the direction of the rack
        // pose from it.
        rack->SetState(last);
        rack->Position(kitchen->GetGrid(F(2, 2)), action::placedValid, true, nullptr, F(2, 2), 0, 0,
                       &kitchen->transform(), nodeStyle::flat, 0);
        const bool flipped = last != itemState::normal;
        EXPECT_EQ(rack->m_state, flipped ? itemState::rackFlipped : itemState::rack);
        EXPECT_FALSE(rack->m_hangerOverRack);
        EXPECT_FALSE(rack->m_showShadow) << "no shadow in a rack pose";
        EXPECT_TRUE(shirt->m_showShadow) << "the hanging item casts it on the floor";
    }
}

TEST_F(Placement, AnItemWithoutAColliderIsPlacedWithOneWarning) {
    // Bare data: no collider, no art.
    itemScript* item = world->CreateObject("itemBare")->AddComponent<itemScript>();
    // The capture starts after the item is made, so the count covers the Position calls alone.
    engine::LogCapture log;
    // Carrying calls Position again and again, so a warning on each call would flood the log.
    // Three carried calls and one placing call together may give a single warning.
    for (int frame = 0; frame < 3; ++frame)
        item->Position({0, 0, 0}, action::unplacable, true, nullptr, -1, 0, 0, nullptr, nodeStyle::flat, 0);
    item->Position(kitchen->GetGrid(F(1, 1)), action::placedValid, true, nullptr, F(1, 1), 0, 0, &kitchen->transform(),
                   nodeStyle::flat, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("has no 2D collider"));
    // The missing collider does not cut the call short: the node is still recorded.
    EXPECT_EQ(item->m_node, F(1, 1));
}

TEST_F(Placement, ADrawerWithoutItsScriptIsSkippedWithAWarning) {
    engine::Object* drawer = world->CreateObject("LooseDrawer", &kitchen->transform());
    drawer->tag = "drawer";
    itemScript* item = NewItem("itemTrophy");
    engine::LogCapture log;
    item->Position({0, 0, 0}, action::placedValid, true, nullptr, F(1, 1), 0, 0, &drawer->transform(), nodeStyle::flat,
                   0);
    // The flag follows the tag and not the script, so it is set although no drawer list could take
    // the item.
    EXPECT_TRUE(item->m_inDrawer);
    EXPECT_TRUE(log.Contains("\"LooseDrawer\" is tagged drawer but has no drawerScript"));
    // The collider is switched on, so the placement went on after the warning.
    EXPECT_TRUE(item->collider()->enabled());

    // The other look-ups of an item's drawer say so too: the pack ghost's carrier and the removal.
    const struct {
        const char* what;
        // The calls are stored and run later inside the loop. The removal comes last because it
        // destroys the item, which nothing uses after that.
        std::function<void()> run;
    } rows[] = {
        {"pack ghost",
         [&] {
             NewItem("itemTrophy")->PackMovablePlace({0, 0, 0}, true, &drawer->transform());
         }},
        {"removal", [&] { item->DestroyItem(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh capture for each row keeps the warning of the placement, or of the row before,
        // from satisfying the check.
        engine::LogCapture again;
        row.run();
        EXPECT_TRUE(
            again.Contains("\"LooseDrawer\" is tagged drawer but has no drawerScript", engine::LogLevel::Warning));
    }
}

}  // namespace
}  // namespace contents
