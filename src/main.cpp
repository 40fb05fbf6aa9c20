// tarrowick: parses the command line, opens the window (or runs headless) and runs the first scene.
#include <cstdio>
#include <algorithm>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/bindings.h"
#include "engine/core/fields.h"
#include "engine/math/mathf.h"
#include "engine/ui/graphic.h"
#include "engine/core/log.h"
#include "engine/core/process_memory.h"
#include "engine/core/time.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/io/files.h"
#include "engine/io/prefs.h"
#include "engine/media/video_player.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/platform/app.h"
#include "engine/platform/backend.h"
#include "engine/platform/command_line.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "drive/driver.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "state/gameStateScript.h"
#include "state/screenScaleScript.h"
#include "stage/stageLaunch.h"
#include "title/gameLoaderScript.h"

namespace {

// Keeps the sample scene's art on whole screen pixels: each art pixel becomes s x s screen pixels,
// s the largest whole number that still shows an 800 x 400 view. The game's own scenes size their
// cameras by its pixel-scale rules instead.
class SamplePixelCamera : public engine::Component {
    ENGINE_COMPONENT(SamplePixelCamera)
public:
    void LateUpdate() override {
        auto* cam = GetComponent<engine::Camera>();
        if (!cam) return;
        const int h = cam->pixelHeight(), w = cam->pixelWidth();
        const int scale = std::max(1, std::min(w / 800, h / 400));
        cam->set_orthographicSize(static_cast<float>(h) / (2.0f * 100.0f * static_cast<float>(scale)));
    }
};
ENGINE_REGISTER_COMPONENT(SamplePixelCamera)

// The sample scene's UI panel: says what its controls did and lets the toggle switch the lamp's glow.
class SamplePanel : public engine::ui::UIBehaviour {
    ENGINE_COMPONENT(SamplePanel)
public:
    void fields(engine::Fields& f) override {
        f("m_status", m_status);
        f("m_glow", m_glow);
    }
    void bindings(engine::Bindings& b) override {
        b.method("Clicked", &SamplePanel::Clicked);
        b.method("Toggled", &SamplePanel::Toggled);
        b.method("Slid", &SamplePanel::Slid);
        b.method("Picked", &SamplePanel::Picked);
    }
    void Clicked() {
        ++m_presses;
        say("Pressed " + std::to_string(m_presses) + (m_presses == 1 ? " time" : " times"));
    }
    void Toggled(bool on) {
        if (m_glow) m_glow->SetActive(on);
        say(on ? "Lamp glow <color=#F2D966>on</color>" : "Lamp glow <color=grey>off</color>");
    }
    void Slid(float v) { say("Slider at " + std::to_string(engine::RoundToInt(v * 100)) + "%"); }
    void Picked(int row) { say("Picked row " + std::to_string(row)); }

private:
    void say(std::string s) {
        if (m_status) m_status->set_text(std::move(s));
    }
    engine::Ref<engine::ui::Text> m_status;
    engine::Ref<engine::Object> m_glow;
    int m_presses = 0;
};
ENGINE_REGISTER_COMPONENT(SamplePanel)

}  // namespace

