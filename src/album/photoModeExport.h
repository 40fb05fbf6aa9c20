// Export names for what the player saves out of the game: folder + local date "yyyyMMdd_" + the first
// free number 0001..9998 + extension, each extension counted on its own. The bytes are written to a
// temporary file in the folder first and the name is then claimed without replacing anything, so a
// file that appears between looking and writing (another copy of the game) is never overwritten: the
// next number is taken instead.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>

// LATER: the files layer's one export operation for PNG, GIF and MP4 takes this one's place.
namespace photoModeExport {

// The name for number n (1..9998) on a local date.
std::string NameFor(const std::string& folder, const std::tm& local, int n, const std::string& extension);

struct Result {
    std::string path;   // the file written, empty when none
    std::string error;  // why nothing was written (empty when all 9998 names are taken)
};

// Makes the folder (with its parents), writes bytes under the first free name and answers it.
// beforeClaim (tests) runs before each claim with the name about to be claimed.
Result Write(const std::string& folder, const std::string& extension, std::span<const std::uint8_t> bytes,
             std::time_t now, const std::function<void(const std::string&)>& beforeClaim = {});

}  // namespace photoModeExport
