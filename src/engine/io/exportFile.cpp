/*
 * Turns bytes or a finished file into a dated, numbered file without replacing one that is already
 * there. Both exports make the folder and fix the date text first. The data then goes into a
 * flushed TempFile, or stays in the source when that shares the folder's file system.
 * ClaimFirstFree walks the numbers upward and ClaimName lets the file system decide who gets a
 * name. The data must be complete before the claim, since from then on it is seen under its final
 * name.
 */
#include "engine/io/exportFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace engine::exports {
namespace fs = std::filesystem;

namespace {

std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

void MakeFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw std::runtime_error("cannot create folder " + folder + ": " + ec.message());
    if (!fs::is_directory(folder, ec)) throw std::runtime_error("not a folder: " + folder);
}

// A quick filter only: a file may still appear after it, and ClaimName settles that. lstat does
// not follow links, so a dangling link counts as taken, as does a name whose lookup fails with
// anything but ENOENT.
bool Taken(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 || errno != ENOENT;
}

enum class Claim { claimed, taken };

// Gives `from` the name `to` unless something already has it. The kernel's no-replace rename where the
// file system has it; else a hard link; else an exclusive create of the name, which is then ours to
// rename over (FAT drives have neither of the first two).
Claim ClaimName(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Claim::claimed;
    if (errno == EEXIST) return Claim::taken;
    // These codes can mean that the kernel or file system lacks the no-replace rename, so the next
    // way is tried. Other errors end the export.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EPERM)
        throw std::runtime_error(Reason("cannot name", to, errno));
    // link fails when the name exists, so it is as exclusive as the rename above; dropping the old
    // name afterwards completes the move.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Claim::claimed;
    }
    if (errno == EEXIST) return Claim::taken;
    // A rename cannot cross file systems either, so this stops before an empty file is created
    // under the name.
    if (errno == EXDEV) throw std::runtime_error(Reason("cannot name", to, errno));
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return Claim::taken;
        throw std::runtime_error(Reason("cannot name", to, errno));
    }
    ::close(fd);
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        // Saved first because unlink may change errno. Removing the empty file makes its number
        // free again.
        int err = errno;
        ::unlink(to.c_str());
        throw std::runtime_error(Reason("cannot name", to, err));
    }
    return Claim::claimed;
}

// A new name is part of the folder's data, so the folder is flushed too. Failure is ignored: the
// file already has its name by then.
void SyncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A temporary file in the folder, named as the files layer names its own (".<name>.tmp-XXXXXX"), so a
// clean-up of that folder knows it; locked while it is written.
class TempFile {
public:
    TempFile(const std::string& folder, std::string_view date, std::string_view extension) {
        path = (fs::path(folder) / ("." + std::string(date) + std::string(extension) + ".tmp-XXXXXX")).string();
        // mkstemp replaces the six X inside path itself, so path holds the real name from here on.
        fd = ::mkstemp(path.data());
        if (fd < 0) throw std::runtime_error(Reason("cannot create a temporary file in", folder, errno));
        ::flock(fd, LOCK_EX | LOCK_NB);
        ::fchmod(fd, 0644);
    }
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        // Removes the file on every way out that did not claim a name, exceptions included. After
        // a claim the temporary name is gone.
        if (!claimed) ::unlink(path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(const std::uint8_t* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(fd, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            if (n <= 0) throw std::runtime_error(Reason("cannot write", path, n < 0 ? errno : ENOSPC));
            done += static_cast<std::size_t>(n);
        }
    }
    void Finish() {
        if (::fsync(fd) != 0) throw std::runtime_error(Reason("cannot flush", path, errno));
        int rc = ::close(fd);
        // Cleared before the check, so that the destructor does not close the descriptor again
        // when this throws.
        fd = -1;
        if (rc != 0) throw std::runtime_error(Reason("cannot close", path, errno));
    }

    std::string path;
    int fd = -1;
    bool claimed = false;
};

// Claims the first free name for `from`; none when every number is taken.
std::optional<std::string> ClaimFirstFree(const std::string& from, const std::string& folder, std::string_view date,
                                          std::string_view extension, const Options& options) {
    // With 0001 and 0002 present, 0003 is tried first; if another export gets it before ClaimName
    // does, the loop goes on to 0004.
    for (int n = kFirstNumber; n <= kLastNumber; ++n) {
        std::string name = NameFor(folder, date, n, extension);
        if (Taken(name)) continue;
        if (options.beforeClaim) options.beforeClaim(name);
        if (ClaimName(from, name) == Claim::claimed) {
            SyncFolder(folder);
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string DateText(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 is printed as 03.
    std::snprintf(text, sizeof text, "%04d%02d%02d_", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string NameFor(const std::string& folder, std::string_view date, int number, std::string_view extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::string name = folder;
    // "/p" and "/p/" both give "/p/" before the date. An empty folder gets no separator, which
    // would turn the name into one under the root.
    if (!name.empty() && name.back() != '/') name += '/';
    name += date;
    name += digits;
    name += extension;
    return name;
}

std::optional<std::string> ExportBytes(const std::string& folder, std::string_view extension,
                                       std::span<const std::uint8_t> bytes, const Options& options) {
    MakeFolder(folder);
    const std::string date = DateText(options.when);
    TempFile temp(folder, date, extension);
    temp.Write(bytes.data(), bytes.size());
    temp.Finish();
    std::optional<std::string> name = ClaimFirstFree(temp.path, folder, date, extension, options);
    // With no free number this stays false, and the destructor removes the temporary file.
    temp.claimed = name.has_value();
    return name;
}

std::optional<std::string> ExportFile(const std::string& folder, std::string_view extension, const std::string& source,
                                      const Options& options) {
    MakeFolder(folder);
    const std::string date = DateText(options.when);
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) throw std::runtime_error(Reason("cannot read", source, errno));
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) throw std::runtime_error(Reason("cannot read", folder, errno));
    // On one file system the source itself is renamed, so nothing is copied and no temporary file
    // is needed.
    if (st.st_dev == dir.st_dev) return ClaimFirstFree(source, folder, date, extension, options);

    // Another file system: the whole copy first, so a full disk leaves the source as it was.
    TempFile temp(folder, date, extension);
    // A bare descriptor: each way out of the loop below has to close it.
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw std::runtime_error(Reason("cannot open", source, errno));
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(in);
            throw std::runtime_error(Reason("cannot read", source, err));
        }
        if (n == 0) break;
        try {
            temp.Write(buffer.data(), static_cast<std::size_t>(n));
        } catch (...) {
            ::close(in);
            throw;
        }
    }
    ::close(in);
    temp.Finish();
    std::optional<std::string> name = ClaimFirstFree(temp.path, folder, date, extension, options);
    temp.claimed = name.has_value();
    // Only now does the folder hold a complete copy under its name. If this removal fails, the
    // source simply remains beside the copy.
    if (name) ::unlink(source.c_str());
    return name;
}

}  // namespace engine::exports
