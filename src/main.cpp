// tarrowick: parses the command line, opens the window (or runs headless) and runs the first scene.
#include <cstdio>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/io/png.h"
#include "engine/platform/app.h"
#include "engine/platform/backend.h"
#include "engine/platform/command_line.h"

int main(int argc, char** argv) {
    engine::CommandLine::Set(argc, argv);
    const engine::EngineOptions& opt = engine::CommandLine::options();
    if (opt.help) {
        std::fputs(engine::CommandLine::Usage().c_str(), stdout);
        return 0;
    }

    std::string note;
    auto backend = engine::SelectBackend(opt.headless, engine::WindowConfig{}, &note);
    engine::Log::Info("tarrowick: " + note);

    // The game asks for 150 frames per second at start-up; its own switches may lift the cap.
    engine::Time::targetFrameRate = 150;

    engine::World world;
    if (!world.LoadScene(opt.scene)) engine::Log::Error("tarrowick: cannot load the scene \"" + opt.scene + "\"");

    // Until the renderer draws the scene, the frame is a cleared picture of the screen's size.
    engine::RgbaImage frame(backend->screenWidth(), backend->screenHeight(), {24, 20, 28, 255});

    engine::AppConfig config;
    config.frames = opt.frames;
    config.fixedDt = opt.fixedDt;
    config.screenshot = opt.screenshot;
    config.escapeQuits = true;  // until the input handler owns the keyboard
    config.frame = [&] { return engine::PixelSource{frame.pixels.data(), frame.width, frame.height, 0, false}; };

    engine::App app(world, *backend, config);
    const int code = app.Run();
    if (backend->headless())
        engine::Log::Info("tarrowick: ran " + std::to_string(app.framesRun()) + " frames headless of scene \"" +
                          opt.scene + "\"" + (opt.screenshot.empty() ? "" : ", screenshot " + opt.screenshot));
    return code;
}
