// Reading a stored file of the player (album or main file) so that its owner can tell a file that
// is not there from one the system would not let us read and from one whose content is damaged.
// A file that could not be read is never written over: its owner keeps it and works in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace saveFile {

enum class status {
    missing,     // no file of that name
    read,        // bytes holds the whole file
    unreadable,  // it exists but the system refused (message holds its reason), or it is not a file
    damaged,     // it was read, but its content cannot be used (message says why)
};

struct result {
    status state = status::missing;
    std::vector<std::uint8_t> bytes;
    std::string message;
};

// The raw file, up to maxSize bytes (a larger one counts as damaged).
result Read(const std::string& _path, std::size_t _maxSize);

// The file read and un-gzipped: read with the MS-NRBF bytes, or why not. A gzip stream that does
// not decompress, or decompresses past maxSize, is damaged.
result ReadGzip(const std::string& _path, std::size_t _maxSize);

// True when anything of that name exists (a file, a folder, a dangling link).
bool Taken(const std::string& _path);

}  // namespace saveFile
