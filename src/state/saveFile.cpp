#include "state/saveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/io/files.h"
#include "engine/io/gzip.h"

namespace saveFile {

namespace {
result Fail(status _state, std::string _message) {
    result r;
    r.state = _state;
    r.message = std::move(_message);
    return r;
}
}  // namespace

result Read(const std::string& _path, std::size_t _maxSize) {
    // A save larger than the limit is damaged (set aside like any other damaged save), not unreadable.
    struct stat st {};
    if (::stat(_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > _maxSize)
        return Fail(status::damaged, _path + " is larger than " + std::to_string(_maxSize) + " bytes");
    // Every store reads through the one helper, which also keeps an unreadable file from being written over.
    engine::files::StoredFile f = engine::files::ReadStored(_path, _maxSize);
    if (f.missing()) return Fail(status::missing, _path + " not found");
    if (f.unreadable()) return Fail(status::unreadable, "cannot read " + _path + ": " + f.reason);
    result r;
    r.state = status::read;
    r.bytes = std::move(f.bytes);
    return r;
}

result ReadGzip(const std::string& _path, std::size_t _maxSize) {
    result r = Read(_path, _maxSize);
    if (r.state != status::read) return r;
    try {
        r.bytes = engine::gzip::Decompress(r.bytes, _maxSize);
    } catch (const std::exception& e) {
        return Fail(status::damaged, _path + ": " + e.what());
    }
    return r;
}

bool Taken(const std::string& _path) {
    struct stat st {};
    return ::lstat(_path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace saveFile
