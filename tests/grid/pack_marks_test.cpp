// A room's pack marks on the pack-state test stage (tools/make-pack-stage): marking and unmarking
// along a stack of three, the stacking rule, the start ghosts of movable items, the show flags, the
// three editing views and the codes the level data gives each item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "pack_stage_fixture.h"

namespace packmarks {
namespace {

class PackMarks : public packstage::PackStage {
protected:
    // The marks of the stack from the bottom: U unmovable (checked first), M movable, - none.
    std::string Marks() const {
        std::string out;
        for (const itemScript* p : plates)
            out += Has(bedroom->m_itemsUnmovable, p) ? 'U' : Has(bedroom->m_itemsMovable, p) ? 'M' : '-';
        return out;
    }
};

TEST_F(PackMarks, MarksAlongAStackFollowTheStackingRule) {
    enum Op { addU, addM, remU, remM };
    struct Step {
        Op op;
        int plate;  // 0 bottom, 1 middle, 2 top
        bool answer;
        const char* marks;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"the top unmovable marks all; unmarking the middle unmarks the top",
         {{addU, 2, true, "UUU"}, {remU, 1, true, "U--"}}},
        {"movable on an unmovable bottom marks the middle movable", {{addU, 0, true, "U--"}, {addM, 2, true, "UMM"}}},
        {"the top unmovable takes the movable ones below out of their list",
         {{addM, 1, true, "MM-"}, {addU, 2, true, "UUU"}}},
        {"unmarking the bottom of an unmovable stack unmarks all", {{addU, 2, true, "UUU"}, {remU, 0, true, "---"}}},
        {"unmarking the bottom of a movable stack unmarks all", {{addM, 2, true, "MMM"}, {remM, 0, true, "---"}}},
        {"marking again answers false and changes nothing",
         {{addU, 2, true, "UUU"}, {addU, 2, false, "UUU"}, {addM, 1, true, "UUU"}, {addM, 1, false, "UUU"}}},
        {"a mark that is not there answers false", {{remU, 1, false, "---"}, {remM, 2, false, "---"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (itemScript* p : plates) {
            (void)bedroom->RemoveItemUnmovable(p);
            (void)bedroom->RemoveItemMovable(p);
        }
        ASSERT_EQ(Marks(), "---");
        for (const Step& s : c.steps) {
            itemScript* it = plates[static_cast<size_t>(s.plate)];
            bool answer = false;
            switch (s.op) {
                case addU: answer = bedroom->AddItemUnmovable(it); break;
                case addM: answer = bedroom->AddItemMovable(it); break;
                case remU: answer = bedroom->RemoveItemUnmovable(it); break;
                case remM: answer = bedroom->RemoveItemMovable(it); break;
            }
            EXPECT_EQ(answer, s.answer);
            EXPECT_EQ(Marks(), s.marks);
        }
    }
}

TEST_F(PackMarks, NothingStandingOnAPackedItemCanBeMarked) {
    plates[0]->BoxAssign(bedroom, bedroom->m_boxes[0].get());
    EXPECT_FALSE(bedroom->AddItemUnmovable(plates[2]));
    EXPECT_FALSE(bedroom->AddItemMovable(plates[1]));
    EXPECT_EQ(Marks(), "---");
    // An item standing alone is never unmarked by the rule.
    ASSERT_TRUE(bedroom->AddItemUnmovable(shoe));
    bedroom->ValidatePack();
    EXPECT_TRUE(Has(bedroom->m_itemsUnmovable, shoe));
}

TEST_F(PackMarks, AnIndexOutsideTheListWarnsAndChangesNothing) {
    ASSERT_TRUE(bedroom->AddItemUnmovable(plates[2]));
    const size_t unmovable = bedroom->m_itemsUnmovable.size(), movable = bedroom->m_itemsMovable.size();
    // Three unmovable entries and one movable: before the start and past the end of each list.
    const std::pair<int32_t, int32_t> bad[] = {{-1, -1}, {3, 1}, {99, 99}};
    for (const auto& [unmovableIndex, movableIndex] : bad) {
        engine::LogCapture log;
        EXPECT_FALSE(bedroom->RemoveItemUnmovable(unmovableIndex));
        EXPECT_FALSE(bedroom->RemoveItemMovable(movableIndex));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << unmovableIndex;
    }
    EXPECT_EQ(bedroom->m_itemsUnmovable.size(), unmovable);
    EXPECT_EQ(bedroom->m_itemsMovable.size(), movable);
    // In range: the entry at that place, the bottom plate listed last, and the rule after it.
    EXPECT_TRUE(bedroom->RemoveItemUnmovable(2));
    EXPECT_EQ(Marks(), "---");
}

TEST_F(PackMarks, StartGhostsAreKeptOccupiedOrDropped) {
    ASSERT_TRUE(book->packMovable());
    const int32_t start = F(6, 2);
    // The load occupied the start: shown again, it is kept as it is.
    ASSERT_TRUE(Used(start));
    bedroom->SetPackMovableItems(true);
    EXPECT_TRUE(book->packMovable());
    EXPECT_TRUE(book->m_packMovableLine->enabled());
    // Hidden: the line goes, the footprint stays taken.
    bedroom->SetPackMovableItems(false);
    EXPECT_FALSE(book->m_packMovableLine->enabled());
    EXPECT_TRUE(Used(start));
    // A freed start is taken again, both columns of the two-wide book.
    bedroom->SetGrid(start, 2, 1, false, 0);
    bedroom->SetPackMovableItems(true);
    EXPECT_TRUE(Used(start));
    EXPECT_TRUE(Used(F(7, 2)));
    {
        // A start whose footprint leaves the grid is kept, with the warning.
        engine::LogCapture log;
        book->PackMovableSet(0, bedroom->GetGrid(F(7, 3)));
        bedroom->SetPackMovableItems(true);
        EXPECT_TRUE(book->packMovable());
        EXPECT_TRUE(log.Contains("itemBook(Clone) failed SetGrid in SetPackMovableItems", engine::LogLevel::Warning));
    }
    // A start on no node any more is dropped.
    book->PackMovableSet(0, bedroom->GetGrid(F(3, 3)) + engine::Vector3{0.02f, 0, 0});
    bedroom->SetPackMovableItems(true);
    EXPECT_FALSE(book->packMovable());
    EXPECT_EQ(book->m_packMovableLine.get(), nullptr);
}

TEST_F(PackMarks, TheEditingViewsSwitchLooksCollidersTopNodesAndGhosts) {
    ASSERT_TRUE(bedroom->AddItemUnmovable(shoe));
    boxScript* top = bedroom->m_boxes[1].get();
    const int32_t nodes = bedroom->nodeCount();
    struct Case {
        int32_t mode;
        itemScript::displayType unmovable, movable;
        bool boxCollider, topNodes, ghostLine;
    };
    using look = itemScript::displayType;
    const Case cases[] = {
        {2, look::none, look::packedMovable, true, true, true},
        {1, look::packedUnmovable, look::none, false, false, false},
        {0, look::none, look::none, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        bedroom->SetUnpackMode(c.mode);
        EXPECT_EQ(shoe->m_display, c.unmovable);
        EXPECT_EQ(shoe->m_packModeCollision, c.mode == 1);
        EXPECT_EQ(book->m_display, c.movable);
        EXPECT_EQ(top->GetComponent<engine::PolygonCollider2D>()->enabled(), c.boxCollider);
        EXPECT_EQ(top->m_nodesCreated, c.topNodes);
        EXPECT_EQ(bedroom->nodeCount(), nodes + (c.topNodes ? 4 : 0));
        EXPECT_EQ(book->m_packMovableLine->enabled(), c.ghostLine);
    }
}

TEST_F(PackMarks, ShowFlagsHideEachCategory) {
    ASSERT_TRUE(bedroom->AddItemUnmovable(plates[2]));
    itemScript* boxed = Items(bedroom, "itemCup").at(0);
    itemScript* loose = Items(bedroom, "itemCup").at(1);
    ASSERT_TRUE(boxed->inBox());
    ASSERT_FALSE(loose->inBox());
    boxScript* box = bedroom->m_boxes[0].get();
    for (int hidden = 0; hidden < 5; ++hidden) {
        SCOPED_TRACE(hidden);
        game->m_selectCurrentShow.fill(true);
        game->m_selectCurrentShow[static_cast<size_t>(hidden)] = false;
        bedroom->SetItemShow();
        EXPECT_EQ(loose->gameObject().activeSelf(), hidden != 0);
        EXPECT_EQ(boxed->gameObject().activeSelf(), hidden != 1);
        // The stack's top is drawn alone; its own art leaves with the flag.
        EXPECT_EQ(plates[2]->gameObject().activeSelf(), hidden != 2);
        EXPECT_EQ(book->gameObject().activeSelf(), hidden != 3);
        EXPECT_FLOAT_EQ(box->m_art->color().a, hidden == 4 ? 0.0f : 1.0f);
        EXPECT_EQ(box->m_packOutline && box->m_packOutline->enabled(), hidden == 4);
    }
}

TEST_F(PackMarks, ReportsNameCountAndCodeEveryItem) {
    ASSERT_TRUE(bedroom->AddItemUnmovable(plates[1]));
    EXPECT_EQ(bedroom->GetPackingCounts(), (std::array<int32_t, 3>{1, 2, 1}));
    EXPECT_EQ(bedroom->GetUnmovableNames(), (std::vector<std::string>{"itemPlate", "itemPlate"}));
    EXPECT_EQ(bedroom->GetMovableNames(), (std::vector<std::string>{"itemBook"}));
    const itemScript* red = Items(bedroom, "itemToy").at(0);
    EXPECT_EQ(red->GetVariantString(), "|Red");
    // The level data's codes, item by item as loaded.
    packstage::ExpectPackCodes(bedroom, kitchen, {0, -1}, {-2, -2, -1}, -1);
    // An item packed in the kitchen's box from the bedroom reads as packed in another room.
    itemScript* shoeBoxed = shoe;
    ASSERT_TRUE(kitchen->m_boxes[0]->AddContents(kitchen, shoeBoxed, true));
    EXPECT_EQ(bedroom->GetPackState(shoeBoxed), -4);
    EXPECT_EQ(bedroom->GetPackingCounts()[0], 2);
}

TEST_F(PackMarks, SetUnmovableCountsTheFixedItemsValid) {
    ASSERT_TRUE(bedroom->AddItemUnmovable(shoe));
    shoe->m_invalid = true;
    const int32_t valid = bedroom->m_validItems;
    bedroom->SetUnmovable();
    EXPECT_EQ(bedroom->m_validItems, valid + 1);
    EXPECT_TRUE(shoe->unmovable());
}

}  // namespace
}  // namespace packmarks
