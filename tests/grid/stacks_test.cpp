// Item stacks: which item may rest on which, where it goes, height and count limits, linking and
// unlinking.
#include <algorithm>
#include <functional>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid_fixture.h"
#include "item_builder.h"
#include "props/stackCountScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

namespace {

using itemState = itemScript::itemState;
using stackId = itemScript::stackId;

// Builds items by hand and links them to pin down the stacking rules. StackCheck and its turned
// form decide on family, orientation and footprint, StackValid on height and count, StackPosition
// gives the resting place, and Stack and Unstack keep the links and level numbers. Chain links
// items through Stack without asking StackValid first, so a test can build a stack taller than the
// rules would accept and then query its top.
class Stacks : public gridtest::RoomFixture {
protected:
    itemScript* Make(stackId id, int32_t x = 1, int32_t y = 1, stackId allowed = stackId::none) {
        itemScript* it = gridtest::BuildItem(*world, "item" + std::to_string(++made));
        it->m_stackID = id;
        // A value of none stands for the item's own family here, so Make cannot build an item that
        // may rest on nothing; a test that needs one has to set the field afterwards.
        it->m_stackAllowed = allowed == stackId::none ? id : allowed;
        it->m_xWidth = x;
        it->m_yWidth = y;
        it->m_stackPixelSize = 17;  // one level each outside the fixed-size families
        return it;
    }
    // A chain of n items of a family, each stacked on the one before; the bottom first.
    std::vector<itemScript*> Chain(stackId id, int n) {
        std::vector<itemScript*> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(Make(id));
            // Stack is called on the upper item with the lower one as its argument, the reverse of
            // StackCheck and StackValid, which are called on the base.
            if (i > 0) out[i]->Stack(out[i - 1]);
        }
        return out;
    }
    int made = 0;
};

