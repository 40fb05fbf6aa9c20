// The SDL2 window: presents the framebuffer integer-scaled with nearest filtering, reports the
// display and takes the window's events.
//
// Presenting picks its path by what the machine has. With a GPU the frame goes up as a texture
// through SDL's accelerated renderer. Without one (no accelerated renderer, or one running on a
// software GL such as llvmpipe, which burns several cores to show one image) the frame is
// upscaled straight into the window's own surface and only the rows that changed are sent.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstring>
#include <tuple>

#include "engine/core/log.h"
#include "engine/platform/backend.h"
#include "engine/platform/input.h"
#include "engine/platform/present_scale.h"

namespace engine {

// sdl_window_handle.cpp: apart, since the window system's headers define names the input code uses.
std::string SdlWindowHandle(SDL_Window* window);

namespace {

// Keys are named by their place on the keyboard (the scancode, as on a US layout), so bindings such
// as W-A-S-D stay under the same fingers whatever the layout; the layout's own symbol comes apart.
KeyCode keyOf(SDL_Scancode sc) {
    // Each range maps by offset, which holds only while both enums keep the range contiguous and
    // in the same order: SDL_SCANCODE_C is A + 2, so it becomes KeyCode::A + 2.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // Zero is missing here and in the keypad range because SDL numbers it after 9; the switch
    // below takes both zeros.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    // SDL's F13 does not directly follow its F12, so these three need a range of their own.
    // Function keys past F15 end as None.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F15)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (sc - SDL_SCANCODE_F13));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_NONUSHASH: return KeyCode::Hash;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_NONUSBACKSLASH: return KeyCode::Less;
        case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
        case SDL_SCANCODE_PRINTSCREEN: return KeyCode::Print;
        case SDL_SCANCODE_SCROLLLOCK: return KeyCode::ScrollLock;
        case SDL_SCANCODE_PAUSE: return KeyCode::Pause;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_NUMLOCKCLEAR: return KeyCode::Numlock;
        case SDL_SCANCODE_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDL_SCANCODE_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDL_SCANCODE_KP_EQUALS: return KeyCode::KeypadEquals;
        case SDL_SCANCODE_APPLICATION: return KeyCode::Menu;
        case SDL_SCANCODE_MENU: return KeyCode::Menu;
        case SDL_SCANCODE_HELP: return KeyCode::Help;
        case SDL_SCANCODE_SYSREQ: return KeyCode::SysReq;
        case SDL_SCANCODE_CLEAR: return KeyCode::Clear;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_LGUI: return KeyCode::LeftWindows;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_RGUI: return KeyCode::RightWindows;
        case SDL_SCANCODE_MODE: return KeyCode::AltGr;
        // None makes PollEvents drop the event, so an unmapped key reaches neither KeySymbol nor
        // KeyDown.
        default: return KeyCode::None;
    }
}

// SDL buttons are 1-based (left, middle, right, x1, x2); the game's are left 0, right 1, middle 2.
int buttonOf(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // The side buttons keep SDL's number less one: x1 (4) becomes 3 and x2 (5) becomes 4.
        // Numbers above 7 give -1, and so does 0.
        default: return b <= 7 ? b - 1 : -1;
    }
}

