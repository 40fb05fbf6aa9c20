/*
 * Drives sticker awards, toilet flushes and the album colour through static calls that find the
 * save records and the sticker service in shared state. An award looks up the sticker's index in a
 * map built from the data ids, sets that flag in the main record and queues the sticker as
 * pending. Flushes are kept in the current album instead, and lead to an award once the set is
 * complete. Because the save store outlives each test, the tests put in the records and the album
 * index they depend on.
 */
#include "state/statsScript.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "stage/gameScript.h"
#include "state/saveData.h"


using namespace engine;
using S = statsScript::stickers;
using U = statsScript::unlocks;

namespace {

// Sticker data ids in data order; the starting stickers are entries 0, 3 and 5.
const std::vector<std::string> kIds = {"sticker_exclaim", "Sticker_Brain",    "sticker_toilet", "sticker_hearts",
                                       "sticker_music",   "STICKER_THUMBSUP", "sticker_fashion"};

class StatsTest : public ::testing::Test {
protected:
    // Fresh records replace whatever an earlier test left in the store, and index 0 makes the
    // album current. MapStickers has to run before any award, since it fills the map that awards
    // look in. The empty stage is what lets an award without the album argument count as new.
    void SetUp() override {
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        stats = world.CreateObject("GameState")->AddComponent<statsScript>();
        stats->MapStickers(kIds);
        world.CreateObject("Game")->AddComponent<gameScript>();
    }
    // The flag list may be shorter than the sticker data, so an index past its end reads as
    // locked. Needs a main record, because the pointer is followed directly.
    bool Unlocked(int index) const {
        const auto& f = *saveData::store().m_main->stickers;
        return static_cast<size_t>(index) < f.size() && f[static_cast<size_t>(index)];
    }
    engine::World world;
    statsScript* stats = nullptr;
};

// Ids match whatever their case, as "Sticker_Brain" does at index 1. A sticker without an id in
// the data gets no map entry at all.
TEST_F(StatsTest, MapsTheVocabularyIgnoringCase) {
    EXPECT_EQ(stats->m_stickerMap.at(S::sticker_brain), 1);
    EXPECT_EQ(stats->m_stickerMap.at(S::sticker_fashion), 6);
    EXPECT_EQ(stats->m_stickerMap.count(S::sticker_dab), 0u);
    EXPECT_EQ(stats->m_stickerInitial, (std::vector<int32_t>{0, 3, 5}));
}

TEST_F(StatsTest, AStickerIsNewOnlyOnce) {
    EXPECT_TRUE(statsScript::AwardSticker(S::sticker_brain));
    EXPECT_TRUE(Unlocked(1));
    EXPECT_FALSE(statsScript::AwardSticker(S::sticker_brain));
    EXPECT_FALSE(statsScript::AwardSticker(S::sticker_dab));  // not in the sticker data
    EXPECT_TRUE(statsScript::AwardSticker(S::sticker_music, true));
    // Pending stickers stand in the order of their awards; the repeated one and the unmapped one
    // left no entry.
    EXPECT_EQ(stats->m_pendingAchievements, (std::vector<S>{S::sticker_brain, S::sticker_music}));

    // The starting group goes to the front of the queue; again it is not new.
    saveData::store().m_main->stickers->resize(4);
    (*saveData::store().m_main->stickers)[3] = true;
    // Flag 3 is already set but 0 and 5 are not, so the group still counts as new. Entry 5 lies
    // past the four flags left, so the award also has to lengthen the list.
    EXPECT_TRUE(statsScript::AwardSticker(S::initial));
    EXPECT_TRUE(Unlocked(0) && Unlocked(3) && Unlocked(5));
    EXPECT_EQ(stats->m_pendingAchievements.front(), S::initial);
    EXPECT_FALSE(statsScript::AwardSticker(S::initial));
    EXPECT_EQ(stats->m_pendingAchievements.size(), 3u);
}

TEST_F(StatsTest, WithoutAStageOrServiceNothingIsNew) {
    // The step lets the removal finish, so that the next award finds no stage.
    Destroy(world.Find("Game"));
    world.Step(0.01f);
    EXPECT_FALSE(statsScript::AwardSticker(S::sticker_fashion));
    EXPECT_TRUE(Unlocked(6));                                        // the flag stays set in the save
    EXPECT_TRUE(statsScript::AwardSticker(S::sticker_brain, true));  // remembered for the album

    // Without the service the award stops earlier than without a stage: it is not new and its flag
    // stays unset too.
    Destroy(&stats->gameObject());
    world.Step(0.01f);
    EXPECT_EQ(statsScript::s_instance, nullptr);
    EXPECT_FALSE(statsScript::AwardSticker(S::sticker_music));
    EXPECT_FALSE(Unlocked(4));

    saveData::store().m_main.reset();  // no main record: nothing to unlock
    // A working service is put back so that the missing main record is the only reason left for
    // the refusal.
    stats = world.CreateObject("GameState")->AddComponent<statsScript>();
    stats->MapStickers(kIds);
    EXPECT_FALSE(statsScript::AwardSticker(S::sticker_music, true));
}

// Five of the six toilets are not enough; the sixth flush sets flag 2, the toilet sticker's index.
TEST_F(StatsTest, FlushingEveryToiletAwardsTheToiletSticker) {
    for (U t : {U::toilet_studioapt, U::toilet_sharehouse, U::toilet_boyfriendapt, U::toilet_house1, U::toilet_house2})
        statsScript::ToiletFlush(t);
    EXPECT_FALSE(Unlocked(2));
    statsScript::ToiletFlush(U::toilet_soloApt);
    EXPECT_TRUE(Unlocked(2));
    EXPECT_EQ(stats->m_pendingAchievements, (std::vector<S>{S::sticker_toilet}));
    statsScript::ToiletFlush(U::toilet_soloApt);  // again: nothing new
    EXPECT_EQ(stats->m_pendingAchievements.size(), 1u);

    // Valid values run from 0 to 5. The list keeps its six entries, so neither 6 nor -1 was
    // stored.
    statsScript::ToiletFlush(static_cast<U>(6));  // beyond the toilets: ignored
    statsScript::ToiletFlush(static_cast<U>(-1));
    EXPECT_EQ(saveData::store().m_data->unlocks->size(), 6u);

    // Another album keeps its own flags; without an album the flush sets nothing.
    auto other = std::make_shared<saveData::saveDataGame>("Winter", 1);
    // The new album starts without the earlier flushes. One flush leaves a list of length 1, so it
    // grows only as far as the toilet's index, here 0.
    saveData::store().m_data = other;
    statsScript::ToiletFlush(U::toilet_studioapt);
    ASSERT_TRUE(other->unlocks);
    EXPECT_EQ(other->unlocks->size(), 1u);
    // The album is still loaded, but a negative index means none is current; a stored flush would
    // have lengthened the list.
    saveData::store().m_index = -1;
    statsScript::ToiletFlush(U::toilet_sharehouse);
    EXPECT_EQ(other->unlocks->size(), 1u);
}

}  // namespace

namespace {

// A colour needs both a loaded album and an index that is not negative; lacking either gives 0.
// The index is reset at the end because the store is shared with other tests.
TEST(AlbumColorTest, CurrentAlbumsColourOrZero) {
    saveData::store().m_index = -1;
    saveData::store().m_data.reset();
    EXPECT_EQ(saveData::GetAlbumColor(), 0);
    saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Autumn", 4);
    EXPECT_EQ(saveData::GetAlbumColor(), 0);  // loaded but not current
    saveData::store().m_index = 2;
    EXPECT_EQ(saveData::GetAlbumColor(), 4);
    saveData::store().m_data.reset();
    EXPECT_EQ(saveData::GetAlbumColor(), 0);
    saveData::store().m_index = -1;
}

}  // namespace