TEST_F(Stacks, WhichItemMayRestOnWhich) {
    struct Case {
        const char* what;
        std::function<void(itemScript& base, itemScript& item)> setUp;
        bool check, checkTurned;
    };
    // The first flag is the answer for the item as it lies, the second the answer when a turn may
    // be used as well. A turn can only add a way to fit, so no row expects true and then false.
    const std::vector<Case> cases{
        {"same family", [](itemScript&, itemScript&) {}, true, true},
        {"family outside the allowed set", [](itemScript&, itemScript& i) { i.m_stackAllowed = stackId::plateSmall; },
         false, false},
        {"a base of no family", [](itemScript& b, itemScript&) { b.m_stackID = stackId::none; }, false, false},
        {"a base on the wall", [](itemScript& b, itemScript&) { b.m_state = itemState::wallLeft; }, false, false},
        {"a base that takes nothing now (checked)", [](itemScript& b, itemScript&) { b.m_canStackOn = false; }, false,
         false},
        {"orientation must match",
         [](itemScript& b, itemScript& i) {
             b.m_stackStateMatch = true;
             // Both state fields get the same value, so the item has one orientation whichever of
             // them is read. The base keeps its initial side, which is why only the check that
             // includes a turn accepts the pair.
             i.m_state = i.m_lastFlatState = itemState::flipped;
         },
         false, true},
        {"as large as the base",
         [](itemScript&, itemScript& i) {
             // Equal footprints are accepted, 2 by 2 on 2 by 2, while the next row's width of 3 is
             // refused: the base's size is an inclusive limit.
             i.m_xWidth = 2;
             i.m_yWidth = 2;
         },
         true, true},
        {"larger than the base", [](itemScript&, itemScript& i) { i.m_xWidth = 3; }, false, false},
        {"larger, but the base allows larger",
         [](itemScript& b, itemScript& i) {
             b.m_stackAllowLarger = true;
             i.m_xWidth = 3;
         },
         true, true},
        {"fits only when turned on a turnable base",
         [](itemScript& b, itemScript& i) {
             // As it lies, the item is 2 deep on a base 1 deep and is refused; with its widths
             // swapped it is 2 by 1 and covers the base exactly. The following row differs only in
             // leaving out the base's flip type, and that alone makes the turned check fail.
             b.m_xWidth = 2;
             b.m_yWidth = 1;
             b.m_flipType = itemScript::flipType::twoWay;
             i.m_xWidth = 1;
             i.m_yWidth = 2;
         },
         false, true},
        {"fits turned, but the base cannot turn",
         [](itemScript& b, itemScript& i) {
             b.m_xWidth = 2;
             b.m_yWidth = 1;
             i.m_xWidth = 1;
             i.m_yWidth = 2;
         },
         false, false},
        {"one-only item on a bottom item", [](itemScript&, itemScript& i) { i.m_stackOneOnly = true; }, true, true},
        {"one-only item on a stacked base",
         [](itemScript& b, itemScript& i) {
             // The level is written by hand with no parent linked. A one-only item accepts a base
             // at level 0, as in the row before, but not one at level 1.
             b.m_stackCount = 1;
             i.m_stackOneOnly = true;
         },
         false, false},
        {"carrying a one-only item",
         [this](itemScript&, itemScript& i) {
             itemScript* top = Make(stackId::book);
             top->m_stackOneOnly = true;
             // Only the downward half of the link is set, and no levels are renumbered. On the
             // base, the carried item would end up two levels above it, where a one-only item may
             // not be.
             i.m_stackChild = top;
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pair for each case, since setUp changes both items. Unless a row says otherwise,
        // the base is a 2 by 2 book and the item a 1 by 1 book, a pair that fits.
        itemScript* base = Make(stackId::book, 2, 2);
        itemScript* item = Make(stackId::book);
        c.setUp(*base, *item);
        EXPECT_EQ(base->StackCheck(item, true), c.check);
        EXPECT_EQ(base->StackCheckIncludeTurned(item, true), c.checkTurned);
    }
    // A turn is offered when the turned item would still cover the base.
    itemScript* base = Make(stackId::book, 2, 1);
    // Here the item is asked and the base is the argument. Turned, 1 by 2 becomes 2 by 1 and
    // matches the base; 2 by 1 becomes 1 by 2 and sticks out.
    EXPECT_TRUE(Make(stackId::book, 1, 2)->CanStackTurn(base));
    EXPECT_FALSE(Make(stackId::book, 2, 1)->CanStackTurn(base));
}

TEST_F(Stacks, HeightAndCountLimits) {
    // Twelve small plates reach height 4 (ceiling of 3.9996); a thirteenth passes the count rule
    // (11 + 0 below 12) only to be refused by the height cap.
    std::vector<itemScript*> plates = Chain(stackId::plateSmall, 12);
    EXPECT_EQ(plates[0]->GetStackSize(nullptr), 4);
    EXPECT_FALSE(plates[11]->StackValid(99, Make(stackId::plateSmall)));
    // Clothing stops at 3 even under unlimited clearance, towels at 6; the clearance limits too.
    struct Limit {
        stackId id;
        int below;
        int32_t size;
        bool valid;
    };
    // The new item counts towards the limit: two pieces of clothing and a third make 3, which is
    // allowed, and a fourth is refused. With a clearance of 2, one book takes a second, but two
    // books do not take a third.
    for (const Limit& l : std::vector<Limit>{{stackId::clothing, 2, 99, true},
                                             {stackId::clothing, 3, 99, false},
                                             {stackId::towel, 5, 99, true},
                                             {stackId::towel, 6, 99, false},
                                             {stackId::book, 2, 2, false},
                                             {stackId::book, 1, 2, true}}) {
        SCOPED_TRACE(std::string(engine::EnumName(l.id)) + " on " + std::to_string(l.below));
        std::vector<itemScript*> chain = Chain(l.id, l.below);
        EXPECT_EQ(chain.back()->StackValid(l.size, Make(l.id)), l.valid);
    }
    // Thin clothing never reaches its height cap: eight pieces take a ninth (7 + 0 is the most the
    // count allows), nine refuse a tenth.
    for (int below : {8, 9}) {
        SCOPED_TRACE(std::to_string(below) + " thin shirts");
        std::vector<itemScript*> chain = Chain(stackId::clothing, below);
        // The sizes are lowered after the chain is linked, so StackValid has to measure the stack
        // when asked. At the 17 pixels set by Make, eight pieces would count as eight levels and
        // be refused by the cap of 3.
        for (itemScript* it : chain) it->m_stackPixelSize = 5;
        itemScript* next = Make(stackId::clothing);
        next->m_stackPixelSize = 5;
        EXPECT_EQ(chain.back()->StackValid(99, next), below == 8);
    }
    // A base that already carries something or stands on the wall takes nothing more.
    std::vector<itemScript*> two = Chain(stackId::book, 2);
    EXPECT_FALSE(two[0]->StackValid(99, Make(stackId::book)));
    // Three plates make one level; the top's total size stays below oversize until a fourth.
    std::vector<itemScript*> three = Chain(stackId::plateSmall, 3);
    EXPECT_EQ(three[0]->GetStackSize(nullptr), 1);
    // The argument is the item directly below. Each small plate adds 0.3333, so three sum to
    // 0.9999, just under one level, and the fourth brings the total to 1.3332, which is oversize.
    three[2]->SumTotalSize(three[1]);
    EXPECT_FLOAT_EQ(three[2]->m_totalSize, 0.9999f);
    EXPECT_FALSE(three[2]->oversize());
    itemScript* fourth = Make(stackId::plateSmall);
    fourth->Stack(three[2]);
    fourth->SumTotalSize(three[2]);
    EXPECT_TRUE(fourth->oversize());
}

TEST_F(Stacks, WhereAnItemRestsByFamily) {
    struct Case {
        stackId family;
        int32_t bx, by, ix, iy;
        bool allowLarger, rackItem;
        float dx, dy;
    };
    const float p = 0.1f;  // the base's stack pixel size 10
    // The plates, the tray and the tea towel rest at a fixed height that ignores the base's 10
    // pixels; the books add them as 0.1. A footprint difference of two cells shifts a smaller book
    // by 0.14 in x and 0.07 in y, and a larger one twice as far the other way.
    const std::vector<Case> cases{
        {stackId::plateSmall, 1, 1, 1, 1, false, false, 0, 0.04f},
        {stackId::plateLarge, 1, 1, 1, 1, false, false, 0, 0.04f},
        {stackId::tray, 1, 1, 1, 1, false, false, 0, 0.05f},
        {stackId::teaTowel, 1, 1, 1, 1, false, false, 0, 0.06f},
        {stackId::book, 3, 1, 1, 1, false, false, 0.14f, p + 0.07f},
        {stackId::book, 1, 1, 3, 1, true, false, -0.28f, p - 0.14f},
        {stackId::book, 2, 1, 1, 1, false, true, 0.07f, p + 0.11f + 0.18f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.family)) + " " + std::to_string(c.bx) + "x" + std::to_string(c.by));
        itemScript* base = Make(c.family, c.bx, c.by);
        base->m_stackPixelSize = 10;
        base->m_stackAllowLarger = c.allowLarger;
        base->transform().set_position({1, 2, 3});
        itemScript* item = Make(c.family, c.ix, c.iy);
        item->m_usesRack = c.rackItem;
        const engine::Vector3 at = base->StackPosition(item);
        EXPECT_NEAR(at.x, 1 + c.dx, 1e-5f);
        EXPECT_NEAR(at.y, 2 + c.dy, 1e-5f);
        EXPECT_FLOAT_EQ(at.z, 2.998f);
    }
}