// The layout's symbol of a key, lower-case ASCII ("a", "#", "return").
std::string symbolOf(SDL_Keycode k) {
    // SDL gives the name in UTF-8, and an empty string for a key without one. Only the bytes A to
    // Z are changed below, so multi-byte letters pass through whole and keep their case.
    std::string s = SDL_GetKeyName(k);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Joins the window, its presenter and its event pump; Open must succeed before the other methods
// are used. Once Open is done, m_renderer decides the path for the object's life: set, frames go
// through a texture; null, through the window surface. Present leaves in m_dst where the picture
// landed, and toScreen reads it to place the pointer and fingers, so the two must agree on scale
// and offset.
class SdlBackend final : public Backend {
public:
    // Also cleans up after an Open that stopped half way, hence a test before each release. The
    // watch goes first because it holds this object's pointer. The texture goes before its
    // renderer, the renderer before its window, and the pads before the subsystem that serves
    // them.
    ~SdlBackend() override {
        if (m_inited && !m_renderer) SDL_DelEventWatch(&SdlBackend::watchExposure, this);
        if (m_frameSurface) SDL_FreeSurface(m_frameSurface);
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        for (auto& p : m_pads)
            if (p.controller) SDL_GameControllerClose(p.controller);
        if (m_padsInited) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (m_inited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // On failure why gets the reason; on success it gets a description of the driver and the
    // present path instead. noDisplay is only ever set to true here, so the caller must initialise
    // it. Either pointer may be null.
    bool Open(const WindowConfig& c, std::string* why, bool* noDisplay) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (why) *why = SDL_GetError();
            return false;
        }
        // Set at once, so that the destructor balances this init even when a later step fails.
        m_inited = true;
        // Gamepads start beside video, with SDL's built-in mappings (and any the mapping hint adds).
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) m_padsInited = true;
        else
            Log::Info(std::string("SDL2: no game controllers: ") + SDL_GetError());
        const char* current = SDL_GetCurrentVideoDriver();
        const std::string driver = current ? current : "?";
        // These drivers can create a window that nobody sees, so success of the calls below would
        // prove nothing and the driver's name has to be tested. noDisplay lets the caller tell
        // this case from other failures.
        if (c.requireDisplay && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
            if (why) *why = "SDL2 fell back to its " + driver + " driver, which shows nothing";
            if (noDisplay) *noDisplay = true;
            return false;
        }
        // SDL reads this hint when a texture is created, so it has to be set before Present makes
        // one.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: pixel art stays crisp
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | modeFlags(c.mode);
        m_window = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, c.width), std::max(1, c.height), flags);
        if (!m_window) {
            if (why) *why = SDL_GetError();
            return false;
        }
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        std::string softwareGl;
        if (!m_renderer || runsWithoutGpu(m_renderer, softwareGl)) {
            // The window surface: never through a GL texture, which is what software GL makes dear.
            if (m_renderer) SDL_DestroyRenderer(m_renderer);
            // SDL does not allow a window surface and a renderer on the same window, so the
            // renderer must be gone before the surface is asked for. The null also selects the
            // surface path everywhere else in the class.
            m_renderer = nullptr;
            // Has to come before the first SDL_GetWindowSurface, as SDL decides how to back the
            // surface when it creates it.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_GetWindowSurface(m_window)) {
                m_presentPath = "presenting into the window surface (" +
                                (softwareGl.empty() ? std::string("no accelerated renderer")
                                                    : "software GL: " + softwareGl) +
                                ")";
            } else {
                // The refusal stays as a prefix, and the renderer's name is appended to it below.
                // A renderer turned down above for running on software GL is accepted this time,
                // with SDL's own software renderer as the last choice.
                m_presentPath = std::string("window surface refused (") + SDL_GetError() + "): ";
                m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
                if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
            }
        }
        if (m_renderer) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(m_renderer, &info);
            m_presentPath += std::string("presenting through the ") + (info.name ? info.name : "?") + " renderer";
        } else if (!SDL_GetWindowSurface(m_window)) {
            if (why) *why = SDL_GetError();
            return false;
        }
        if (why) *why = "on its " + driver + " driver, " + m_presentPath;
        // The window surface path keeps no picture in the system: resend it when the window is
        // uncovered or shown again. Watched here so that the event loop needs no part in it.
        if (!m_renderer) SDL_AddEventWatch(&SdlBackend::watchExposure, this);
        // Kept from the configuration so that fullScreenMode and the screen size answer correctly
        // before any SetResolution.
        m_mode = c.mode;
        m_requestW = c.width;
        m_requestH = c.height;
        return true;
    }

    std::string name() const override { return "sdl2"; }
    bool headless() const override { return false; }

    // Empties the event queue, then publishes touches and motor levels once per call. m_escape
    // tells of this call's events alone, while m_close stays set once raised.
    void PollEvents() override {
        m_escape = false;
        // Done before any event is read, so a cursor or text mode the game changed since the last
        // poll takes effect even when the queue is empty.
        applyCursor();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: m_close = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_close = true;
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        InputFeed::Focus(true);
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // Fingers down at this moment end as Canceled. Their later motion and up
                        // events then find no live finger and are ignored.
                        InputFeed::Focus(false);
                        cancelFingers();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (e.key.repeat) break;  // auto-repeat is not a press
                    const bool down = e.type == SDL_KEYDOWN;
                    // Taken from the scancode directly, so escapePressed does not depend on what
                    // InputFeed does with the key.
                    if (down && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) m_escape = true;
                    const KeyCode key = keyOf(e.key.keysym.scancode);
                    if (key == KeyCode::None) break;
                    // Sent ahead of each press and release, so after a change of layout the next
                    // stroke already carries the new symbol.
                    InputFeed::KeySymbol(key, symbolOf(e.key.keysym.sym));
                    if (down) InputFeed::KeyDown(key);
                    else
                        InputFeed::KeyUp(key);
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as touches
                    InputFeed::MouseMoved(toScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    // The event's own position goes first, so the button acts where it was pressed
                    // and not where the last motion event left the pointer.
                    InputFeed::MouseMoved(toScreen(e.button.x, e.button.y));
                    InputFeed::MouseButton(buttonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_MOUSEWHEEL: {
                    float x = static_cast<float>(e.wheel.x), y = static_cast<float>(e.wheel.y);
                    // SDL marks a reversed wheel instead of correcting it; negating both axes
                    // gives the same signs as an ordinary wheel.
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) x = -x, y = -y;
                    InputFeed::Wheel({x, y});
                    break;
                }
                case SDL_TEXTINPUT: InputFeed::Text(e.text.text); break;
                case SDL_TEXTEDITING: InputFeed::Composition(e.edit.text, e.edit.start); break;
                // The field named which has two meanings: for an added pad it is a device index,
                // good only at this moment, and for a removed one it is the instance id. openPad
                // and closePad each expect their own kind.
                case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
                case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); break;
                case SDL_JOYDEVICEADDED:
                    // SDL sends this event for mapped pads too; those are handled by the
                    // controller event above, so only devices without a mapping are logged.
                    if (m_padsInited && !SDL_IsGameController(e.jdevice.which))
                        Log::Info(std::string("SDL2: joystick \"") + nameOr(SDL_JoystickNameForIndex(e.jdevice.which)) +
                                  "\" has no game controller mapping; it is not used");
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    // A pad that was not opened, for example because the slots were full, has no
                    // slot, and its events are dropped.
                    if (int slot = slotOf(e.cbutton.which); slot >= 0)
                        InputFeed::ControllerButton(slot, padButton(e.cbutton.button),
                                                    e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    if (int slot = slotOf(e.caxis.which); slot >= 0) feedAxis(slot, e.caxis.axis, e.caxis.value);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: finger(e.tfinger, e.type); break;
                default: break;
            }
        }
        // Comes after the loop so that several events of one finger in a poll are published as a
        // single touch.
        publishTouches();
        rumble();
    }
    bool closeRequested() const override { return m_close; }
    bool escapePressed() const override { return m_escape; }

    void Present(const PixelSource& f) override {
        // The size test also protects fitScale, which divides by both dimensions on either path.
        if (!f.rgba || f.width <= 0 || f.height <= 0) return;
        if (!m_renderer) return presentToSurface(f);
        // The texture is kept while the frame's size stays the same. If creation fails, m_texture
        // is left null and the next frame tries again.
        if (!m_texture || m_texW != f.width || m_texH != f.height) {
            if (m_texture) SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, f.width,
                                          f.height);
            if (!m_texture) {
                logOnce(std::string("cannot create the frame texture: ") + SDL_GetError());
                return;
            }
            m_texW = f.width;
            m_texH = f.height;
        }
        // A stride of 0 means tightly packed rows of 4 bytes a pixel: 640 pixels make 2560 bytes.
        SDL_UpdateTexture(m_texture, nullptr, f.rgba, f.strideBytes ? f.strideBytes : f.width * 4);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
        const int scale = fitScale(f, ow, oh);
        // Centres the picture: a 320x180 frame in a 1000x700 output gets scale 3 and lands as
        // 960x540 at (20, 80). For a frame larger than the output the offsets turn negative, which
        // cuts both edges about equally.
        SDL_Rect dst{(ow - f.width * scale) / 2, (oh - f.height * scale) / 2, f.width * scale, f.height * scale};
        m_dst = dst;
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        // Cleared on every present, since SDL does not promise that the back buffer keeps its
        // contents; otherwise the borders could show stale pixels.
        SDL_RenderClear(m_renderer);
        SDL_RenderCopyEx(m_renderer, m_texture, nullptr, &dst, 0, nullptr,
                         f.bottomUp ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        SDL_RenderPresent(m_renderer);
    }

    // The renderer waits for one blank per present when asked (SDL's renderers know only on and off);
    // the window surface never waits. The frame loop sleeps out the rest.
    int SetVSync(int count) override {
        if (!m_renderer) return 0;
        if (SDL_RenderSetVSync(m_renderer, count > 0 ? 1 : 0) != 0) {
            if (count > 0) Log::Info(std::string("SDL2: no vertical sync on this renderer: ") + SDL_GetError());
            return 0;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(m_renderer, &info) != 0) return 0;
        // The answer comes from the renderer's flags as read back, not from the request, so it is
        // 1 only when the renderer says it waits.
        return count > 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) ? 1 : 0;
    }

    // The refresh rate of the display the window is on (its own mode when full screen).
    int refreshRate() const override {
        SDL_DisplayMode m{};
        // SDL reports an unknown rate as 0, so an answer counts only when positive. The desktop's
        // mode is asked next, and 60 is the last resort.
        if (SDL_GetWindowDisplayMode(m_window, &m) == 0 && m.refresh_rate > 0) return m.refresh_rate;
        if (SDL_GetDesktopDisplayMode(displayIndex(), &m) == 0 && m.refresh_rate > 0) return m.refresh_rate;
        return 60;
    }

    double Now() const override {
        // Seconds from an arbitrary start, so only the difference between two calls means
        // anything.
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // A full-screen window keeps the size the game asked for (it is shown scaled within the desktop),
    // so settings that compare the screen with their chosen size see it applied.
    int screenWidth() const override { return requested() ? m_requestW : outputSize().first; }
    // Has to make the same choice between requested and real size as toScreen, which turns y over
    // using this height.
    int screenHeight() const override { return requested() ? m_requestH : outputSize().second; }

    float dpi() const override {
        float d = 0;
        // A failed query or a non-positive value gives 96, so callers can divide by the result.
        if (SDL_GetDisplayDPI(displayIndex(), &d, nullptr, nullptr) != 0 || d <= 0) return 96.0f;
        return d;
    }

    bool focused() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

    FullScreenMode fullScreenMode() const override {
        const Uint32 f = SDL_GetWindowFlags(m_window);
        // The desktop flag contains the bit of the exclusive flag, so all of its bits are
        // compared, and before the exclusive test. In the other order a borderless window would be
        // reported as exclusive.
        if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
            return FullScreenMode::FullScreenWindow;
        if (f & SDL_WINDOW_FULLSCREEN) return FullScreenMode::ExclusiveFullScreen;
        // Maximized is answered from the last requested mode, not from the window's flags, so a
        // window the user maximizes by hand still counts as Windowed.
        return m_mode == FullScreenMode::MaximizedWindow ? m_mode : FullScreenMode::Windowed;
    }

    std::vector<Resolution> resolutions() const override {
        std::vector<Resolution> out;
        const int d = displayIndex();
        const int n = SDL_GetNumDisplayModes(d);
        // On an error n is negative and the loop does not run, which leads to the fallback below:
        // a list holding just the current resolution.
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(d, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
        }
        std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
            return std::tie(a.width, a.height, a.refreshRate) < std::tie(b.width, b.height, b.refreshRate);
        });
        // std::unique removes only neighbours, which is why the sort compares all three fields.
        // Modes that differ just in pixel format collapse into one entry here.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        if (out.empty()) out.push_back(currentResolution());
        return out;
    }

    std::string windowHandle() const override { return m_window ? SdlWindowHandle(m_window) : ""; }

    Resolution currentResolution() const override {
        SDL_DisplayMode m;
        // Without a desktop mode the game's own screen size stands in, with 0 for the unknown
        // refresh rate.
        if (SDL_GetDesktopDisplayMode(displayIndex(), &m) != 0) return {screenWidth(), screenHeight(), 0};
        return {m.w, m.h, m.refresh_rate};
    }

    void SetResolution(int width, int height, FullScreenMode mode) override {
        // A non-positive size keeps the present one. It has to be read before the members below
        // change, since screenWidth and screenHeight depend on the requested size.
        if (width <= 0 || height <= 0) {
            width = screenWidth();
            height = screenHeight();
        }
        m_mode = mode;
        m_requestW = width;
        m_requestH = height;
        if (mode == FullScreenMode::ExclusiveFullScreen) {
            SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr}, got;
            // The unknown format and the zero refresh rate leave both to SDL. If no display mode
            // is large enough SDL finds none, and full screen is entered with the mode the window
            // already had.
            if (SDL_GetClosestDisplayMode(displayIndex(), &want, &got)) SDL_SetWindowDisplayMode(m_window, &got);
            if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0)
                Log::Warning(std::string("SetResolution : ") + SDL_GetError());
            return;
        }
        // Passing 0 leaves full screen. That comes before the sizing below, because SDL does not
        // resize a window while it is full screen.
        SDL_SetWindowFullscreen(m_window, mode == FullScreenMode::FullScreenWindow ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (mode == FullScreenMode::Windowed || mode == FullScreenMode::MaximizedWindow) {
            SDL_SetWindowSize(m_window, width, height);
            if (mode == FullScreenMode::MaximizedWindow) SDL_MaximizeWindow(m_window);
            else
                SDL_RestoreWindow(m_window);
        }
    }

