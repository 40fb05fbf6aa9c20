// A shared library opened at its first use rather than at the process's start: once, on any
// thread. Where it cannot be opened its functions are not found, and `failure()` says why.
#pragma once

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace engine {

class LazyLibrary {
public:
    // `onFailure`, if given, hears why the library could not be opened, once.
    explicit LazyLibrary(const char* file, void (*onFailure)(const std::string& why) = nullptr)
        : m_file(file), m_onFailure(onFailure) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    void* handle() {
        std::call_once(m_once, [this] {
            m_handle = dlopen(m_file, RTLD_NOW | RTLD_LOCAL);
            if (m_handle) return;
            const char* why = dlerror();
            m_failure = std::string("cannot open ") + m_file + ": " + (why ? why : "?");
            if (m_onFailure) m_onFailure(m_failure);
        });
        return m_handle;
    }
    // The function of that name, or null when the library is missing or lacks it.
    void* find(const char* name) {
        void* h = handle();
        return h ? dlsym(h, name) : nullptr;
    }
    const char* file() const { return m_file; }
    // Empty while the library is open or not yet tried.
    const std::string& failure() const { return m_failure; }

private:
    const char* m_file;
    void (*m_onFailure)(const std::string&);
    std::once_flag m_once;
    void* m_handle = nullptr;
    std::string m_failure;
};

}  // namespace engine
