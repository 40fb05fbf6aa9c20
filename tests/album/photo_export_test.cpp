// Export names in a temporary folder: numbering per extension, gaps reused, every number taken, a
// name taken between looking and claiming, a folder made with its parents and one that cannot be.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "album/photoModeExport.h"
#include "engine/io/files.h"
#include "../temp_path.h"

namespace fs = std::filesystem;

namespace {

// Exports small files into a fresh temporary folder with a fixed date, so the expected names can
// be written out in full, such as 20260703_0001.png. The Write helper keeps only the resulting
// path; tests that need the error text or the hook before the claim call photoModeExport::Write
// themselves. Three outcomes are told apart: a path, an empty path without an error when the
// numbers have run out, and an empty path with an error when the folder cannot be used.
class ExportNames : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_temp::MakeDir("tarrowick-export");
        ASSERT_FALSE(dir.empty());
        // 3 July 2026, noon local time.
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 6 mean July 2026. The -1 lets
        // mktime work out daylight saving.
        t.tm_year = 126, t.tm_mon = 6, t.tm_mday = 3, t.tm_hour = 12, t.tm_isdst = -1;
        now = std::mktime(&t);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& folder, const std::string& ext, const std::string& text = "x") {
        const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
        return photoModeExport::Write(folder, ext, {p, text.size()}, now).path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Touch(const std::string& path) { std::ofstream(path) << "old"; }
    std::string dir;
    std::time_t now = 0;
};

TEST_F(ExportNames, NumbersCountPerExtensionAndReuseGaps) {
    EXPECT_EQ(Write(dir, ".png", "one"), dir + "/20260703_0001.png");
    // A folder given with a trailing slash must still give a path with a single slash.
    EXPECT_EQ(Write(dir + "/", ".png", "two"), dir + "/20260703_0002.png");
    EXPECT_EQ(Write(dir, ".gif"), dir + "/20260703_0001.gif") << "each extension counts on its own";
    // With 0001 gone and 0002 still there, the lowest free number is 0001; counting on from the
    // highest would give 0003.
    fs::remove(dir + "/20260703_0001.png");
    EXPECT_EQ(Write(dir, ".png", "three"), dir + "/20260703_0001.png");
    EXPECT_EQ(Read(dir + "/20260703_0001.png"), "three");
    EXPECT_EQ(Read(dir + "/20260703_0002.png"), "two");
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_FALSE(engine::files::IsTemporaryName(e.path().filename().string()) ||
                     e.path().filename().string()[0] == '.')
            << "no temporary file is left: " << e.path();
}

TEST_F(ExportNames, ANameTakenBeforeTheClaimIsKeptAndTheNextNumberTaken) {
    const std::string first = dir + "/20260703_0001.png";
    const std::string text = "new";
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    // The hook gets the candidate name before it is claimed. Creating the file at that moment
    // makes the claim on 0001 fail, so the export must move to 0002 and leave the other file's
    // "old" untouched.
    const auto r = photoModeExport::Write(dir, ".png", {p, text.size()}, now, [&](const std::string& name) {
        if (name == first) Touch(first);  // another copy of the game got there first
    });
    EXPECT_EQ(r.path, dir + "/20260703_0002.png");
    EXPECT_EQ(Read(first), "old");
    EXPECT_EQ(Read(r.path), "new");
}

TEST_F(ExportNames, AllNumbersTakenWritesNothingAndNeverUses9999) {
    // Empty files are enough, since only the names count. 9998 is the last number handed out.
    for (int n = 1; n <= 9998; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/20260703_%04d.png", n);
        std::ofstream(dir + name);
    }
    const auto r = photoModeExport::Write(dir, ".png", {}, now);
    EXPECT_TRUE(r.path.empty());
    // The empty error tells running out of numbers from a failed write.
    EXPECT_TRUE(r.error.empty());
    EXPECT_FALSE(fs::exists(dir + "/20260703_9999.png"));
    // The unchanged count also shows that no temporary file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 9998);
}

TEST_F(ExportNames, TheFolderIsMadeWithItsParentsOrTheWriteFailsWithAReason) {
    EXPECT_EQ(Write(dir + "/a/b/c", ".mp4"), dir + "/a/b/c/20260703_0001.mp4");
    // A plain file standing where a parent folder is needed makes creating the folder fail for any
    // user, root included.
    Touch(dir + "/file");
    const auto r = photoModeExport::Write(dir + "/file/sub", ".png", {}, now);
    EXPECT_TRUE(r.path.empty());
    EXPECT_FALSE(r.error.empty());
    if (::geteuid() != 0) {  // root writes anywhere
        // Mode 0500 lets the folder be listed and entered but not written to.
        fs::create_directory(dir + "/locked");
        ::chmod((dir + "/locked").c_str(), 0500);
        const auto locked = photoModeExport::Write(dir + "/locked", ".png", {}, now);
        EXPECT_TRUE(locked.path.empty());
        EXPECT_FALSE(locked.error.empty());
        ::chmod((dir + "/locked").c_str(), 0700);
    }
}

}  // namespace
