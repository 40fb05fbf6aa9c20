// SDL2 is opened at its first use, not at the process's start: the library and the fifty-odd it
// brings (the window systems', the sound servers') took most of the time a process needed to
// start, and a run without a window (headless, the tests' games, --help) never needs them. The
// code calls SDL by its own names, and each function opens the library (once, on any thread) and
// calls on. Where the library cannot be opened every call fails as SDL's own failures look (-1,
// null, false; SDL_GetError says why), so the window's set-up fails and the game runs headless.
//
// A new call into SDL needs its line here (the link names any that is missing).
#ifdef TARROWICK_HAVE_SDL
#include <SDL.h>
#include <SDL_syswm.h>
#include <string>
#include <type_traits>

#include "engine/core/lazy_library.h"

namespace {

// The name the linker would have recorded.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// One LazyLibrary serves every wrapper and SDL_GetError, so the library is named in one place and
// a failure to open it can be read back from the same object that suffered it.
engine::LazyLibrary& Sdl() {
    // As a static inside the function it is built by the first call rather than with the program's
    // globals, so merely linking this code costs nothing at the start. C++ lets one thread build
    // it while others wait, which is why there is no lock here. A global would also risk being
    // used before its construction if another global's constructor called SDL.
    static engine::LazyLibrary lib(kSdlLibrary);
    return lib;
}

// Gives null when the symbol cannot be had, whether the library did not open or opened without
// that name. The wrappers treat both alike, and SDL_GetError tells them apart through failure().
void* Find(const char* name) { return Sdl().find(name); }

// What a call returns when the library is missing: what SDL returns when it fails.
template <class R> R Missing() {
    // The branches are chosen at compile time because one body has to serve return types that do
    // not share a return statement: return -1 would not compile for void or for a pointer. The
    // test is for int exactly. SDL_JoystickID is a signed 32-bit integer and so gives -1, SDL's
    // own invalid id, while the unsigned SDL_AudioDeviceID falls to R{} and gives 0, which is how
    // SDL_OpenAudioDevice reports failure.
    if constexpr (std::is_void_v<R>) return;
    else if constexpr (std::is_same_v<R, int>)
        return -1;
    else
        return R{};  // null, SDL_FALSE, 0
}

}  // namespace

// Defines one SDL function under its real name. The parameter list and the argument list come in
// their own parentheses, so their commas do not split the macro's arguments, and #name makes the
// text to look up, so the name looked up cannot drift from the one defined. SDL.h has already
// declared the function with C linkage, so a wrong parameter type in a row is a compile error. The
// static f is set on the function's first call and kept, a null included: a failed lookup is not
// tried again, and later calls cost a test and a jump.
#define TARROWICK_SDL(ret, name, params, args)                 \
    extern "C" ret name params {                               \
        using Fn = ret(*) params;                              \
        static const Fn f = reinterpret_cast<Fn>(Find(#name)); \
        if (!f) return Missing<ret>();                         \
        return f args;                                         \
    }

// The library's own message once it is open; why it is not, before.
extern "C" const char* SDL_GetError(void) {
    using Fn = const char* (*)(void);
    // Written out by hand because the macro would return null when the library is missing, and
    // callers expect text they can print or put in a string. The lookup comes before failure() is
    // read, so the library has been asked for even when this is the first SDL call of the process.
    static const Fn f = reinterpret_cast<Fn>(Find("SDL_GetError"));
    if (f) return f();
    // Reached only without a pointer. An empty failure() means the library itself raised no
    // complaint and just lacks this symbol, hence the fixed text; otherwise its reason is handed
    // on.
    return Sdl().failure().empty() ? "SDL2 has no SDL_GetError" : Sdl().failure().c_str();
}

// Each row gives the return type, the name, the parameters as SDL declares them, and the same
// parameters' names in the same order. SDL_FillRect, for one, becomes a function that calls f(dst,
// rect, color), or returns -1 without a library; a function without parameters takes (void) and
// (). Lookups are separate, so a symbol absent from the installed SDL disables its own row and no
// other. A void row that cannot call on does nothing, so SDL_GetWindowSize then leaves *w and *h
// as the caller set them: give such variables a value first.
TARROWICK_SDL(void, SDL_AddEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata))
TARROWICK_SDL(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
TARROWICK_SDL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
              (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format))
TARROWICK_SDL(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags))
TARROWICK_SDL(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
              (renderer, format, access, w, h))
TARROWICK_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
              (title, x, y, w, h, flags))
