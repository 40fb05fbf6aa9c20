// Picks the backend: the SDL window when it is built in and a display is there, else headless.
#include <cstdlib>

#include "engine/platform/backend.h"

namespace engine {

#ifndef TARROWICK_HAVE_SDL
std::unique_ptr<Backend> CreateSdlBackend(const WindowConfig&, std::string* why) {
    if (why) *why = "built without SDL2";
    return nullptr;
}
#endif

namespace {
bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // SDL's own offscreen and dummy drivers need no display server.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) return true;
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}
}  // namespace

std::unique_ptr<Backend> SelectBackend(bool wantHeadless, const WindowConfig& window, std::string* note) {
    auto say = [&](std::string s) {
        if (note) *note = std::move(s);
    };
    if (wantHeadless) {
        say("running headless (--headless)");
        return CreateHeadlessBackend({window.width, window.height});
    }
    if (!displayAvailable()) {
        say("no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless");
        return CreateHeadlessBackend({window.width, window.height});
    }
    std::string why;
    if (auto sdl = CreateSdlBackend(window, &why)) {
        say("window opened with SDL2, " + why);
        return sdl;
    }
    say("cannot open a window (" + why + "): running headless");
    return CreateHeadlessBackend({window.width, window.height});
}

}  // namespace engine
