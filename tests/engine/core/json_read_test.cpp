#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json_read.h"

using engine::ReadJson;
using engine::TryReadJsonQuickly;
using Json = nlohmann::json;

namespace {

// Equal documents with equal kinds of number (the library's == takes 5 and 5u as one).
bool same(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// What the library makes of a text: its document, or "refused: " and its message.
std::string library(const std::string& text, Json& doc) {
    try {
        doc = Json::parse(text);
        return "";
    } catch (const Json::exception& e) {
        return std::string("refused: ") + e.what();
    }
}

}  // namespace

// Every JSON file of the data is read the quick way, to the library's document.
TEST(JsonRead, TheDataReadsQuicklyToTheLibrarysDocuments) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(TARROWICK_SOURCE_DIR) + "/data")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Json want;
        if (!library(text.str(), want).empty()) continue;
        Json got;
        ASSERT_TRUE(TryReadJsonQuickly(text.str(), got)) << e.path();
        ASSERT_TRUE(same(got, want)) << e.path();
        ++files;
    }
    EXPECT_GT(files, 50);
}

// Texts at the edges of the grammar: the quick way gives the library's document or leaves the text
// to it, and never takes a text the library refuses; ReadJson answers as the library does.
TEST(JsonRead, EdgesGiveTheLibrarysAnswer) {
    const std::vector<std::pair<std::string, bool>> cases = {
        // text, whether the quick way must take it
        {R"({"a": 1, "b": [true, false, null], "c": {"d": -2.5e-3}})", true},
        {R"({"k": 1, "k": 2})", true},  // the last of a key given twice
        {R"([0, -0, 18446744073709551615, -9223372036854775808, 1.5, 1E3, 2e+2, 0.1e-1])", true},
        {R"("\" \\ \/ \b \f \n \r \t \u0041 \u00e9 \u4e00 \ud83d\ude00 \u0000")", true},
        {"\"caf\xC3\xA9 \xE4\xB8\x80 \xF0\x9F\x98\x80\"", true},
        {" \t\r\n 7 \n", true},
        {"[[[[[]]]]]", true},
        {"{}", true},
        {"18446744073709551616", false},  // past 64 bits: a float to the library
        {"-9223372036854775809", false},
        {"\xEF\xBB\xBF{}", false},  // a byte-order mark
        {std::string(300, '[') + std::string(300, ']'), false},
        // refused by the library
        {"", false},
        {"{", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"{\"a\":1,}", false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"1e", false},
        {"+1", false},
        {"1e400", false},
        {"tru", false},
        {"nul", false},
        {"[1] 2", false},
        {"\"a\nb\"", false},
        {"\"\\x\"", false},
        {"\"\\ud83d\"", false},
        {"\"\\ude00\"", false},
        {"\"\\ud83d\\u0041\"", false},
        {"\"\\u12g4\"", false},
        {"\"\xC3\"", false},
        {"\"\xC0\xAF\"", false},
        {"\"\xED\xA0\x80\"", false},
        {"\"\xF4\x90\x80\x80\"", false},
        {"\"\xE0\x80\xAF\"", false},
        {"\"open", false},
        {std::string("[1\0]", 4), false},
        {"{1: 2}", false},
        {"NaN", false},
    };
    for (const auto& [text, quick] : cases) {
        Json want;
        const std::string refusal = library(text, want);
        Json got;
        const bool took = TryReadJsonQuickly(text, got);
        EXPECT_EQ(took, quick) << text;
        if (took) {
            EXPECT_TRUE(refusal.empty()) << text;
            EXPECT_TRUE(same(got, want)) << text;
        }
        std::string answer;
        try {
            Json read = ReadJson(text);
            EXPECT_TRUE(same(read, want)) << text;
        } catch (const Json::exception& e) {
            answer = std::string("refused: ") + e.what();
        }
        EXPECT_EQ(answer, refusal) << text;
    }
}
