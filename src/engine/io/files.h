#pragma once
// Files and folders of the game: the persistent data folder, the user's
// pictures and videos folders, and safe whole-file reads and writes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

// The application's persistent data folder, without a trailing separator:
// $TARROWICK_DATA_HOME when set (tests), else $XDG_DATA_HOME/Tarrowick, else
// ~/.local/share/Tarrowick. Created when missing.
std::string PersistentDataPath();

// The user's pictures and videos folders from the XDG user dirs
// (~/.config/user-dirs.dirs), else ~/Pictures and ~/Videos.
std::string PicturesPath();
std::string VideosPath();

// Regular files of a folder whose names match the pattern ('?' one
// character, '*' any run), as full paths in the order the folder lists them.
std::vector<std::string> List(const std::string& folder, std::string_view pattern);
bool Matches(std::string_view name, std::string_view pattern);

bool Exists(const std::string& path);
// False when the file did not exist or could not be removed.
bool Delete(const std::string& path);
// Replaces `to` if it exists. False on failure, leaving `from` in place.
bool Move(const std::string& from, const std::string& to);

// The whole file; throws std::runtime_error when it cannot be read or is
// larger than maxSize.
std::vector<std::uint8_t> ReadAll(const std::string& path, std::size_t maxSize = 256u << 20);

// Writes the whole file safely: into a temporary file in the same folder,
// flushed to disk, then renamed over the old one, so a crash or a full disk
// never leaves a half-written file. Throws std::runtime_error on failure, and
// the old file stays as it was. Temporary names start with '.', so they never
// match a pattern like "save?.sav".
void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteAll(const std::string& path, std::string_view text);

}  // namespace engine::files
