// Files and folders, safe writes, and the preferences store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/prefs.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Runs the file helpers and the preferences store against a real folder that is made for each test
// and removed after it. The Files tests cover folder lookup from the environment, listing and
// moving, and writes that either replace a file whole or leave the old one. The Prefs tests put
// JSON on disk, open a store on it, change values and open a second store to see what was really
// saved. PlayerPrefs keeps its store between static calls, so its tests call Open with their own
// path first.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tarrowick-io-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Read(const std::string& path) {
        auto b = files::ReadAll(path);
        return std::string(b.begin(), b.end());
    }
    std::string dir;
};

// Sets environment variables for one test and restores them after.
class EnvGuard {
public:
    // Keeps the name as a pointer, so it must outlive the guard; the tests pass literals. The old
    // value is copied before setenv, which may invalidate what getenv returned.
    void Set(const char* name, const std::string& value) {
        const char* old = getenv(name);
        m_saved.push_back({name, old != nullptr, old ? old : ""});
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        // Undone from last to first, so a variable set twice ends at its first value: from a, Set
        // to b and then c saves a and b, and the way back goes through b to a.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->had ? (void)setenv(it->name, it->value.c_str(), 1) : (void)unsetenv(it->name);
    }

private:
    struct Saved {
        const char* name;
        // Tells a variable that was unset from one that was set to an empty text; the first is
        // unset again, the second set to empty.
        bool had;
        std::string value;
    };
    std::vector<Saved> m_saved;
};

using Files = TempDir;

