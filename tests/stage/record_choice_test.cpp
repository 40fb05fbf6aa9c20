// The place a player's next item takes among a room's authored records: bottom of a stack first, a
// cup waiting for its saucer, a variant's own place before another's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive/records.h"

namespace {

using Records = std::vector<zoneTypes::itemData>;

// Builds a record with only the fields these cases set. A stack count of 0 is a place on a node; 1
// and up lie on the records listed before it.
zoneTypes::itemData R(const std::string& name, int32_t stack = 0) {
    zoneTypes::itemData d;
    d.name = name;
    d.stackCount = stack;
    return d;
}

// The used flags go by record index and may be shorter than the list: a record beyond their end
// counts as free. The wanted choice reads as record, bottom, waiting.
struct Case {
    const char* what;
    Records records;
    std::vector<bool> used;
    std::string type, variant;
    drive::RecordChoice want;
};

TEST(RecordChoice, TheNextPlaceOfAnItem) {
    // Two saucer and cup pairs, at 1 and 2 and at 3 and 4. With only the first three used, the
    // next cup is 4 and must wait, because its saucer at 3 is not down yet.
    const Records cups = {R("itemPlacemat"), R("itemSaucer"), R("itemTeacup", 1), R("itemSaucer"), R("itemTeacup", 1)};
    // The bottom reported is the foot of the stack, not the piece just below: the third candle
    // gives 0, not 1.
    const Records candles = {R("itemTeaCandle"), R("itemTeaCandle", 1), R("itemTeaCandle", 2)};
    const Records books = {R("itemBook|Red"), R("itemBook|Blue", 1), R("itemBook|Green"), R("itemBook|Red", 1)};
    // Nothing is stacked here, so the variant decides first and the list order only after it.
    const Records plain = {R("itemMug|Red"), R("itemMug|Blue")};
    const std::vector<Case> cases = {
        {"a cup before any saucer waits for the first", cups, {}, "itemTeacup", "", {2, 1, true}},
        {"a saucer goes on its node", cups, {}, "itemSaucer", "", {1, -1, false}},
        {"a cup goes on the saucer that is down", cups, {true, true}, "itemTeacup", "", {2, 1, false}},
        {"the second cup waits for the second saucer", cups, {true, true, true}, "itemTeacup", "", {4, 3, true}},
        {"and goes on it once it is down", cups, {true, true, true, true}, "itemTeacup", "", {4, 3, false}},
        {"no cup place left", cups, {true, true, true, true, true}, "itemTeacup", "", {-1, -1, false}},
        {"a stack of one kind starts at its bottom", candles, {}, "itemTeaCandle", "", {0, -1, false}},
        {"then goes up in order", candles, {true, true}, "itemTeaCandle", "", {2, 0, false}},
        // Within stacks of its own kind the boxes' order decides, whatever the variant.
        {"a stacked kind takes the next place whatever its variant", books, {}, "itemBook", "Green", {0, -1, false}},
        {"each stack of a kind goes on its own bottom", books, {true, true, true}, "itemBook", "Blue", {3, 2, false}},
        {"a variant's own place goes first", plain, {}, "itemMug", "Blue", {1, -1, false}},
        {"then another's", plain, {false, true}, "itemMug", "Blue", {0, -1, false}},
        {"a kind the room has no place for", plain, {}, "itemBowl", "", {-1, -1, false}},
    };
    for (const Case& c : cases) {
        // A kind with no place left gives -1 for both record and bottom and is not waiting.
        const drive::RecordChoice got = drive::NextRecord(c.records, c.used, c.type, c.variant);
        EXPECT_EQ(got.record, c.want.record) << c.what;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.what;
        EXPECT_EQ(got.waiting, c.want.waiting) << c.what;
    }
}

}  // namespace
