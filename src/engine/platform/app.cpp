#include "engine/platform/app.h"
#include "engine/platform/input.h"

#include <algorithm>
#include <csignal>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/png.h"
#include "engine/platform/screen.h"
#include "engine/platform/vsync.h"

namespace engine {

App::App(World& world, Backend& backend, AppConfig config)
    : m_world(world), m_backend(backend), m_config(std::move(config)) {
    Screen::SetBackend(&m_backend);
    followWindow();  // before the first scene loads, so its start-up code sees the real size
}

void App::followWindow() {
    if (!m_config.resize || m_backend.headless()) return;
    const int w = m_backend.screenWidth(), h = m_backend.screenHeight();
    if (w > 0 && h > 0 && (w != m_width || h != m_height)) {
        m_width = w;
        m_height = h;
        m_config.resize(w, h);
    }
}

void App::followVSync() {
    const int count = VSync::Clamped(VSync::count);
    if (count == m_vsync) return;
    if (count != VSync::count)
        Log::Warning("vertical sync count " + std::to_string(VSync::count) + " taken as " + std::to_string(count));
    m_vsync = count;
    m_presenterWaits = std::clamp(m_backend.SetVSync(count), 0, count);
}

App::~App() {
    if (Screen::backend() == &m_backend) Screen::SetBackend(nullptr);
}

bool App::Step() {
    if (m_done) return false;
    if (m_config.frames >= 0 && m_frames >= m_config.frames) return !(m_done = true);

    m_backend.PollEvents();
    Input::BeginFrame();
    if (m_backend.closeRequested() || (m_config.escapeQuits && m_backend.escapePressed())) {
        m_world.RequestQuit();
        return !(m_done = true);
    }

    // Vertical sync, when on, paces the loop by the display and the target frame rate is not used.
    followVSync();
    const int refresh = m_backend.refreshRate();
    const double hz = refresh > 0 ? refresh : 60.0;
    const int rate = Time::targetFrameRate;
    const double period = m_vsync > 0 ? m_vsync / hz : rate > 0 ? 1.0 / rate : 0.0;
    const double now = m_backend.Now();
    float dt;
    if (m_config.fixedDt > 0) dt = m_config.fixedDt;
    else if (m_last < 0)
        dt = static_cast<float>(period > 0 ? period : 1.0 / 60.0);
    else
        dt = static_cast<float>(now - m_last);
    m_last = now;

    followWindow();
    m_world.Step(dt);
    if (m_config.frame) {
        PixelSource src = m_config.frame();
        if (src.rgba && src.width > 0 && src.height > 0) m_backend.Present(src);
    }
    ++m_frames;

    if (m_world.quitRequested() || (m_config.frames >= 0 && m_frames >= m_config.frames)) return !(m_done = true);

    // Frame cap. A headless run on a fixed step has no one watching: it runs as fast as it can.
    const bool capped = period > 0 && !(m_backend.headless() && m_config.fixedDt > 0);
    if (capped && m_presenterWaits > 0) {
        // Present returned just after a blank: the blanks it did not wait for are slept out whole,
        // so the next present waits for the one after them.
        const double rest = (m_vsync - m_presenterWaits) / hz;
        if (rest > 0) m_backend.SleepFor(rest);
        m_nextFrame = m_backend.Now();
    } else if (capped) {
        const double after = m_backend.Now();
        // Frames keep to a fixed schedule, so oversleeping does not add up; a run that fell more
        // than a frame behind starts a new schedule instead of hurrying.
        double target = m_nextFrame + period;
        if (target < now) target = now + period;
        if (after < target) {
            m_backend.SleepFor(target - after);
            m_nextFrame = target;
        } else {
            m_nextFrame = after;  // late: do not try to catch up
        }
    }
    return true;
}

bool App::finish() {
    bool ok = true;
    if (!m_config.screenshot.empty()) {
        PixelSource src = m_config.screenshotFrame ? m_config.screenshotFrame()
                          : m_config.frame         ? m_config.frame()
                                                   : PixelSource{};
        try {
            Png::EncodeFile(m_config.screenshot, src, true);
            m_screenshotWritten = true;
            Log::Info("screenshot written to " + m_config.screenshot);
        } catch (const PngError& e) {
            Log::Error(std::string("Screenshot : ") + e.what());
            ok = false;
        }
    }
    m_world.Quit();
    return ok;
}

int App::Run() {
    while (Step()) {
    }
    m_exitCode = finish() ? 0 : 1;
    return m_exitCode;
}

void PrepareProcess() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace engine