int main(int argc, char** argv) {
    engine::KeepFreedMemory();
    engine::PrepareProcess();
    engine::CommandLine::Set(argc, argv);
    const engine::EngineOptions& opt = engine::CommandLine::options();
    if (opt.help) {
        std::fputs(engine::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (!opt.unknown.empty() || !opt.refused.empty()) {
        // A mistyped switch or word would otherwise start a run nobody asked for (a window that stays open).
        std::fputs(engine::CommandLine::Usage().c_str(), stderr);
        return 2;
    }

    // Writes killed half-way (a crash, a power cut) leave their temporary files behind.
    for (const std::string& leftover : engine::files::RemoveStaleTemporaries(engine::files::PersistentDataPath()))
        engine::Log::Info("tarrowick: removed " + leftover + ", left by a write that never finished");

    // The framebuffer follows the window's drawable size (headless runs keep its 800 x 400);
    // the sample's 800 x 400 view at twice its size fills this window.
    engine::WindowConfig window;
    window.width = 2 * engine::Graphics::kDefaultWidth;
    window.height = 2 * engine::Graphics::kDefaultHeight;
    std::string note;
    auto backend = engine::SelectBackend(opt.headless, window, &note);
    engine::Log::Info("tarrowick: " + note);

    // The game asks for 150 frames per second at start-up unless "uncapped" lifts the cap (the boot
    // scene applies the start-up words again, the window ones included).
    engine::Time::targetFrameRate = engine::CommandLine::HasEnding("uncapped") ? -1 : 150;

    engine::World world;
    // Assets only the old scene used go at a scene change.
    world.releaseUnusedAssetsOnSceneLoad = true;
    engine::AppConfig config;
    config.frames = opt.frames;
    if (backend->headless() && config.frames < 0) {
        // Nobody can close a window that is not there: a headless run without a budget stops itself.
        config.frames = 150;
        engine::Log::Info("tarrowick: no --frames given; running 150 frames");
    }
    config.fixedDt = opt.fixedDt;
    config.screenshot = opt.screenshot;
    // Escape leaves the sample scene; the game's own scenes leave it to the input handler.
    config.escapeQuits = opt.scene == "sample";
    // The pointer's canvas keeps the game's pixel scale as the window changes size, and a window
    // resized by the player (not by the settings' apply) lays every pixel-scaled screen out again.
    config.resize = [](int w, int h) {
        const bool changed = w != engine::Graphics::width() || h != engine::Graphics::height();
        engine::Graphics::SetSize(w, h);
        if (uiCursor* cursor = gameStateScript::GetCursor()) cursor->set_pixelSize(screenScaleScript::PixelScale(w, h));
        if (changed && gameStateScript::s_instance) gameStateScript::SetResolution(w, h);
    };
    config.frame = [] {
        // The renderer knows which rows it drew again: a still frame tells the window nothing changed.
        engine::RenderWorld& rw = engine::RenderWorld::Current();
        const engine::Framebuffer& fb = rw.framebuffer;
        engine::PixelSource src{fb.bytes(), fb.width(), fb.height(), 0, false};
        src.changedRows = rw.TakeChangedRows();
        return src;
    };

    // The screenshot is a capture tap: the finished frame, UI included, of the last frame run.
    engine::Framebuffer shot;
    if (!opt.screenshot.empty()) {
        engine::RenderWorld::Of(world).phases.AddCaptureTap([&shot](const engine::Framebuffer& f) { shot = f; });
        config.screenshotFrame = [&shot] {
            return engine::PixelSource{shot.bytes(), shot.width(), shot.height(), 0, false};
        };
    }

    engine::App app(world, *backend, config);
    // A run without a window shows every frame of the intro as it falls due, however slow the machine.
    engine::VideoPlayer::s_waitForLateFrames = backend->headless();
    // Every scene a run can start in makes the game-state service first (its gameLoaderScript); the
    // album switches take effect once it exists. A stage started by name plays fresh, outside any
    // album (none is current at start-up, so it leaves no resume point behind), unless --album makes
    // one current (and --load loads its stage).
    std::string scene = stageLaunch::ChooseScene(opt.stage, opt.scene);
    static std::string s_scene;
    s_scene = scene;
    gameLoaderScript::s_afterInit = [](engine::Object& service) {
        const engine::EngineOptions& o = engine::CommandLine::options();
        if (uiCursor* cursor = gameStateScript::GetCursor())
            cursor->set_pixelSize(screenScaleScript::PixelScale(engine::Screen::width(), engine::Screen::height()));
        stageLaunch::UseAlbum(service, o.album, o.load, s_scene, o.replay);
    };
    if (!world.LoadScene(scene)) {
        if (scene != "sample") {
            engine::Log::Warning("tarrowick: cannot load the scene \"" + scene + "\"; starting the sample scene");
            app.set_escapeQuits(true);
            scene = "sample";
        }
        if (opt.scene == "sample" || !world.LoadScene(scene)) {
            engine::Log::Error("tarrowick: cannot load the sample scene either; nothing to run");
            return 1;
        }
    }
    // A driven run plays its own frames and ends with its own verdict.
    const int code = drive::Requested() ? drive::Run(app, world) : app.Run();
    engine::PlayerPrefs::SaveIfChanged();
    if (backend->headless())
        engine::Log::Info("tarrowick: ran " + std::to_string(app.framesRun()) + " frames headless of scene \"" + scene +
                          "\"" + (app.screenshotWritten() ? ", screenshot " + opt.screenshot : ""));
    return code;
}
