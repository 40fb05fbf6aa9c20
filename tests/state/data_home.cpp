// Every test of this binary keeps the player's files in a scratch folder: awarding a sticker or
// saving an album writes files, and a test must never touch a real data folder. Tests that look at
// the files point TARROWICK_DATA_HOME at a folder of their own.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {
const bool s_dataHome = [] {
    if (std::getenv("TARROWICK_DATA_HOME") == nullptr) {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/tarrowick-tests-data";
        ::mkdir(dir.c_str(), 0700);
        ::setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
    }
    return true;
}();
}  // namespace
