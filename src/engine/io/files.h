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
// False when the file did not exist or could not be removed; then, when asked, the reason.
bool Delete(const std::string& path, std::string* reason = nullptr);
// Replaces `to` if it exists. False on failure (or when `to` is protected),
// leaving `from` in place.
bool Move(const std::string& from, const std::string& to);

// The whole file; throws std::runtime_error when it cannot be read or is
// larger than maxSize.
std::vector<std::uint8_t> ReadAll(const std::string& path, std::size_t maxSize = 256u << 20);

// What a store (settings, bindings, albums, the main save) found when it read
// its file. Every store reads through ReadStored, so that the three outcomes
// are told apart the same way everywhere: no file yet, the bytes (which the
// store may still find damaged), or a file that exists and could not be read
// (permission denied, an I/O error, a folder in its place, far too large).
struct StoredFile {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    std::vector<std::uint8_t> bytes;  // when Read
    std::string reason;               // when Unreadable: the system's reason, e.g. "Permission denied"

    bool missing() const { return state == State::Missing; }
    bool read() const { return state == State::Read; }
    bool unreadable() const { return state == State::Unreadable; }
};

// Reads a store's file. A file found unreadable is protected for the rest of
// the run: WriteAll and Move refuse to replace it, so the player's data is
// never written over with defaults; the store keeps its defaults in memory.
StoredFile ReadStored(const std::string& path, std::size_t maxSize);
// True when ReadStored found this file unreadable during this run.
bool IsProtected(const std::string& path);

// What tells a regular file's content apart from one it had before without reading it: its device and
// inode (a file replaced under the name is another), size, and modification and change times to the
// nanosecond (any write moves both; nothing sets the change time back). `known` is false for a path
// that names no regular file or cannot be looked at, and for a file changed in the last two seconds:
// the system's file clock ticks in milliseconds, so a second write in the same tick would leave the
// same stamp.
struct Stamp {
    bool known = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const std::string& path);

// Writes the whole file safely: into a temporary file in the same folder,
// flushed to disk, then renamed over the old one, so a crash or a full disk
// never leaves a half-written file. Throws std::runtime_error on failure, and
// the old file stays as it was; also when the file is protected (see
// ReadStored). Temporary names are ".<name>.tmp-XXXXXX": they start with '.',
// so they never match a pattern like "save?.sav". The writer holds a lock on
// its temporary file while it writes.
void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteAll(const std::string& path, std::string_view text);

// Removes temporary files of WriteAll left in a folder by a write that never
// finished (a crash, a kill, a power cut), and returns their paths. A
// temporary that another running copy of the game is still writing is kept:
// it is locked, or younger than minAgeSeconds.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, int minAgeSeconds = 30);
bool IsTemporaryName(std::string_view name);

}  // namespace engine::files
