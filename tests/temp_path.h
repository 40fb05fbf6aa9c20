// Names under the temporary folder that no other run of the tests uses: runs of the same tests side
// by side on one machine must never read or write each other's files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace testing_temp {

// A new empty folder "<temp>/<stem>-XXXXXX"; empty when none could be made.
inline std::string MakeDir(std::string_view stem) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// "<temp>/<stem>-<pid>-<n>-<random><suffix>", a path no file has yet: the process, a count within
// it and a random part tell runs and calls apart. The file is not made.
inline std::string UniquePath(std::string_view stem, std::string_view suffix = "") {
    static std::atomic<unsigned> count{0};
    static const unsigned long salt = std::random_device{}();
    return (std::filesystem::temp_directory_path() /
            (std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + "-" +
             std::to_string(salt) + std::string(suffix)))
        .string();
}

}  // namespace testing_temp
