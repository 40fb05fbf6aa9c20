// The headless backend: no window; the display is a fixed set of modes. Tests drive it like a
// player would: events injected now are fed to Input at its next PollEvents, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/backend.h"
#include "engine/platform/input.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const HeadlessConfig& c = {});
    std::string name() const override { return "headless"; }
    bool headless() const override { return true; }
    void PollEvents() override;
    bool closeRequested() const override { return m_close; }
    bool escapePressed() const override { return m_escape; }
    void Present(const PixelSource&) override {}
    // No display to wait on: the count is kept (for tests) and the loop does the waiting.
    int SetVSync(int count) override {
        m_vsync = count;
        return 0;
    }
    int vsyncCount() const { return m_vsync; }
    int screenWidth() const override { return m_width; }
    int screenHeight() const override { return m_height; }
    float dpi() const override { return m_config.dpi; }
    bool focused() const override { return m_focused; }
    FullScreenMode fullScreenMode() const override { return m_mode; }
    std::vector<Resolution> resolutions() const override { return m_config.modes; }
    Resolution currentResolution() const override;
    void SetResolution(int width, int height, FullScreenMode mode) override;
    std::string windowHandle() const override { return m_windowHandle; }

    // ---- injection: applied at the next PollEvents ----------------------------------------------
    void InjectKey(KeyCode key, bool down, const std::string& symbol = {});
    // The handle a stand-in window answers, as a desktop would name it.
    void InjectWindowHandle(std::string handle) { m_windowHandle = std::move(handle); }
    void InjectMouseMove(Vector2 drawablePixelsBottomLeft);
    void InjectMouseButton(int button, bool down);
    void InjectWheel(Vector2 delta);
    void InjectText(const std::string& utf8);
    void InjectComposition(const std::string& utf8, int cursor);
    void InjectFocus(bool focused);
    void InjectTouches(const std::vector<Touch>& touches);
    void InjectController(int slot, const std::string& name, bool added, ControllerType type = ControllerType::Joystick,
                          bool rumble = true);
    void InjectControllerButton(int slot, PadControl button, bool down);
    void InjectControllerAxis(int slot, PadControl axis, float value);  // sticks y up
    // The motor levels a real backend would send this frame (0 low, 1 high frequency).
    static float MotorLevel(int slot, int motor) { return Controllers::MotorLevel(slot, motor); }
    void InjectClose();

private:
    std::string m_windowHandle;
    HeadlessConfig m_config;
    int m_width, m_height;
    FullScreenMode m_mode = FullScreenMode::Windowed;
    std::vector<std::function<void()>> m_pending;
    bool m_pendingEscape = false, m_escape = false;
    bool m_pendingClose = false, m_close = false;
    bool m_focused = true;
    int m_vsync = 0;
};

}  // namespace engine