TEST_F(Files, Folders) {
    EnvGuard env;
    env.Set("TARROWICK_DATA_HOME", dir + "/data/");
    // The closing slash is dropped, and the folder is created by asking for it.
    EXPECT_EQ(files::PersistentDataPath(), dir + "/data");
    EXPECT_TRUE(fs::is_directory(dir + "/data"));
    // Cleared directly, as this variable would win over XDG_DATA_HOME. The guard already holds its
    // original value and still restores it.
    unsetenv("TARROWICK_DATA_HOME");
    env.Set("XDG_DATA_HOME", dir + "/xdg");
    EXPECT_EQ(files::PersistentDataPath(), dir + "/xdg/Tarrowick");

    env.Set("HOME", dir);
    env.Set("XDG_CONFIG_HOME", dir + "/config");
    // No user-dirs.dirs exists yet, so the answer falls back to Pictures under HOME.
    EXPECT_EQ(files::PicturesPath(), dir + "/Pictures");
    fs::create_directories(dir + "/config");
    // The reader must skip the comment, take off the quotes, expand $HOME and drop a closing
    // slash. The temporary stream closes at the end of the statement, so the text is on disk
    // before the lookup.
    std::ofstream(dir + "/config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                     "XDG_VIDEOS_DIR=\"/srv/videos/\"\n";
    EXPECT_EQ(files::PicturesPath(), dir + "/Bilder");
    EXPECT_EQ(files::VideosPath(), "/srv/videos");
}

TEST_F(Files, ListingExistsMoveDelete) {
    for (const char* n : {"save0.sav", "save1.sav", "save12.sav", "main.sav", "saveA.sav"})
        files::WriteAll(dir + "/" + n, std::string_view("x"));
    fs::create_directory(dir + "/save9.sav");  // a folder is not a save
    // A question mark stands for exactly one character: save12.sav has one too many and is left
    // out, while saveA.sav fits because the character need not be a digit.
    auto listed = files::List(dir, "save?.sav");
    // Directory order is unspecified.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{dir + "/save0.sav", dir + "/save1.sav", dir + "/saveA.sav"}));
    EXPECT_TRUE(files::Matches("bindings_kbm.sav", "*.sav"));
    EXPECT_FALSE(files::Matches("save.sav", "save?.sav"));

    EXPECT_TRUE(files::Exists(dir + "/main.sav"));
    EXPECT_FALSE(files::Exists(dir + "/save9.sav"));
    // The target exists and is replaced. Moving or deleting something that is gone returns false,
    // whereas reading it throws.
    EXPECT_TRUE(files::Move(dir + "/save0.sav", dir + "/save1.sav"));
    EXPECT_FALSE(files::Exists(dir + "/save0.sav"));
    EXPECT_FALSE(files::Move(dir + "/save0.sav", dir + "/save2.sav"));
    EXPECT_TRUE(files::Delete(dir + "/save1.sav"));
    EXPECT_FALSE(files::Delete(dir + "/save1.sav"));
    EXPECT_THROW(files::ReadAll(dir + "/save1.sav"), std::runtime_error);
}

TEST_F(Files, WriteReplacesWholeAndAFailedWriteKeepsTheOldFile) {
    const std::string path = dir + "/save3.sav";
    files::WriteAll(path, std::string_view("old contents"));
    files::WriteAll(path, std::string_view("new"));
    EXPECT_EQ(Read(path), "new");

    // A full disk, simulated by a file size limit: the write fails part way.
    files::WriteAll(path, std::string_view("the previous save"));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process; when it is ignored, the write past the limit
    // returns an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone, because an unprivileged process could not raise a lowered hard
    // limit again. Of the 100000 bytes below, at most 100 fit.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string big(100000, 'z');
    // Remembered and checked after the limit is lifted: it holds for the whole process, so even a
    // failure message written to a log file could run into it.
    bool threw = false;
    try {
        files::WriteAll(path, std::string_view(big));
    } catch (const std::runtime_error&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(Read(path), "the previous save");
    // No temporary is left behind, and none would pass for an album.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Missing parent folders are not created by a write.
    EXPECT_THROW(files::WriteAll(dir + "/missing/folder/x.sav", std::string_view("x")), std::runtime_error);
}

TEST_F(Files, LeftoversOfKilledWritesAreRemovedButAWriteInProgressIsKept) {
    files::WriteAll(dir + "/save1.sav", std::string_view("album"));
    // One file for each reason to keep or remove: stale is old and unlocked, young is recent,
    // locked is old but held, and other is old but its ending is too short for the pattern.
    const std::string stale = dir + "/.save1.sav.tmp-Ab3xY9", young = dir + "/.main.sav.tmp-q1W2e3",
                      locked = dir + "/.prefs.json.tmp-ZZ00zz", other = dir + "/.notes.tmp-123";
    for (const std::string& p : {stale, young, locked, other}) std::ofstream(p) << "half a file";
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const std::string& p : {stale, locked, other}) fs::last_write_time(p, old);
    // Another copy of the game is still writing this one.
    int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open descriptor, so a second open of the same file is refused it
    // even within one process. That lets the test stand in for another program.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    EXPECT_EQ(files::RemoveStaleTemporaries(dir), std::vector<std::string>{stale});
    ::close(fd);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(locked));
    EXPECT_TRUE(fs::exists(other));  // not our pattern
    EXPECT_EQ(Read(dir + "/save1.sav"), "album");
    EXPECT_TRUE(files::IsTemporaryName(".bindings_kbm.sav.tmp-0aZ9kQ"));
    EXPECT_FALSE(files::IsTemporaryName("save1.sav"));
    // The ending fits, but no file name stands before it.
    EXPECT_FALSE(files::IsTemporaryName(".tmp-abcdef"));
}

using Prefs = TempDir;

