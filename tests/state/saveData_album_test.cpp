// Queries and changes of the current album, held in memory (the main file goes to a scratch
// folder): stage records, the revisit copy, the dark star and the stage checksums.
#include "engine/core/log.h"
#include "save_folder.h"
#include "stage/gameScript.h"
#include "state/checksumData.h"
#include "state/statsScript.h"

using engine::LogCapture;
using engine::LogLevel;
using Stage = saveData::saveDataStage;
using Zone = saveData::saveDataZone;
using Item = saveData::saveDataItem;

namespace {

// Fields without a parameter, such as movable and pinState, keep the record's defaults, so two
// items made with the same arguments are equal in each field.
Item MakeItem(const char* type, int grid, int variant = 0, int state = 0, int stackOrder = 0) {
    Item i;
    i.type = MakeSaveString(type);
    i.grid = grid;
    i.variant = variant;
    i.state = state;
    i.stackOrder = stackOrder;
    return i;
}

// Each number in boxNext becomes one box with that next and contentArt 0, so {-1, -1} gives two
// boxes. Without boxNext the box array is empty rather than null. The door and drawer arrays stay
// at their defaults.
Zone MakeZone(std::vector<Item> items, std::vector<int> boxNext = {}) {
    Zone z;
    z.items = MakeSaveArray(std::move(items));
    std::vector<saveData::saveDataBox> boxes;
    for (int n : boxNext) boxes.emplace_back(n, 0);
    z.boxes = MakeSaveArray(std::move(boxes));
    return z;
}

class Album : public SaveFolder {
protected:
    // The order matters: the main record has to be loaded before NewSave can add an album to it.
    // The assertion stops a test whose album did not become the current one at index 0. The save
    // flag lives outside the fixture, so it is cleared last and a later true comes from the test
    // itself.
    void SetUp() override {
        SaveFolder::SetUp();
        saveData::LoadMain();
        saveData::NewSave("album", 2);
        ASSERT_EQ(saveData::store().m_index, 0);
        gameStateScript::flags().s_saveNeeded = false;
    }
    // Gives the live record, so tests can set up a state without going through saveData::Save. A
    // negative index turns into a huge size_t, and at() throws for it as for one past the end.
    static Stage& At(int i) { return saveData::store().m_data->stages->at(static_cast<std::size_t>(i)); }
};

TEST_F(Album, StageRecordsAndCompletion) {
    Stage played;
    played.state = 2;
    played.zones = MakeSaveArray(std::vector<Zone>{MakeZone({MakeItem("mug", 3)})});
    // Completing index 2 raises stagesComplete to 2 + 1 = 3, although stages 0 and 1 have no
    // record yet.
    saveData::Save(played, 2, true);
    EXPECT_TRUE(gameStateScript::IsSaveNeeded());
    EXPECT_EQ(saveData::store().m_data->stagesComplete, 3);
    saveData::Save(played, 0, true);
    EXPECT_EQ(saveData::store().m_data->stagesComplete, 3);  // never lowered
    // The short listing of the albums has to show the same count as the full record.
    EXPECT_EQ(saveData::LoadScrape().front().stageComplete, 3);
    // States are now 2, 0, 2. The last stage is the end of the unbroken run of started stages from
    // index 0, so the gap at 1 gives 0 and not 2.
    EXPECT_EQ(saveData::GetLastStage(), 0);  // stage 1 never started
    EXPECT_TRUE(saveData::GetStageInProgress(2));
    // Taken from the stage records and not from stagesComplete, which would point to 3.
    EXPECT_EQ(saveData::GetFirstUnfinishedStage(), 1);

    // Indexes from callers are checked: a neutral answer, a warning, nothing written.
    LogCapture log;
    // The album holds eight stages, so 8 is the first index past the end and -1 the first before
    // the start.
    saveData::Save(played, 8, true);
    saveData::Save(played, -1, false);
    EXPECT_EQ(saveData::store().m_data->stages->size(), 8u);
    EXPECT_EQ(saveData::store().m_data->stagesComplete, 3);
    EXPECT_FALSE(saveData::CheckStageComplete(12));
    EXPECT_EQ(saveData::GetStage(-3).state, 0);
    EXPECT_FALSE(saveData::GetStageInProgress(9));
    EXPECT_EQ(saveData::GetFileIndex(4), -1);
    EXPECT_EQ(saveData::RemoveMissingSave(-1), 0);
    EXPECT_TRUE(log.Contains("saveData.Save : stage index 8", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("saveData.GetFileIndex : ", LogLevel::Warning));
    // The refused RemoveMissingSave(-1) must not have dropped the album.
    EXPECT_EQ(saveData::SaveCount(), 1);
}

// The revisit copy reuses state to name its stage as index + 1, with 0 for no copy. State 5
// therefore belongs to stage index 4.
TEST_F(Album, RevisitCopy) {
    Stage temp;
    temp.state = 5;
    saveData::SaveTemp(temp);
    EXPECT_TRUE(saveData::TempStageExists(4));
    EXPECT_FALSE(saveData::TempStageExists(3));
    // Cleared again after SaveTemp, so that the true checked below can only come from DiscardTemp.
    gameStateScript::flags().s_saveNeeded = false;
    LogCapture log;
    EXPECT_TRUE(saveData::DiscardTemp());
    EXPECT_TRUE(log.Contains("Deleting Temp Stage 5", LogLevel::Info));
    EXPECT_TRUE(log.Contains("Temp Stage is now 0", LogLevel::Info));
    EXPECT_TRUE(gameStateScript::IsSaveNeeded());
    // The first discard left state 0, so there is nothing more to drop and the answer is false.
    EXPECT_FALSE(saveData::DiscardTemp());
}

TEST_F(Album, UnsavedChangesCompareWhatTheRoomsHold) {
    At(1).state = 2;
    At(1).zones = MakeSaveArray(
        std::vector<Zone>{MakeZone({MakeItem("mug", 3), MakeItem("mug", 3)}), MakeZone({MakeItem("lamp", 7, 1)})});
    struct Case {
        const char* name;
        std::function<void(Stage&)> change;  // applied to a copy of the saved stage
        bool changed;
    };
    const std::vector<Case> cases = {
        {"the same rooms", [](Stage&) {}, false},
        {"two saved items may match one item",
         [](Stage& t) {
             // A newly made array with equal items: repeated items in a room must not count as a
             // change.
             t.zones->at(0).items = MakeSaveArray(std::vector<Item>{MakeItem("mug", 3), MakeItem("mug", 3)});
         },
         false},
        {"an item moved", [](Stage& t) { t.zones->at(1).items->at(0).grid = 8; }, true},
        {"another variant", [](Stage& t) { t.zones->at(1).items->at(0).variant = 0; }, true},
        {"another pose", [](Stage& t) { t.zones->at(1).items->at(0).state = 4; }, true},
        {"an item more", [](Stage& t) { t.zones->at(1).items->push_back(MakeItem("cup", 1)); }, true},
        {"a room missing", [](Stage& t) { t.zones->pop_back(); }, true},
        {"no rooms", [](Stage& t) { t.zones = nullptr; }, true},
        {"the copy belongs to another stage",
         [](Stage& t) {
             // State 3 names stage index 2. The missing rooms would count as a change for stage 1,
             // but the copy is not compared with it at all.
             t.state = 3;
             t.zones = nullptr;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This copy still shares its room array with the saved stage, which is why the rooms are
        // rebuilt below.
        Stage copy = At(1);
        copy.state = 2;  // stage index 1 + 1
        std::vector<Zone> rooms;
        for (const Zone& z : *At(1).zones) {
            Zone r = z;
            // Copying a zone copies only the handle of its items. Without a new array, a case that
            // sets grid to 8 would edit the saved stage too, and no difference would be left to
            // find.
            r.items = MakeSaveArray(*z.items);
            rooms.push_back(r);
        }
        copy.zones = MakeSaveArray(rooms);
        c.change(copy);
        saveData::SaveTemp(copy);
        EXPECT_EQ(saveData::UnsavedChanges(1), c.changed);
    }
    EXPECT_FALSE(saveData::UnsavedChanges(-1));
}

TEST_F(Album, DarkStarAndUnlocks) {
    // Stage 0 needs nothing before it. Stage 1 becomes valid once stage 0 has state 3, while stage
    // 2 still waits for stage 1.
    EXPECT_TRUE(saveData::DarkStarValid(0));
    EXPECT_FALSE(saveData::DarkStarValid(1));
    At(0).state = 3;
    EXPECT_TRUE(saveData::DarkStarValid(1));
    EXPECT_FALSE(saveData::DarkStarValid(2));
    for (int i = 0; i < 8; ++i) At(i).state = 3;
    // An index beyond the eight records is accepted here, with all of them at state 3.
    EXPECT_TRUE(saveData::DarkStarValid(9));

    EXPECT_FALSE(saveData::CheckUnlock(std::vector<int>{0, 2}));
    EXPECT_TRUE(saveData::SetUnlock(2, true));
    EXPECT_TRUE(saveData::SetUnlock(0, true));
    // SetUnlock returns whether the flag changed, so repeating it gives false.
    EXPECT_FALSE(saveData::SetUnlock(0, true));
    EXPECT_TRUE(saveData::CheckUnlock(std::vector<int>{0, 2}));
    // A list passes only if each index in it is set, and 1 is not.
    EXPECT_FALSE(saveData::CheckUnlock(std::vector<int>{0, 1}));
    EXPECT_FALSE(saveData::SetUnlock(-4, true));

    // Stickers and main flags write the main file at once.
    EXPECT_TRUE(saveData::UnlockSticker(4));
    EXPECT_FALSE(saveData::UnlockSticker(4));
    // The array grows just far enough for the new index: sticker 4 needs five flags, and sticker 6
    // below needs seven.
    EXPECT_EQ(StoredMain()->stickers->size(), 5u);
    // One new sticker is enough for true: 4 is already set, but 1 is not. The same list again
    // changes nothing.
    EXPECT_TRUE(saveData::UnlockSticker(std::vector<int>{1, 4}));
    EXPECT_FALSE(saveData::UnlockSticker(std::vector<int>{1, 4}));
    EXPECT_TRUE(saveData::UnlockSticker(std::vector<int>{6}));
    EXPECT_EQ(*StoredMain()->stickers, (std::vector<bool>{false, true, false, false, true, false, true}));
    EXPECT_TRUE(saveData::SetMainUnlock(1));
    EXPECT_FALSE(saveData::SetMainUnlock(1));
    // The main file has its own flags: the album's unlocks 0 and 2 do not appear here.
    EXPECT_EQ(*StoredMain()->unlocks, (std::vector<bool>{false, true}));
}

// The stage checksums: strict and lenient comparisons and the stage's override texts.
TEST_F(Album, StageChecksums) {
    At(0).checksumZone = MakeSaveString("rooms-a");
    At(0).checksumItem = MakeSaveString("items-old");
    // Every box has next -1, which is what makes the stage count as unpacked for the lenient
    // check.
    At(0).zones = MakeSaveArray(std::vector<Zone>{MakeZone({}, {-1, -1}), MakeZone({}, {-1})});
    struct Case {
        const char* name;
        int stage;
        const char* zone;
        const char* item;
        bool strict, pass;
        // Null means that the comparison must log no warning.
        const char* warning;
    };
    const Case cases[] = {
        {"an empty expected text passes", 0, "", "items-new", true, true, nullptr},
        {"a stage beyond the records passes", 9, "x", "y", true, true, nullptr},
        {"another room text fails", 0, "rooms-b", "items-old", false, false,
         "stage 0 checksumZone mismatch\nzone : rooms-b\nsave : rooms-a"},
        {"an unpacked stage passes a lenient check with other items", 0, "rooms-a", "items-new", false, true, nullptr},
        {"and fails a strict one", 0, "rooms-a", "items-new", true, false,
         "stage 0 checksumItem mismatch\nitem : items-new\nsave : items-old"},
        {"a stage never saved fails", 1, "rooms-a", "items-old", false, false,
         "stage 1 checksumZone mismatch\nzone : rooms-a\nsave : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(saveData::CompareChecksums(c.stage, c.zone, c.item, c.strict), c.pass);
        if (c.warning) EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
        else
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    // A box still closed, or open but not cleared away (next 0), makes the lenient check compare the
    // items too.
    for (int32_t next : {2, 0}) {
        // One such box in the second room is enough, though the other two stay at -1.
        At(0).zones->at(1).boxes->at(0).next = next;
        EXPECT_FALSE(saveData::CompareChecksums(0, "rooms-a", "items-new", false)) << "next " << next;
    }

    // Through the service: the stage's own texts, then its overrides in order.
    engine::World& world = *saves;  // the world that holds the save data
    auto* state = world.CreateObject("GameState")->AddComponent<gameStateScript>();
    auto data = std::make_shared<checksumData>();
    data->m_checksumZone = {"rooms-new", "r1"};
    data->m_checksumItem = {"items-old", "i1"};
    // Each entry is a stage index and a text. Filtering for stage 0 skips the first entry and
    // keeps the order of the others.
    data->m_zoneOverride = {{1, "r1-old"}, {0, "rooms-older"}, {0, "rooms-a"}};
    state->m_checksums = data;
    EXPECT_EQ(gameStateScript::GetChecksumZone(0), "rooms-new");
    EXPECT_EQ(gameStateScript::GetChecksumItem(7), "");
    EXPECT_EQ(data->zoneOverride(0), (std::vector<std::string>{"rooms-older", "rooms-a"}));
    LogCapture log;
    // The tries are rooms-new, rooms-older and rooms-a. The first two each log a mismatch, and the
    // third matches together with items-old.
    EXPECT_TRUE(gameStateScript::CompareChecksums(0, true));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // the stage's own text and the first override
    // Now no room text can help: rooms-a still matches, but the strict check finds items-new
    // against the saved items-old.
    data->m_checksumItem[0] = "items-new";
    EXPECT_FALSE(gameStateScript::CompareChecksums(0, true));
    EXPECT_TRUE(gameStateScript::CompareChecksums(5, true));  // beyond the texts
}

}  // namespace

namespace {

// The sticker service keeps its flags in the save data: an award writes the main file, a toilet
// flush marks the album for the deferred save.
TEST_F(Album, StickerAwardsAndToiletFlushesReachTheFiles) {
    engine::World& world = *saves;  // the world that holds the save data
    auto* stats = world.CreateObject("GameState")->AddComponent<statsScript>();
    // The position in this list is the flag's index in the save, so sticker_brain sets flag 1.
    stats->MapStickers({"sticker_exclaim", "sticker_brain"});
    world.CreateObject("Game")->AddComponent<gameScript>();
    EXPECT_TRUE(statsScript::AwardSticker(statsScript::stickers::sticker_brain));
    EXPECT_EQ(*StoredMain()->stickers, (std::vector<bool>{false, true}));
    // The award has already written the main file, so the album needs no deferred save.
    EXPECT_FALSE(gameStateScript::IsSaveNeeded());
    statsScript::ToiletFlush(statsScript::unlocks::toilet_sharehouse);
    EXPECT_TRUE(saveData::CheckUnlock(1));
    EXPECT_TRUE(gameStateScript::IsSaveNeeded());
    // The flush changed the album in memory only. The stored album is read after this call, which
    // carries out the pending save.
    gameStateScript::DiskSaveNow();
    EXPECT_TRUE(StoredAlbum(0)->unlocks->at(1));
}

}  // namespace
