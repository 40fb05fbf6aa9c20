// Shelf stands: registration on a strip, fitting and taking items by pixel width, the columns they
// occupy, the pair hand-over, layout and the load forms.
#include "engine/physics/collider.h"
#include "grid/shelfStandScript.h"
#include "square_floor_fixture.h"

namespace grid2 {
namespace {

using direction = zoneScript::direction;

class ShelfStandTest : public SquareFloorTest {
protected:
    shelfStandScript* Stand(int32_t node, direction d, int32_t pixelStart = 0, int32_t depth = 2,
                            shelfStandScript* pair = nullptr) {
        engine::Object* o = world->CreateObject("Stand" + std::to_string(++m_count));
        const engine::Vector3 p = z->GetGrid(node);
        o->transform().set_position({p.x + 0.05f, p.y - 0.05f, 0});  // off the node, within reach
        o->AddComponent<engine::PolygonCollider2D>();
        auto* s = o->AddComponent<shelfStandScript>();
        s->m_direction = d;
        s->m_pixelStart = pixelStart;
        s->m_depth = depth;
        s->m_pair = pair;
        return s;
    }

    itemScript* Book(int32_t width, int32_t height = 1, bool unmovable = false) {
        engine::Object* o = world->CreateObject("itemBook" + std::to_string(++m_count));
        o->AddComponent<engine::PolygonCollider2D>();
        auto* item = o->AddComponent<itemScript>();
        item->m_usesStanding = true;
        item->m_standPixelSize = width;
        item->m_sizeStanding = height;
        item->m_unmovable = unmovable;
        return item;
    }

