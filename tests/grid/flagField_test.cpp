/*
 * Checks how an enum used as a set of flags is read from and written to JSON. Record passes its
 * one field to FlagField, and the mode of the Fields object decides whether the JSON is read or
 * filled. Bad input ends up in the context's error list instead of being thrown.
 */
#include "grid/flagField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace flagFieldTest {
enum class Rooms : uint32_t { none = 0, kitchen = 1, bedroom = 2, office = 4 };
struct Record {
    Rooms rooms = Rooms::bedroom;
    void fields(engine::Fields& f);
};
}  // namespace flagFieldTest
ENGINE_ENUM(flagFieldTest::Rooms, none, kitchen, bedroom, office)
void flagFieldTest::Record::fields(engine::Fields& f) { FlagField(f, "rooms", rooms); }

namespace {
using flagFieldTest::Record;
using flagFieldTest::Rooms;

// A broken data file must not abort the load: the field keeps its default and the loader reports it.
TEST(FlagField, ReadsNamesNumbersAndListsAndReportsBadValuesWithoutThrowing) {
    struct Case {
        const char* json;
        // Names and numbers are joined bit by bit: 1 | 4 | 8 = 13. A bad single value leaves the
        // default bedroom, 2. In a list the good entries count and the default is dropped, so
        // kitchen beside a bad entry gives 1.
        uint32_t bits;
        const char* error;  // the message's end; empty when none
    };
    const Case cases[] = {
        {R"({"rooms": "office"})", 4, ""},
        {R"({"rooms": 5})", 5, ""},
        {R"({"rooms": ["kitchen", "office", 8]})", 13, ""},
        {R"({"rooms": "attic"})", 2, "rooms: unknown value \"attic\""},
        {R"({"rooms": 1.5})", 2, "rooms: expected an enum member name"},
        {R"({"rooms": ["kitchen", 1.5]})", 1, "rooms: unknown flag 1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::Json j = engine::Json::parse(c.json);
        engine::FieldContext ctx;
        ctx.file = "items.json";
        Record r;
        engine::Fields f(engine::Fields::Mode::Read, j, ctx);
        EXPECT_NO_THROW(r.fields(f));
        EXPECT_EQ(static_cast<uint32_t>(r.rooms), c.bits);
        if (*c.error) {
            ASSERT_EQ(ctx.errors.size(), 1u);
            EXPECT_TRUE(ctx.errors[0].ends_with(c.error)) << ctx.errors[0];
        } else {
            EXPECT_TRUE(ctx.errors.empty());
        }
    }
}

TEST(FlagField, WritesNamedBitsAsNamesAndKeepsTheRestAsANumber) {
    Record r;
    // Bit 16 has no name, so it is written as a number.
    r.rooms = static_cast<Rooms>(1 | 4 | 16);
    engine::Json out = engine::Json::object();
    engine::FieldContext ctx;
    engine::Fields f(engine::Fields::Mode::Write, out, ctx);
    r.fields(f);
    EXPECT_EQ(out.dump(), R"({"rooms":["kitchen","office",16]})");
}
}  // namespace
