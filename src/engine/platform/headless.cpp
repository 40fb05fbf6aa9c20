// The headless backend: no window; injected events stand in for the player. Also the shared
// parts of Backend and the Screen and Application facades, which must work without SDL.
#include <chrono>
#include <thread>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/headless.h"

#include <cmath>
#include "engine/platform/screen.h"

namespace engine {

// Injected input is kept as closures that PollEvents runs into InputFeed, where it waits again
// until Input::BeginFrame applies it, so a test polls first and begins the frame afterwards. The
// window itself is a pair of stored numbers and a mode that SetResolution changes at once. Screen
// forwards to one shared backend pointer and answers with fixed values while that pointer is null,
// so code that asks for the screen size also runs with no backend set.
double Backend::Now() const {
    using namespace std::chrono;
    // Set on the first call and shared by every backend, so the first reading is about 0 and later
    // ones never go back, even when the system clock is changed.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

int Backend::refreshRate() const {
    const int hz = currentResolution().refreshRate;
    // A mode that reports a rate of 0 or less counts as 60, so the result can be divided by.
    return hz > 0 ? hz : 60;
}

void Backend::SleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

HeadlessBackend::HeadlessBackend(const HeadlessConfig& c) : m_config(c), m_width(c.width), m_height(c.height) {}

void HeadlessBackend::PollEvents() {
    // The list is taken out before it runs: a closure that injects again adds to the next poll
    // instead of changing the vector being walked.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& feed : pending) feed();
    // True for a single poll: an Escape press shows after the next PollEvents and is gone after
    // the one that follows, even if the key is still held.
    m_escape = std::exchange(m_pendingEscape, false);
    // The close request latches; later polls leave it set.
    if (m_pendingClose) m_close = true;
}

Resolution HeadlessBackend::currentResolution() const {
    // With modes given, the last one is the display's mode and the window size plays no part:
    // modes 1280x720 and 1920x1080 still answer 1920x1080 after SetResolution(800, 600). With no
    // modes the same call gives 800x600 at 60.
    return m_config.modes.empty() ? Resolution{m_width, m_height, 60} : m_config.modes.back();
}

void HeadlessBackend::SetResolution(int width, int height, FullScreenMode mode) {
    // A size with a zero or negative side keeps the old size, but the mode below still changes.
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
    }
    m_mode = mode;
}

void HeadlessBackend::InjectKey(KeyCode key, bool down, const std::string& symbol) {
    // Noted apart from the key queue, and a release does not take it back, so a press and release
    // before one poll still count.
    if (down && key == KeyCode::Escape) m_pendingEscape = true;
    m_pending.push_back([key, down, symbol] {
        if (!symbol.empty()) InputFeed::KeySymbol(key, symbol);
        if (down) InputFeed::KeyDown(key);
        else
            InputFeed::KeyUp(key);
    });
}
void HeadlessBackend::InjectMouseMove(Vector2 p) {
    m_pending.push_back([p] { InputFeed::MouseMoved(p); });
}
void HeadlessBackend::InjectMouseButton(int button, bool down) {
    m_pending.push_back([button, down] { InputFeed::MouseButton(button, down); });
}
void HeadlessBackend::InjectWheel(Vector2 d) {
    m_pending.push_back([d] { InputFeed::Wheel(d); });
}
void HeadlessBackend::InjectText(const std::string& t) {
    m_pending.push_back([t] { InputFeed::Text(t); });
}
void HeadlessBackend::InjectComposition(const std::string& t, int cursor) {
    m_pending.push_back([t, cursor] { InputFeed::Composition(t, cursor); });
}
void HeadlessBackend::InjectFocus(bool focused) {
    // The flag changes when the closure runs, not at injection, so focused() and the queued focus
    // event switch in the same poll.
    m_pending.push_back([this, focused] {
        m_focused = focused;
        InputFeed::Focus(focused);
    });
}
void HeadlessBackend::InjectTouches(const std::vector<Touch>& touches) {
    m_pending.push_back([touches] { InputFeed::SetTouches(touches); });
}
void HeadlessBackend::InjectController(int slot, const std::string& name, bool added, ControllerType type,
                                       bool rumble) {
    m_pending.push_back([slot, name, added, type, rumble] {
        if (added) InputFeed::ControllerAdded(slot, name, type, rumble);
        else
            InputFeed::ControllerRemoved(slot);
    });
}
void HeadlessBackend::InjectControllerButton(int slot, PadControl button, bool down) {
    m_pending.push_back([slot, button, down] { InputFeed::ControllerButton(slot, static_cast<int>(button), down); });
}
void HeadlessBackend::InjectControllerAxis(int slot, PadControl axis, float value) {
    m_pending.push_back([slot, axis, value] { InputFeed::ControllerAxis(slot, static_cast<int>(axis), value); });
}
void HeadlessBackend::InjectClose() { m_pendingClose = true; }

namespace {

// Not owned: whoever sets it must clear or replace it before the backend is destroyed.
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
float Screen::dpi() {
    // A display that reports no density (or a nonsense one) counts as an ordinary one.
    const float d = s_backend ? s_backend->dpi() : 96.0f;
    // The first test turns away zero, negatives and NaN, the second infinity.
    return d > 0 && std::isfinite(d) ? d : 96.0f;
}
std::string Screen::windowHandle() { return s_backend ? s_backend->windowHandle() : std::string(); }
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
        // A window goes to FullScreenWindow, but a screen that is already full keeps the kind it
        // has.
        mode = now == FullScreenMode::Windowed ? FullScreenMode::FullScreenWindow : now;
    }
    SetResolution(width, height, mode);
}

void Screen::set_fullScreenMode(FullScreenMode mode) { SetResolution(width(), height(), mode); }
void Screen::set_fullScreen(bool value) { SetResolution(width(), height(), value); }

void Application::Quit() {
    // With no current world there is nothing to stop, and the call does nothing.
    if (World* w = World::current()) w->RequestQuit();
}

}  // namespace engine
