// Export names: the day's next free number per extension, a gap reused, all names taken, and a name
// that another writer takes between the look and the claim (kept as it was, the export takes the next).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/exportFile.h"
#include "engine/io/files.h"
#include "../../temp_path.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Exports run against a throwaway folder with a fixed day, so the resulting names can be predicted
// to the digit. Each test first puts files, folders or links in the way, then exports bytes or a
// finished file and compares the returned path, the folder's listing and the contents. The day and
// the beforeClaim hook travel in the fixture's options; through the hook a test plays a second
// writer that takes a name at the last moment.
std::chrono::system_clock::time_point Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Noon keeps the date clear of midnight, and -1 below lets mktime work out daylight saving
    // itself; an hour's shift then cannot move the export to another day.
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

const std::vector<std::uint8_t> kBytes = {'p', 'i', 'c'};

// A file that cannot be opened reads as an empty string, so a missing export shows up as a
// mismatch with the expected text.
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Cuts an existing file to the new text. The parent folder must be there already: the stream makes
// none and fails silently.
void Touch(const std::string& path, const std::string& text = "old") { std::ofstream(path, std::ios::binary) << text; }

// Only the exported files and what the test put there: no temporary left behind.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExportNames : public ::testing::Test {
protected:
    void SetUp() override {
        root = testing_temp::MakeDir("export-names");
        ASSERT_FALSE(root.empty());
        // Named but not created: the first test needs the export to make it, the others create it
        // themselves. The closing slash matters because file names are appended directly.
        folder = root + "/Pictures/Tarrowick/gifs/";
        options.when = Day(2026, 7, 3);
    }
    void TearDown() override { fs::remove_all(root); }
    // Folder and options are read at the call, so a test can change the day, the hook or the
    // target between two exports.
    std::optional<std::string> Export(std::string_view ext) {
        return exports::ExportBytes(folder, ext, kBytes, options);
    }

    std::string root, folder;
    exports::Options options;
};

TEST_F(ExportNames, NumbersFromOnePerExtensionInAFolderMadeWithItsParents) {
    EXPECT_EQ(exports::DateText(options.when), "20260703_");
    EXPECT_EQ(Export(".png"), folder + "20260703_0001.png");
    EXPECT_EQ(Export(".png"), folder + "20260703_0002.png");
    EXPECT_EQ(Export(".gif"), folder + "20260703_0001.gif");
    options.when = Day(2026, 7, 4);
    EXPECT_EQ(Export(".png"), folder + "20260704_0001.png");
    EXPECT_EQ(Text(folder + "20260703_0002.png"), "pic");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"20260703_0001.gif", "20260703_0001.png", "20260703_0002.png",
                                                       "20260704_0001.png"}));
}

TEST_F(ExportNames, AGapIsReusedAndNothingIsReplaced) {
    fs::create_directories(folder);
    Touch(folder + "20260703_0002.png");
    Touch(folder + "20260703_0003.png");
    EXPECT_EQ(Export(".png"), folder + "20260703_0001.png");
    // The lowest free number wins, not the one after the last export: 1 filled the gap, 2 and 3
    // are taken, so 4 follows. Once 1 is removed below, it is given out again.
    EXPECT_EQ(Export(".png"), folder + "20260703_0004.png");
    fs::remove(folder + "20260703_0001.png");
    EXPECT_EQ(Export(".png"), folder + "20260703_0001.png");
    EXPECT_EQ(Text(folder + "20260703_0002.png"), "old");
    // A folder or a dangling link under a name holds it too.
    fs::create_directory(folder + "20260703_0005.png");
    // The target does not exist, so a check that follows links would report 0006 as free.
    fs::create_symlink(root + "/nowhere", folder + "20260703_0006.png");
    EXPECT_EQ(Export(".png"), folder + "20260703_0007.png");
}

