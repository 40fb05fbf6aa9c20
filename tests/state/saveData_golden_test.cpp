// The save records against the golden files of the reference serializer:
// read each file, compare with its description, write it again byte for byte.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/io/gzip.h"
#include "../engine/io/nrbf_fixtures.h"
#include "state/saveData.h"

using nlohmann::ordered_json;
using testing_nrbf::Fixture;
using testing_nrbf::FixtureJson;

namespace {

// ---- records to the fixtures' JSON and back (the JSON does not show sharing)

template <class T, class F> ordered_json ArrayJson(const saveArray<T>& a, F each) {
    // A null array becomes JSON null and an empty one becomes []. The file format tells them
    // apart, so a comparison that merged them would miss a wrong read.
    if (!a) return nullptr;
    ordered_json j = ordered_json::array();
    for (const T& e : *a) j.push_back(each(e));
    return j;
}
// Bool arrays come out as true and false and integer arrays as numbers, because the JSON type
// follows T.
template <class T> ordered_json PrimJson(const saveArray<T>& a) {
    return ArrayJson(a, [](const T& v) { return ordered_json(v); });
}
ordered_json StrJson(const saveString& s) { return s ? ordered_json(*s) : ordered_json(nullptr); }

// ordered_json compares objects with their keys in order, so the keys must be inserted in the
// order of the description. Moving a line here fails the comparison even when each value is right.
ordered_json ZoneJson(const saveData::saveDataZone& z) {
    ordered_json j;
    j["items"] = ArrayJson(z.items, [](const saveData::saveDataItem& i) {
        ordered_json r;
        r["grid"] = i.grid;
        r["stackOrder"] = i.stackOrder;
        r["type"] = StrJson(i.type);
        r["variant"] = i.variant;
        r["movable"] = i.movable;
        r["state"] = i.state;
        r["flatState"] = i.flatState;
        r["pinState"] = i.pinState;
        r["pinTypes"] = PrimJson(i.pinTypes);
        r["attachmentStates"] = PrimJson(i.attachmentStates);
        return r;
    });
    j["boxes"] = ArrayJson(z.boxes, [](const saveData::saveDataBox& b) {
        // A braced list of pairs that each start with a string becomes a JSON object, not an
        // array.
        return ordered_json{{"next", b.next}, {"contentArt", b.contentArt}};
    });
    j["doorHinge"] = PrimJson(z.doorHinge);
    j["doorSlide"] = PrimJson(z.doorSlide);
    j["doorFold"] = PrimJson(z.doorFold);
    j["environmentMisc"] = PrimJson(z.environmentMisc);
    j["drawerManager"] = ArrayJson(z.drawerManager, [](const saveData::saveDataZone::saveDataDrawerManager& d) {
        return ordered_json{{"drawer", PrimJson(d.drawer)}};
    });
    return j;
}

ordered_json StageJson(const saveData::saveDataStage& s) {
    ordered_json j;
    j["state"] = s.state;
    j["zone"] = s.zone;
    j["x"] = s.x;
    j["y"] = s.y;
    j["tod"] = s.tod;
    j["zones"] = ArrayJson(s.zones, ZoneJson);
    j["history"] = ArrayJson(s.history, [](const historyEvent& e) {
        return ordered_json{{"action", e.action}, {"value", e.value}};
    });
    j["historyZones"] = ArrayJson(s.historyZones, ZoneJson);
    // The image is written as one string with two hex digits per byte, so 0x0a, 0xff gives "0aff".
    // An empty image gives "", which stays distinct from null.
    if (s.image) {
        std::string hex;
        for (std::uint8_t b : *s.image) {
            // Two digits and the terminating zero.
            char buf[3];
            std::snprintf(buf, sizeof buf, "%02x", b);
            hex += buf;
        }
        j["image"] = hex;
    } else {
        j["image"] = nullptr;
    }
    j["checksumZone"] = StrJson(s.checksumZone);
    j["checksumItem"] = StrJson(s.checksumItem);
    return j;
}

ordered_json MainJson(const saveData::saveDataMain& m) {
    ordered_json j;
    j["kind"] = "main";
    // The version is part of the comparison, so a file with another version than the default must
    // keep its own through reading.
    j["m_ver"] = m.ver();
    j["saves"] = PrimJson(m.saves);
    j["resume"] = m.resume;
    j["stickers"] = PrimJson(m.stickers);
    j["unlocks"] = PrimJson(m.unlocks);
    return j;
}

ordered_json GameJson(const saveData::saveDataGame& g) {
    ordered_json j;
    j["kind"] = "album";
    j["m_ver"] = g.ver();
    j["name"] = StrJson(g.name);
    j["color"] = g.color;
    j["stagesComplete"] = g.stagesComplete;
    j["unlocks"] = PrimJson(g.unlocks);
    j["stages"] = ArrayJson(g.stages, StageJson);
    j["tempStage"] = StageJson(g.tempStage);
    return j;
}

// The inverse of ArrayJson: null stays null and [] gives an empty array. T cannot be deduced from
// JSON, so callers name it. Each call makes a new array, hence nothing built this way is shared.
template <class T, class F> saveArray<T> FromArray(const ordered_json& j, F each) {
    if (j.is_null()) return nullptr;
    auto a = MakeSaveArray<T>();
    for (const auto& e : j) a->push_back(each(e));
    return a;
}
template <class T> saveArray<T> FromPrim(const ordered_json& j) {
    return FromArray<T>(j, [](const ordered_json& e) { return e.get<T>(); });
}
// Each call makes a separate string, even for equal texts.
saveString FromStr(const ordered_json& j) { return j.is_null() ? nullptr : MakeSaveString(j.get<std::string>()); }

// The constructors take their values by position, and many neighbours have the same type, so a
// swap would compile and show up only as different bytes. Note that drawerManager comes before
// environmentMisc here, while ZoneJson lists them the other way round.
saveData::saveDataZone ZoneFrom(const ordered_json& j) {
    using Z = saveData::saveDataZone;
    return Z(FromArray<saveData::saveDataItem>(j["items"],
                                               [](const ordered_json& i) {
                                                   return saveData::saveDataItem(
                                                       i["grid"], i["stackOrder"], FromStr(i["type"]), i["variant"],
                                                       i["movable"], i["state"], i["flatState"], i["pinState"],
                                                       FromPrim<std::int32_t>(i["pinTypes"]),
                                                       FromPrim<std::int32_t>(i["attachmentStates"]));
                                               }),
             FromArray<saveData::saveDataBox>(j["boxes"],
                                              [](const ordered_json& b) {
                                                  return saveData::saveDataBox(b["next"], b["contentArt"]);
                                              }),
             FromPrim<bool>(j["doorHinge"]), FromPrim<bool>(j["doorSlide"]), FromPrim<bool>(j["doorFold"]),
             FromArray<Z::saveDataDrawerManager>(j["drawerManager"],
                                                 [](const ordered_json& d) {
                                                     return Z::saveDataDrawerManager(FromPrim<bool>(d["drawer"]));
                                                 }),
             FromPrim<bool>(j["environmentMisc"]));
}

saveData::saveDataStage StageFrom(const ordered_json& j) {
    // Stays null when the description has null, while "" gives an empty array.
    saveArray<std::uint8_t> image;
    if (!j["image"].is_null()) {
        image = MakeSaveArray<std::uint8_t>();
        std::string hex = j["image"];
        // Reads two digits at a time, so "0aff" gives 10 and 255. Writing the bound as i + 1 keeps
        // it right for an empty string, where size() - 1 would wrap round.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            image->push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return saveData::saveDataStage(j["state"], j["zone"], j["x"], j["y"], j["tod"],
                                   FromArray<saveData::saveDataZone>(j["zones"], ZoneFrom),
                                   FromArray<historyEvent>(j["history"],
                                                           [](const ordered_json& e) {
                                                               return historyEvent(e["action"], e["value"].get<int>());
                                                           }),
                                   FromArray<saveData::saveDataZone>(j["historyZones"], ZoneFrom), image,
                                   FromStr(j["checksumZone"]), FromStr(j["checksumItem"]));
}

// The .sav fixtures are gzip files, and the .nrbf ones hold the same records uncompressed.
std::vector<std::uint8_t> Decompressed(const std::string& name) {
    return engine::gzip::Decompress(Fixture(name + ".sav"));
}

struct Case {
    // Used both as the base name of the fixture files and as the test's suffix, so it may hold
    // only letters, digits and underscores.
    const char* name;
    // Chooses between the main record and the album, which have separate decoders and encoders.
    bool main;
};

const Case kCases[] = {
    {"main_default", true}, {"main_full", true},      {"main_v1", true},        {"album_new", false},
    {"album_full", false},  {"album_unicode", false}, {"album_namecut", false}, {"album_shared", false},
};
// The files whose content the description shows whole: no sharing beyond
// equal texts, and the current version (which is private to the records).
const Case kDescribedCases[] = {
    {"main_default", true},   {"main_full", true},      {"album_new", false},
    {"album_unicode", false}, {"album_namecut", false},
};

class SaveGolden : public ::testing::TestWithParam<Case> {};
// A second class, because test values are bound to a suite name and this suite runs on the shorter
// list.
class SaveGoldenDescribed : public ::testing::TestWithParam<Case> {};

TEST_P(SaveGolden, ReadsComparesAndWritesBackByteForByte) {
    const Case& c = GetParam();
    const auto nrbf = Fixture(std::string(c.name) + ".nrbf");
    const auto bytes = Decompressed(c.name);
    // Stops here on a difference, since the checks below would then only repeat the same failure.
    ASSERT_EQ(bytes, nrbf) << "gzip member of " << c.name;
    const ordered_json expected = FixtureJson(c.name);
    if (c.main) {
        auto m = saveData::DecodeMain(bytes);
        EXPECT_EQ(MainJson(*m), expected);
        // Equal JSON does not prove equal bytes, because sharing and layout are not visible in it.
        // Writing the decoded record again covers those.
        EXPECT_EQ(saveData::EncodeMain(*m), nrbf);
    } else {
        auto g = saveData::DecodeGame(bytes);
        EXPECT_EQ(GameJson(*g), expected);
        EXPECT_EQ(saveData::EncodeGame(*g), nrbf);
        // The written file reads back the same through gzip as well.
        auto again = saveData::DecodeGame(engine::gzip::Decompress(engine::gzip::Compress(saveData::EncodeGame(*g))));
        EXPECT_EQ(GameJson(*again), expected);
    }
}

// The decoder takes no part here. An error that reading and writing have in common would cancel
// out in the round trip, but not when the records are built from the description.
TEST_P(SaveGoldenDescribed, RecordsBuiltFromTheDescriptionWriteTheSameBytes) {
    const Case& c = GetParam();
    const ordered_json j = FixtureJson(c.name);
    std::vector<std::uint8_t> written;
    if (c.main) {
        // The version is not set from the JSON, so the default has to match the one in the file.
        saveData::saveDataMain m;
        m.saves = FromPrim<std::int32_t>(j["saves"]);
        m.resume = j["resume"];
        m.stickers = FromPrim<bool>(j["stickers"]);
        m.unlocks = FromPrim<bool>(j["unlocks"]);
        written = saveData::EncodeMain(m);
    } else {
        saveData::saveDataGame g;
        g.name = FromStr(j["name"]);
        g.color = j["color"];
        g.stagesComplete = j["stagesComplete"];
        g.unlocks = FromPrim<bool>(j["unlocks"]);
        g.stages = FromArray<saveData::saveDataStage>(j["stages"], StageFrom);
        g.tempStage = StageFrom(j["tempStage"]);
        written = saveData::EncodeGame(g);
    }
    EXPECT_EQ(written, Fixture(std::string(c.name) + ".nrbf"));
}

// Names each test after its fixture instead of a running number, so a failure shows which file it
// concerns.
INSTANTIATE_TEST_SUITE_P(Fixtures, SaveGolden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Fixtures, SaveGoldenDescribed, ::testing::ValuesIn(kDescribedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveGoldenSharing, SharedArraysAndStringsStayShared) {
    auto g = saveData::DecodeGame(Decompressed("album_shared"));
    const auto& s2 = (*g->stages)[2];
    // The handles are compared, not the contents behind them: the question is whether both fields
    // still refer to one array.
    EXPECT_EQ(s2.zones, s2.historyZones);
    EXPECT_EQ(s2.checksumZone, s2.checksumItem);
    // Sharing also reaches across records, from the revisit copy to stage 2.
    EXPECT_EQ(g->tempStage.zones, s2.zones);
    EXPECT_EQ(g->tempStage.history, s2.history);
    // The image is the exception: the revisit copy has its own.
    EXPECT_NE(g->tempStage.image, s2.image);
    EXPECT_EQ((*g->stages)[0].checksumZone, (*g->stages)[1].checksumZone);
    // Sharing must not be invented either: these two stages have one checksum text in common, but
    // separate rooms.
    EXPECT_NE((*g->stages)[0].zones, (*g->stages)[1].zones);
}

TEST(SaveGoldenSharing, MainFileIsNotAnAlbum) {
    // Each decoder must refuse a well-formed file that holds another kind of record, and do so by
    // throwing instead of returning a half-filled one.
    EXPECT_THROW(saveData::DecodeGame(Decompressed("main_full")), std::runtime_error);
    EXPECT_THROW(saveData::DecodeMain(Decompressed("album_new")), std::runtime_error);
    EXPECT_THROW(saveData::DecodeMain(Decompressed("bindings_kbm")), std::runtime_error);
}

}  // namespace

namespace {

// Sharing made in code, as the stage controller makes it by assigning records,
// is written as the reference serializer writes it.
TEST(SaveGoldenSharing, SharingAssignedInCodeWritesTheGoldenLayout) {
    const ordered_json j = FixtureJson("album_shared");
    saveData::saveDataGame g;
    g.name = FromStr(j["name"]);
    g.color = j["color"];
    g.stagesComplete = j["stagesComplete"];
    g.unlocks = FromPrim<bool>(j["unlocks"]);
    g.stages = FromArray<saveData::saveDataStage>(j["stages"], StageFrom);
    auto& stages = *g.stages;
    // StageFrom gave each stage its own strings and arrays. Assigning a handle replaces one of two
    // equal copies with a reference to the other.
    stages[1].checksumZone = stages[0].checksumZone;
    stages[1].checksumItem = stages[0].checksumItem;
    stages[2].historyZones = stages[2].zones;
    stages[2].checksumItem = stages[2].checksumZone;
    // Must come after the assignments above, because the copy takes the handles as they are at
    // this moment. Copied earlier, it would keep the separate historyZones and checksumItem.
    g.tempStage = stages[2];  // a value copy shares the arrays and strings
    // A new empty array, not null. It replaces only the handle in the copy, so stage 2 keeps its
    // image.
    g.tempStage.image = FromPrim<std::uint8_t>(ordered_json::array());
    // The copy brought along the state of stage 2, while the revisit copy has its own value.
    g.tempStage.state = j["tempStage"]["state"];
    // Shows first that the assignments left the contents as described, so that a difference in the
    // bytes below can only lie in the sharing or the layout.
    EXPECT_EQ(GameJson(g), j);
    EXPECT_EQ(saveData::EncodeGame(g), Fixture("album_shared.nrbf"));
}

TEST(SaveRecords, DefaultsAndNameCut) {
    saveData::saveDataMain m;
    EXPECT_EQ(m.ver(), 2);
    EXPECT_EQ(m.resume, -1);
    // A new record has empty arrays, not null ones, and the next line depends on that.
    ASSERT_TRUE(m.saves && m.stickers && m.unlocks);
    EXPECT_TRUE(m.saves->empty());

    saveData::saveDataGame fresh;
    ASSERT_TRUE(fresh.stages);
    ASSERT_EQ(fresh.stages->size(), 8u);
    for (const auto& s : *fresh.stages) EXPECT_TRUE(s.state == 0 && !s.zones && !s.image && !s.checksumZone);
    // No stage has been started, which gives -1 and not 0, as 0 would mean the first stage.
    EXPECT_EQ(saveData::GetLastStage(fresh), -1);
    EXPECT_EQ(*fresh.name, "");

    EXPECT_EQ(*saveData::saveDataGame(std::string(40, 'a'), 3).name, std::string(32, 'a'));
    // Exactly 32 units fit, so nothing is cut at the limit itself.
    EXPECT_EQ(*saveData::saveDataGame(std::string(32, 'b'), 3).name, std::string(32, 'b'));
    // A cut through a surrogate pair keeps U+FFFD, as album_namecut stores it.
    const std::string name = FixtureJson("album_namecut")["name"];
    // These three bytes are U+FFFD in UTF-8.
    EXPECT_EQ(name.substr(name.size() - 3), "\xef\xbf\xbd");
    // The limit counts UTF-16 units. The 31 letters leave room for one, but the four-byte
    // character needs two, so its first half would stand alone. It becomes U+FFFD, and the tail is
    // dropped.
    EXPECT_EQ(saveData::CutUtf16(std::string(31, 'x') + "\xf0\x9f\x99\x82" + "tail", 32),
              std::string(31, 'x') + "\xef\xbf\xbd");
    // With a limit of 1 the first character stays whole, though it takes two bytes. Counting bytes
    // would split it.
    EXPECT_EQ(saveData::CutUtf16("\xc3\xab\xe5\x86\x99", 1),
              "\xc3\xab");  // two- and three-byte characters are one unit

    saveData::saveDataGame played("p", 1);
    (*played.stages)[0].state = 2;
    (*played.stages)[1].state = 1;
    // States 2, 1, 0 give 1: any state other than 0 counts as started, and the search ends at the
    // first 0.
    EXPECT_EQ(saveData::GetLastStage(played), 1);
    for (auto& s : *played.stages) s.state = 1;
    // With no 0 to stop at, the run ends with the last of the eight stages.
    EXPECT_EQ(saveData::GetLastStage(played), 7);
    saveData::saveScrape scrape(played);
    // The same value as GetLastStage gives for this album: a position, not a count of stages.
    EXPECT_EQ(scrape.stageReached, 7);
    EXPECT_EQ(scrape.name, played.name);
}

}  // namespace
