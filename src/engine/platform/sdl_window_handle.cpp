// The SDL window as the desktop's dialogs name a parent. Kept in a file of its own: the window
// system's headers that SDL_syswm.h brings define names (None, Status...) the rest of the code uses.
#include <string>

#ifdef TARROWICK_HAVE_SDL
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

namespace engine {

std::string SdlWindowHandle(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return "";
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        char id[32];
        std::snprintf(id, sizeof id, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
        return id;
    }
#endif
    return "";  // Wayland names a parent through an exported handle, which the portal call here does not make
}

}  // namespace engine
#endif
