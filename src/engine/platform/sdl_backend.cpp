// The SDL2 window: presents the framebuffer integer-scaled with nearest filtering, reports the
// display and takes the window's events.
#include <SDL.h>

#include <algorithm>
#include <tuple>

#include "engine/core/log.h"
#include "engine/platform/backend.h"

namespace engine {

namespace {

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override {
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_inited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const WindowConfig& c, std::string* why) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (why) *why = SDL_GetError();
            return false;
        }
        m_inited = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: pixel art stays crisp
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | modeFlags(c.mode);
        m_window = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, c.width), std::max(1, c.height), flags);
        if (!m_window) {
            if (why) *why = SDL_GetError();
            return false;
        }
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            if (why) *why = SDL_GetError();
            return false;
        }
        m_mode = c.mode;
        m_requestW = c.width;
        m_requestH = c.height;
        return true;
    }

    std::string name() const override { return "sdl2"; }
    bool headless() const override { return false; }

    void PollEvents() override {
        m_escape = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: m_close = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_close = true;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) m_escape = true;
                    break;
                default: break;
            }
        }
    }
    bool closeRequested() const override { return m_close; }
    bool escapePressed() const override { return m_escape; }

    void Present(const PixelSource& f) override {
        if (!f.rgba || f.width <= 0 || f.height <= 0) return;
        if (!m_texture || m_texW != f.width || m_texH != f.height) {
            if (m_texture) SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                          f.width, f.height);
            if (!m_texture) {
                logOnce(std::string("cannot create the frame texture: ") + SDL_GetError());
                return;
            }
            m_texW = f.width;
            m_texH = f.height;
        }
        SDL_UpdateTexture(m_texture, nullptr, f.rgba, f.strideBytes ? f.strideBytes : f.width * 4);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
        // The largest whole scale that fits; below 1 the frame is shown at 1 and cropped.
        const int scale = std::max(1, std::min(ow / f.width, oh / f.height));
        SDL_Rect dst{(ow - f.width * scale) / 2, (oh - f.height * scale) / 2, f.width * scale, f.height * scale};
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopyEx(m_renderer, m_texture, nullptr, &dst, 0, nullptr,
                         f.bottomUp ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        SDL_RenderPresent(m_renderer);
    }

    double Now() const override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // A full-screen window keeps the size the game asked for (it is shown scaled within the desktop),
    // so settings that compare the screen with their chosen size see it applied.
    int screenWidth() const override { return requested() ? m_requestW : outputSize().first; }
    int screenHeight() const override { return requested() ? m_requestH : outputSize().second; }

    float dpi() const override {
        float d = 0;
        if (SDL_GetDisplayDPI(displayIndex(), &d, nullptr, nullptr) != 0 || d <= 0) return 96.0f;
        return d;
    }

    bool focused() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

    FullScreenMode fullScreenMode() const override {
        const Uint32 f = SDL_GetWindowFlags(m_window);
        if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return FullScreenMode::FullScreenWindow;
        if (f & SDL_WINDOW_FULLSCREEN) return FullScreenMode::ExclusiveFullScreen;
        return m_mode == FullScreenMode::MaximizedWindow ? m_mode : FullScreenMode::Windowed;
    }

    std::vector<Resolution> resolutions() const override {
        std::vector<Resolution> out;
        const int d = displayIndex();
        const int n = SDL_GetNumDisplayModes(d);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(d, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
        }
        std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
            return std::tie(a.width, a.height, a.refreshRate) < std::tie(b.width, b.height, b.refreshRate);
        });
        out.erase(std::unique(out.begin(), out.end()), out.end());
        if (out.empty()) out.push_back(currentResolution());
        return out;
    }

    Resolution currentResolution() const override {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(displayIndex(), &m) != 0) return {screenWidth(), screenHeight(), 0};
        return {m.w, m.h, m.refresh_rate};
    }

    void SetResolution(int width, int height, FullScreenMode mode) override {
        if (width <= 0 || height <= 0) {
            width = screenWidth();
            height = screenHeight();
        }
        m_mode = mode;
        m_requestW = width;
        m_requestH = height;
        if (mode == FullScreenMode::ExclusiveFullScreen) {
            SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr}, got;
            if (SDL_GetClosestDisplayMode(displayIndex(), &want, &got)) SDL_SetWindowDisplayMode(m_window, &got);
            if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0)
                Log::Warning(std::string("SetResolution : ") + SDL_GetError());
            return;
        }
        SDL_SetWindowFullscreen(m_window, mode == FullScreenMode::FullScreenWindow ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (mode == FullScreenMode::Windowed || mode == FullScreenMode::MaximizedWindow) {
            SDL_SetWindowSize(m_window, width, height);
            if (mode == FullScreenMode::MaximizedWindow) SDL_MaximizeWindow(m_window);
            else SDL_RestoreWindow(m_window);
        }
    }

private:
    static Uint32 modeFlags(FullScreenMode m) {
        switch (m) {
            case FullScreenMode::ExclusiveFullScreen: return SDL_WINDOW_FULLSCREEN;
            case FullScreenMode::FullScreenWindow: return SDL_WINDOW_FULLSCREEN_DESKTOP;
            case FullScreenMode::MaximizedWindow: return SDL_WINDOW_MAXIMIZED;
            case FullScreenMode::Windowed: return 0;
        }
        return 0;
    }
    bool requested() const {
        return m_requestW > 0 && m_requestH > 0 && fullScreenMode() == FullScreenMode::FullScreenWindow;
    }
    int displayIndex() const { return std::max(0, SDL_GetWindowDisplayIndex(m_window)); }
    std::pair<int, int> outputSize() const {
        int w = 0, h = 0;
        if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
        else SDL_GetWindowSize(m_window, &w, &h);
        return {w, h};
    }
    void logOnce(const std::string& s) {
        if (m_logged) return;
        m_logged = true;
        Log::Error(s);
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_texW = 0, m_texH = 0;
    int m_requestW = 0, m_requestH = 0;  // the size of the last SetResolution
    bool m_close = false;
    bool m_escape = false;
    bool m_logged = false;
    bool m_inited = false;
    FullScreenMode m_mode = FullScreenMode::Windowed;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const WindowConfig& config, std::string* why) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->Open(config, why)) return nullptr;
    return b;
}

}  // namespace engine