    // Which of the stand's columns are used, as a string of 0 and 1.
    std::string Columns(const shelfStandScript& s) const {
        std::string out;
        for (int32_t k = 0; k < s.shelfSize(); ++k) {
            const int32_t node = z->FindGridIndex(s.index(), k, s.m_direction);
            out += z->GetGridUsed(node, 1, 1) ? '1' : '0';
        }
        return out;
    }
};

TEST_F(ShelfStandTest, EachDirectionRunsItsRowAndStylesItsItems) {
    struct Case {
        direction d;
        int32_t node;
        itemScript::nodeStyle style;
        int32_t offset;
        engine::Vector2 step;
    };
    const Case cases[] = {
        {direction::xAxis, G(3, 0), itemScript::nodeStyle::standingFlipped, -1, {0.14f, 0.07f}},
        {direction::yAxis, G(0, 3), itemScript::nodeStyle::standing, -1, {-0.14f, 0.07f}},
        {direction::xAxisNeg, G(0, 0), itemScript::nodeStyle::standingFlipped, 0, {-0.14f, -0.07f}},
        {direction::yAxisNeg, G(0, 0), itemScript::nodeStyle::standing, 0, {0.14f, -0.07f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.d));
        shelfStandScript* s = Stand(c.node, c.d);
        s->Register(z);
        EXPECT_EQ(s->index(), c.node);
        EXPECT_EQ(s->shelfSize(), 4);
        EXPECT_EQ(s->shelfSizePixel(), 56);
        EXPECT_EQ(s->NodeStyle(), c.style);
        EXPECT_EQ(s->m_offset, c.offset);
        EXPECT_EQ(s->StepVector(), c.step);
        // The pixel step runs against the step vector, depth following y.
        const engine::Vector3 a = s->Position(0), b = s->Position(14);
        EXPECT_NEAR(b.x - a.x, -c.step.x, 1e-5f);
        EXPECT_NEAR(b.y - a.y, -c.step.y, 1e-5f);
        EXPECT_NEAR(b.z - a.z, -c.step.y, 1e-5f);
        // Its first column is the node itself and the one behind it.
        itemScript* book = Book(10);
        ASSERT_TRUE(s->CheckFit(book, false));
        s->AddItem(book);
        EXPECT_EQ(Columns(*s), "1000");
        s->RemoveItem(book);
        EXPECT_EQ(Columns(*s), "0000");
    }
}

TEST_F(ShelfStandTest, AStandAwayFromEveryNodeWarnsAndFitsNothing) {
    engine::LogCapture log;
    engine::Object* o = world->CreateObject("StandFar");
    o->transform().set_position({5, 5, 0});
    auto* s = o->AddComponent<shelfStandScript>();
    s->Register(z);
    EXPECT_TRUE(log.Contains("StandFar", engine::LogLevel::Warning));
    EXPECT_EQ(s->index(), -1);
    EXPECT_FALSE(s->CheckFit(Book(5), false));
}

TEST_F(ShelfStandTest, FitsUntilTheRowIsFullAndOccupiesTheColumnsItReaches) {
    shelfStandScript* s = Stand(G(3, 0), direction::xAxis, 0, 2);
    s->Register(z);
    // Three free columns: the fourth is taken by something else.
    z->SetGrid(G(0, 0), 1, 2, true, 1);
    EXPECT_TRUE(s->CheckFit(Book(42), false));  // columns 0-2: the used fourth is not reached
    s->AddItem(Book(10));
    EXPECT_EQ(Columns(*s), "1001");
    s->AddItem(Book(10), 0);
    EXPECT_EQ(Columns(*s), "1101");
    EXPECT_TRUE(s->CheckFit(Book(22), false));     // ends at 42
    EXPECT_FALSE(s->CheckFit(Book(23), false));    // would reach the used column
    EXPECT_FALSE(s->CheckFit(Book(1, 4), false));  // taller than the stand's height
    s->RemoveItem(s->items()[1].get());
    EXPECT_EQ(Columns(*s), "1001");
}

TEST_F(ShelfStandTest, AWideItemOccupiesAndFreesEveryColumnItCovers) {
    shelfStandScript* s = Stand(G(3, 0), direction::xAxis);
    s->Register(z);
    itemScript* small = Book(5);
    s->AddItem(small);
    itemScript* wide = Book(30);  // from pixel 5 to 35: columns 1 and 2 are new
    ASSERT_TRUE(s->CheckFit(wide, false));
    s->AddItem(wide, 0);
    EXPECT_EQ(Columns(*s), "1110");
    // A thing standing in a column the wide item would cover refuses it, not only in its last.
    s->RemoveItem(wide);
    EXPECT_EQ(Columns(*s), "1000");
    z->SetGrid(z->FindGridIndex(s->index(), 1, direction::xAxis), 1, 2, true, 1);
    EXPECT_FALSE(s->CheckFit(wide, false));

    // A load of the same slots covers the same columns as play did.
    z->SetGrid(z->FindGridIndex(s->index(), 1, direction::xAxis), 1, 2, false, 0);
    shelfStandScript* loaded = Stand(G(3, 2), direction::xAxis);
    loaded->Register(z);
    loaded->SimpleAddAtIndex(Book(5), 0);
    loaded->SimpleAddAtIndex(Book(30), 1);
    loaded->RemoveGaps();
    loaded->SetGrid();
    s->AddItem(wide, 0);
    EXPECT_EQ(Columns(*loaded), Columns(*s));
}

TEST_F(ShelfStandTest, SlotsRenumberOnInsertAndAnIndexPastTheEndAppends) {
    shelfStandScript* s = Stand(G(3, 0), direction::xAxis);
    s->Register(z);
    itemScript* a = Book(5);
    itemScript* b = Book(5);
    itemScript* c = Book(5);
    s->AddItem(a);
    s->AddItem(b);  // no index: before every item
    EXPECT_EQ(b->m_stackCount, 0);
    EXPECT_EQ(a->m_stackCount, 1);
    s->AddItem(c, 2);  // equal to the item count: at the end
    ASSERT_EQ(s->items().size(), 3u);
    EXPECT_EQ(s->items()[2].get(), c);
    EXPECT_EQ(c->m_stackCount, 2);
    EXPECT_EQ(c->GetShelf(), s);
}

TEST_F(ShelfStandTest, ItemsAreCentredByWidthAndOffset) {
    struct Case {
        direction d;
        int32_t width;
        int32_t centre;
    };
    // Pixel start 2: a 9-pixel item is centred on pixel 6 either way, a 10-pixel one on 6 or 7.
    const Case cases[] = {{direction::xAxis, 9, 6},
                          {direction::xAxisNeg, 9, 6},
                          {direction::xAxis, 10, 6},
                          {direction::xAxisNeg, 10, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        shelfStandScript* s = Stand(c.d == direction::xAxis ? G(3, 0) : G(0, 0), c.d, 2);
        s->Register(z);
        itemScript* item = Book(c.width);
        s->AddItem(item);
        s->ResetPosition();
        const engine::Vector3 want = itemScript::Snap(s->Position(c.centre));
        EXPECT_NEAR(item->transform().position().x, want.x, 1e-4f);
        EXPECT_NEAR(item->transform().position().y, want.y, 1e-4f);
        EXPECT_EQ(s->getPixelSize(), 2 + c.width);
    }
}

TEST_F(ShelfStandTest, ThePreviewShiftsTheItemsAfterTheInsertionPoint) {
    shelfStandScript* s = Stand(G(3, 0), direction::xAxis);
    s->Register(z);
    itemScript* a = Book(6);
    itemScript* b = Book(6);
    s->AddItem(a, -1);
    s->AddItem(b, 0);
    const itemScript* held = Book(8);
    // Index -1: every item moves on by the held width, the held item takes slot 0.
    const engine::Vector3 at = s->GetPosition(held, -1);
    EXPECT_EQ(at, s->Position((8 - 1) / 2));
    EXPECT_NEAR(a->transform().position().x, itemScript::Snap(s->Position(8 + (6 - 1) / 2)).x, 1e-4f);
    EXPECT_NEAR(b->transform().position().x, itemScript::Snap(s->Position(14 + (6 - 1) / 2)).x, 1e-4f);
    // After slot 0: only b moves, and a's hit shape is shifted by the held width.
    s->GetPosition(held, 0);
    EXPECT_NEAR(a->transform().position().x, itemScript::Snap(s->Position((6 - 1) / 2)).x, 1e-4f);
    const engine::Vector2 shift = a->GetComponent<engine::PolygonCollider2D>()->offset();
    EXPECT_NEAR(shift.x, -0.14f * 8 / 14, 1e-5f);
    EXPECT_EQ(b->GetComponent<engine::PolygonCollider2D>()->offset(), (engine::Vector2{0, 0}));
    // Unshelf undoes the shift.
    a->Unshelf();
    EXPECT_EQ(a->GetComponent<engine::PolygonCollider2D>()->offset(), (engine::Vector2{0, 0}));
    EXPECT_EQ(a->GetShelf(), nullptr);
    EXPECT_EQ(s->items().size(), 1u);
}

TEST_F(ShelfStandTest, PairedStandsShareTheMiddleColumnAndHandOverOnAFullStrip) {
    // A four-column strip filled from both ends.
    shelfStandScript* a = Stand(G(3, 0), direction::xAxis, 0, 2);
    shelfStandScript* b = Stand(G(0, 0), direction::xAxisNeg, 0, 2, a);
    a->m_pair = b;
    a->Register(z);
    b->Register(z);
    const int32_t m = a->shelfSize();
    ASSERT_EQ(m, b->shelfSize());
    // A covers 1.5 columns of its end.
    a->AddItem(Book(21));
    // B reaching A's last column: 7 pixels fit beside A's 7, 8 do not.
    const int32_t reach = 14 * (m - 2);
    EXPECT_TRUE(b->CheckFit(Book(reach + 7), false));
    EXPECT_FALSE(b->CheckFit(Book(reach + 8), false));

    // A strip filled to within a pixel: taking C's first item hands its later ones over to D.
    shelfStandScript* c = Stand(G(3, 2), direction::xAxis, 0, 2);
    shelfStandScript* d = Stand(G(0, 2), direction::xAxisNeg, 0, 2, c);
    c->m_pair = d;
    c->Register(z);
    d->Register(z);
    itemScript* first = Book(10);
    itemScript* second = Book(10);
    itemScript* third = Book(10);
    c->AddItem(first, -1);
    c->AddItem(second, 0);
    c->AddItem(third, 1);
    d->AddItem(Book(14 * c->shelfSize() - 30 - 1));
    c->RemoveItem(first);
    ASSERT_EQ(c->items().size(), 0u);
    ASSERT_EQ(d->items().size(), 3u);
    EXPECT_EQ(d->items()[1].get(), third);  // last item first
    EXPECT_EQ(d->items()[2].get(), second);
    // Taking the last item of a full strip moves nothing.
    d->RemoveItem(second);
    EXPECT_EQ(d->items().size(), 2u);
}

TEST_F(ShelfStandTest, TheLoadFormsFillGapsAndWarnOnEmptySlots) {
    shelfStandScript* s = Stand(G(3, 0), direction::xAxis);
    s->Register(z);
    itemScript* a = Book(5);
    itemScript* b = Book(5);
    itemScript* c = Book(5);
    s->SimpleAddAtIndex(a, 2);
    s->SimpleAddAtIndex(b, 2);  // taken: appended
    ASSERT_EQ(s->items().size(), 4u);
    EXPECT_EQ(s->items()[3].get(), b);
    s->SimpleAddAtIndex(c, 0);
    s->RemoveGaps();
    ASSERT_EQ(s->items().size(), 3u);
    EXPECT_EQ(c->m_stackCount, 0);
    EXPECT_EQ(a->m_stackCount, 1);
    EXPECT_EQ(b->m_stackCount, 2);
    EXPECT_EQ(s->getPixelSize(), 15);
    s->SetGrid();
    EXPECT_EQ(Columns(*s), "1100");

    // An empty slot met while recomputing the fill warns and counts nothing.
    engine::LogCapture log;
    shelfStandScript* t = Stand(G(3, 2), direction::xAxis);
    t->Register(z);
    t->SimpleAddAtIndex(Book(5), 1);
    itemScript* d = Book(5);
    t->AddItem(d, 1);
    t->RemoveItem(d);
    EXPECT_TRUE(log.Contains(" : missing item at index 0", engine::LogLevel::Warning));
}

TEST_F(ShelfStandTest, TheHitShapeFollowsTheFirstSlot) {
    shelfStandScript* s = Stand(G(3, 0), direction::xAxis, 2);
    s->Register(z);
    auto* poly = s->GetComponent<engine::PolygonCollider2D>();
    s->SetCollisionIfUnmovable();
    EXPECT_TRUE(poly->enabled());
    s->AddItem(Book(5, 1, true));
    s->SetCollisionIfUnmovable();
    EXPECT_FALSE(poly->enabled());
    itemScript* held = Book(9);
    s->SetPolyPoints(held);
    // x' = 2 + (9 - 1) / 2 - 7 = -1 pixel along the row.
    EXPECT_NEAR(poly->offset().x, 0.01f, 1e-6f);
    EXPECT_NEAR(poly->offset().y, 0.005f, 1e-6f);
}

}  // namespace
}  // namespace grid2