TARROWICK_SDL(void, SDL_DelEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata))
TARROWICK_SDL(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
TARROWICK_SDL(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
TARROWICK_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
TARROWICK_SDL(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color))
TARROWICK_SDL(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
TARROWICK_SDL(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
TARROWICK_SDL(void*, SDL_GL_GetProcAddress, (const char* proc), (proc))
TARROWICK_SDL(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))
TARROWICK_SDL(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller), (gamecontroller))
TARROWICK_SDL(SDL_bool, SDL_GameControllerHasRumble, (SDL_GameController * gamecontroller), (gamecontroller))
TARROWICK_SDL(const char*, SDL_GameControllerName, (SDL_GameController * gamecontroller), (gamecontroller))
TARROWICK_SDL(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
TARROWICK_SDL(int, SDL_GameControllerRumble,
              (SDL_GameController * gamecontroller, Uint16 low_frequency_rumble, Uint16 high_frequency_rumble,
               Uint32 duration_ms),
              (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms))
TARROWICK_SDL(SDL_DisplayMode*, SDL_GetClosestDisplayMode,
              (int displayIndex, const SDL_DisplayMode* mode, SDL_DisplayMode* closest), (displayIndex, mode, closest))
TARROWICK_SDL(const char*, SDL_GetCurrentAudioDriver, (void), ())
TARROWICK_SDL(const char*, SDL_GetCurrentVideoDriver, (void), ())
TARROWICK_SDL(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))
TARROWICK_SDL(int, SDL_GetDisplayDPI, (int displayIndex, float* ddpi, float* hdpi, float* vdpi),
              (displayIndex, ddpi, hdpi, vdpi))
TARROWICK_SDL(int, SDL_GetDisplayMode, (int displayIndex, int modeIndex, SDL_DisplayMode* mode),
              (displayIndex, modeIndex, mode))
TARROWICK_SDL(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
TARROWICK_SDL(int, SDL_GetNumDisplayModes, (int displayIndex), (displayIndex))
TARROWICK_SDL(Uint64, SDL_GetPerformanceCounter, (void), ())
TARROWICK_SDL(Uint64, SDL_GetPerformanceFrequency, (void), ())
TARROWICK_SDL(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info))
TARROWICK_SDL(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
TARROWICK_SDL(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
TARROWICK_SDL(int, SDL_GetWindowDisplayMode, (SDL_Window * window, SDL_DisplayMode* mode), (window, mode))
TARROWICK_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
TARROWICK_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
TARROWICK_SDL(void, SDL_GetWindowSizeInPixels, (SDL_Window * window, int* w, int* h), (window, w, h))
TARROWICK_SDL(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
TARROWICK_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
TARROWICK_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags))
TARROWICK_SDL(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
TARROWICK_SDL(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
TARROWICK_SDL(const char*, SDL_JoystickNameForIndex, (int device_index), (device_index))
TARROWICK_SDL(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
TARROWICK_SDL(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b))
TARROWICK_SDL(void, SDL_MaximizeWindow, (SDL_Window * window), (window))
TARROWICK_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice,
              (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
               int allowed_changes),
              (device, iscapture, desired, obtained, allowed_changes))
TARROWICK_SDL(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
TARROWICK_SDL(int, SDL_PollEvent, (SDL_Event * event), (event))
TARROWICK_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
TARROWICK_SDL(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
TARROWICK_SDL(int, SDL_RenderCopyEx,
              (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect,
               const double angle, const SDL_Point* center, const SDL_RendererFlip flip),
              (renderer, texture, srcrect, dstrect, angle, center, flip))
TARROWICK_SDL(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
TARROWICK_SDL(int, SDL_RenderSetVSync, (SDL_Renderer * renderer, int vsync), (renderer, vsync))
TARROWICK_SDL(void, SDL_RestoreWindow, (SDL_Window * window), (window))
TARROWICK_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
TARROWICK_SDL(int, SDL_SetRelativeMouseMode, (SDL_bool enabled), (enabled))
TARROWICK_SDL(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
              (renderer, r, g, b, a))
TARROWICK_SDL(int, SDL_SetWindowDisplayMode, (SDL_Window * window, const SDL_DisplayMode* mode), (window, mode))
TARROWICK_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
TARROWICK_SDL(void, SDL_SetWindowGrab, (SDL_Window * window, SDL_bool grabbed), (window, grabbed))
TARROWICK_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
TARROWICK_SDL(int, SDL_ShowCursor, (int toggle), (toggle))
TARROWICK_SDL(void, SDL_StartTextInput, (void), ())
TARROWICK_SDL(void, SDL_StopTextInput, (void), ())
TARROWICK_SDL(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
TARROWICK_SDL(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
              (texture, rect, pixels, pitch))
TARROWICK_SDL(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
TARROWICK_SDL(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),
              (window, rects, numrects))
TARROWICK_SDL(int, SDL_UpperBlitScaled,
              (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
              (src, srcrect, dst, dstrect))

#endif
