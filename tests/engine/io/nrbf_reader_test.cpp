// The schema-bound reader against damaged, crafted and unusual but valid input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/io/gzip.h"
#include "engine/io/nrbf.h"
#include "engine/io/nrbf_map.h"
#include "engine/io/utf8.h"
#include "input/controlScheme.h"
#include "nrbf_fixtures.h"
#include "state/saveData.h"

using testing_nrbf::Fixture;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Hex(const std::string& hex) {
    Bytes b;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return b;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Replaces the first occurrence of `from`; the test fails if there is none.
Bytes Patch(Bytes data, const Bytes& from, const Bytes& to) {
    auto it = std::search(data.begin(), data.end(), from.begin(), from.end());
    EXPECT_NE(it, data.end()) << "pattern not found";
    if (it == data.end()) return data;
    it = data.erase(it, it + static_cast<std::ptrdiff_t>(from.size()));
    data.insert(it, to.begin(), to.end());
    return data;
}

enum class Kind { Main, Game, Bindings, Gamepad };

void Decode(Kind k, const Bytes& b) {
    switch (k) {
        case Kind::Main: saveData::DecodeMain(b); break;
        case Kind::Game: saveData::DecodeGame(b); break;
        case Kind::Bindings: controlScheme::DecodeBindings(b); break;
        case Kind::Gamepad: controlScheme::DecodeGamepadBindings(b); break;
    }
}

// The message of the error, or "" when the input was accepted. Any other
// exception fails the test.
std::string ErrorOf(Kind k, const Bytes& b) {
    try {
        Decode(k, b);
    } catch (const std::runtime_error& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a runtime_error: " << e.what();
        return "?";
    }
    return "";
}

struct Corruption {
    const char* what;
    Kind kind;
    const char* file;
    Bytes from, to;
    const char* message;  // a part of the expected error
};

TEST(NrbfReader, CorruptionsAreNamedErrors) {
    const Corruption cases[] = {
        {"unknown class name", Kind::Main, "main_default", Text("saveDataMain"), Text("saveDataMaim"),
         "unknown class 'saveData+saveDataMaim'"},
        {"wrong member type", Kind::Main, "main_default", Hex("08 08 08 01 01"), Hex("08 08 07 01 01"),
         "saveData+saveDataMain.resume is not of type Int32"},
        {"unknown member", Kind::Main, "main_default", Text("resume"), Text("resumf"), "unexpected member 'resumf'"},
        {"array longer than the bytes left", Kind::Main, "main_full", Hex("0f 03 00 00 00 03 00 00 00"),
         Hex("0f 03 00 00 00 ff ff ff 0f"), "needs"},
        {"negative length", Kind::Main, "main_full", Hex("0f 03 00 00 00 03 00 00 00"),
         Hex("0f 03 00 00 00 ff ff ff ff"), "negative array length"},
        {"duplicate id", Kind::Main, "main_default", Hex("0f 04 00 00 00"), Hex("0f 03 00 00 00"),
         "duplicate object id 3"},
        {"dangling reference", Kind::Main, "main_default", Hex("09 05 00 00 00"), Hex("09 07 00 00 00"),
         "refers to missing id 7"},
        {"root names no object", Kind::Main, "main_default", Hex("00 01 00 00 00"), Hex("00 09 00 00 00"), "root id 9"},
        {"reference to another type", Kind::Main, "main_default", Hex("09 04 00 00 00"), Hex("09 03 00 00 00"),
         "expects Boolean[], refers to Int32[]"},
        {"inline record of another type", Kind::Main, "main_default", Hex("09 03 00 00 00"), Hex("06 09 00 00 00 00"),
         "expected Int32[], found a string"},
        {"unknown library", Kind::Main, "main_default", Hex("01 01 02 00 00 00 02 00 00 00"),
         Hex("01 01 03 00 00 00 02 00 00 00"), "unknown library id 3"},
        {"unknown record type", Kind::Main, "main_default", Hex("01 0b"), Hex("01 55"), "unexpected record type 85"},
        {"unknown metadata id", Kind::Game, "album_new", Hex("01 f9 ff ff ff fa ff ff ff"),
         Hex("01 f9 ff ff ff 9d ff ff ff"), "unknown metadata id -99"},
        {"a record where another class belongs", Kind::Game, "album_shared", Hex("09 07 00 00 00 09 08 00 00 00"),
         Hex("09 07 00 00 00 09 07 00 00 00"), "expects gameScript+historyEvent[], refers to saveData+saveDataZone[]"},
        {"null value record in an array", Kind::Game, "album_new", Hex("01 f9 ff ff ff fa ff ff ff"), Hex("0a"),
         "null in an array of saveData+saveDataStage value records"},
        {"null value record in a member", Kind::Game, "album_new", Hex("05 fa ff ff ff"), Hex("0a 05 fa ff ff ff"),
         "null where a saveData+saveDataStage value record belongs"},
        {"array of a class from another library", Kind::Bindings, "bindings_kbm",
         Hex("07 03 00 00 00 00 01 00 00 00 40 00 00 00 04"), Hex("07 03 00 00 00 00 01 00 00 00 40 00 00 00 03"),
         "from unexpected library ''"},
        {"null run past the end", Kind::Bindings, "bindings_kbm", Hex("0d 10 05"), Hex("0d 11 05"),
         "past the array's end"},
        {"huge array of nulls", Kind::Bindings, "bindings_kbm", Hex("00 01 00 00 00 40 00 00 00 04"),
         Hex("00 01 00 00 00 ff ff ff 7f 04"), "array of 2147483647 elements"},
        {"string length past the end", Kind::Bindings, "bindings_kbm", Hex("06 34 00 00 00 0d"),
         Hex("06 34 00 00 00 ff ff ff ff 07"), "needs"},
        {"list count past its capacity", Kind::Bindings, "bindings_kbm", Hex("30 00 00 00 30 00 00 00"),
         Hex("41 00 00 00 30 00 00 00"), "exceeds its capacity"},
        {"other format version", Kind::Gamepad, "bindings_gamepad_empty", Hex("ff ff ff ff 01 00 00 00"),
         Hex("ff ff ff ff 02 00 00 00"), "format version 2.0"},
    };
    for (const Corruption& c : cases) {
        Bytes b = Patch(Fixture(std::string(c.file) + ".nrbf"), c.from, c.to);
        std::string error = ErrorOf(c.kind, b);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": got \"" << error << "\"";
    }
}

struct File {
    const char* name;
    Kind kind;
};
const File kFiles[] = {{"main_full", Kind::Main},          {"album_full", Kind::Game},
                       {"album_shared", Kind::Game},       {"album_unicode", Kind::Game},
                       {"bindings_nulls", Kind::Bindings}, {"bindings_gamepad", Kind::Gamepad}};

TEST(NrbfReader, EveryTruncationIsAnError) {
    for (const File& f : kFiles) {
        const Bytes full = Fixture(std::string(f.name) + ".nrbf");
        const std::size_t step = full.size() > 4000 ? 13 : 1;
        for (std::size_t n = 0; n < full.size(); n += step)
            ASSERT_NE(ErrorOf(f.kind, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n))), "")
                << f.name << " cut to " << n << " bytes";
    }
}

