// A decoded album's shared records are cut from one arena: whatever part of it is kept, in whatever
// order and on whatever thread it is let go, the records stay whole, and the arena goes with the last.
#include <gtest/gtest.h>

#include <thread>

#include "engine/io/record_arena.h"
#include "state/saveData.h"

namespace {

using engine::nrbf::RecordArena;

std::vector<std::uint8_t> SmallAlbum() {
    saveData::saveDataGame g("arena", 4);
    auto items = MakeSaveArray<saveData::saveDataItem>();
    for (int i = 0; i < 40; ++i)
        items->emplace_back(i, 0, MakeSaveString("a type name longer than fifteen " + std::to_string(i)), 1, true, 0, 0,
                            0, MakeSaveArray<std::int32_t>({i, 2 * i}), nullptr);
    auto zones = MakeSaveArray<saveData::saveDataZone>();
    zones->emplace_back(items, MakeSaveArray<saveData::saveDataBox>(), nullptr, nullptr, nullptr, nullptr, nullptr);
    (*g.stages)[3].state = 2;
    (*g.stages)[3].zones = zones;
    (*g.stages)[3].image = MakeSaveArray<std::uint8_t>(std::vector<std::uint8_t>(300 << 10, 9));  // past one chunk
    return saveData::EncodeGame(g);
}

TEST(RecordArena, KeptRecordsOutliveTheAlbumAndTheLastFreesIt) {
    const auto bytes = SmallAlbum();
    const std::size_t before = RecordArena::Alive();
    auto album = saveData::DecodeGame(bytes);
    EXPECT_EQ(RecordArena::Alive(), before + 1);

    saveString type = (*(*(*album->stages)[3].zones)[0].items)[39].type;
    saveArray<std::int32_t> pins = (*(*(*album->stages)[3].zones)[0].items)[7].pinTypes;
    saveData::saveDataStage stage = (*album->stages)[3];  // a copy shares the arrays
    album.reset();
    EXPECT_EQ(RecordArena::Alive(), before + 1);
    EXPECT_EQ(*type, "a type name longer than fifteen 39");
    EXPECT_EQ(*pins, (std::vector<std::int32_t>{7, 14}));
    ASSERT_TRUE(stage.image);
    EXPECT_EQ(stage.image->size(), std::size_t(300) << 10);

    type.reset();
    std::thread([moved = std::move(pins)]() mutable { moved.reset(); }).join();
    EXPECT_EQ(RecordArena::Alive(), before + 1);
    stage = saveData::saveDataStage();
    EXPECT_EQ(RecordArena::Alive(), before);
}

TEST(RecordArena, RefusedFilesLeaveNoArena) {
    const auto bytes = SmallAlbum();
    const std::size_t before = RecordArena::Alive();
    auto broken = bytes;
    broken.resize(broken.size() - 1);  // no end record
    EXPECT_THROW(saveData::DecodeGame(broken), std::runtime_error);
    broken = bytes;
    broken[broken.size() / 2] ^= 0x5a;
    try {
        saveData::DecodeGame(broken);
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(RecordArena::Alive(), before);
}

}  // namespace
