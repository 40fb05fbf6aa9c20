// The save files and the album list over a scratch data folder: the album list's rules, the golden
// files of the reference serializer, and a folder with damaged files that must stay as they are.
#include <algorithm>
#include <functional>

#include "engine/core/log.h"
#include "save_folder.h"

using engine::LogCapture;
using engine::LogLevel;
using Vec = std::vector<std::int32_t>;

namespace {

// Takes its argument by value, so it sorts a copy. It serves checks where the order of the list is
// deliberately left open.
std::vector<std::int32_t> Sorted(std::vector<std::int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

using SaveFiles = SaveFolder;

// The album list's rules, one case per row: lay files, act, then check the list and the files.
TEST_F(SaveFiles, AlbumListRules) {
    // A failed ASSERT inside act or check returns from that lambda only, so check still runs after
    // an act that stopped early. Read the first failure of a row before the later ones.
    struct Case {
        const char* name;
        std::function<void(SaveFiles&)> act;
        std::function<void(SaveFiles&)> check;
    };
    const std::vector<Case> cases = {
        {"a new album after deleting album 1 of 0, 1, 2 takes number 1, first in the list",
         [](SaveFiles& t) {
             for (int n : {0, 1, 2}) t.WriteAlbum(n, "album " + std::to_string(n));
             t.WriteMain({0, 1, 2});
             saveData::LoadMain();
             // Delete works on the current album, so album 1 has to be loaded first. That load
             // moves it to the front, giving 1, 0, 2, and the deletion leaves 0, 2.
             ASSERT_TRUE(saveData::Load(1));
             ASSERT_TRUE(saveData::Delete());
             EXPECT_FALSE(t.Has("save1.sav"));
             // With 0 and 2 in use, the lowest free number is 1. A new album goes to the front of
             // the list, so 0, 2 becomes 1, 0, 2 both in memory and in main.sav.
             saveData::NewSave("fresh", 3);
         },
         [](SaveFiles& t) {
             EXPECT_EQ(saveData::store().m_index, 1);
             EXPECT_EQ(List(), (Vec{1, 0, 2}));
             EXPECT_EQ(ScrapeNames(), (std::vector<std::string>{"fresh", "album 0", "album 2"}));
             EXPECT_EQ(*t.StoredAlbum(1)->name, "fresh");
             EXPECT_EQ(*t.StoredMain()->saves, (Vec{1, 0, 2}));
         }},
        {"an album file the list does not name is appended after the listed ones",
         [](SaveFiles& t) {
             for (int n : {0, 2, 7}) t.WriteAlbum(n, "album " + std::to_string(n));
             // The main file names only 2 and 0, so album 7 can only enter the list through the
             // scan of the folder. The order 2, 0 must survive although it is not numeric.
             t.WriteMain({2, 0});
             saveData::LoadMain();
         },
         [](SaveFiles&) {
             EXPECT_EQ(List(), (Vec{2, 0, 7}));
             EXPECT_EQ(ScrapeNames(), (std::vector<std::string>{"album 2", "album 0", "album 7"}));
             EXPECT_TRUE(saveData::SaveDataLoaded());
             // LoadMain reads the list but opens no album; -1 is the index while none is current.
             EXPECT_EQ(saveData::store().m_index, -1);
         }},
        {"a list of 3 and 1 with only save1.sav becomes [1], without writing main.sav",
         [](SaveFiles& t) {
             t.WriteAlbum(1, "one");
             // The resume point 4 is laid to show that dropping the missing album 3 from the list
             // does not disturb the rest of the main record.
             t.WriteMain({3, 1}, 4);
             saveData::LoadMain();
         },
         [](SaveFiles& t) {
             EXPECT_EQ(List(), (Vec{1}));
             EXPECT_EQ(saveData::GetResume(), 4);
             // StoredMain decodes the file on disk, while List reads memory. The pruned list
             // therefore lives in memory until some later action writes the main record.
             EXPECT_EQ(*t.StoredMain()->saves, (Vec{3, 1}));
         }},
        {"a list that names an album twice keeps it once, at its first place",
         [](SaveFiles& t) {
             t.WriteAlbum(0, "zero");
             t.WriteAlbum(1, "one");
             t.WriteMain({1, 0, 1});
             saveData::LoadMain();
         },
         [](SaveFiles&) {
             EXPECT_EQ(List(), (Vec{1, 0}));
             EXPECT_EQ(ScrapeNames(), (std::vector<std::string>{"one", "zero"}));
         }},
        {"a version-1 main gives a fresh record, lists the albums again and is kept as main.sav.v1",
         [](SaveFiles& t) {
             t.WriteRaw("main.sav", Golden("main_v1"));
             t.WriteAlbum(0, "zero");
             t.WriteAlbum(4, "four");
             LogCapture log;
             saveData::LoadMain();
             EXPECT_TRUE(log.Contains("old save, discarding", LogLevel::Warning));
             // The fresh record names no albums, so both come from the folder scan. Their relative
             // order is not part of the rule, hence the sort.
             EXPECT_EQ(Sorted(List()), (Vec{0, 4}));
             // Starting an album is what writes the new main record, and the old file has to be
             // set aside before that write replaces it. Numbers 0 and 4 are taken, so the new
             // album gets 1.
             saveData::NewSave("new", 0);
         },
         [](SaveFiles& t) {
             EXPECT_EQ(t.Bytes("main.sav.v1"), Golden("main_v1"));
             EXPECT_EQ(t.StoredMain()->ver(), 2);
             EXPECT_EQ(saveData::store().m_index, 1);
         }},
        {"loading the current album answers true and touches neither the pending save nor the list",
         [](SaveFiles& t) {
             t.WriteAlbum(0, "zero");
             t.WriteAlbum(1, "one");
             t.WriteMain({1, 0}, 2);
             saveData::LoadMain();
             // Album 1 is already first in the list, so this load leaves the resume point 2 alone.
             // It only makes the album current for the second load below.
             ASSERT_TRUE(saveData::Load(1));
             gameStateScript::SaveNeeded();
             // Removing main.sav turns its absence into a probe: a write by the repeated load
             // would bring the file back. The pending flag set just before shows in the same way
             // whether that load saved or cleared anything.
             std::filesystem::remove(t.Path("main.sav"));
             EXPECT_TRUE(saveData::Load(1));
         },
         [](SaveFiles& t) {
             EXPECT_TRUE(gameStateScript::IsSaveNeeded());
             EXPECT_FALSE(t.Has("main.sav"));
             EXPECT_EQ(saveData::GetResume(), 2);
         }},
        {"loading the second album makes it first, clears the resume point and writes main.sav",
         [](SaveFiles& t) {
             t.WriteAlbum(0, "zero");
             t.WriteAlbum(1, "one");
             t.WriteMain({0, 1}, 2);
             saveData::LoadMain();
             // Album 1 is second, so loading it reorders 0, 1 to 1, 0. The resume point 2 belonged
             // to the album that was first before, and it goes back to -1 in the same write.
             ASSERT_TRUE(saveData::Load(1));
         },
         [](SaveFiles& t) {
             EXPECT_EQ(List(), (Vec{1, 0}));
             EXPECT_EQ(ScrapeNames(), (std::vector<std::string>{"one", "zero"}));
             EXPECT_EQ(*t.StoredMain()->saves, (Vec{1, 0}));
             EXPECT_EQ(t.StoredMain()->resume, -1);
         }},
        {"loading the first album writes nothing",
         [](SaveFiles& t) {
             t.WriteAlbum(0, "zero");
             t.WriteAlbum(1, "one");
             t.WriteMain({0, 1}, 2);
             saveData::LoadMain();
             // The file is removed after LoadMain has read it, so if it exists at the end, Load
             // must have written it.
             std::filesystem::remove(t.Path("main.sav"));
             ASSERT_TRUE(saveData::Load(0));
         },
         [](SaveFiles& t) {
             EXPECT_FALSE(t.Has("main.sav"));
             EXPECT_EQ(saveData::GetResume(), 2);
         }},
        {"SetUnlock(12, false) past 11 flags changes nothing; SetUnlock(12, true) grows them to 13",
         [](SaveFiles& t) {
             saveData::saveDataGame game("flags", 0);
             game.unlocks = MakeSaveArray(std::vector<bool>(11, false));
             t.WriteAlbum(0, game);
             // No main.sav was laid here, so album 0 is listed purely because its file is in the
             // folder.
             saveData::LoadMain();
             ASSERT_TRUE(saveData::Load(0));
             // Eleven flags cover indexes 0 to 10. Index 12 already counts as not set, so clearing
             // it is no change: the array keeps its size and no save becomes pending.
             EXPECT_FALSE(saveData::SetUnlock(12, false));
             EXPECT_EQ(saveData::store().m_data->unlocks->size(), 11u);
             EXPECT_FALSE(gameStateScript::IsSaveNeeded());
             // Setting index 12 needs 12 + 1 = 13 entries, so the array grows by two and the save
             // becomes pending.
             EXPECT_TRUE(saveData::SetUnlock(12, true));
         },
         [](SaveFiles&) {
             EXPECT_EQ(saveData::store().m_data->unlocks->size(), 13u);
             EXPECT_TRUE(saveData::CheckUnlock(12));
             EXPECT_TRUE(gameStateScript::IsSaveNeeded());
         }},
        {"SaveComplete at 7 stages does nothing; at 8 it completes the game and writes at once",
         [](SaveFiles& t) {
             saveData::saveDataGame game("end", 0);
             game.stagesComplete = 7;
             t.WriteAlbum(0, game);
             saveData::LoadMain();
             ASSERT_TRUE(saveData::Load(0));
             EXPECT_FALSE(saveData::SaveComplete(true));
             EXPECT_EQ(saveData::store().m_data->stagesComplete, 7);
             // The count is changed directly in the store, so the file still holds 7 when
             // SaveComplete is called. Reading 10 from disk afterwards proves that the call wrote
             // the album itself, without waiting for a save point.
             saveData::store().m_data->stagesComplete = 8;
             EXPECT_TRUE(saveData::SaveComplete(true));
         },
         [](SaveFiles& t) {
             EXPECT_EQ(t.StoredAlbum(0)->stagesComplete, 10);
             EXPECT_TRUE(saveData::DarkStarClear());
             // The summary is read without another LoadMain, so completing the game must also
             // refresh the entry that the album list shows.
             EXPECT_EQ(saveData::LoadScrape().front().stageComplete, 10);
         }},
        {"after DeleteAllData no album is current, only an unlisted album is left and main.sav is gone",
         [](SaveFiles& t) {
             t.WriteAlbum(0, "zero");
             t.WriteAlbum(1, "one");
             t.WriteMain({0, 1});
             saveData::LoadMain();
             ASSERT_TRUE(saveData::Load(1));
             // Laid after LoadMain, so the list in memory is 1, 0 and does not know album 3.
             // Deletion goes by that list, which is why this file survives, and it is then found
             // by matching the folder again.
             t.WriteAlbum(3, "arrived later");
             EXPECT_FALSE(saveData::DeleteAllData());
         },
         [](SaveFiles& t) {
             EXPECT_EQ(saveData::store().m_index, -1);
             EXPECT_EQ(saveData::store().m_data, nullptr);
             EXPECT_EQ(List(), (Vec{3}));
             EXPECT_FALSE(t.Has("main.sav"));
             EXPECT_FALSE(t.Has("save0.sav"));
             EXPECT_FALSE(t.Has("save1.sav"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so the first pass discards an unused
        // folder. Each row then starts with an empty folder and a new world, and the framework's
        // own TearDown cleans up after the last row.
        TearDown();
        SetUp();
        c.act(*this);
        c.check(*this);
    }
}

// Cloning keeps the unsaved album in memory under a new number and leaves the source file alone.
TEST_F(SaveFiles, CloneCopiesTheAlbumInMemoryToANewNumber) {
    WriteAlbum(0, "source", 1);
    saveData::LoadMain();
    ASSERT_TRUE(saveData::Load(0));
    const auto before = Bytes("save0.sav");
    saveData::saveDataStage stage;
    stage.state = 1;
    // This changes stage 2 in memory only. The clone must contain the change while save0.sav keeps
    // its old bytes, which shows that the copy is made from memory and not from the source file.
    saveData::Save(stage, 2, false);
    EXPECT_EQ(saveData::CloneSave("copy of a name that is longer than thirty-two units", 5), 1);
    EXPECT_EQ(Bytes("save0.sav"), before);
    auto clone = StoredAlbum(1);
    // The name is cut after 32 units, which here falls inside "than" and leaves "th". The summary
    // below must show the same cut name as the file.
    EXPECT_EQ(*clone->name, "copy of a name that is longer th");
    EXPECT_EQ(clone->color, 5);
    EXPECT_EQ((*clone->stages)[2].state, 1);
    EXPECT_EQ(List(), (Vec{1, 0}));
    EXPECT_EQ(ScrapeNames(), (std::vector<std::string>{"copy of a name that is longer th", "source"}));

    // Reset drops the current album and LoadMain does not choose a new one, so there is nothing to
    // clone even though the list has albums.
    saveData::Reset();
    saveData::LoadMain();
    EXPECT_EQ(saveData::CloneSave("none", 0), -1);  // no album is current
}

// The golden files of the reference serializer load through LoadMain and Load.
TEST_F(SaveFiles, GoldenFilesLoad) {
    WriteRaw("main.sav", Golden("main_default"));
    {
        LogCapture log;
        saveData::LoadMain();
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_FALSE(saveData::AlbumsExist());
        EXPECT_EQ(saveData::GetResume(), -1);
        EXPECT_FALSE(saveData::HasStickers());
    }
    WriteRaw("main.sav", Golden("main_full"));
    WriteRaw("save3.sav", Golden("album_full"));
    WriteRaw("save0.sav", Golden("album_new"));
    WriteRaw("save1.sav", Golden("album_shared"));
    WriteRaw("save2.sav", Golden("album_unicode"));
    WriteRaw("save4.sav", Golden("album_namecut"));
    LogCapture log;
    saveData::LoadMain();
    EXPECT_TRUE(log.Contains(Path("main.sav") + " loaded successfully", LogLevel::Info));
    EXPECT_TRUE(log.Contains("加载成功", LogLevel::Info));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    ASSERT_EQ(saveData::SaveCount(), 5);
    const Vec list = List();
    // The count asserted above keeps begin() + 3 within the vector, and the local copy makes both
    // iterators come from the same list. Only the first three places are compared; the order of
    // albums 2 and 4 behind them is left open.
    EXPECT_EQ(Vec(list.begin(), list.begin() + 3), (Vec{3, 0, 1}));
    EXPECT_EQ(saveData::GetResume(), 2);
    EXPECT_TRUE(saveData::HasStickers());
    EXPECT_TRUE(saveData::StickerUnlocked(0));
    EXPECT_FALSE(saveData::StickerUnlocked(1));
    EXPECT_TRUE(saveData::CheckMainUnlock(0));
    EXPECT_FALSE(saveData::CheckMainUnlock(1));
    auto scrape = saveData::LoadScrape();
    EXPECT_EQ(*scrape[0].name, "Full album");
    EXPECT_EQ(scrape[0].stageComplete, 1);
    EXPECT_EQ(scrape[0].stageReached, 1);
    EXPECT_EQ(*scrape[1].name, "My album");
    // A stageReached of -1 means that no stage of the album has been started.
    EXPECT_EQ(scrape[1].stageReached, -1);

    ASSERT_TRUE(saveData::Load(3));
    EXPECT_EQ(saveData::GetAlbumColor(), 1);
    EXPECT_TRUE(saveData::CheckStageComplete(0));
    EXPECT_FALSE(saveData::CheckStageComplete(1));
    EXPECT_TRUE(saveData::GetStageInProgress(0));
    EXPECT_FALSE(saveData::GetStageInProgress(1));
    EXPECT_EQ(saveData::GetFirstUnfinishedStage(), 1);
    EXPECT_EQ(saveData::GetStage(0).history->size(), 5u);
    EXPECT_TRUE(saveData::CheckUnlock(6));
    // Each load brings its album to the front of the list. Album 4 must stay last here, because
    // the check after the loop reads the name of whichever album is current.
    for (int n : {0, 1, 2, 4}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(saveData::Load(n));
        EXPECT_EQ(saveData::store().m_data->stages->size(), 8u);
        EXPECT_EQ(List().front(), n);
    }
    // The last one loaded is the album whose stored name ends in a replaced half pair.
    EXPECT_EQ(saveData::store().m_data->name->substr(saveData::store().m_data->name->size() - 3), "\xef\xbf\xbd");
}

// Damaged files next to good albums: the good ones are listed, new albums avoid the damaged files'
// numbers, and nothing the game does writes over the damaged files.
TEST_F(SaveFiles, DamagedFilesAreListedOutAndNeverWrittenOver) {
    WriteAlbum(0, "good zero");
    WriteAlbum(1, "good one");
    auto full = Golden("album_full");
    // Each bad file fails at a different stage. This one is a compressed album cut in half,
    // save4.sav is not compressed data at all, and save5.sav unpacks well but holds a main record
    // instead of an album.
    WriteRaw("save2.sav", std::vector<std::uint8_t>(full.begin(), full.begin() + full.size() / 2));
    WriteRaw("save4.sav", {'n', 'o', 't', ' ', 'g', 'z', 'i', 'p'});
    WriteRaw("save5.sav", Golden("main_full"));
    // The content is a good album, but the name carries no number, so the file is passed over
    // without a warning.
    WriteRaw("saveX.sav", Golden("album_new"));
    std::filesystem::create_directory(Path("save6.sav"));
    // The damaged album 2 is named between two good ones, so the list must close the gap and
    // become 0, 1.
    WriteMain({0, 2, 1});
    const std::vector<std::string> damaged = {"save2.sav", "save4.sav", "save5.sav", "saveX.sav"};
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const auto& d : damaged) bytes.push_back(Bytes(d));
    // Compares each damaged file with the bytes taken before the first LoadMain, and checks that
    // the folder is still an empty folder. It is called after each group of actions so that a
    // failure points to the group that caused it.
    auto unchanged = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::size_t i = 0; i < damaged.size(); ++i) EXPECT_EQ(Bytes(damaged[i]), bytes[i]) << damaged[i];
        EXPECT_TRUE(std::filesystem::is_directory(Path("save6.sav")));
        EXPECT_TRUE(std::filesystem::is_empty(Path("save6.sav")));
    };

    {
        LogCapture log;
        saveData::LoadMain();
        int matchWarnings = 0;
        for (const auto& l : log.lines())
            if (l.level == LogLevel::Warning && l.message.rfind("MatchGameSaves : ", 0) == 0) ++matchWarnings;
        EXPECT_EQ(matchWarnings, 4);  // 2, 4, 5 and the folder 6; saveX.sav is skipped by its name
    }
    EXPECT_EQ(List(), (Vec{0, 1}));
    EXPECT_EQ(ScrapeNames(), (std::vector<std::string>{"good zero", "good one"}));

    saveData::NewSave("new", 0);
    // Albums 0 and 1 and the unusable entries 2, 4, 5 and 6 all occupy their numbers, so the free
    // ones are 3, then 7, then 8. Looking at the list alone would give 2 and write over save2.sav.
    EXPECT_EQ(saveData::store().m_index, 3);
    saveData::NewSave("newer", 0);
    EXPECT_EQ(saveData::store().m_index, 7);
    EXPECT_EQ(saveData::CloneSave("clone", 0), 8);
    unchanged("after new and clone");

    {
        LogCapture log;
        EXPECT_FALSE(saveData::Load(2));
        EXPECT_TRUE(log.Contains("Load : ", LogLevel::Warning));
    }
    EXPECT_TRUE(saveData::IsStandIn());
    EXPECT_EQ(saveData::store().m_index, 2);
    EXPECT_FALSE(saveData::Load(2));  // still not the album
    {
        LogCapture log;
        EXPECT_EQ(saveData::CloneSave("copy of nothing", 0), -1);  // no empty album under a new number
        EXPECT_TRUE(log.Contains("saveData.CloneSave : ", LogLevel::Warning));
    }
    EXPECT_TRUE(saveData::IsStandIn());
    saveData::Save("renamed stand-in");
    {
        LogCapture log;
        gameStateScript::DiskSaveNow();
        EXPECT_TRUE(log.Contains("SaveAlbumToDisk : ", LogLevel::Warning));
    }
    EXPECT_TRUE(gameStateScript::IsSaveNeeded());
    EXPECT_FALSE(saveData::SaveAlbumToDisk());
    // Deleting is refused as well, since it would remove the damaged file that has to stay.
    EXPECT_FALSE(saveData::Delete());
    EXPECT_FALSE(saveData::Load(6));
    EXPECT_FALSE(saveData::SaveAlbumToDisk());
    unchanged("after failed loads and saves");

    saveData::LoadMain();
    // The newest album stands first, so creating 3, 7 and 8 turned 0, 1 into 8, 7, 3, 0, 1. The
    // failed loads of 2 and 6 have not changed that order in main.sav.
    EXPECT_EQ(List(), (Vec{8, 7, 3, 0, 1}));
    unchanged("after reading the folder again");

    // With every other number taken, a new album is refused.
    WriteAlbum(9, "nine");
    saveData::LoadMain();
    LogCapture log;
    saveData::NewSave("too many", 0);
    EXPECT_TRUE(log.Contains("NewSave : ", LogLevel::Error));
    // The six good albums are 0, 1, 3, 7, 8 and 9, and the damaged entries hold 2, 4, 5 and 6.
    // Together they use up all ten numbers from 0 to 9.
    EXPECT_EQ(saveData::SaveCount(), 6);
    ASSERT_TRUE(saveData::Load(9));
    EXPECT_EQ(saveData::CloneSave("too many", 0), -1);
    unchanged("after running out of numbers");
}

// A damaged main file is kept before the first write over it, never over an earlier copy; a main
// file that cannot be read at all is never written.
TEST_F(SaveFiles, MainFileThatCannotBeUsedIsKept) {
    // The two contents differ so that the checks below can tell which backup holds which file.
    const std::vector<std::uint8_t> first = {'b', 'r', 'o', 'k', 'e', 'n'};
    const std::vector<std::uint8_t> second = {0x1f, 0x8b, 0x08, 0x00};
    WriteRaw("main.sav", first);
    WriteAlbum(0, "zero");
    {
        LogCapture log;
        saveData::LoadMain();
        EXPECT_TRUE(log.Contains("LoadMain : ", LogLevel::Warning));
    }
    EXPECT_EQ(List(), (Vec{0}));
    EXPECT_EQ(Bytes("main.sav"), first);
    EXPECT_TRUE(saveData::Load(0));  // first in the list: nothing to write yet
    EXPECT_EQ(Bytes("main.sav"), first);
    // Setting the resume point is the first action here that writes the main record, so only now
    // is the damaged file copied aside. Loading the list and opening its first album left it
    // untouched.
    EXPECT_TRUE(saveData::SetResume(3));
    EXPECT_EQ(Bytes("main.sav.damaged"), first);
    EXPECT_EQ(StoredMain()->resume, 3);

    WriteRaw("main.sav", second);
    saveData::LoadMain();
    EXPECT_TRUE(saveData::SetMainUnlock(0));
    EXPECT_EQ(Bytes("main.sav.damaged"), first);
    // The name main.sav.damaged is taken by the first copy, so the second goes to the next free
    // suffix and both are kept.
    EXPECT_EQ(Bytes("main.sav.damaged.2"), second);
    EXPECT_TRUE(StoredMain()->unlocks->at(0));

    // A folder in the main file's place cannot be read: progress stays in memory.
    std::filesystem::remove(Path("main.sav"));
    std::filesystem::create_directory(Path("main.sav"));
    saveData::LoadMain();
    LogCapture log;
    EXPECT_FALSE(saveData::SetResume(1));
    EXPECT_TRUE(log.Contains("SaveMainToDisk : ", LogLevel::Warning));
    EXPECT_TRUE(std::filesystem::is_directory(Path("main.sav")));
    // The call returned false because nothing reached the disk, yet the new value is used for the
    // rest of the session.
    EXPECT_EQ(saveData::GetResume(), 1);
}

// Albums whose stage array is null or short are padded to eight stages.
TEST_F(SaveFiles, ShortStageArraysArePadded) {
    saveData::saveDataGame nullStages("null", 0), shortStages("short", 0);
    // One album has no stage array at all and the other has three finished stages, covering both
    // ways the array can fall short of eight.
    nullStages.stages = nullptr;
    shortStages.stages = MakeSaveArray(std::vector<saveData::saveDataStage>(3));
    for (auto& s : *shortStages.stages) s.state = 2;
    WriteAlbum(0, nullStages);
    WriteAlbum(1, shortStages);
    LogCapture log;
    saveData::LoadMain();
    EXPECT_EQ(saveData::SaveCount(), 2);
    EXPECT_TRUE(log.Contains("MatchGameSaves : ", LogLevel::Warning));
    // The summary reads the padded stages: the fourth was never started.
    for (const auto& scrape : saveData::LoadScrape())
        EXPECT_EQ(scrape.stageReached, *scrape.name == "short" ? 2 : -1) << *scrape.name;
    ASSERT_TRUE(saveData::Load(1));
    EXPECT_TRUE(log.Contains("padded to 8", LogLevel::Warning));
    EXPECT_EQ(saveData::store().m_data->stages->size(), 8u);
    // Index 2 is the last of the three stored stages and stays complete, while index 7 exists only
    // through padding and counts as not complete.
    EXPECT_TRUE(saveData::CheckStageComplete(2));
    EXPECT_FALSE(saveData::CheckStageComplete(7));
    ASSERT_TRUE(saveData::Load(0));
    EXPECT_EQ(saveData::store().m_data->stages->size(), 8u);
    EXPECT_EQ(saveData::GetLastStage(), -1);
}

// The continue entry: the resume point, else the first album while it is unfinished.
TEST_F(SaveFiles, CheckResume) {
    EXPECT_FALSE(saveData::CheckResume());  // no main record
    saveData::LoadMain();
    EXPECT_FALSE(saveData::CheckResume());  // no albums
    saveData::saveDataGame done("done", 0);
    done.stagesComplete = 9;
    for (auto& s : *done.stages) s.state = 2;
    WriteAlbum(0, done);
    WriteMain({0}, -1);
    saveData::LoadMain();
    EXPECT_FALSE(saveData::CheckResume());
    // LoadMain leaves no album current, so index 0 shows that CheckResume opened the first album
    // in order to look at its stages.
    EXPECT_EQ(saveData::store().m_index, 0);
    // One stage put back to state 1 is enough to offer the entry again, even though stagesComplete
    // still says 9.
    saveData::store().m_data->stages->at(5).state = 1;
    EXPECT_TRUE(saveData::CheckResume());
    WriteMain({0}, 2);
    saveData::LoadMain();
    EXPECT_TRUE(saveData::CheckResume());
}

// A small file that inflates past the size limit is left out like any damaged album.
TEST_F(SaveFiles, AnAlbumThatInflatesPastTheLimitIsLeftOut) {
    // The zeros compress to a small file, so a check of the size on disk would let it through. The
    // limit has to be applied to the unpacked data, which is one byte over it here.
    WriteRaw("save0.sav", engine::gzip::Compress(std::vector<std::uint8_t>(saveData::c_maxFileSize + 1, 0)));
    WriteAlbum(1, "good");
    LogCapture log;
    saveData::LoadMain();
    EXPECT_TRUE(log.Contains("MatchGameSaves : ", LogLevel::Warning));
    EXPECT_EQ(List(), (Vec{1}));
    saveData::NewSave("new", 0);
    // The file that was left out still occupies number 0 and the good album has 1, so the new one
    // gets 2.
    EXPECT_EQ(saveData::store().m_index, 2);
}

// The album scene's way out of a listed album that no longer loads: the entry goes, a new album of
// its colour takes another number, and the damaged file stays as it is.
TEST_F(SaveFiles, AListedAlbumThatNoLongerLoads) {
    WriteAlbum(0, "zero", 1);
    WriteAlbum(1, "one", 6);
    WriteMain({0, 1});
    saveData::LoadMain();
    const std::vector<std::uint8_t> garbage = {1, 2, 3};
    // The file is spoiled after LoadMain, so album 1 is still listed in memory. This is the state
    // of an album that goes bad while the game is running.
    WriteRaw("save1.sav", garbage);
    EXPECT_FALSE(saveData::Load(1));
    // The returned 6 is the colour of the removed album. Its file no longer decodes, so the value
    // has to come from what was read before the file was spoiled.
    EXPECT_EQ(saveData::RemoveMissingSave(1), 6);
    EXPECT_EQ(List(), (Vec{0}));
    EXPECT_EQ(*StoredMain()->saves, (Vec{0}));
    saveData::NewSave("replacement", 6);
    // Number 1 has left the list but its file is still in the folder, so the new album takes 2
    // instead of writing over it.
    EXPECT_EQ(saveData::store().m_index, 2);
    EXPECT_EQ(List(), (Vec{2, 0}));
    EXPECT_EQ(Bytes("save1.sav"), garbage);
}
