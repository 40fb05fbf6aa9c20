// The hover hit test on small scenes built in code: tagged colliders stacked under the cursor at
// chosen depths and orders, in creation order (the order the ray query returns them).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "props/boxScript.h"
#include "props/doorScript.h"
#include "props/drawerScript.h"
#include "stage/gameScript.h"

using namespace engine;

namespace {

using sel = gameScript::selectionType;
using cs = uiCursor::cursorState;

// Builds a small world with one camera, one gameScript and one room, then asks HoverTest what lies
// under a cursor at the origin. The helpers put their colliders at that same point, so tag, depth,
// order and creation order are what tell candidates apart. Members are public because the case
// lambdas reach the helpers through a plain Hover reference, which protected access would refuse.
// Two of the table tests call SetUp again for each row, so it has to replace a world that is
// already in place.
class Hover : public ::testing::Test {
public:
    void SetUp() override {
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [
            {"name": "Game", "components": [{"type": "Camera"}, {"type": "gameScript", "m_zones": [{"ref": "Room"}]}]},
            {"name": "Room", "components": [{"type": "zoneScript"}]}]})",
                                             "2_hover"));
        game = world->FindObjectOfType<gameScript>();
        // One frame runs on the bare scene before a test adds its own objects.
        world->Step(0.02f);
    }
    void TearDown() override {
        // The world goes first, so its items are gone before the material table is emptied. That
        // table is static and would otherwise carry over into the next test.
        world.reset();
        itemScript::s_materials.clear();
    }
    // A 1 x 1 collider at the cursor, depth z, with a tag and (when order is given) a sprite order.
    Object* Hit(const std::string& tag, float z, int order = 0) {
        // The counter keeps names apart when a case makes two objects with one tag. SetUp does not
        // reset it, so it runs on across the rows of a table.
        Object* o = world->CreateObject(tag + std::to_string(++count));
        o->tag = tag;
        o->transform().set_position({0, 0, z});
        o->AddComponent<BoxCollider2D>();
        // An order of 0 adds no SpriteRenderer at all, rather than one with order 0.
        if (order) o->AddComponent<SpriteRenderer>()->set_sortingOrder(order);
        return o;
    }
    // The order goes into m_sortingLayer and Hit is called without one, so these items carry no
    // SpriteRenderer. The optional out pointer lets a case keep the object while it sets a field
    // on the returned item.
    itemScript* Item(float z, int order, Object** object = nullptr) {
        Object* o = Hit("item", z);
        auto* item = o->AddComponent<itemScript>();
        item->m_sortingLayer = order;
        if (object) *object = o;
        return item;
    }
    // Two nodes in the room, the second `raised` levels above the first.
    void Nodes(int32_t raised) {
        zoneScript* room = game->m_zones[0].get();
        room->m_nodes.resize(2);
        // Only the second node's height is written. Items refer to the nodes by index, so a case
        // sets m_node to 0 or 1.
        room->m_nodes[1].m_height = raised;
    }
    // Writes the selection directly instead of going through a pick-up. The held object gets no
    // collider, so it cannot be hit by the cursor unless a test adds one.
    itemScript* Hold(int size) {
        Object* o = world->CreateObject("held");
        auto* item = o->AddComponent<itemScript>();
        item->m_size = size;
        game->m_selection.item = item;
        game->m_selection.state = gameScript::selectionState::held;
        return item;
    }
    gameScript::hoverResult Test(cs* cursor = nullptr) {
        gameScript::frameInput in;
        in.world = {0, 0};
        in.aim = {0, 0};
        auto r = game->HoverTest(in);
        // HoverTest writes the cursor into the input it is given, as an integer, so it can be read
        // only after the call.
        if (cursor) *cursor = static_cast<cs>(in.cursorState);
        return r;
    }
    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    int count = 0;
};