TEST_F(Prefs, TypesDefaultsDeleteAndSave) {
    const std::string path = dir + "/prefs.json";
    {
        PreferenceStore p(path);
        // No file exists yet, which is no error: each key reads as the given default, or as 0 or
        // empty text without one.
        EXPECT_EQ(p.GetInt("language"), 0);
        EXPECT_EQ(p.GetInt("playback_speed", 2), 2);
        EXPECT_EQ(p.GetFloat("volume_music", 1.0f), 1.0f);
        EXPECT_EQ(p.GetString("pathGif"), "");
        p.SetInt("access_iconsize", 2);
        p.SetFloat("volume_music", 0.3f);
        // Quotes and a line break have to survive the escaping in JSON.
        p.SetString("pathGif", "/home/p/gifs/ \"quoted\"\n");
        p.SetInt("cursor_constrain", 1);
        p.SetFloat("cursor_constrain", 0.5f);  // a key holds one type
        // Setting the float dropped the integer 1 under the same key, so the default 7 comes back.
        EXPECT_EQ(p.GetInt("cursor_constrain", 7), 7);
        EXPECT_TRUE(p.HasKey("access_iconsize"));
        p.DeleteKey("access_iconsize");
        EXPECT_FALSE(p.HasKey("access_iconsize"));
        EXPECT_EQ(p.GetInt("access_iconsize"), 0);
        EXPECT_EQ(p.GetInt("volume_music", -1), -1);  // another type reads as absent
        EXPECT_FALSE(files::Exists(path));            // nothing is written until asked
        EXPECT_TRUE(p.Save());
    }
    PreferenceStore again(path);
    // Compared exactly: the saved number needs enough digits to give the same float again.
    EXPECT_EQ(again.GetFloat("volume_music"), 0.3f);
    EXPECT_EQ(again.GetFloat("cursor_constrain"), 0.5f);
    EXPECT_EQ(again.GetString("pathGif"), "/home/p/gifs/ \"quoted\"\n");
    EXPECT_FALSE(again.HasKey("access_iconsize"));
    again.DeleteAll();
    EXPECT_FALSE(again.HasKey("volume_music"));
    EXPECT_TRUE(again.Save());
    EXPECT_FALSE(PreferenceStore(path).HasKey("pathGif"));
}

TEST_F(Prefs, ADamagedFileGivesAWarningAndDefaults) {
    const std::string path = dir + "/prefs.json";
    // An object cut short, an array where an object belongs, bytes that are not JSON, and an empty
    // file. The first still shows language 3, yet nothing is salvaged from it and the default 5 is
    // returned.
    for (const char* text : {"{\"int\": {\"language\": 3", "[1, 2]", "\x01\x02garbage", ""}) {
        files::WriteAll(path, std::string_view(text));
        // Must stand before the store, whose constructor reads the file and gives the warning.
        LogCapture log;
        PreferenceStore p(path);
        EXPECT_TRUE(log.Contains("damaged", LogLevel::Warning)) << text;
        EXPECT_EQ(p.GetInt("language", 5), 5);
        EXPECT_EQ(Read(path), text);  // left alone until the next save
        // The first write keeps the file it could not read, as the damaged main save is kept.
        p.SetInt("language", 4);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(Read(path + ".damaged"), text);
        EXPECT_EQ(PreferenceStore(path).GetInt("language"), 4);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(Read(path + ".damaged"), text) << "kept once, not replaced by the store's own file";
        // Cleared so that the next round's copy is proved to come from that round.
        fs::remove(path + ".damaged");
    }
}

// Quitting writes the store only when something changed since it was read or last written, so a
// run that only read the settings leaves the file as it was.
TEST_F(Prefs, AtQuitTheStoreIsWrittenOnlyWhenSomethingChanged) {
    const std::string path = dir + "/prefs.json";
    const std::string text = "{\"int\": {\"language\": 3}, \"future\": 1}";
    files::WriteAll(path, std::string_view(text));
    PlayerPrefs::Open(path);
    EXPECT_EQ(PlayerPrefs::GetInt("language"), 3);
    PlayerPrefs::SetInt("language", 3);  // the same value: no change
    // Deleting a key that is not there does not count as a change either.
    PlayerPrefs::DeleteKey("absent");
    EXPECT_FALSE(PlayerPrefs::SaveIfChanged());
    EXPECT_EQ(Read(path), text);
    PlayerPrefs::SetInt("language", 5);
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged());
    EXPECT_EQ(PreferenceStore(path).GetInt("language"), 5);
    const std::string written = Read(path);
    // A successful write clears the change mark, so asking again writes nothing.
    EXPECT_FALSE(PlayerPrefs::SaveIfChanged());
    EXPECT_EQ(Read(path), written);
    // Moves the shared store off the file that TearDown is about to delete, to a path whose folder
    // does not exist.
    PlayerPrefs::Open(dir + "/gone/prefs.json");
}

