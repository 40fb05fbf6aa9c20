// What game code asks of the display and the application: screen size, dpi, focus, full-screen
// state, the display's modes, setting a resolution, quitting. Answers come from the running
// backend (App installs it); without one, the defaults of a 1280 x 720 window.
#pragma once

#include <vector>

#include "engine/platform/backend.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static bool focused();
    static bool fullScreen();
    static FullScreenMode fullScreenMode();
    static std::vector<Resolution> resolutions();
    static Resolution currentResolution();
    // The window as desktop dialogs name a parent; empty when there is none (Backend::windowHandle).
    static std::string windowHandle();
    static void SetResolution(int width, int height, FullScreenMode mode);
    // The flag form: true keeps the current full-screen kind (a full-screen window when windowed).
    static void SetResolution(int width, int height, bool fullScreen);
    static void set_fullScreenMode(FullScreenMode mode);
    static void set_fullScreen(bool value);

    // The backend answering; null means defaults. App sets and clears it.
    static void SetBackend(Backend* backend);
    static Backend* backend();
};

class Application {
public:
    // Ends the game at the end of the current frame (the world's quit request).
    static void Quit();
    static bool isFocused() { return Screen::focused(); }
};

}  // namespace engine