TEST_F(Stacks, LinkingRenumbersAndUnlinkingKeepsWhatRestsAbove) {
    std::vector<itemScript*> s = Chain(stackId::book, 3);
    EXPECT_EQ(s[2]->m_stackCount, 2);
    EXPECT_FALSE(s[0]->m_canStackOn);
    // The return value is the height left behind, not the height lifted: one book stays, while two
    // leave together and are renumbered from 1 and 2 to 0 and 1.
    EXPECT_EQ(s[1]->Unstack(), 1) << "the bottom book alone is one level";
    EXPECT_EQ(s[1]->m_stackCount, 0);
    EXPECT_EQ(s[2]->m_stackCount, 1) << "the top stays on the lifted book, at level 1";
    EXPECT_EQ(s[2]->StackParent(), s[1]);
    EXPECT_EQ(s[0]->stackChild(), nullptr);
    EXPECT_TRUE(s[0]->m_canStackOn);
    EXPECT_FLOAT_EQ(s[1]->m_artPivot->localPosition().y, 0.04f) << "the lifted look";
    // Nothing below: a warning and nothing changes.
    engine::LogCapture log;
    EXPECT_EQ(s[0]->Unstack(), -1);
    EXPECT_TRUE(log.Contains("Unstack on an item that rests on nothing", engine::LogLevel::Warning));
    EXPECT_EQ(s[0]->m_stackCount, 0);
    // The mask values of the base go down the chain when something is put on it.
    s[0]->m_maskId = 3;
    s[0]->m_maskFrontSortingOrder = 8;
    // This needs the earlier Unstack, which left the bottom book without a child and able to carry
    // again.
    itemScript* top = Make(stackId::book);
    top->Stack(s[0]);
    EXPECT_EQ(s[0]->m_maskFrontSortingOrder, 8);
    EXPECT_EQ(s[0]->GetStackDimentions(), (engine::Vector2{1, 1}));
}