TEST_F(Prefs, BadValuesAreNamedOnceAndEveryGoodKeyIsKept) {
    const std::string path = dir + "/prefs.json";
    // Each bad entry fails in its own way: 99999999999 is past the int range, 2.5 is not whole,
    // 1e300 is past the float range, and the others have the wrong type. The smallest int is still
    // accepted, and so is a whole number among the floats.
    files::WriteAll(path, std::string_view(R"({
    "int": {"language": 3, "big": 99999999999, "half": 2.5, "word": "three", "low": -2147483648},
    "float": {"volume_music": 0.25, "huge": 1e300, "gone": null, "whole": 2},
    "string": {"pathGif": "/home/p", "number": 4},
    "bool": {"x": true},
    "future": 1
  })"));
    LogCapture log;
    PreferenceStore p(path);
    EXPECT_EQ(p.GetInt("language"), 3);
    // Written as a subtraction because 2147483648 does not fit an int literal before the minus is
    // applied.
    EXPECT_EQ(p.GetInt("low"), -2147483647 - 1);
    EXPECT_EQ(p.GetFloat("volume_music"), 0.25f);
    EXPECT_EQ(p.GetFloat("whole"), 2.0f);
    EXPECT_EQ(p.GetString("pathGif"), "/home/p");
    for (const char* badKey : {"big", "half", "word", "huge", "gone", "number"}) {
        EXPECT_FALSE(p.HasKey(badKey)) << badKey;
        EXPECT_TRUE(log.Contains(std::string("\"") + badKey + "\"", LogLevel::Warning)) << badKey;
    }
    EXPECT_TRUE(log.Contains("\"bool\"", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("\"future\"", LogLevel::Warning));
    // All eight names, six keys and two sections, share a single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(Prefs, AValueTheFileCannotHoldIsRefusedAtWriteTime) {
    const std::string path = dir + "/prefs.json";
    PreferenceStore p(path);
    p.SetFloat("volume_music", 0.5f);
    p.SetString("pathGif", "/home/p");
    LogCapture log;
    // JSON has no form for infinity or NaN. A refused value leaves the earlier one in place, so
    // 0.5 is what gets saved.
    p.SetFloat("volume_music", std::numeric_limits<float>::infinity());
    p.SetFloat("volume_music", std::numeric_limits<float>::quiet_NaN());
    // The byte ff cannot occur in UTF-8, and the c3 in the key below starts a two-byte character
    // that is cut off. Keys are checked like values, which makes four refusals and four warnings.
    p.SetString("pathGif", "/home/\xff\xfe");
    p.SetInt("bad\xc3", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("\"volume_music\"", LogLevel::Warning));
    EXPECT_EQ(p.GetFloat("volume_music"), 0.5f);
    EXPECT_EQ(p.GetString("pathGif"), "/home/p");
    ASSERT_TRUE(p.Save());
    PreferenceStore again(path);
    EXPECT_EQ(again.GetFloat("volume_music"), 0.5f);  // never null, never infinity
    EXPECT_EQ(again.GetString("pathGif"), "/home/p");
    EXPECT_EQ(Read(path).find("null"), std::string::npos);
}

TEST_F(Prefs, TheGameStoreAndAFailedSave) {
    PlayerPrefs::Open(dir + "/prefs.json");
    PlayerPrefs::SetInt("endnum3", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    // Opening again reads from disk, so the 1 below proves the save and not just the memory.
    PlayerPrefs::Open(dir + "/prefs.json");
    EXPECT_EQ(PlayerPrefs::GetInt("endnum3"), 1);
    PlayerPrefs::Open(dir + "/gone/prefs.json");
    LogCapture log;
    // A failed save returns false and logs a warning, where a direct file write into a missing
    // folder throws.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("PlayerPrefs.Save", LogLevel::Warning));
}

}  // namespace
