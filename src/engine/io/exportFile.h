#pragma once
// Exported captures (PNG screenshots, GIF and MP4 replays) under the day's next free name:
// folder + local date "yyyyMMdd_" + a number 0001..9998 written with four digits + extension.
//
// A name is never found free and then written later: the file is written into a temporary file in the
// folder first, then claimed under the first free name without replacing anything, so two exports at
// once (or a file that turns up in the folder meanwhile) each keep their own file.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::exports {

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 9998;  // 9999 is never used

// "yyyyMMdd_" of a moment in local time.
std::string DateText(std::chrono::system_clock::time_point when);
// folder + date + number ("D4") + extension; `folder` ends in a separator or gets one.
std::string NameFor(const std::string& folder, std::string_view date, int number, std::string_view extension);

// For tests: runs just before a name is claimed, with that name.
using BeforeClaim = std::function<void(const std::string& name)>;

struct Options {
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now();
    BeforeClaim beforeClaim;
};

// Writes the bytes under the first free export name of the folder, made with its parents when missing.
// The path written, or none when all 9,998 names of the day are taken (nothing is left behind).
// Throws std::runtime_error with the reason when the folder cannot be made or the file cannot be written.
std::optional<std::string> ExportBytes(const std::string& folder, std::string_view extension,
                                       std::span<const std::uint8_t> bytes, const Options& options = {});

// Moves an existing file (a finished video) under the first free export name. On another file system it
// is copied into the folder first and removed only once the copy holds the name. None when all names
// are taken; throws when the move fails. Either way the source stays where it was unless moved.
std::optional<std::string> ExportFile(const std::string& folder, std::string_view extension, const std::string& source,
                                      const Options& options = {});

}  // namespace engine::exports
