// The headless backend: no window, no events; the display is a fixed set of modes. Also the
// shared parts of Backend and the Screen and Application facades, which must work without SDL.
#include <chrono>
#include <thread>

#include "engine/core/world.h"
#include "engine/platform/backend.h"
#include "engine/platform/screen.h"

namespace engine {

double Backend::Now() const {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

void Backend::SleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const HeadlessConfig& c) : m_config(c), m_width(c.width), m_height(c.height) {}
    std::string name() const override { return "headless"; }
    bool headless() const override { return true; }
    void PollEvents() override {}
    bool closeRequested() const override { return false; }
    bool escapePressed() const override { return false; }
    void Present(const PixelSource&) override {}
    int screenWidth() const override { return m_width; }
    int screenHeight() const override { return m_height; }
    float dpi() const override { return m_config.dpi; }
    bool focused() const override { return true; }
    FullScreenMode fullScreenMode() const override { return m_mode; }
    std::vector<Resolution> resolutions() const override { return m_config.modes; }
    Resolution currentResolution() const override {
        return m_config.modes.empty() ? Resolution{m_width, m_height, 60} : m_config.modes.back();
    }
    void SetResolution(int width, int height, FullScreenMode mode) override {
        if (width > 0 && height > 0) {
            m_width = width;
            m_height = height;
        }
        m_mode = mode;
    }

private:
    HeadlessConfig m_config;
    int m_width, m_height;
    FullScreenMode m_mode = FullScreenMode::Windowed;
};

Backend* s_backend = nullptr;

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const HeadlessConfig& config) {
    return std::make_unique<HeadlessBackend>(config);
}

// ---- Screen and Application --------------------------------------------------------------------

void Screen::SetBackend(Backend* backend) { s_backend = backend; }
Backend* Screen::backend() { return s_backend; }

int Screen::width() { return s_backend ? s_backend->screenWidth() : 1280; }
int Screen::height() { return s_backend ? s_backend->screenHeight() : 720; }
float Screen::dpi() { return s_backend ? s_backend->dpi() : 96.0f; }
bool Screen::focused() { return s_backend ? s_backend->focused() : true; }
FullScreenMode Screen::fullScreenMode() { return s_backend ? s_backend->fullScreenMode() : FullScreenMode::Windowed; }
bool Screen::fullScreen() { return fullScreenMode() != FullScreenMode::Windowed; }

std::vector<Resolution> Screen::resolutions() {
    return s_backend ? s_backend->resolutions() : std::vector<Resolution>{{1280, 720, 60}};
}

Resolution Screen::currentResolution() {
    return s_backend ? s_backend->currentResolution() : Resolution{1280, 720, 60};
}

void Screen::SetResolution(int width, int height, FullScreenMode mode) {
    if (s_backend) s_backend->SetResolution(width, height, mode);
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    FullScreenMode mode = FullScreenMode::Windowed;
    if (fullScreen) {
        FullScreenMode now = fullScreenMode();
        mode = now == FullScreenMode::Windowed ? FullScreenMode::FullScreenWindow : now;
    }
    SetResolution(width, height, mode);
}

void Screen::set_fullScreenMode(FullScreenMode mode) { SetResolution(width(), height(), mode); }
void Screen::set_fullScreen(bool value) { SetResolution(width(), height(), value); }

void Application::Quit() {
    if (World* w = World::current()) w->RequestQuit();
}

}  // namespace engine