TEST(NrbfReader, TruncationsNameWhereTheBytesRanOut) {
    // "needs K bytes, L left at offset P": the cut is at P + L, and K is more than L (a reader whose
    // cursor lagged behind the bytes it had read would name an earlier place with more left).
    for (const File& f : kFiles) {
        const Bytes full = Fixture(std::string(f.name) + ".nrbf");
        const std::size_t step = full.size() > 4000 ? 13 : 1;
        for (std::size_t n = 0; n < full.size(); n += step) {
            const std::string error = ErrorOf(f.kind,
                                              Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
            unsigned long need = 0, left = 0, at = 0;
            if (std::sscanf(error.c_str(), "nrbf: needs %lu bytes, %lu left at offset %lu", &need, &left, &at) != 3)
                continue;
            EXPECT_EQ(at + left, n) << f.name << " cut to " << n << ": " << error;
            EXPECT_GT(need, left) << f.name << " cut to " << n << ": " << error;
        }
    }
}

TEST(NrbfReader, ShortTextsAreRepairedWhereverTheirBadByteStands) {
    // A text followed by another graph (whose header holds 0xff bytes) and one at the very end: a
    // malformed byte at the first or last place of a text of 1 to 9 bytes reads as U+FFFD.
    const engine::nrbf::Schema none;
    for (std::size_t len = 1; len <= 9; ++len)
        for (std::size_t bad : {std::size_t(0), len - 1})
            for (bool last : {false, true}) {
                std::string text(len, 'q');
                Bytes b;
                engine::nrbf::Writer w(b);
                if (last) engine::nrbf::WriteStringGraph(w, "before");
                engine::nrbf::WriteStringGraph(w, text);
                if (!last) engine::nrbf::WriteStringGraph(w, "after");
                auto at = std::search(b.begin(), b.end(), text.begin(), text.end());
                ASSERT_NE(at, b.end());
                at[static_cast<std::ptrdiff_t>(bad)] = 0xc3;  // a lead byte with nothing after it
                text[bad] = static_cast<char>(0xc3);
                engine::nrbf::Reader r(b, none);
                if (last) r.ReadGraph();
                EXPECT_EQ(engine::nrbf::ReadStringRoot(r.ReadGraph()), engine::utf8::Sanitize(text))
                    << len << " bytes, bad at " << bad << (last ? ", at the end" : "");
            }
}

TEST(NrbfReader, BitFlipsNeverCrash) {
    // Each flipped byte gives an error or a (different) valid graph; never
    // another exception, a crash or a hang (the sanitizer build checks the rest).
    for (const File& f : kFiles) {
        const Bytes full = Fixture(std::string(f.name) + ".nrbf");
        const std::size_t step = full.size() > 4000 ? 7 : 1;
        for (std::size_t i = 0; i < full.size(); i += step)
            for (std::uint8_t mask : {0x01, 0x80, 0xff}) {
                Bytes b = full;
                b[i] ^= mask;
                ErrorOf(f.kind, b);
            }
    }
}

TEST(NrbfReader, AcceptsOtherConformingLayouts) {
    // A main record laid out unlike the reference serializer: other ids, an
    // array inline in its member, a forward reference, an unreferenced string,
    // members in another order, and the library declared inline.
    const std::string lib = "Assembly-Gamecode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    Bytes b = Hex("00 64 00 00 00 ff ff ff ff 01 00 00 00 00 00 00 00");
    auto str = [&](const std::string& s) {
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    };
    auto add = [&](const std::string& hex) {
        Bytes h = Hex(hex);
        b.insert(b.end(), h.begin(), h.end());
    };
    add("0c 07 00 00 00");
    str(lib);
    add("05 64 00 00 00");
    str("saveData+saveDataMain");
    add("05 00 00 00");
    for (const char* m : {"resume", "m_ver", "saves", "stickers", "unlocks"}) str(m);
    add("00 00 07 07 07  08 08 08 01 01  07 00 00 00");
    add("02 00 00 00  02 00 00 00");                               // resume 2, m_ver 2
    add("0f 32 00 00 00 02 00 00 00 08 03 00 00 00 00 00 00 00");  // saves inline: [3, 0]
    add("09 3c 00 00 00");                                         // stickers: forward reference
    add("0a");                                                     // unlocks: null
    add("06 10 27 00 00 02 68 69");                                // a string nobody uses
    add("0f 3c 00 00 00 02 00 00 00 01 01 00 0b");                 // stickers [true, false], end
    auto m = saveData::DecodeMain(b);
    EXPECT_EQ(m->ver(), 2);
    EXPECT_EQ(m->resume, 2);
    EXPECT_EQ(*m->saves, (std::vector<std::int32_t>{3, 0}));
    EXPECT_EQ(*m->stickers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m->unlocks);
}

TEST(NrbfWriter, MalformedUtf8InMemoryIsWrittenAsReplacementCharacters) {
    // An album name typed in with a broken sequence: the reference reader refuses raw bytes like these.
    saveData::saveDataGame album("", 1);
    album.name = std::make_shared<std::string>("caf\xc3 \xff ok \xe2\x82\xac");
    const Bytes bytes = saveData::EncodeGame(album);
    const std::string written(bytes.begin(), bytes.end());
    EXPECT_EQ(written.find("caf\xc3 "), std::string::npos);
    EXPECT_NE(written.find("caf\xef\xbf\xbd \xef\xbf\xbd ok \xe2\x82\xac"), std::string::npos);
    EXPECT_EQ(*saveData::DecodeGame(bytes)->name, "caf\xef\xbf\xbd \xef\xbf\xbd ok \xe2\x82\xac");
}

// A value record belongs to the one place that holds it inline: a reference to
// it from elsewhere, before or after it was read, is refused.
TEST(NrbfReader, ValueRecordsReferredToFromASecondPlaceAreRefused) {
    // The first of the album's stages: its header, five Int32 members and six nulls.
    std::string firstStage = "01 f9 ff ff ff fa ff ff ff";
    for (int i = 0; i < 20; ++i) firstStage += " 00";
    firstStage += " 0a 0a 0a 0a 0a 0a";
    const struct {
        const char* what;
        const char* to;
        const char* message;
    } cases[] = {
        {"the album's current stage, read before", "09 fa ff ff ff",
         "value record saveData+saveDataStage (id -6) is referred to from more than one place"},
        {"the next stage of the array, read after", "09 f8 ff ff ff",
         "value record saveData+saveDataStage (id -8) is referred to from more than one place"},
    };
    for (const auto& c : cases) {
        const Bytes b = Patch(Fixture("album_new.nrbf"), Hex(firstStage), Hex(c.to));
        const std::string error = ErrorOf(Kind::Game, b);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": got \"" << error << "\"";
    }
}

// Object ids are found through a table that grows as ids come, and past the
// reader's limit through a map: ids on either side of each size, of both
// signs, resolve to their own object, and a second use of one is refused.
TEST(NrbfGraph, IdsResolveAcrossTheTableSizesAndDuplicatesAreRefused) {
    const std::int32_t ids[] = {1,     -1,     2,       1023,       -1023,     1024,      -1024,
                                1025,  2047,   2048,    -2048,      4095,      4096,      -4097,
                                70000, -70000, 1 << 20, -(1 << 20), INT32_MAX, INT32_MIN, INT32_MIN + 1};
    const std::int32_t absent[] = {3, -2, 1026, -2049, 5000, 70001, -(1 << 21), INT32_MAX - 1};
    for (const std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(1024), std::size_t(4096),
                                    std::size_t(1) << 30, std::size_t(-1)}) {
        for (const bool reserve : {false, true}) {
            engine::nrbf::Graph g;
            if (limit != std::size_t(-1)) g.SetDenseIds(limit);  // else the default
            if (reserve) g.ReserveIds(1000);
            g.objects.resize(std::size(ids));
            for (std::uint32_t i = 0; i < std::size(ids); ++i) EXPECT_TRUE(g.AddId(ids[i], i)) << ids[i];
            for (std::uint32_t i = 0; i < std::size(ids); ++i) {
                EXPECT_EQ(g.Find(ids[i]), &g.objects[i]) << "id " << ids[i] << ", limit " << limit;
                EXPECT_FALSE(g.AddId(ids[i], 0)) << "id " << ids[i] << " taken twice, limit " << limit;
                EXPECT_EQ(g.Find(ids[i]), &g.objects[i]) << "id " << ids[i] << " kept after the refusal";
            }
            for (std::int32_t id : absent) EXPECT_EQ(g.Find(id), nullptr) << "id " << id << ", limit " << limit;
        }
    }
}

}  // namespace
