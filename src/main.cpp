// tarrowick: parses the command line, opens the window (or runs headless) and runs the first scene.
#include <cstdio>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/backend.h"
#include "engine/platform/command_line.h"
#include "engine/render/screen.h"

int main(int argc, char** argv) {
    engine::CommandLine::Set(argc, argv);
    const engine::EngineOptions& opt = engine::CommandLine::options();
    if (opt.help) {
        std::fputs(engine::CommandLine::Usage().c_str(), stdout);
        return 0;
    }

    // The framebuffer keeps its default 800 x 400; the window shows it at a whole multiple, so a
    // 1600 x 800 window shows every art pixel as 2 x 2.
    engine::WindowConfig window;
    window.width = 2 * engine::Graphics::kDefaultWidth;
    window.height = 2 * engine::Graphics::kDefaultHeight;
    std::string note;
    auto backend = engine::SelectBackend(opt.headless, window, &note);
    engine::Log::Info("tarrowick: " + note);

    // The game asks for 150 frames per second at start-up; its own switches may lift the cap.
    engine::Time::targetFrameRate = 150;

    engine::World world;
    if (!world.LoadScene(opt.scene)) engine::Log::Error("tarrowick: cannot load the scene \"" + opt.scene + "\"");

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
    config.frame = [] {
        const engine::Framebuffer& fb = engine::Graphics::framebuffer();
        return engine::PixelSource{fb.bytes(), fb.width(), fb.height(), 0, false};
    };

    engine::App app(world, *backend, config);
    const int code = app.Run();
    if (backend->headless())
        engine::Log::Info("tarrowick: ran " + std::to_string(app.framesRun()) + " frames headless of scene \"" +
                          opt.scene + "\"" + (opt.screenshot.empty() ? "" : ", screenshot " + opt.screenshot));
    return code;
}
