// The desktop's folder-picking dialog: the portal's FileChooser.OpenFile over D-Bus (GIO), asked on
// a worker thread. The answer waits in a shared result that the main thread polls, so a caller that
// goes away before the answer simply never reads it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FolderDialog {
public:
    struct Request {
        std::string title;
        std::string startFolder;
        bool multiple = false;
        // "x11:<window id in hex>", or empty when the window is unknown.
        std::string parentWindow;
    };
    struct Result {
        std::atomic<bool> done{false};
        // Set before done: the chosen folders (empty when cancelled), or the reason it failed.
        std::vector<std::string> folders;
        std::string error;
        std::atomic<bool> abandon{false};  // the caller no longer waits
    };

    // The lowest portal version that can pick folders.
    static constexpr unsigned c_minVersion = 3;

    // Starts the dialog; poll the result's done flag on the main thread.
    static std::shared_ptr<Result> Open(const Request& request);
    // The same on the calling thread (tests).
    static void Run(const Request& request, Result& result);
};

}  // namespace engine