TEST_F(Stacks, TheStackCountPlugInAwardsAtTheFifthItem) {
    statsScript* stats = world->CreateObject("GameState")->AddComponent<statsScript>();
    stats->MapStickers({"sticker_blocks"});
    saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
    std::vector<itemScript*> blocks;
    auto awarded = [&]() {
        const auto& q = stats->m_pendingAchievements;
        return std::find(q.begin(), q.end(), statsScript::stickers::sticker_blocks) != q.end();
    };
    for (int i = 0; i < 5; ++i) {
        itemScript* b = Make(stackId::babyBlocks);
        engine::Object* plug = world->CreateObject("count", &b->transform());
        plug->AddComponent<stackCountScript>();
        // The plug-in is attached before Stack runs, so the link that adds an item can already
        // reach that item's own counter.
        b->m_attachments.emplace_back(&plug->transform());
        if (i > 0) b->Stack(blocks.back());
        blocks.push_back(b);
        // Checked after every item, so an award that comes early fails as well. The fifth item is
        // the one at level 4, because levels start at 0.
        EXPECT_EQ(awarded(), i == 4) << "after item " << i + 1;
    }
}

TEST_F(Stacks, ATwoWayBaseTurnsAFourWayChildWithIt) {
    itemScript* base = Make(stackId::book, 2, 1);
    base->m_flipType = itemScript::flipType::twoWay;
    itemScript* child = Make(stackId::book, 1, 1);
    child->m_flipType = itemScript::flipType::FourWay;
    child->Stack(base);
    base->transform().set_position({1, 1, 1});
    // Two steps take the base through its whole cycle and back to normal, so the child is checked
    // on the return as well as on the first turn.
    for (itemState expected : {itemState::flipped, itemState::normal}) {
        ASSERT_TRUE(base->AdvanceState(1));
        EXPECT_EQ(base->m_state, expected);
        EXPECT_EQ(child->m_state, expected) << "the child follows the base's side";
    }
}

}  // namespace
