// The single-value codecs behind every field list: each number type gets its own range in errors and
// keeps its default on a bad value; writes keep the JSON number kind (signed, unsigned, float).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "engine/core/fields.h"

using namespace engine;

namespace {

// Reads {"v": <text>} into value; returns the one error message ("" when none).
template <class T> std::string readField(const char* text, T& value) {
    Json j = Json::parse(std::string(R"({"v": )") + text + "}");
    FieldContext ctx;
    Fields f(Fields::Mode::Read, j, ctx);
    f("v", value);
    EXPECT_LE(ctx.errors.size(), 1u);
    return ctx.errors.empty() ? std::string() : ctx.errors[0];
}

template <class T> std::string writeField(const T& value) {
    Json j = Json::object();
    FieldContext ctx;
    Fields f(Fields::Mode::Write, j, ctx);
    T copy = value;
    f("v", copy);
    return j.dump();
}

enum class Plain { a, b };

TEST(FieldCodecs, EachNumberTypeChecksItsOwnRange) {
    struct Case {
        std::string got;
        std::string want;  // "" for no error
    };
    int8_t i8 = 7;
    uint8_t u8 = 7, u8ok = 0;
    uint16_t u16 = 7;
    int64_t i64 = 7;
    uint64_t u64 = 0;
    uint32_t u32 = 7;
    float f32 = 1;
    double f64 = 0;
    bool b = false;
    short s = 7;
    Plain p = Plain::a;
    const Case cases[] = {
        {readField("200", i8), "<data>: <object>: v: 200 is out of range (-128 to 127)"},
        {readField("-1", u8), "<data>: <object>: v: -1 is out of range (0 to 255)"},
        {readField("255.0", u8ok), ""},
        {readField("65536.0", u16), "<data>: <object>: v: 65536.0 is out of range (0 to 65535)"},
        {readField("9223372036854775808", i64),
         "<data>: <object>: v: 9223372036854775808 is out of range (-9223372036854775808 to 9223372036854775807)"},
        {readField("18446744073709551615", u64), ""},
        {readField("-1.0", u32), "<data>: <object>: v: -1.0 is out of range (0 to 4294967295)"},
        {readField("1e300", f32), "<data>: <object>: v: 1e+300 is out of range for a 32-bit number"},
        {readField("1e300", f64), ""},
        {readField("2", b), ""},
        {readField("\"x\"", s), "<data>: <object>: v: expected a whole number"},
        {readField("1", p), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // A refused value leaves the default whole.
    EXPECT_EQ(i8, 7);
    EXPECT_EQ(u8, 7);
    EXPECT_EQ(u16, 7);
    EXPECT_EQ(i64, 7);
    EXPECT_EQ(u32, 7u);
    EXPECT_EQ(f32, 1.0f);
    EXPECT_EQ(s, 7);
    // Accepted ones arrive exactly.
    EXPECT_EQ(u8ok, 255);
    EXPECT_EQ(u64, UINT64_MAX);
    EXPECT_EQ(f64, 1e300);
    EXPECT_TRUE(b);
    EXPECT_EQ(p, Plain::b);
}

TEST(FieldCodecs, WritesKeepTheNumberKindOfEachType) {
    EXPECT_EQ(writeField<uint8_t>(255), R"({"v":255})");
    EXPECT_EQ(writeField<int8_t>(-5), R"({"v":-5})");
    EXPECT_EQ(writeField<uint64_t>(UINT64_MAX), R"({"v":18446744073709551615})");
    EXPECT_EQ(writeField(0.1f), R"({"v":0.10000000149011612})");  // the float's own value, widened
    EXPECT_EQ(writeField(2.0), R"({"v":2.0})");
    EXPECT_EQ(writeField(true), R"({"v":true})");
    EXPECT_EQ(writeField(Plain::b), R"({"v":1})");
    EXPECT_EQ(writeField(Vector2Int{-3, 4}), R"({"v":[-3,4]})");
    EXPECT_EQ(writeField(Color32(1, 2, 3, 4)), R"({"v":[1,2,3,4]})");
    EXPECT_EQ(writeField(std::vector<std::array<int, 2>>{{1, 2}, {3, 4}}), R"({"v":[[1,2],[3,4]]})");
    EXPECT_EQ(writeField(std::vector<int>{}), R"({"v":[]})");
}

}  // namespace
