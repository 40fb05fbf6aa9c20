/*
 * Saves a byte buffer under a dated, numbered name. Write fills and syncs a hidden temporary file
 * in the target folder, then hard-links it to the first free name that NameFor builds.
 */
#include "album/photoModeExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace photoModeExport {

std::string NameFor(const std::string& folder, const std::tm& local, int n, const std::string& extension) {
    char date[32];
    // tm counts years from 1900 and months from 0: tm_year 124, tm_mon 0, tm_mday 5 and n 7 give
    // 20240105_0007.
    std::snprintf(date, sizeof date, "%04d%02d%02d_%04d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, n);
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + date + extension;
}

Result Write(const std::string& folder, const std::string& extension, std::span<const std::uint8_t> bytes,
             std::time_t now, const std::function<void(const std::string&)>& beforeClaim) {
    Result r;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        r.error = "cannot make the folder " + folder + " : " + ec.message();
        return r;
    }
    std::tm local{};
    localtime_r(&now, &local);
    // The bytes go to a temporary file first: a claimed name always holds a whole file.
    std::string temp = NameFor(folder, local, 0, "");
    // The dot goes right after the last slash and hides the file, as in
    // .20240105_0000.png.tmp-XXXXXX.
    temp.insert(temp.rfind('/') + 1, ".");
    temp += extension + ".tmp-XXXXXX";
    // mkstemp replaces the X's in place, so temp holds the real name afterwards.
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        r.error = "cannot write into " + folder + " : " + std::strerror(errno);
        return r;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from what is done.
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) {
            r.error = "cannot write into " + folder + " : " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return r;
        }
        done += static_cast<size_t>(w);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        r.error = "cannot write into " + folder + " : " + std::strerror(errno);
        ::unlink(temp.c_str());
        return r;
    }
    for (int n = 1; n <= 9998; ++n) {
        const std::string name = NameFor(folder, local, n, extension);
        // This look only saves work; link below decides who gets the name.
        if (std::filesystem::exists(name, ec)) continue;
        if (beforeClaim) beforeClaim(name);
        // A hard link never replaces: taken in the meantime, the next number is tried.
        if (::link(temp.c_str(), name.c_str()) == 0) {
            // The link is a second name for the same data, so removing the temporary name leaves
            // this file whole.
            r.path = name;
            break;
        }
        if (errno != EEXIST) {
            r.error = "cannot name " + name + " : " + std::strerror(errno);
            break;
        }
    }
    ::unlink(temp.c_str());
    return r;
}

}  // namespace photoModeExport
