/*
 * Starts a separate opener program with the address as its argument, then collects its exit
 * status, either on a detached thread or in the calling one.
 */
#include "engine/platform/open_link.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

bool OpenLink(const std::string& url, const std::string& opener, bool wait) {
    if (url.empty()) {
        Log::Warning("OpenLink : no address to open");
        return false;
    }
    // The argument array needs writable char pointers, so both strings are copied into locals that
    // live through the spawn.
    std::string program = opener, address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Warning("OpenLink : " + program + " : " + std::strerror(err));
        return false;
    }
    // The pid is captured by value because the detached thread can outlive this call; a wait
    // interrupted by a signal is retried.
    auto reap = [pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    };
    if (!wait) {
        // The opener may stay up as long as the browser does; never hold the game for it.
        std::thread(reap).detach();
        return true;
    }
    const int status = reap();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
