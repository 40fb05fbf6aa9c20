// The frame loop: runs a World with a backend until the game quits, the window closes or a frame
// budget is spent, presents each frame and writes an optional screenshot. It keeps to the target frame
// rate, or with vertical sync on (VSync::count above 0) to the display's refresh rate over the count.
#pragma once

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/backend.h"

namespace engine {

struct AppConfig {
    int frames = -1;           // -1 runs until quit
    float fixedDt = 0;         // > 0: every frame advances by this much, whatever the clock says
    std::string screenshot;    // PNG of the last presented frame, empty for none
    bool escapeQuits = false;  // until the input handler owns the keyboard
    // The pixels of the frame to present; empty means nothing to present.
    std::function<PixelSource()> frame;
    // The pixels the screenshot writes (the game hands in what its capture tap saw); empty: frame.
    std::function<PixelSource()> screenshotFrame;
    // Called before the first frame and whenever the window's drawable size changes (not headless),
    // so the framebuffer can follow the window.
    std::function<void(int width, int height)> resize;
};

class App {
public:
    // Installs the backend for Screen at once: create the App before loading the first scene.
    App(World& world, Backend& backend, AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs until done, then World::Quit. Returns the process exit code (1 when the screenshot
    // could not be written).
    int Run();
    // One frame; false once the loop should stop.
    bool Step();
    int framesRun() const { return m_frames; }
    // Whether Run wrote the screenshot it was asked for.
    bool screenshotWritten() const { return m_screenshotWritten; }
    void set_escapeQuits(bool value) { m_config.escapeQuits = value; }

private:
    bool finish();
    void followWindow();
    void followVSync();
    World& m_world;
    Backend& m_backend;
    AppConfig m_config;
    int m_frames = 0;
    int m_width = -1, m_height = -1;  // the drawable size last handed to resize
    double m_last = -1;
    double m_nextFrame = 0;
    int m_vsync = -1;          // the count the presenter was last given; -1 before the first frame
    int m_presenterWaits = 0;  // how many of its blanks Present waits for itself
    bool m_done = false;
    int m_exitCode = 0;
    bool m_screenshotWritten = false;
};

// Process-wide settings the game runs under, made first thing in main (and by tests that stand in
// for the game's process): a write past the file-size limit ("ulimit -f") fails with EFBIG and
// takes the writer's failure path, where the signal would kill the game half-way through a save.
void PrepareProcess();

}  // namespace engine
