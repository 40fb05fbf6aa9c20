// The binding files against the golden files of the reference serializer.
#include <gtest/gtest.h>

#include "../engine/io/nrbf_fixtures.h"
#include "engine/io/gzip.h"
#include "input/controlScheme.h"

using nlohmann::ordered_json;
using testing_nrbf::Fixture;
using testing_nrbf::FixtureJson;

namespace {

// Gives the list the shape of the golden JSON. ordered_json keeps the order of insertion and
// compares with it, so the keys must be added in the order the golden files use.
ordered_json ListJson(const controlScheme::BindingList& l) {
    ordered_json j;
    j["_itemsLength"] = l.items.size();
    j["_size"] = l.size;
    j["_version"] = l.version;
    j["items"] = ordered_json::array();
    // Runs to size and not to items.size(): the places beyond size are spare capacity and show
    // only in _itemsLength. A null place within size is written as null.
    for (std::int32_t i = 0; i < l.size; ++i) {
        const auto& b = l.items[i];
        j["items"].push_back(b ? ordered_json{{"ia", b->ia}, {"p1", b->p1}, {"p2", b->p2}, {"s1", b->s1}, {"s2", b->s2}}
                               : ordered_json(nullptr));
    }
    return j;
}

controlScheme::BindingList ListFrom(const ordered_json& j) {
    controlScheme::BindingList l;
    // Sized to the full capacity, so the spare places and the nulls in the JSON remain null
    // pointers.
    l.items.resize(j["_itemsLength"].get<std::size_t>());
    l.size = j["_size"];
    l.version = j["_version"];
    for (std::size_t i = 0; i < j["items"].size(); ++i) {
        const auto& b = j["items"][i];
        if (!b.is_null())
            l.items[i] = std::make_shared<controlScheme::SerializedBinding>(b["ia"], b["p1"], b["p2"], b["s1"],
                                                                            b["s2"]);
    }
    return l;
}

// The parameter is the base name shared by the .nrbf, .sav and JSON fixtures of one case.
class BindingGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(BindingGolden, ReadsComparesAndWritesBackByteForByte) {
    const std::string name = GetParam();
    const auto nrbf = Fixture(name + ".nrbf");
    const auto bytes = engine::gzip::Decompress(Fixture(name + ".sav"));
    // The two files are compared after unpacking, so the compressed bytes themselves do not
    // matter.
    ASSERT_EQ(bytes, nrbf);
    const ordered_json j = FixtureJson(name);
    if (j["kind"] == "bindings") {
        auto list = controlScheme::DecodeBindings(bytes);
        EXPECT_EQ(ListJson(list), j["list"]);
        EXPECT_EQ(controlScheme::EncodeBindings(list), nrbf);
        // Encodes from the JSON without the decoder, so a mistake that reading and writing share
        // cannot cancel out.
        EXPECT_EQ(controlScheme::EncodeBindings(ListFrom(j["list"])), nrbf);
    } else {
        // Starts at -1 to show that the decoder writes the count.
        std::int32_t count = -1;
        auto profiles = controlScheme::DecodeGamepadBindings(bytes, &count);
        EXPECT_EQ(count, j["count"]);
        ordered_json got = ordered_json::array();
        std::vector<controlScheme::DeviceBindings> fromJson;
        for (const auto& p : profiles) got.push_back({{"name", p.name}, {"list", ListJson(p.list)}});
        for (const auto& p : j["profiles"]) fromJson.push_back({p["name"], ListFrom(p["list"])});
        EXPECT_EQ(got, j["profiles"]);
        EXPECT_EQ(controlScheme::EncodeGamepadBindings(profiles), nrbf);
        EXPECT_EQ(controlScheme::EncodeGamepadBindings(fromJson), nrbf);
    }
}

// Each name needs all three fixture files; the kind in the JSON picks the branch.
INSTANTIATE_TEST_SUITE_P(Fixtures, BindingGolden,
                         ::testing::Values("bindings_kbm", "bindings_nulls", "bindings_gamepad",
                                           "bindings_gamepad_empty"));

TEST(BindingRecords, ListGrownByAdditionsMatchesTheKeyboardFile) {
    auto golden = controlScheme::DecodeBindings(engine::gzip::Decompress(Fixture("bindings_kbm.sav")));
    // Only the records are passed on, so capacity and version must come from adding them one by
    // one.
    auto rebuilt = controlScheme::BindingList::FromRecords(golden.Records());
    EXPECT_EQ(rebuilt.items.size(), 64u);
    EXPECT_EQ(controlScheme::EncodeBindings(rebuilt), Fixture("bindings_kbm.nrbf"));
    EXPECT_EQ(controlScheme::SerializedBinding().p1, "Empty");
    // The nulls file has three null places among its 48.
    auto nulls = controlScheme::DecodeBindings(engine::gzip::Decompress(Fixture("bindings_nulls.sav")));
    // Records() leaves out the nulls: 48 - 3 = 45.
    EXPECT_EQ(nulls.Records().size(), 45u);
}

TEST(BindingRecords, WrongFileKindsAreErrors) {
    // Unpacks properly but holds another kind of data, so both decoders must throw.
    auto album = engine::gzip::Decompress(Fixture("album_new.sav"));
    EXPECT_THROW(controlScheme::DecodeBindings(album), std::runtime_error);
    EXPECT_THROW(controlScheme::DecodeGamepadBindings(album), std::runtime_error);
    // A keyboard file where a gamepad file belongs: the first graph is no count, so nothing is read.
    std::int32_t count = -1;
    EXPECT_TRUE(controlScheme::DecodeGamepadBindings(Fixture("bindings_kbm.nrbf"), &count).empty());
    // The -1 is overwritten with 0, in line with the empty result.
    EXPECT_EQ(count, 0);
    // A count larger than the graphs that follow.
    auto gamepad = Fixture("bindings_gamepad.nrbf");
    // Confirms that this byte holds the count before it is changed. With 3 in place of 2 the
    // decoder looks for a third profile, finds the data at an end and must throw.
    ASSERT_EQ(gamepad[0x31], 2);  // m_value of the count graph
    gamepad[0x31] = 3;
    EXPECT_THROW(controlScheme::DecodeGamepadBindings(gamepad), std::runtime_error);
}

}  // namespace
