// Every store that reads a file at start and writes it back later, over one
// table: the file missing, good, damaged and unreadable. What is loaded, what
// is warned, and the file's bytes after the store tried to save.
//
// A store joins the table with one row: its file name, a good and a damaged
// file, how to open it on a path (answering what it loaded as text, "" for its
// defaults) and how to change and save it. Stores read through
// files::ReadStored, so an unreadable file is never written over.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/prefs.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct StoreRow {
    const char* name;
    const char* fileName;
    std::string good;            // a file the store reads
    std::string loaded;          // what it loads from that file
    std::string damaged;         // a file it must refuse
    bool damagedReplacedOnSave;  // false for saves: a damaged save stays on disk untouched
    std::function<std::string(const std::string& path)> open;
    std::function<bool()> changeAndSave;
};

std::vector<StoreRow> Stores() {
    return {
        {"preferences", "prefs.json", R"({"int": {"language": 3}})", "3", R"({"int": {"language": 3)", true,
         [](const std::string& path) {
             PlayerPrefs::Open(path);
             return PlayerPrefs::HasKey("language") ? std::to_string(PlayerPrefs::GetInt("language")) : "";
         },
         [] {
             PlayerPrefs::SetInt("language", 7);
             return PlayerPrefs::Save();
         }},
        // The bindings, album and main stores read through files::ReadStored as well; their own tests
        // hold the unreadable, damaged and missing cases with each store's messages.
    };
}

enum class FileState { Missing, Good, Damaged, LoopingLink, Fifo, PermissionDenied };

struct Expect {
    FileState state;
    const char* name;
    bool loadsGood;
    const char* warning;  // "" for none
    bool saves;
};

class StoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarrowick-stores-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        for (auto& p : fs::recursive_directory_iterator(dir, fs::directory_options::none))
            if (!p.is_symlink()) fs::permissions(p.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string dir;
};

// What the path holds, without following links: its bytes, or the link's target.
std::string Contents(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return "-> " + fs::read_symlink(path).string();
    if (!fs::exists(path)) return "<none>";
    if (fs::is_fifo(path)) return "<fifo>";  // opening it to read would wait for a writer
    // Read as the owner even when the test took the owner's rights away.
    const auto perms = fs::status(path).permissions();
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
    auto bytes = files::ReadAll(path);
    fs::permissions(path, perms, fs::perm_options::replace);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(StoreFiles, MissingGoodDamagedAndUnreadableFiles) {
    const Expect cases[] = {
        {FileState::Missing, "missing", false, "", true},
        {FileState::Good, "good", true, "", true},
        {FileState::Damaged, "damaged", false, "damaged", true},
        {FileState::LoopingLink, "a link that loops", false, "Too many levels of symbolic links", false},
        {FileState::Fifo, "a FIFO", false, "not a regular file", false},
        {FileState::PermissionDenied, "permission denied", false, "Permission denied", false},
    };
    for (const StoreRow& store : Stores()) {
        for (const Expect& c : cases) {
            SCOPED_TRACE(std::string(store.name) + ", file " + c.name);
            if (c.state == FileState::PermissionDenied && geteuid() == 0) continue;  // root reads everything
            const std::string sub = dir + "/" + store.name + "-" + std::to_string(static_cast<int>(c.state));
            fs::create_directories(sub);
            const std::string path = sub + "/" + store.fileName;
            switch (c.state) {
                case FileState::Missing: break;
                case FileState::Good: files::WriteAll(path, store.good); break;
                case FileState::Damaged: files::WriteAll(path, store.damaged); break;
                case FileState::LoopingLink: fs::create_symlink(store.fileName, path); break;
                case FileState::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
                case FileState::PermissionDenied:
                    files::WriteAll(path, store.good);
                    fs::permissions(path, fs::perms::none, fs::perm_options::replace);
                    break;
            }
            const std::string before = Contents(path);

            LogCapture log;
            const std::string loaded = store.open(path);
            EXPECT_EQ(loaded, c.loadsGood ? store.loaded : "");
            if (*c.warning) {
                EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
                EXPECT_TRUE(log.Contains(path, LogLevel::Warning));
            } else {
                EXPECT_EQ(log.Count(LogLevel::Warning), 0);
            }
            EXPECT_EQ(Contents(path), before);  // reading alone changes nothing

            const bool saved = store.changeAndSave();
            const bool replaced = c.saves && (c.state != FileState::Damaged || store.damagedReplacedOnSave);
            EXPECT_EQ(saved, replaced);
            if (replaced) EXPECT_NE(Contents(path), before);
            else
                EXPECT_EQ(Contents(path), before);
            // No temporary is left behind either way.
            for (auto& e : fs::directory_iterator(sub))
                EXPECT_FALSE(files::IsTemporaryName(e.path().filename().string()));
        }
    }
}

}  // namespace