// Each row builds its candidates in a world of its own and returns the object that should win, or
// null when nothing should. The order of the calls inside a row matters, since it is the order in
// which the hits are examined: in the tie row both items have depth 3 and order 1, and the one
// created first stays.
TEST_F(Hover, EmptyHandPicksTheRightCandidate) {
    struct Case {
        const char* what;
        std::function<Object*(Hover&)> build;  // returns the expected target's object
        sel type;
        cs cursor;
    };
    // One case a row, as the table reads best.
    // clang-format off
    const Case cases[] = {
        {"nothing under the cursor", [](Hover&) { return nullptr; }, sel::none, cs::none},
        {"a drawer front after a nearer sliding door",
         [](Hover& h) { h.Hit("doorSlide", 1); return h.Hit("drawer", 5, 3); }, sel::occlusionDrawer, cs::none},
        {"a sliding door is never taken over a drawer",
         [](Hover& h) { Object* d = h.Hit("drawer", 5); d->AddComponent<drawerScript>(); h.Hit("doorSlide", 1); return d; },
         sel::usableDrawer, cs::use},
        {"a box after a nearer drawer",
         [](Hover& h) {
             // The drawer is at depth 1 and the box at depth 5, so distance alone would pick the
             // drawer; the box is still the one expected.
             h.Hit("drawer", 1)->AddComponent<drawerScript>();
             Object* b = h.Hit("box", 5);
             b->AddComponent<boxScript>()->m_active = true;  // as its room's set-up leaves it
             return b;
         },
         sel::box, cs::use},
        {"the nearer of two fixtures", [](Hover& h) { h.Hit("interact", 5); return h.Hit("door", 2); }, sel::usableDoorHinge, cs::use},
        {"an item of higher order behind a nearer one",
         [](Hover& h) { h.Item(1, 0); Object* o; h.Item(5, 2, &o); return o; }, sel::item, cs::valid},
        {"equal orders: the nearer item",
         [](Hover& h) { h.Item(5, 1); Object* o; h.Item(1, 1, &o); return o; }, sel::item, cs::valid},
        {"a tie keeps the item examined first",
         [](Hover& h) { Object* o; h.Item(3, 1, &o); h.Item(3, 1); return o; }, sel::item, cs::valid},
        {"a drawer front of higher order behind an item",
         [](Hover& h) { h.Item(1, 1); return h.Hit("drawer", 5, 2); }, sel::occlusionDrawer, cs::none},
        {"a drawer front level with an item of its order",
         [](Hover& h) { Object* o; h.Item(3, 2, &o); h.Hit("drawer", 3, 2); return o; }, sel::item, cs::valid},
        {"an item with order above 0 over a nearer wall panel",
         [](Hover& h) { h.Hit("Untagged", 1); Object* o; h.Item(5, 1, &o); return o; }, sel::item, cs::valid},
        {"a wall panel nearer than an item of order 0",
         [](Hover& h) { Object* w = h.Hit("Untagged", 1); h.Item(5, 0); return w; }, sel::occlusion, cs::none},
        // Two items standing on one surface (same height and carrier): the higher order behind does not
        // take over; on a higher surface it does.
        {"a higher-order item behind, on the same surface",
         [](Hover& h) {
             // Both nodes share a height, so order 2 at depth 5 does not beat order 1 at depth 1.
             h.Nodes(0);
             Object* o;
             h.Item(1, 1, &o)->m_node = 0;
             h.Item(5, 2)->m_node = 1;
             return o;
         },
         sel::item, cs::valid},
        {"a higher-order item behind, on a higher surface",
         [](Hover& h) {
             // The same depths and orders as the row above, but node 1 is now a level higher, so
             // the item at depth 5 wins.
             h.Nodes(1);
             h.Item(1, 1)->m_node = 0;
             Object* o;
             h.Item(5, 2, &o)->m_node = 1;
             return o;
         },
         sel::item, cs::valid},
        {"an unmovable item is looked through",
         [](Hover& h) {
             Object* o;
             // This item is the nearest and has the highest order, so only m_unmovable can let the
             // fixture at depth 4 win.
             h.Item(1, 3, &o)->m_unmovable = true;
             return h.Hit("interact", 4);
         },
         sel::usableGeneric, cs::use},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The test framework has already run SetUp once; running it again gives the row an empty
        // scene, without the colliders of the row before.
        SetUp();
        Object* expected = c.build(*this);
        cs cursor = cs::none;
        const auto r = Test(&cursor);
        EXPECT_EQ(r.type, c.type) << c.what;
        EXPECT_EQ(r.target, expected ? &expected->transform() : nullptr) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
        // With an empty hand no node is searched for, which shows as -1 in each row.
        EXPECT_EQ(r.searchNode, -1) << c.what;
    }
}

// A door is passed over when its hint is above 0 and the held size is larger: size 3 at hint 2
// gives none. Size 3 at hint 3 still fits, and hint 0 sets no limit.
TEST_F(Hover, DoorSizeHintsLetBigItemsThrough) {
    const struct {
        int hint, size;
        sel type;
    } cases[] = {
        {2, 3, sel::none},
        {0, 3, sel::usableDoorHinge},
        {3, 3, sel::usableDoorHinge},
        {2, 1, sel::usableDoorHinge},
    };
    for (const auto& c : cases) {
        SetUp();
        Hit("door", 1)->AddComponent<doorScript>()->m_sizeHint = c.hint;
        Hold(c.size);
        EXPECT_EQ(Test().type, c.type) << "hint " << c.hint << ", size " << c.size;
    }
}