TEST_F(ExportNames, AllNamesTakenGivesNoneAndLeavesNoTemporary) {
    fs::create_directories(folder);
    for (int n = exports::kFirstNumber; n <= exports::kLastNumber; ++n)
        Touch(exports::NameFor(folder, "20260703_", n, ".mp4"), "");
    EXPECT_EQ(Export(".mp4"), std::nullopt);
    EXPECT_FALSE(fs::exists(folder + "20260703_9999.mp4"));
    // Numbering starts at 1, so a full folder holds as many files as the last number; a leftover
    // temporary would make it one more.
    EXPECT_EQ(Names(folder).size(), static_cast<size_t>(exports::kLastNumber));
    EXPECT_EQ(Export(".png"), folder + "20260703_0001.png");  // other extensions still count on their own
}

TEST_F(ExportNames, ANameTakenBetweenTheLookAndTheClaimIsKept) {
    int calls = 0;
    // The hook gets the name about to be claimed. On the first call the rival fills 0001, the
    // claim fails, and the second round settles on 0002, hence two calls.
    options.beforeClaim = [&](const std::string& name) {
        if (calls++ == 0) Touch(name, "theirs");
    };
    EXPECT_EQ(Export(".png"), folder + "20260703_0002.png");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Text(folder + "20260703_0001.png"), "theirs");
    EXPECT_EQ(Text(folder + "20260703_0002.png"), "pic");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"20260703_0001.png", "20260703_0002.png"}));
}

TEST_F(ExportNames, AFolderThatCannotBeMadeThrowsWithTheReason) {
    // A plain file stands where a parent folder is needed, so the folder cannot be created.
    Touch(root + "/file");
    folder = root + "/file/sub/";
    EXPECT_THROW(Export(".png"), std::runtime_error);
    if (::geteuid() == 0) return;  // root writes anywhere
    fs::create_directories(root + "/locked");
    // Read and execute without write: the folder can be looked through, but creating a file in it
    // is refused.
    fs::permissions(root + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    folder = root + "/locked/";
    try {
        Export(".png");
        ADD_FAILURE() << "a folder without write access was written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
    // Without write access TearDown could not delete anything left inside.
    fs::permissions(root + "/locked", fs::perms::owner_all);
}

TEST_F(ExportNames, AFileIsMovedInWithoutReplacing) {
    fs::create_directories(folder);
    Touch(folder + "20260703_0001.mp4");
    const std::string video = root + "/recording.mp4";
    Touch(video, "video");
    EXPECT_EQ(exports::ExportFile(folder, ".mp4", video, options), folder + "20260703_0002.mp4");
    EXPECT_FALSE(fs::exists(video));
    EXPECT_EQ(Text(folder + "20260703_0002.mp4"), "video");
    EXPECT_EQ(Text(folder + "20260703_0001.mp4"), "old");
    // A missing source is an error and throws; an empty result is what a full folder gives.
    EXPECT_THROW(exports::ExportFile(folder, ".mp4", root + "/missing.mp4", options), std::runtime_error);
}

TEST_F(ExportNames, AFileFromAnotherFileSystemIsCopiedWholeFirst) {
    struct stat a {
    }, b{};
    const std::string shm = "/dev/shm";
    // A rename cannot cross file systems, so the copying path is reached only when the two device
    // numbers differ.
    if (::stat(shm.c_str(), &a) != 0 || ::stat(root.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system here";
    const std::string video = testing_temp::UniquePath("export-video", ".mp4");
    // Only the unique file name is borrowed; the source itself lies in shared memory.
    const std::string source = shm + "/" + fs::path(video).filename().string();
    Touch(source, std::string(3 << 20, 'v'));  // more than one copy buffer
    int calls = 0;
    options.beforeClaim = [&](const std::string& name) {
        // While the name is claimed the copy is whole and the source still there.
        if (calls++ == 0) {
            // The source has to outlast a failed claim, since the export still needs it for the
            // next number.
            EXPECT_TRUE(fs::exists(source));
            Touch(name, "theirs");
        }
    };
    EXPECT_EQ(exports::ExportFile(folder, ".mp4", source, options), folder + "20260703_0002.mp4");
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(fs::file_size(folder + "20260703_0002.mp4"), 3u << 20);
    EXPECT_EQ(Text(folder + "20260703_0001.mp4"), "theirs");
    EXPECT_EQ(Names(folder).size(), 2u);
    // The source lies outside root, where TearDown does not reach. After a successful export this
    // finds nothing to remove.
    fs::remove(source);
}

}  // namespace