private:
    // ---- game controllers: small slots for SDL's instance ids ----------------------------------------
    struct PadSlot {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        // Starting at -1 makes rumble() send one stop to a newly opened pad; with 0 the first
        // silent frame would be skipped.
        float low = -1, high = -1;  // the motor levels last sent
    };
    static const char* nameOr(const char* n) { return n ? n : "<Unknown>"; }
    // Gives -1 for an unknown id. The controller test passes over emptied slots, which stay in the
    // list.
    int slotOf(SDL_JoystickID id) const {
        for (size_t i = 0; i < m_pads.size(); ++i)
            if (m_pads[i].controller && m_pads[i].id == id) return static_cast<int>(i);
        return -1;
    }
    void openPad(int deviceIndex) {
        if (!m_padsInited) return;
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) return;
        // The instance id stays with the device while it is connected, whereas a device index can
        // shift as others come and go. Later events carry this id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (slotOf(id) >= 0) {
            SDL_GameControllerClose(c);  // already open: SDL reports devices present at start twice
            return;
        }
        // The first empty slot is used before the list grows, and closePad empties a slot without
        // erasing it, so the other pads keep their numbers. With pads in 0 and 1, unplugging 0
        // leaves 1 as it is and the next pad becomes 0.
        size_t slot = 0;
        while (slot < m_pads.size() && m_pads[slot].controller) ++slot;
        if (slot >= static_cast<size_t>(kMaxControllers)) {
            SDL_GameControllerClose(c);
            return;
        }
        if (slot == m_pads.size()) m_pads.emplace_back();
        m_pads[slot] = PadSlot{c, id};
        const bool rumble = SDL_GameControllerHasRumble(c) == SDL_TRUE;
        InputFeed::ControllerAdded(static_cast<int>(slot), nameOr(SDL_GameControllerName(c)), ControllerType::Joystick,
                                   rumble);
    }
    void closePad(SDL_JoystickID id) {
        const int slot = slotOf(id);
        if (slot < 0) return;
        // The handle is closed before the slot is reset, as the reset discards the only copy of
        // the pointer.
        SDL_GameControllerClose(m_pads[static_cast<size_t>(slot)].controller);
        m_pads[static_cast<size_t>(slot)] = PadSlot{};
        InputFeed::ControllerRemoved(slot);
    }
    static int padButton(Uint8 b) {
        switch (b) {
            case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(PadControl::South);
            case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(PadControl::East);
            case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(PadControl::West);
            case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(PadControl::North);
            case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(PadControl::Back);
            case SDL_CONTROLLER_BUTTON_GUIDE: return static_cast<int>(PadControl::Guide);
            case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(PadControl::Start);
            case SDL_CONTROLLER_BUTTON_LEFTSTICK: return static_cast<int>(PadControl::LeftStickPress);
            case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return static_cast<int>(PadControl::RightStickPress);
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(PadControl::LeftShoulder);
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(PadControl::RightShoulder);
            case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(PadControl::DPadUp);
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(PadControl::DPadDown);
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(PadControl::DPadLeft);
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(PadControl::DPadRight);
            // Buttons without a case of their own, such as paddles, all arrive as the one Misc
            // control.
            default: return static_cast<int>(PadControl::Misc);
        }
    }
    static void feedAxis(int slot, Uint8 axis, Sint16 raw) {
        // A Sint16 reaches down to -32768, which divided by 32767 falls just below -1; the clamp
        // keeps sticks within -1 to 1.
        const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
        switch (axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                InputFeed::ControllerAxis(slot, static_cast<int>(PadControl::LeftX), v);
                break;
            // SDL's y grows downwards; ours up.
            case SDL_CONTROLLER_AXIS_LEFTY:
                InputFeed::ControllerAxis(slot, static_cast<int>(PadControl::LeftY), -v);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTX:
                InputFeed::ControllerAxis(slot, static_cast<int>(PadControl::RightX), v);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTY:
                InputFeed::ControllerAxis(slot, static_cast<int>(PadControl::RightY), -v);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                // A trigger rests at 0 and has no negative side, so anything below 0 is cut off.
                InputFeed::ControllerAxis(slot, static_cast<int>(PadControl::LeftTrigger), std::max(0.0f, v));
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                InputFeed::ControllerAxis(slot, static_cast<int>(PadControl::RightTrigger), std::max(0.0f, v));
                break;
            default: break;
        }
    }
    // The motor levels of the frame, re-sent with a short duration so a stalled game stops rumbling.
    void rumble() {
        for (size_t i = 0; i < m_pads.size(); ++i) {
            PadSlot& p = m_pads[i];
            if (!p.controller) continue;
            const float low = Controllers::MotorLevel(static_cast<int>(i), 0);
            const float high = Controllers::MotorLevel(static_cast<int>(i), 1);
            // Silence is sent once: a pad is skipped when both levels are zero and were zero when
            // last sent. Levels above zero are sent again at each poll, which keeps the motors
            // running as long as polls come within the 100 ms given below.
            if (low == 0 && high == 0 && p.low == 0 && p.high == 0) continue;
            SDL_GameControllerRumble(p.controller, static_cast<Uint16>(low * 65535.0f),
                                     static_cast<Uint16>(high * 65535.0f), 100);
            p.low = low;
            p.high = high;
        }
    }

    // ---- touches: small stable finger ids, phases, drawable pixels from bottom-left ----------------
    struct Finger {
        // SDL's own id, used to match events while the finger is down; touch.fingerId is the small
        // one the game sees. A lifted finger takes no more events and stays only until its last
        // phase has been published.
        SDL_FingerID sdl = 0;
        Touch touch;
        bool lifted = false;
    };
    void finger(const SDL_TouchFingerEvent& f, Uint32 type) {
        // SDL gives finger positions as fractions of the window, so 0.5 across an 800-wide window
        // is 400, which toScreen then converts just as it does the mouse's position.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        const Vector2 p = toScreen(static_cast<int>(f.x * static_cast<float>(ww)),
                                   static_cast<int>(f.y * static_cast<float>(wh)));
        // Lifted fingers are left out, so an id that SDL uses again within the same poll starts a
        // new touch instead of reviving the ended one.
        auto it = std::find_if(m_fingers.begin(), m_fingers.end(),
                               [&](const Finger& g) { return g.sdl == f.fingerId && !g.lifted; });
        if (type == SDL_FINGERDOWN || it == m_fingers.end()) {
            // A motion or lift without a live finger, such as one cancelled by loss of focus, has
            // nothing to update.
            if (type != SDL_FINGERDOWN) return;
            Finger g;
            g.sdl = f.fingerId;
            // The smallest id no finger holds.
            int id = 0;
            while (std::any_of(m_fingers.begin(), m_fingers.end(),
                               [&](const Finger& h) { return h.touch.fingerId == id; }))
                ++id;
            g.touch.fingerId = id;
            g.touch.position = p;
            g.touch.phase = TouchPhase::Began;
            m_fingers.push_back(g);
            m_touchesChanged = true;
            return;
        }
        Touch& t = it->touch;
        // Movement adds up until publishTouches clears it: steps of 3 and 2 pixels in one poll are
        // published as a delta of 5.
        t.deltaPosition = {t.deltaPosition.x + p.x - t.position.x, t.deltaPosition.y + p.y - t.position.y};
        t.position = p;
        if (type == SDL_FINGERUP) {
            // Down and up between two polls: the touch is seen Began, then Ended.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Ended;
            it->lifted = true;
        } else if (t.phase != TouchPhase::Began) {
            // A finger that moves in the poll in which it came down keeps Began, so the game does
            // not miss its start; the movement still shows in the delta.
            t.phase = TouchPhase::Moved;
        }
        m_touchesChanged = true;
    }
    void cancelFingers() {
        for (Finger& g : m_fingers) {
            g.touch.phase = TouchPhase::Canceled;
            g.lifted = true;
        }
        // The old value is kept when no finger is down, since the flag may still stand for the
        // empty list owed after the last touch.
        m_touchesChanged = !m_fingers.empty() || m_touchesChanged;
    }
    // This poll's touches; then the next poll's starting state: ended fingers go (a Began that was
    // lifted becomes Ended), the rest rest Stationary until they move.
    void publishTouches() {
        if (!m_touchesChanged && m_fingers.empty()) return;
        std::vector<Touch> out;
        for (const Finger& g : m_fingers) out.push_back(g.touch);
        InputFeed::SetTouches(out);
        std::vector<Finger> next;
        for (Finger& g : m_fingers) {
            // The final phase has just been published, so the finger is dropped here, which frees
            // its small id for the next touch.
            if (g.touch.phase == TouchPhase::Ended || g.touch.phase == TouchPhase::Canceled) continue;
            if (g.lifted) {
                g.touch.phase = TouchPhase::Ended;
            } else {
                g.touch.phase = TouchPhase::Stationary;
            }
            g.touch.deltaPosition = {};
            next.push_back(g);
        }
        m_fingers = std::move(next);
        // After the last finger went, one empty list follows.
        m_touchesChanged = !out.empty();
    }

    std::vector<PadSlot> m_pads;
    bool m_padsInited = false;
    std::vector<Finger> m_fingers;
    bool m_touchesChanged = false;

    // Window coordinates to the game's screen pixels, origin bottom-left: drawable pixels, or the
    // requested frame's pixels when a full-screen window shows a smaller frame centred.
    Vector2 toScreen(int wx, int wy) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        // On a high-DPI display window units and pixels differ: 800 units over 1600 pixels double
        // every x.
        auto [ow, oh] = outputSize();
        float px = ww > 0 ? static_cast<float>(wx) * static_cast<float>(ow) / static_cast<float>(ww)
                          : static_cast<float>(wx);
        float py = wh > 0 ? static_cast<float>(wy) * static_cast<float>(oh) / static_cast<float>(wh)
                          : static_cast<float>(wy);
        int sh = oh;
        // m_dst is empty until the first Present, and until then the plain output mapping stands.
        // With a 640x360 frame shown at 1920x1080, output point (963, 30) becomes (321, 10), and
        // the flip below gives y = 359 - 10 = 349.
        if (requested() && m_dst.w > 0 && m_dst.h > 0) {
            px = (px - static_cast<float>(m_dst.x)) * static_cast<float>(m_requestW) / static_cast<float>(m_dst.w);
            py = (py - static_cast<float>(m_dst.y)) * static_cast<float>(m_requestH) / static_cast<float>(m_dst.h);
            sh = m_requestH;
        }
        // Floor, not a cast: a point at -0.5, just left of the picture, has to become -1 and not
        // pixel 0. Nothing is clamped, so points on the black borders give coordinates outside the
        // frame.
        return {std::floor(px), static_cast<float>(sh - 1) - std::floor(py)};
    }
    // The operating system's pointer follows Cursor's visible flag and lock, text input the IME mode.
    void applyCursor() {
        // The game's wishes are compared with what was last applied, so SDL is called only when
        // something changed.
        const bool visible = Cursor::visible();
        const CursorLockMode lock = Cursor::lockState();
        if (visible != m_cursorVisible) {
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
            m_cursorVisible = visible;
        }
        if (lock != m_lock) {
            // Both settings are written at each change, so going from Locked to Confined turns
            // relative mode off as well as the grab on, and None turns off both.
            SDL_SetRelativeMouseMode(lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowGrab(m_window, lock == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
            m_lock = lock;
        }
        // Typed text and the IME stay on unless the game turns composition off.
        const bool text = Input::imeCompositionMode() != IMECompositionMode::Off;
        if (text != m_textInput) {
            if (text) SDL_StartTextInput();
            else
                SDL_StopTextInput();
            m_textInput = text;
        }
    }
    // The largest whole scale that fits; below 1 the frame is shown at 1 and cropped.
    static int fitScale(const PixelSource& f, int ow, int oh) {
        // Integer division rounds down: an output 1919 wide gives a 640-wide frame scale 2, not 3.
        // The smaller of the two axes wins so that both fit.
        return std::max(1, std::min(ow / f.width, oh / f.height));
    }

    // True when the renderer draws on the CPU: SDL's software renderer, or GL whose renderer string
    // names a software rasteriser (then named in softwareGl).
    static bool runsWithoutGpu(SDL_Renderer* renderer, std::string& softwareGl) {
        SDL_RendererInfo info{};
        // Whenever the kind of renderer cannot be found out the answer is false, which keeps the
        // accelerated renderer.
        if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
        if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
        // The six-letter prefix takes in the OpenGL ES renderers too. The string can be read only
        // while the renderer's context is current on this thread.
        if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
        if (!name) return false;
        const std::string gl(reinterpret_cast<const char*>(name));
        for (const char* soft :
             {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR", "Microsoft Basic Render"})
            if (gl.find(soft) != std::string::npos) {
                // Filled only for software GL. It stays empty for SDL's own software renderer, and
                // Open words its path message by that.
                softwareGl = gl;
                return true;
            }
        return false;
    }

    // The frame scaled into the window surface; only changed rows are converted and sent, and all of
    // them (with the black borders) when the surface is new or resized.
    void presentToSurface(const PixelSource& f) {
        // Fetched anew for each frame, since SDL invalidates the surface when the window is
        // resized. The kept m_surface is compared but not drawn to.
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (!surface) {
            logOnce(std::string("cannot get the window surface: ") + SDL_GetError());
            return;
        }
        const int scale = fitScale(f, surface->w, surface->h);
        const int x = (surface->w - f.width * scale) / 2, y = (surface->h - f.height * scale) / 2;
        m_dst = SDL_Rect{x, y, f.width * scale, f.height * scale};
        // When true, the surface cannot be relied on to hold the last picture. The frame's size
        // counts as well, because a change moves the borders and the scale.
        const bool fresh = surface != m_surface || surface->w != m_surfaceW || surface->h != m_surfaceH ||
                           f.width != m_frameW || f.height != m_frameH;
        if (fresh) {
            m_surface = surface, m_surfaceW = surface->w, m_surfaceH = surface->h;
            m_frameW = f.width, m_frameH = f.height;
            m_rows.Reset();
        }
        std::vector<uint8_t>& changed = m_changed;
        // Read and cleared in one step before anything is sent, so an exposure reported from here
        // on is kept for the next Present.
        const bool exposed = m_exposed.exchange(false);
        bool any;
        if (f.changedRows && !fresh) {
            // The caller's flags spare the comparison of rows. They count from the top of the
            // picture, as row r is drawn at y + r * scale. On a fresh surface they are not enough,
            // since unchanged rows would be missing from it.
            changed.assign(f.changedRows, f.changedRows + f.height);
            any = std::any_of(changed.begin(), changed.end(), [](uint8_t c) { return c != 0; });
            m_rows.Reset();  // its row hashes no longer tell the last frame
        } else {
            // Runs for a fresh surface too, although all rows are then marked anyway, so that the
            // tracker knows this frame when the next one is compared.
            any = m_rows.Update(f, changed);
            if (fresh) changed.assign(size_t(f.height), 1);
        }
        if (!any && !fresh) {
            // A still frame: nothing to send, unless the system lost what the window showed.
            if (exposed) SDL_UpdateWindowSurface(m_window);
            return;
        }
        const Uint32 format = surface->format->format;
        // Writing straight into the surface needs the picture to lie wholly inside it (x or y is
        // negative when the frame is larger than the window) and one of four known 4-byte formats.
        const bool direct = x >= 0 && y >= 0 && surface->format->BytesPerPixel == 4 &&
                            (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888 ||
                             format == SDL_PIXELFORMAT_XBGR8888 || format == SDL_PIXELFORMAT_ABGR8888);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        // Blacks out the whole surface, not just the borders, so it has to come before the rows
        // are drawn.
        if (fresh) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        m_rects.clear();
        // Neighbouring changed rows are joined into one run. With scale 2 and y = 10, changed rows
        // 3 to 5 and 9 give two rectangles: one at 16, 6 high, and one at 28, 2 high.
        for (int r = 0; r < f.height;) {
            if (!changed[size_t(r)]) {
                ++r;
                continue;
            }
            int e = r;
            while (e < f.height && changed[size_t(e)]) ++e;
            if (direct) {
                // On a little-endian machine these two formats have blue first in memory, while
                // the frame's bytes start with red.
                const bool swap = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
                UpscaleRows(f, r, e, {static_cast<uint8_t*>(surface->pixels), surface->pitch, x, y, scale, swap});
            }
            m_rects.push_back({x, y + r * scale, f.width * scale, (e - r) * scale});
            r = e;
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        // Comes after the unlock, because SDL does not blit to a locked surface.
        if (!direct) blitConverted(f, surface, scale, x, y);
        // The rectangles of single runs are replaced by the whole surface in three cases: a fresh
        // one has new borders, an exposed window may have lost any part, and blitConverted redraws
        // the entire picture.
        if (fresh || exposed || !direct) m_rects.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
        if (!m_rects.empty()) SDL_UpdateWindowSurfaceRects(m_window, m_rects.data(), int(m_rects.size()));
    }

    // SDL calls this as an event is added to the queue, before PollEvents takes it out. It touches
    // nothing but the atomic flag, and SDL ignores what a watch returns.
    static int SDLCALL watchExposure(void* self, SDL_Event* e) {
        if (e->type == SDL_WINDOWEVENT &&
            (e->window.event == SDL_WINDOWEVENT_EXPOSED || e->window.event == SDL_WINDOWEVENT_SHOWN ||
             e->window.event == SDL_WINDOWEVENT_RESTORED))
            static_cast<SdlBackend*>(self)->m_exposed = true;
        return 0;
    }

    // Unusual surface formats (or a window smaller than the frame): SDL converts and scales.
    void blitConverted(const PixelSource& f, SDL_Surface* surface, int scale, int x, int y) {
        const int stride = f.strideBytes ? f.strideBytes : f.width * 4;
        // Kept between frames and rebuilt when the frame's size changes. If that fails, the
        // pointer is null and the next call tries again.
        if (!m_frameSurface || m_frameSurface->w != f.width || m_frameSurface->h != f.height) {
            if (m_frameSurface) SDL_FreeSurface(m_frameSurface);
            m_frameSurface = SDL_CreateRGBSurfaceWithFormat(0, f.width, f.height, 32, SDL_PIXELFORMAT_RGBA32);
            if (!m_frameSurface) return;
        }
        // Copied row by row because the two pitches may differ and a bottom-up frame has to be
        // turned over: with 180 rows, the top one is read from source row 179.
        for (int r = 0; r < f.height; ++r)
            std::memcpy(static_cast<uint8_t*>(m_frameSurface->pixels) + size_t(r) * m_frameSurface->pitch,
                        f.rgba + size_t(f.bottomUp ? f.height - 1 - r : r) * stride, size_t(f.width) * 4);
        SDL_Rect dst{x, y, f.width * scale, f.height * scale};
        // SDL clips the destination to the surface, so a negative x or y crops the picture instead
        // of writing outside.
        SDL_BlitScaled(m_frameSurface, nullptr, surface, &dst);
    }

    static Uint32 modeFlags(FullScreenMode m) {
        // Maximized is a flag of an ordinary window, not a kind of full screen. The return after
        // the switch serves a value outside the enum.
        switch (m) {
            case FullScreenMode::ExclusiveFullScreen: return SDL_WINDOW_FULLSCREEN;
            case FullScreenMode::FullScreenWindow: return SDL_WINDOW_FULLSCREEN_DESKTOP;
            case FullScreenMode::MaximizedWindow: return SDL_WINDOW_MAXIMIZED;
            case FullScreenMode::Windowed: return 0;
        }
        return 0;
    }
    bool requested() const {
        // Only the borderless mode counts: there the window covers the desktop whatever size was
        // asked for. It reads the window's real state, so a request that SDL did not carry out has
        // no effect here.
        return m_requestW > 0 && m_requestH > 0 && fullScreenMode() == FullScreenMode::FullScreenWindow;
    }
    // SDL gives a negative index on failure; display 0 is used then.
    int displayIndex() const { return std::max(0, SDL_GetWindowDisplayIndex(m_window)); }
    std::pair<int, int> outputSize() const {
        int w = 0, h = 0;
        // Both branches give pixels, not window units, which toScreen relies on. The sizes stay 0
        // if SDL cannot tell.
        if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
        else
            SDL_GetWindowSizeInPixels(m_window, &w, &h);
        return {w, h};
    }
    void logOnce(const std::string& s) {
        // One flag serves all messages: a failing present would otherwise log at every frame, and
        // after the first message a different failure is silent too.
        if (m_logged) return;
        m_logged = true;
        Log::Error(s);
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_texW = 0, m_texH = 0;
    // The window-surface path (no renderer).
    std::string m_presentPath;
    SDL_Surface* m_surface = nullptr;  // the window's, owned by SDL; compared to spot a new one
    int m_surfaceW = 0, m_surfaceH = 0, m_frameW = 0, m_frameH = 0;
    SDL_Surface* m_frameSurface = nullptr;
    FrameRowTracker m_rows;
    // This and the rectangles are members so that their storage is reused from frame to frame.
    std::vector<uint8_t> m_changed;
    std::vector<SDL_Rect> m_rects;
    std::atomic<bool> m_exposed{false};  // set by the event watch, which may run on another thread
    int m_requestW = 0, m_requestH = 0;  // the size of the last SetResolution
    bool m_close = false;
    bool m_escape = false;
    bool m_logged = false;
    bool m_inited = false;
    // These mirror what SDL was last told. applyCursor makes no call while they equal the game's
    // wishes, so the starting values have to match SDL's own starting state.
    bool m_cursorVisible = true;
    bool m_textInput = true;
    CursorLockMode m_lock = CursorLockMode::None;
    SDL_Rect m_dst{0, 0, 0, 0};  // where the last frame was shown, output pixels
    FullScreenMode m_mode = FullScreenMode::Windowed;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const WindowConfig& config, std::string* why, bool* noDisplay) {
    auto b = std::make_unique<SdlBackend>();
    // On failure the unfinished backend is destroyed here, which releases whatever Open had
    // acquired; the caller gets null and finds the reason in why.
    if (!b->Open(config, why, noDisplay)) return nullptr;
    return b;
}

}  // namespace engine
