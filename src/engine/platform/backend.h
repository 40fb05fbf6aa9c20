// The outside world behind one small interface: events, presenting the frame, the clock and the
// display. SDL2 (sdl_backend.cpp) gives a real window; the headless backend (headless.cpp) stands in
// for tests, CI and machines without a display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/io/png.h"

namespace engine {

enum class FullScreenMode { ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3 };

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
    bool operator==(const Resolution&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::string name() const = 0;
    virtual bool headless() const = 0;

    // Takes the operating system's events; call once per frame before reading the flags below.
    virtual void PollEvents() = 0;
    // The window was closed (or the process was asked to end).
    virtual bool closeRequested() const = 0;
    // Escape went down since the last PollEvents.
    virtual bool escapePressed() const = 0;

    // Shows the frame: integer-scaled to fit, nearest filtering, centred on black.
    virtual void Present(const PixelSource& frame) = 0;
    // Vertical sync for the presents that follow: wait for `count` vertical blanks per frame (0: show
    // at once). Returns how many of them Present itself waits for; the frame loop sleeps out the rest.
    virtual int SetVSync(int count) {
        (void)count;
        return 0;
    }
    // The display's refresh rate in Hz; 60 when it does not say.
    virtual int refreshRate() const;

    // Monotonic seconds.
    virtual double Now() const;
    virtual void SleepFor(double seconds);

    // ---- display ------------------------------------------------------------------------------
    // The size the game draws for: the window's drawable size.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual float dpi() const = 0;
    virtual bool focused() const = 0;
    virtual FullScreenMode fullScreenMode() const = 0;
    bool fullScreen() const { return fullScreenMode() != FullScreenMode::Windowed; }
    // The display's modes, smallest first (sizes repeat at other refresh rates).
    virtual std::vector<Resolution> resolutions() const = 0;
    // The display's own mode (the desktop).
    virtual Resolution currentResolution() const = 0;
    // The window as the desktop's dialogs name their parent ("x11:" and its id in hex); empty without
    // a window, or where the windowing system names windows otherwise.
    virtual std::string windowHandle() const { return ""; }
    // Sets the window size and mode. Windowed sizes the window; a full-screen window covers the
    // desktop; exclusive full screen switches the display to the closest mode.
    virtual void SetResolution(int width, int height, FullScreenMode mode) = 0;
};

struct HeadlessConfig {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    std::vector<Resolution> modes{{800, 600, 60}, {1280, 720, 60}, {1920, 1080, 60}};
};
std::unique_ptr<Backend> CreateHeadlessBackend(const HeadlessConfig& config = {});

struct WindowConfig {
    std::string title = "Tarrowick";
    int width = 1280;
    int height = 720;
    FullScreenMode mode = FullScreenMode::Windowed;
    // Refuse SDL's video drivers that show nothing (offscreen, dummy): SDL falls back to them when
    // no display server answers, and a window nobody sees would run on unnoticed.
    bool requireDisplay = false;
};
// The SDL2 window; null (with the reason in *why) when SDL is not built in or cannot open a window,
// and *noDisplay set when it was refused for lack of a display. On success *why names SDL's video
// driver and says how frames are presented (window surface or which renderer).
// Built in engine_sdl only.
std::unique_ptr<Backend> CreateSdlBackend(const WindowConfig& config, std::string* why, bool* noDisplay = nullptr);

// SDL when wanted, built in and a display is there; else headless. *note says what was chosen and why.
// Built in engine_sdl only.
std::unique_ptr<Backend> SelectBackend(bool wantHeadless, const WindowConfig& window, std::string* note);

}  // namespace engine
