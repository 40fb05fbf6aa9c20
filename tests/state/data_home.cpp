// Every test of this binary keeps the player's files in a scratch folder: awarding a sticker or
// saving an album writes files, and a test must never touch a real data folder. Tests that look at
// the files point TARROWICK_DATA_HOME at a folder of their own. Home is moved there as well, so the
// pictures and videos folders of the exports are scratch folders too.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../temp_path.h"

namespace {
const bool s_dataHome = [] {
    if (std::getenv("TARROWICK_DATA_HOME") == nullptr) {
        static const std::string dir = testing_temp::MakeDir("tarrowick-tests-data");
        ::setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        // Exported pictures and videos (replays a test runs) go below it too, not into the user's folders.
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        });
    }
    return true;
}();
}  // namespace
