// "--album N" and "--load" as the launch applies them to the saves of a scratch data folder.
#include <gtest/gtest.h>

#include "../state/save_folder.h"
#include "stage/stageLaunch.h"

namespace {

// Each test writes album files and, where it needs one, a main record into a scratch folder, loads
// the main record, then calls the launch functions and checks the active index, the log and the
// pending stage request. That request lives in static state which outlasts a test, so it is read
// and dropped on both sides of each one.
class LaunchAlbum : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        (void)gameStateScript::IsLoadStage();
    }
    void TearDown() override {
        (void)gameStateScript::IsLoadStage();
        SaveFolder::TearDown();
    }
};

TEST_F(LaunchAlbum, AListedAlbumBecomesCurrent) {
    WriteAlbum(4, "four");
    WriteMain({4});
    saveData::LoadMain();
    EXPECT_TRUE(stageLaunch::OpenAlbum(4));
    EXPECT_EQ(saveData::store().m_index, 4);
    EXPECT_EQ(*saveData::GetAlbumInfo().name, "four");
}

// Only album 0 exists, so asking for 6 yields 1: the active index, the log line and the file name
// must all agree on 1.
TEST_F(LaunchAlbum, AMissingAlbumIsMadeAndItsNumberSaid) {
    WriteAlbum(0, "zero");
    WriteMain({0});
    saveData::LoadMain();
    engine::LogCapture log;
    EXPECT_TRUE(stageLaunch::OpenAlbum(6));
    // The new album takes the next free number, which need not be the one asked for.
    EXPECT_EQ(saveData::store().m_index, 1);
    EXPECT_TRUE(log.Contains("created album 1", engine::LogLevel::Info));
    EXPECT_TRUE(Has("save1.sav"));
    EXPECT_FALSE(Has("save6.sav"));
}

// Unlike a missing number, a file that is present but unreadable must not lead to a new album. The
// second case unpacks properly but holds a main record.
TEST_F(LaunchAlbum, AnAlbumThatCannotBeReadIsLeftAsItIs) {
    const std::vector<std::uint8_t> damaged = {0x1f, 0x8b, 0x08, 0x00, 0x01, 0x02};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"damaged", damaged},
        {"not an album", engine::gzip::Compress(saveData::EncodeMain(saveData::saveDataMain()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left in the static store, so each case loads from its own
        // file.
        saveData::Reset();
        WriteRaw("save2.sav", c.bytes);
        saveData::LoadMain();
        engine::LogCapture log;
        EXPECT_FALSE(stageLaunch::OpenAlbum(2));
        EXPECT_FALSE(saveData::SaveActive());
        EXPECT_TRUE(log.Contains("save2.sav", engine::LogLevel::Warning));
        EXPECT_EQ(Bytes("save2.sav"), c.bytes) << "the file is untouched";
        // Nothing to load from: the stage starts fresh.
        stageLaunch::RequestLoad(0);
        EXPECT_FALSE(gameStateScript::IsLoadStage());
    }
}

TEST_F(LaunchAlbum, LoadingAskedOnlyForASavedStage) {
    saveData::LoadMain();
    ASSERT_TRUE(stageLaunch::OpenAlbum(0));
    engine::LogCapture log;
    stageLaunch::RequestLoad(0);
    EXPECT_FALSE(gameStateScript::IsLoadStage()) << "a stage never saved starts fresh";
    EXPECT_TRUE(log.Contains("no saved arrangement", engine::LogLevel::Warning));
    saveData::saveDataStage stage;
    // State 1 with a single default room is enough to count as saved; the same request then
    // succeeds.
    stage.state = 1;
    stage.zones = MakeSaveArray(std::vector<saveDataZone>(1));
    saveData::Save(stage, 0, false);
    stageLaunch::RequestLoad(0);
    EXPECT_TRUE(gameStateScript::IsLoadStage());
}

TEST_F(LaunchAlbum, ReplayingAskedOnlyForAFinishedStage) {
    saveData::LoadMain();
    ASSERT_TRUE(stageLaunch::OpenAlbum(0));
    saveData::saveDataStage stage;
    stage.state = 1;
    stage.zones = MakeSaveArray(std::vector<saveDataZone>(1));
    saveData::Save(stage, 1, false);
    engine::LogCapture log;
    // The stage index counts from zero while the message counts from one, so index 1 is reported
    // as stage 2. The second argument is the replay mode, which IsPlaybackStage returns once state
    // 2 is saved.
    stageLaunch::RequestReplay(1, 2);
    EXPECT_EQ(gameStateScript::IsPlaybackStage(), 0) << "an unfinished stage starts fresh";
    EXPECT_TRUE(log.Contains("has not finished stage 2", engine::LogLevel::Warning));
    stage.state = 2;
    saveData::Save(stage, 1, true);
    stageLaunch::RequestReplay(1, 2);
    EXPECT_EQ(gameStateScript::IsPlaybackStage(), 2);
}

}  // namespace
