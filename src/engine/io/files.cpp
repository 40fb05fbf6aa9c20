/*
 * Finds the game's folders and reads, replaces, moves and cleans up whole files in them.
 * ReadStored and WriteAll are tied together by g_protected: a path that could not be read goes
 * into that set, and WriteAll and Move then refuse it until the process ends, as nothing takes a
 * path out. WriteAll builds the new content under a temporary name and renames it into place;
 * RemoveStaleTemporaries later finds such names again if a write was cut short. The set has its
 * own mutex, so these calls may come from several threads.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>

namespace engine::files {
namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one look the same to the callers, which then use their fallback.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

// The user database is asked only when HOME is unset or empty; if that fails too, the result is
// empty.
std::string Home() {
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
    }
    return home;
}

// Reads errno at the time of the call, so it has to run before any clean-up such as close or
// unlink that could change it.
std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Files found unreadable this run, by absolute path: never written over.
std::mutex g_protectedMutex;
std::set<std::string, std::less<>> g_protected;

// Makes different spellings of one path equal by text alone: "a/../b.sav" and "b.sav" give the
// same key. The file need not exist, and when the current folder cannot be found the path is used
// as given.
std::string Key(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return (ec ? fs::path(path) : p).lexically_normal().string();
}

void Protect(const std::string& path) {
    std::lock_guard lock(g_protectedMutex);
    g_protected.insert(Key(path));
}

// Reads a whole open file. An empty string on success, else the reason.
std::string ReadFd(int fd, std::size_t maxSize, std::vector<std::uint8_t>& out) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
        // Refuses a large file before reading any of it. Only regular files have a size that means
        // something here, so others are measured by the loop.
        if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxSize)
            return "larger than " + std::to_string(maxSize) + " bytes";
        if (S_ISREG(st.st_mode)) out.reserve(static_cast<std::size_t>(st.st_size));
    }
    std::uint8_t buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) return {};
        // Checked again before each append, because a file can grow after fstat. With a limit of
        // 100, 90 bytes held and 20 more read, it stops with 90 in out.
        if (out.size() + static_cast<std::size_t>(n) > maxSize)
            return "larger than " + std::to_string(maxSize) + " bytes";
        out.insert(out.end(), buf, buf + n);
    }
}

// A value of ~/.config/user-dirs.dirs, e.g. XDG_PICTURES_DIR="$HOME/Pictures".
std::string UserDir(const char* key, const char* fallback) {
    std::string config = Env("XDG_CONFIG_HOME");
    // A relative XDG path is ignored, here and in PersistentDataPath.
    if (config.empty() || config[0] != '/') config = Home() + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::size_t eq = line.find('=', start);
        // The key must fill the text from the first non-blank to '=' exactly. A line that is
        // rejected here or below does not end the search; a later one may still fit.
        if (eq == std::string::npos || line.substr(start, eq - start) != key) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // "$HOME" is five characters, so with the home folder /home/u, "$HOME/Pictures" becomes
        // /home/u/Pictures.
        if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // Only absolute paths count; "$HOME/" alone means the folder is not set.
        if (!value.empty() && value[0] == '/' && value != Home()) return value;
    }
    return Home() + "/" + fallback;
}

}  // namespace

std::string PersistentDataPath() {
    std::string path = Env("TARROWICK_DATA_HOME");
    if (path.empty()) {
        std::string data = Env("XDG_DATA_HOME");
        if (data.empty() || data[0] != '/') data = Home() + "/.local/share";
        path = data + "/Tarrowick";
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // An error is not reported here: the path is returned all the same, and a later WriteAll into
    // the missing folder throws.
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

std::string PicturesPath() { return UserDir("XDG_PICTURES_DIR", "Pictures"); }
std::string VideosPath() { return UserDir("XDG_VIDEOS_DIR", "Videos"); }

bool Matches(std::string_view name, std::string_view pattern) {
    // Iterative glob with one backtrack point for '*'.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the '*' and lets it cover nothing at first. For "aab" against "*ab", the
            // first 'a' matches, then 'a' meets 'b'.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // The last '*' takes one character more and matching restarts behind it: in that
            // example at the second 'a', after which "ab" fits to the end.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so what is left of the pattern may only be stars, which can match
    // nothing.
    return p == pattern.size();
}

std::vector<std::string> List(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be opened gives an empty list, and
    // an error midway ends it with the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (Matches(name, pattern)) out.push_back(folder + "/" + name);
    }
    return out;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // Follows links, so a link to a regular file counts; a folder or a failed lookup gives false.
    return fs::is_regular_file(path, ec);
}

bool Delete(const std::string& path, std::string* reason) {
    std::error_code ec;
    if (fs::remove(path, ec) && !ec) return true;
    // remove reports a missing file as false with no error, so ENOENT supplies the text for that
    // case.
    if (reason) *reason = ec ? ec.message() : std::strerror(ENOENT);
    return false;
}

bool Move(const std::string& from, const std::string& to) {
    if (!Exists(from) || IsProtected(to)) return false;
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    // EXDEV alone leads to the copy; after any other error the source has not moved.
    if (errno != EXDEV) return false;
    // Another file system: a safe copy, then the original goes.
    try {
        // ReadAll's default limit of 256 MiB applies here, so a larger file is not moved. WriteAll
        // has flushed and renamed the copy before the original is deleted.
        WriteAll(to, ReadAll(from));
    } catch (const std::runtime_error&) {
        return false;
    }
    // If this fails the result is false although `to` is already written, and both files exist.
    return Delete(from);
}

std::vector<std::uint8_t> ReadAll(const std::string& path, std::size_t maxSize) {
    // Opening a folder read-only succeeds, so it is ReadFd that turns it down.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(Errno("cannot open", path));
    std::vector<std::uint8_t> out;
    std::string reason = ReadFd(fd, maxSize, out);
    ::close(fd);
    if (!reason.empty()) throw std::runtime_error("cannot read " + path + ": " + reason);
    return out;
}

StoredFile ReadStored(const std::string& path, std::size_t maxSize) {
    StoredFile f;
    // Non-blocking: a FIFO or a device under a store's name must not hang the start, and is refused
    // once its type is seen.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return f;  // no file yet (a dangling link counts as none)
        f.state = StoredFile::State::Unreadable;
        f.reason = std::strerror(errno);
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0) f.reason = std::strerror(errno);
        else if (S_ISDIR(st.st_mode))
            f.reason = std::strerror(EISDIR);
        else if (!S_ISREG(st.st_mode))
            f.reason = "not a regular file";
        else
            f.reason = ReadFd(fd, maxSize, f.bytes);
        ::close(fd);
        // An empty reason means success, so every failure above has to leave some text in it.
        f.state = f.reason.empty() ? StoredFile::State::Read : StoredFile::State::Unreadable;
    }
    if (f.unreadable()) {
        // ReadFd may have stopped partway; the part it read is dropped so that no store takes it
        // for the whole file.
        f.bytes.clear();
        f.bytes.shrink_to_fit();
        Protect(path);
    }
    return f;
}

Stamp StampOf(const std::string& path) {
    struct stat st {};
    Stamp s;
    // stat follows links, so the stamp describes the file a link leads to.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.known = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    // Counts from the later of the two times: changed at 11.5 s, a file is unknown at 13 s and
    // known from 13.5 s. A time in the future gives a negative age and is unknown too.
    if (nowNs - std::max(s.modified, s.changed) < std::int64_t(2) * 1000000000) return Stamp{};
    return s;
}

bool IsProtected(const std::string& path) {
    std::lock_guard lock(g_protectedMutex);
    return g_protected.count(Key(path)) > 0;
}

void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (IsProtected(path))
        throw std::runtime_error("not writing " + path + ": it could not be read at start, so it is left as it is");
    fs::path target(path);
    // The temporary file goes beside the target because a rename works only within one file
    // system. A bare file name has no parent, hence ".".
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tempName = ".";
    tempName += target.filename().string();
    tempName += ".tmp-XXXXXX";
    std::string temp = (folder / tempName).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) throw std::runtime_error(Errno("cannot create a temporary file for", path));
    // Held until the file is renamed and closed: tells a start-up clean-up in
    // another copy of the game that this write is still going on.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // For failures while fd is still open. The message is built by the caller before close and
    // unlink can disturb errno.
    auto fail = [&](const std::string& msg) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw std::runtime_error(msg);
    };
    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat old {};
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    std::size_t done = 0;
    // write may take only part of the data, so it goes on from where it stopped. Empty input skips
    // the loop and gives an empty file.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(Errno("cannot write", path));
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the new name
    // on incomplete content.
    if (::fsync(fd) != 0) fail(Errno("cannot flush", path));
    // Does not go through fail, which would close the descriptor a second time. It comes before
    // the rename so that a late write error still leaves the old file in place.
    if (::close(fd) != 0) {
        std::string msg = Errno("cannot close", path);
        ::unlink(temp.c_str());
        throw std::runtime_error(msg);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::string msg = Errno("cannot replace", path);
        ::unlink(temp.c_str());
        throw std::runtime_error(msg);
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteAll(const std::string& path, std::string_view text) {
    // Views the same bytes without a copy; no terminator or line ending is added.
    WriteAll(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool IsTemporaryName(std::string_view name) {
    // ".<name>.tmp-XXXXXX", as mkstemp fills the six X.
    constexpr std::string_view kTag = ".tmp-";
    // The shortest name is 13 characters, such as ".a.tmp-Ab3xY9": the dot, one character, the
    // five of the tag and six more. There the tag starts at 13 - 6 - 5 = 2.
    if (name.size() < 1 + 1 + kTag.size() + 6 || name[0] != '.') return false;
    if (name.substr(name.size() - 6 - kTag.size(), kTag.size()) != kTag) return false;
    for (char c : name.substr(name.size() - 6))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, int minAgeSeconds) {
    std::vector<std::string> removed;
    std::error_code ec;
    // Taken once for the whole pass; a file written after this has a negative age and counts as
    // young.
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // Links are left out here, and O_NOFOLLOW below refuses one put in the file's place after
        // this check.
        if (!IsTemporaryName(name) || !it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        const std::string path = it->path().string();
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // Locked: a write in progress. Young: a write that may not have taken its lock yet.
        bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        std::error_code timeError;
        auto written = fs::last_write_time(path, timeError);
        // With the default of 30 seconds, an unlocked file written 12 seconds ago stays. One whose
        // age cannot be read stays as well.
        if (timeError || now - written < std::chrono::seconds(minAgeSeconds)) stale = false;
        // The lock is still held during unlink and ends with the close, so no other holder can
        // take it between the test and the removal.
        if (stale && ::unlink(path.c_str()) == 0) removed.push_back(path);
        ::close(fd);
    }
    return removed;
}

}  // namespace engine::files
