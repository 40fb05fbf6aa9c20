#include "state/saveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/io/gzip.h"

namespace saveFile {

namespace {
result Fail(status _state, std::string _message) {
    result r;
    r.state = _state;
    r.message = std::move(_message);
    return r;
}
std::string Reason(const std::string& _what, const std::string& _path) {
    return _what + " " + _path + ": " + std::strerror(errno);
}
}  // namespace

result Read(const std::string& _path, std::size_t _maxSize) {
    struct stat st {};
    if (::stat(_path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Fail(status::missing, _path + " not found");
        return Fail(status::unreadable, Reason("cannot open", _path));
    }
    if (!S_ISREG(st.st_mode)) return Fail(status::unreadable, _path + " is not a file");
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(status::unreadable, Reason("cannot open", _path));
    result r;
    r.state = status::read;
    if (static_cast<std::uint64_t>(st.st_size) > _maxSize) {
        ::close(fd);
        return Fail(status::damaged, _path + " is larger than " + std::to_string(_maxSize) + " bytes");
    }
    // Read straight into room for the whole file (one more byte tells a file that grew meanwhile).
    r.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == r.bytes.size()) {
            if (r.bytes.size() > _maxSize) {
                r = Fail(status::damaged, _path + " is larger than " + std::to_string(_maxSize) + " bytes");
                break;
            }
            r.bytes.resize(std::min(_maxSize + 1, r.bytes.size() * 2));
        }
        ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r = Fail(status::unreadable, Reason("cannot read", _path));
            break;
        }
        if (n == 0) {
            r.bytes.resize(done);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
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
