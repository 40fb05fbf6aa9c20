// A file's stamp stands for its content only once the file has stood unchanged for longer than a tick
// of the file clock: a file just written, a folder or no file has no stamp, so its readers read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../temp_path.h"
#include "engine/io/files.h"

namespace {

using engine::files::StampOf;

TEST(FileStamp, OnlyFilesThatStoodStillHaveOne) {
    const std::string old = std::string(TARROWICK_SOURCE_DIR) + "/data/sprites/stage1/room.png";
    const auto a = StampOf(old), b = StampOf(old);
    ASSERT_TRUE(a.known);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size, std::filesystem::file_size(old));

    const std::string fresh = testing_temp::UniquePath("tarrowick_stamp", ".png");
    std::filesystem::copy_file(old, fresh);
    EXPECT_FALSE(StampOf(fresh).known);  // just written: the next write could keep its times
    std::filesystem::remove(fresh);
    EXPECT_FALSE(StampOf(fresh).known);
    EXPECT_FALSE(StampOf(std::string(TARROWICK_SOURCE_DIR) + "/data/sprites").known);
}

}  // namespace
