/*
 * Builds single items from their templates through the fixture's NewItem and checks what they
 * answer about their names, footprints, sizes, sounds and search text. The tests write an item's
 * public fields, such as pose, variant, node and stack links, and then call the getters, so a
 * getter has to work from the fields as they stand at the call. Stack and hanger links are set by
 * hand, without placing the items through a zone. The last test works on static switches that
 * outlive its items, so it leaves the grid switch as found and the text switch at 0.
 */
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/flagField.h"
#include "grid_fixture.h"

using namespace engine;
using itemState = itemScript::itemState;
using Style = itemScript::nodeStyle;

namespace {

class ItemTest : public gridtest::RoomFixture {};

// The key is the type name, followed by a bar and the variant text only when that text is not
// empty: variant 0 of the bowl gives "itemBowl", variant 1 gives "itemBowl|Blue".
TEST_F(ItemTest, IdentityFromTemplateNameAndVariant) {
    itemScript* bowl = NewItem("itemBowl");
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(bowl->gameObject().name, "itemBowl(Clone)");
    EXPECT_EQ(bowl->TypeName(), "itemBowl");
    EXPECT_EQ(bowl->VariantString(), "");
    EXPECT_EQ(bowl->ItemKey(), "itemBowl");
    bowl->m_currentVariant = 1;
    EXPECT_EQ(bowl->ItemKey(), "itemBowl|Blue");
    EXPECT_EQ(bowl->m_variants[1].oldNames, (std::vector<std::string>{"Navy"}));

    // A named first variant shows even at index 0; a copy of a copy keeps the type name.
    itemScript* book = NewItem("itemBook");
    EXPECT_EQ(book->ItemKey(), "itemBook|Red");
    Object* again = Instantiate(&book->gameObject());
    EXPECT_EQ(again->GetComponent<itemScript>()->TypeName(), "itemBook");

    // The capture must exist before VariantString is called, because the getter logs its warning
    // during the call. An index past the list costs a warning and an empty text, not a failure.
    LogCapture cap;
    book->m_currentVariant = 5;
    EXPECT_EQ(book->VariantString(), "");
    EXPECT_TRUE(cap.Contains("out of range", LogLevel::Warning));
    book->m_currentVariant = -1;
    EXPECT_EQ(book->art().name, "");  // the empty record, never outside the list

    // Adding a name twice leaves one entry, and a new name goes behind the one the template
    // brought.
    book->OldName("itemTome");
    book->OldName("itemTome");
    EXPECT_EQ(book->m_oldNames, (std::vector<std::string>{"itemNovel", "itemTome"}));
}

TEST_F(ItemTest, DefinitionLoadsFromTemplate) {
    itemScript* bowl = NewItem("itemBowl");
    using K = zoneScript::zoneKitchen;
    // Comparing the whole mask as an int makes an extra zone bit fail as surely as a missing one.
    EXPECT_EQ(static_cast<int>(bowl->m_zonesKitchen),
              static_cast<int>(K::shelf) | static_cast<int>(K::counter) | static_cast<int>(K::cupboard));
    EXPECT_EQ(bowl->m_zonesDiningRoom, zoneScript::zoneDiningRoom::table);
    EXPECT_TRUE(HasFlag(bowl->m_stackAllowed, itemScript::stackId::plateLarge));
    EXPECT_FALSE(HasFlag(bowl->m_stackAllowed, itemScript::stackId::book));
    EXPECT_EQ(bowl->m_stackID, itemScript::stackId::bowl);
    ASSERT_TRUE(bowl->m_renderer);
    EXPECT_EQ(bowl->m_renderer->gameObject().name, "main");
    EXPECT_EQ(bowl->m_artPivot->gameObject().name, "art");
    EXPECT_NE(bowl->collider(), nullptr);
    // Copies are separate: a clone's art pivot is its own.
    itemScript* other = NewItem("itemBowl");
    EXPECT_NE(other->m_artPivot.get(), bowl->m_artPivot.get());
    // Two different pivots could still belong to some other object; this shows that the clone's
    // reference was redirected into its own hierarchy.
    EXPECT_TRUE(other->m_artPivot->IsChildOf(&other->transform()));

    itemScript* bench = NewItem("itemBench");
    ASSERT_EQ(bench->m_attachments.size(), 1u);
    EXPECT_EQ(bench->m_attachments[0]->parent(), &bench->transform());
    // Defaults of fields the template leaves out.
    EXPECT_EQ(bench->m_sizeCombine, 2);
    EXPECT_EQ(bench->m_node, -1);
    EXPECT_FLOAT_EQ(bench->alphaSpeed, 5.0f);
    EXPECT_TRUE(bench->m_canStackOn);
}

TEST_F(ItemTest, FootprintsPerPose) {
    itemScript* bench = NewItem("itemBench");  // 3 by 1, wall 3 by 2, bar 2, hanger 3, hook 4
    // Standing gets numbers unlike the floor's 3 by 1 and size 2, so a getter that falls back to
    // the floor values is caught.
    bench->m_xStanding = 2;
    bench->m_yStanding = 1;
    bench->m_sizeStanding = 5;
    struct Case {
        itemState state;
        int x, y, size;
    };
    // Flipping swaps a footprint: standing is 2 by 1 and standingFlipped 1 by 2, while bar is 1 by
    // 2 and barFlipped 2 by 1. Hook, holder, rack and hanger poses take one node; holder poses use
    // the hook size 4 and rack poses the hanger size 3.
    const Case cases[] = {
        {itemState::normal, 3, 1, 2},      {itemState::hooked, 1, 1, 4},          {itemState::hookedFlipped, 1, 1, 4},
        {itemState::standing, 2, 1, 5},    {itemState::standingFlipped, 1, 2, 5}, {itemState::wallRight, 3, 2, 1},
        {itemState::wallLeft, 3, 2, 1},    {itemState::holder, 1, 1, 4},          {itemState::holderFlipped, 1, 1, 4},
        {itemState::bar, 1, 2, 2},         {itemState::barFlipped, 2, 1, 2},      {itemState::rack, 1, 1, 3},
        {itemState::rackFlipped, 1, 1, 3}, {itemState::hanger, 1, 1, 3},          {itemState::hangerFlipped, 1, 1, 3},
        {itemState::stacked, 3, 1, 2},
    };
    for (const Case& c : cases) {
        bench->m_state = c.state;
        EXPECT_EQ(bench->xValidate(), c.x) << engine::EnumName(c.state);
        EXPECT_EQ(bench->yValidate(), c.y) << engine::EnumName(c.state);
        EXPECT_EQ(bench->sizeValidate(), c.size) << engine::EnumName(c.state);
    }

    // The floor footprint follows the last floor orientation, whatever pose follows.
    bench->m_state = bench->m_lastFlatState = itemState::reverseFlipped;
    EXPECT_EQ(bench->xWidth(), 1);
    EXPECT_EQ(bench->yWidth(), 3);
    EXPECT_TRUE(bench->flipped());
    EXPECT_FALSE(bench->turnedState());
    bench->m_state = itemState::hooked;
    EXPECT_EQ(bench->xWidth(), 1);
    EXPECT_EQ(bench->yWidth(), 3);
    // Two footprints hold at once here: the width getters keep the flipped floor shape 1 by 3,
    // while the validate getters give the single node of the hook.
    EXPECT_EQ(bench->xValidate(), 1);
    EXPECT_EQ(bench->yValidate(), 1);
    EXPECT_TRUE(bench->turnedState());
    EXPECT_TRUE(bench->isOnHook());
    EXPECT_TRUE(bench->isNonFlatState());
    EXPECT_TRUE(bench->canTurn());
    bench->m_yWidth = 3;  // square: no turning, whatever the flip type
    EXPECT_FALSE(bench->canTurn());
}

TEST_F(ItemTest, FootprintsByPlaceStyle) {
    itemScript* bench = NewItem("itemBench");
    bench->m_xStanding = 2;
    struct Case {
        Style style;
        int x, y;
    };
    // The style is passed in, so a place can be tested before the item takes the matching pose.
    // Flat, box and combined places use the floor footprint, 3 by 1.
    const Case cases[] = {{Style::standing, 2, 1},  {Style::standingFlipped, 1, 2},
                          {Style::wallRight, 3, 2}, {Style::wallLeft, 3, 2},
                          {Style::bar, 1, 2},       {Style::barFlipped, 2, 1},
                          {Style::hooked, 1, 1},    {Style::rackFlipped, 1, 1},
                          {Style::hanger, 1, 1},    {Style::flat, 3, 1},
                          {Style::box, 3, 1},       {Style::combined, 3, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(bench->XValidate(c.style), c.x) << engine::EnumName(c.style);
        EXPECT_EQ(bench->YValidate(c.style), c.y) << engine::EnumName(c.style);
    }
}

TEST_F(ItemTest, StackedItemValidatesWithItsBase) {
    itemScript* base = NewItem("itemBench");
    base->m_xWidth = 2;
    base->m_yWidth = 3;
    itemScript* top = NewItem("itemBowl");
    top->m_stackParent = base;
    base->m_stackChild = top;
    // The bowl's pose is not written; the link to the base is enough for it to report the base's 2
    // by 3.
    EXPECT_EQ(top->xValidate(), 2);
    EXPECT_EQ(top->yValidate(), 3);
    EXPECT_EQ(top->XValidate(Style::flat), 2);
    EXPECT_EQ(top->XValidate(Style::wallLeft), 1);  // the bowl's own wall width
    // A base on a shelf stand lends its standing footprint.
    base->m_state = itemState::standing;
    base->m_xStanding = 4;
    EXPECT_EQ(top->xValidate(), 4);
}

TEST_F(ItemTest, SizesAndPixelSizes) {
    itemScript* book = NewItem("itemBook");
    EXPECT_EQ(book->stackPixelSize(), 10);
    EXPECT_EQ(book->standPixelSize(), 10);  // falls back to the stack size
    // A variant may carry pixel sizes of its own, here 6 and 4. With index 9, past the list, the
    // stack size is the 10 of before.
    book->m_currentVariant = 1;
    EXPECT_EQ(book->stackPixelSize(), 6);
    EXPECT_EQ(book->standPixelSize(), 4);
    book->m_currentVariant = 9;
    EXPECT_EQ(book->stackPixelSize(), 10);
    EXPECT_EQ(book->combineDepth(), 1);

    itemScript* hanger = NewItem("itemCoatHanger");
    EXPECT_EQ(hanger->hangerSize(), 2);
    // The bar size is one less than the hanger size: 2 gives 1, and 1 gives 0.
    EXPECT_EQ(hanger->barSize(), 1);
    hanger->m_sizeHanger = 1;
    EXPECT_EQ(hanger->barSize(), 0);
    EXPECT_EQ(hanger->hookSize(), 3);
    EXPECT_EQ(book->standingSize(), 2);
    EXPECT_EQ(book->standingDepth(), 1);
    // The packing footprint follows the remembered start pose, not the current one, so flipping
    // that pose alone gives 1 by 2.
    book->m_packMovableState = itemState::flipped;
    EXPECT_EQ(book->packMovableX(), 1);
    EXPECT_EQ(book->packMovableY(), 2);
}

TEST_F(ItemTest, UseFlagsAndLinks) {
    itemScript* bench = NewItem("itemBench");
    itemScript* bowl = NewItem("itemBowl");
    EXPECT_TRUE(bench->isWallable());
    EXPECT_TRUE(bench->isHookable());
    EXPECT_TRUE(bench->isBarable());
    EXPECT_FALSE(bench->isHangable());
    // Only the bench's own side of the link is set, which is all these getters need: an item
    // carrying another can go neither on a wall nor on a hook.
    bench->m_stackChild = bowl;
    EXPECT_FALSE(bench->isWallable());
    EXPECT_FALSE(bench->isHookable());
    EXPECT_TRUE(bench->stackBase());

    itemScript* shirt = NewItem("itemShirt");
    EXPECT_TRUE(shirt->isHangable());
    shirt->m_hangerParent = NewItem("itemCoatHanger");
    EXPECT_FALSE(shirt->isHangable());
}

TEST_F(ItemTest, SoundIdsAndSurfaces) {
    itemScript* bowl = NewItem("itemBowl");
    // The surface is passed by reference and may be rewritten, so it is set again before the
    // lookups that depend on it.
    std::string surface = "shelf";
    EXPECT_EQ(bowl->GetAudioID(surface), "Bowl_Place");
    EXPECT_EQ(surface, "tile");  // the id redirects the surface
    surface = "woodfloor";
    EXPECT_EQ(bowl->GetAudioID(surface), "Bowl_Place");
    EXPECT_EQ(surface, "woodfloor");
    surface = "carpet";
    EXPECT_EQ(bowl->GetAudioID(surface), "");
    surface = "Shelf";  // names are exact
    EXPECT_EQ(bowl->GetAudioID(surface), "");
    EXPECT_EQ(bowl->GetAudioSweetener(), "Ceramic_Sweet");

    std::string s2 = "carpet";
    EXPECT_EQ(itemScript::audioID::EvaulateSurface(" Plate_tile ", s2), " Plate_tile ");  // not a suffix
    EXPECT_EQ(itemScript::audioID::EvaulateSurface("Plate_Drop_tile", s2), "Plate_Drop");
    EXPECT_EQ(s2, "tile");

    itemScript* book = NewItem("itemBook");  // no sound record at all
    surface = "shelf";
    EXPECT_EQ(book->GetAudioID(surface), "");
    EXPECT_EQ(book->GetAudioSweetener(), "");
    // Unlike the other two getters, this one answers a missing record with the caller's default
    // instead of an empty id.
    EXPECT_EQ(book->GetAudioTurn("Turn_Default"), "Turn_Default");
    EXPECT_EQ(NewItem("itemBench")->GetAudioTurn("Turn_Default"), "Bench_Turn");

    // Surfaces: the node under the chain, "hang" for hung poses, "stacked" on another item.
    bowl->m_node = 3;
    EXPECT_EQ(bowl->Surface(kitchen), "carpet");
    bowl->m_node = -1;
    EXPECT_EQ(bowl->Surface(kitchen), "");
    bowl->m_state = itemState::wallLeft;
    // The node is still -1, so the pose decides before the node is looked at.
    EXPECT_EQ(bowl->Surface(kitchen), "hang");
    bowl->m_state = itemState::normal;
    bowl->m_stackParent = book;
    EXPECT_EQ(bowl->Surface(kitchen), "stacked");
    // The override is read from the item underneath: the book changes what the bowl on it reports.
    book->m_audioStackSurfaceOverride = "shelf";
    EXPECT_EQ(bowl->Surface(kitchen), "shelf");
}

TEST_F(ItemTest, NameSearch) {
    itemScript* bench = NewItem("itemBench");
    // Item names are lower-cased for the comparison, so callers have to pass lower-case text.
    EXPECT_TRUE(bench->MatchName("bench"));
    EXPECT_FALSE(bench->MatchName("item"));  // the prefix is not searched
    EXPECT_TRUE(bench->MatchName("oak"));    // second variant's name
    EXPECT_FALSE(bench->MatchName("Oak"));   // the search text is not lower-cased
    itemScript* hanger = NewItem("itemCoatHanger");
    hanger->m_variants[0].name = "Wire";
    EXPECT_FALSE(hanger->MatchName("wire"));  // one variant: its name is not searched
}

TEST_F(ItemTest, DeveloperSwitches) {
    const bool before = itemScript::s_drawGrid;
    EXPECT_EQ(itemScript::ToggleGrid(), !before);
    itemScript::ToggleGrid();
    // The text switch has three steps and wraps round, so three calls from 0 end at 0 again.
    itemScript::s_drawText = 0;
    EXPECT_EQ(itemScript::ToggleText(), 1);
    EXPECT_EQ(itemScript::ToggleText(), 2);
    EXPECT_EQ(itemScript::ToggleText(), 0);
}

}  // namespace
