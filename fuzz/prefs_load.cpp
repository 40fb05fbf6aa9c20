// The preferences file is the player's to edit: any bytes must read as a store (defaults for what is bad),
// and what the store writes back must read again without a warning.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/core.h"
#include "engine/io/prefs.h"

namespace {

// One scratch folder per fuzzing process, so runs side by side never share it; removed at exit.
struct Scratch {
    std::string dir, path;
    Scratch() {
        dir = (std::filesystem::temp_directory_path() / "tarrowick-prefs-fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        path = dir + "/prefs.json";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const std::string& ScratchPath() {
    static const Scratch scratch;
    return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ScratchPath();
    {
        // Written plainly: the store's own careful write is the one under test, and it runs below.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::LogCapture quiet;
    engine::PreferenceStore read(path);
    if (!read.Save()) std::abort();
    engine::LogCapture again;
    engine::PreferenceStore back(path);
    if (again.Count(engine::LogLevel::Warning) != 0 || again.Count(engine::LogLevel::Error) != 0) std::abort();
    return 0;
}
