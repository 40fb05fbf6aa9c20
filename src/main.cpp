// tarrowick: parses the command line, opens the window (or runs headless) and runs the first scene.
#include <cstdio>
#include <algorithm>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/io/files.h"
#include "engine/io/prefs.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/platform/app.h"
#include "engine/platform/backend.h"
#include "engine/platform/command_line.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"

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

}  // namespace

int main(int argc, char** argv) {
    engine::CommandLine::Set(argc, argv);
    const engine::EngineOptions& opt = engine::CommandLine::options();
    if (opt.help) {
        std::fputs(engine::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (!opt.unknown.empty()) {
        // A mistyped switch would otherwise start a run nobody asked for (a window that stays open).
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

    // The game asks for 150 frames per second at start-up; its own switches may lift the cap.
    engine::Time::targetFrameRate = 150;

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
    config.resize = [](int w, int h) { engine::Graphics::SetSize(w, h); };
    config.frame = [] {
        const engine::Framebuffer& fb = engine::Graphics::framebuffer();
        return engine::PixelSource{fb.bytes(), fb.width(), fb.height(), 0, false};
    };

    // The screenshot is a capture tap: the finished frame, UI included, of the last frame run.
    engine::Framebuffer shot;
    if (!opt.screenshot.empty()) {
        engine::RenderWorld::Of(world).phases.AddCaptureTap([&shot](const engine::Framebuffer& f) { shot = f; });
        config.screenshotFrame = [&shot] { return engine::PixelSource{shot.bytes(), shot.width(), shot.height(), 0, false}; };
    }

    engine::App app(world, *backend, config);
    // LATER: the start-up chain brings the input handler and the cursor; until then every scene gets them.
    inputHandler::CreatePersistent(world)->RegisterCursor(uiCursor::CreatePersistent(world));
    std::string scene = opt.scene;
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
    const int code = app.Run();
    if (engine::PlayerPrefs::IsOpen()) engine::PlayerPrefs::Save();
    if (backend->headless())
        engine::Log::Info("tarrowick: ran " + std::to_string(app.framesRun()) + " frames headless of scene \"" +
                          scene + "\"" + (opt.screenshot.empty() ? "" : ", screenshot " + opt.screenshot));
    return code;
}
