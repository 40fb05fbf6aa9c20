// Picks the backend: the SDL window when it is built in and a display is there, else headless.
#include <cstdlib>
#include <string>

#include "engine/platform/audio_device.h"
#include "engine/platform/backend.h"

namespace engine {

#ifndef TARROWICK_HAVE_SDL
std::unique_ptr<Backend> CreateSdlBackend(const WindowConfig&, std::string* why, bool*) {
    if (why) *why = "built without SDL2";
    return nullptr;
}
#endif

namespace {
std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The display variables that are set, as they read ("DISPLAY \":1\"").
std::string displayNamed() {
    std::string out;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (!variable(name).empty())
            out += (out.empty() ? "" : " and ") + std::string(name) + " \"" + variable(name) + "\"";
    return out;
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
    // A driver asked for by name (SDL's offscreen and dummy ones need no display server) is taken
    // as it is; otherwise a window needs a display to show it.
    const bool driverNamed = !variable("SDL_VIDEODRIVER").empty();
    const std::string display = displayNamed();
    if (!driverNamed && display.empty()) {
        say("no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless");
        return CreateHeadlessBackend({window.width, window.height});
    }
    WindowConfig config = window;
    config.requireDisplay = !driverNamed;
    std::string why;
    bool noDisplay = false;
    if (auto sdl = CreateSdlBackend(config, &why, &noDisplay)) {
        std::string sound;
        OpenAudioDevice(&sound);
        say("window opened with SDL2 " + why + "; " + sound);
        return sdl;
    }
    if (noDisplay) {
        say("no display (" + display + " reaches no display server; " + why + "): running headless");
        return CreateHeadlessBackend({window.width, window.height});
    }
    say("cannot open a window (" + why + "): running headless");
    return CreateHeadlessBackend({window.width, window.height});
}

}  // namespace engine
