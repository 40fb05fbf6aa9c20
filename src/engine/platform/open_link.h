// Hands an address to the desktop's link opener.
#pragma once

#include <string>

namespace engine {

// Starts the opener ("xdg-open" by default, looked up on PATH) with the address as its one argument,
// directly and without a shell, so nothing in the address is interpreted. The opener runs on its own
// and is reaped in the background; with wait set the call waits for it instead and reports whether
// it exited with success. False (with a warning) when it could not be started or the address is empty.
bool OpenLink(const std::string& url, const std::string& opener = "xdg-open", bool wait = false);

}  // namespace engine