TEST_F(Hover, TheBoxAnItemCameOutOfStaysATargetUntilTheCursorLeaves) {
    Object* box = Hit("box", 1);
    box->AddComponent<boxScript>();
    Hold(1);
    cs cursor = cs::none;
    EXPECT_EQ(Test(&cursor).type, sel::occlusion);  // any other box just hides what is behind it
    // Nothing else changes between the two calls, so this pointer alone turns the box from an
    // obstacle into a target.
    game->m_selection.unboxed = &box->transform();
    const auto r = Test(&cursor);
    EXPECT_EQ(r.type, sel::box);
    EXPECT_EQ(cursor, cs::use);
}

TEST_F(Hover, TheItemInHandIsNotATargetOfItself) {
    itemScript* held = Hold(1);
    held->gameObject().tag = "item";
    // With the tag and a collider the held item lies under the cursor like any other item, so the
    // scan has to leave it out by identity.
    held->gameObject().AddComponent<BoxCollider2D>();
    held->m_stackAllowed = static_cast<itemScript::stackId>(1);
    held->m_state = itemScript::itemState::wallRight;  // a pose that would ask to stack on what is hit
    cs cursor = cs::none;
    EXPECT_EQ(Test(&cursor).type, sel::none);
    EXPECT_EQ(cursor, cs::none) << "the held item was judged as a place for itself";
}

TEST_F(Hover, NothingOverTheInterface) {
    Hit("interact", 1);
    gameScript::frameInput in;
    in.overInterface = true;
    // The cursor is preset to a value other than none, so the last check can tell that HoverTest
    // left it alone. Without the interface flag the fixture would have been a target.
    in.cursorState = static_cast<int32_t>(cs::valid);
    EXPECT_EQ(game->HoverTest(in).type, sel::none);
    EXPECT_EQ(in.cursorState, static_cast<int32_t>(cs::valid));
}

}  // namespace

namespace {

// An item in hand meets hangers, garments and combine bases under the cursor.
TEST_F(Hover, AnItemInHandIsOfferedHangersGarmentsAndCombineBases) {
    // The nodes must exist before the loop below can switch them off; hit items are then tied to
    // node 0.
    Nodes(0);
    zoneScript* room = game->m_zones[0].get();
    // The room offers no free place of its own, so the item under the cursor stays the target.
    for (auto& n : room->m_nodes) n.m_active = false;
    struct Case {
        const char* what;
        std::function<void(itemScript& held, itemScript& hit)> set;
        sel type;
    };
    using st = itemScript::itemState;
    const Case cases[] = {
        {"a garment over a hanger on a rack",
         [](itemScript& h, itemScript& x) {
             // The held item is the garment and the hit one the hanger. The rack state makes this
             // itemHanger; without it the next row expects itemClothesOverHanger.
             h.m_usesHanger = true;
             x.m_usesRack = true;
             x.m_state = st::rack;
         },
         sel::itemHanger},
        {"a garment over a hanger lying flat",
         [](itemScript& h, itemScript& x) {
             h.m_usesHanger = true;
             x.m_usesRack = true;
         },
         sel::itemClothesOverHanger},
        {"a hanger over a garment",
         [](itemScript& h, itemScript& x) {
             h.m_usesRack = true;
             x.m_usesHanger = true;
         },
         sel::itemHangerOverClothes},
        {"a garment over a hanger of the other type",
         [](itemScript& h, itemScript& x) {
             h.m_usesHanger = true;
             // Only the held side is set to bottom; the hit item keeps its default type, and the
             // mismatch leaves no offer.
             h.m_hangerType = itemScript::hangerType::bottom;
             x.m_usesRack = true;
         },
         sel::none},
        {"a mug over its base",
         [](itemScript& h, itemScript& x) {
             h.m_usesCombine = true;
             h.m_combineType = x.m_combineType = itemScript::combineType::mug;
         },
         sel::itemCombine},
        {"a mug over a base too low for it",
         [room](itemScript& h, itemScript& x) {
             h.m_usesCombine = true;
             // The mug needs 4 but the node under the base has size 3, so the matching combine
             // types are not enough.
             h.m_sizeCombine = 4;
             h.m_combineType = x.m_combineType = itemScript::combineType::mug;
             room->m_nodes[0].m_size = 3;
         },
         sel::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room->m_nodes[0].m_size = 99;  // a case may lower it
        itemScript* hit = Item(0.5f, 1);
        hit->m_node = 0;
        itemScript* held = Hold(1);
        c.set(*held, *hit);
        const gameScript::hoverResult r = Test();
        EXPECT_EQ(r.type, c.type);
        if (c.type != sel::none) {
            EXPECT_EQ(r.item, hit);
        }
        // This table keeps one world for all its rows, so both objects are destroyed here and the
        // step clears them out. Otherwise the old item would still lie under the cursor in the
        // next row.
        Destroy(&hit->gameObject());
        Destroy(&held->gameObject());
        world->Step(0.02f);
    }
}

}  // namespace
