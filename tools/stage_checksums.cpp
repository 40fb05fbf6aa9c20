// Prints the checksum texts of stage scenes, one JSON object per line:
//   stage_checksums [--data DIR] SCENE.json...
// Each scene is loaded through the engine as the game loads it (templates and art below DIR, the
// game's data folder by default), its rooms are initialised, and what the saves index into is
// hashed (src/state/stageChecksum.h). tools/stage-checksums runs this and updates the data.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/core.h"
#include "stage/gameScript.h"
#include "state/stageChecksum.h"

int main(int argc, char** argv) {
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) engine::Assets::SetDataRoot(argv[++i]);
        else
            scenes.push_back(arg);
    }
    if (scenes.empty()) {
        std::cerr << "usage: stage_checksums [--data DIR] SCENE.json...\n";
        return 2;
    }
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    int failed = 0;
    for (const std::string& path : scenes) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << path << ": cannot open\n";
            ++failed;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        engine::World world;
        const bool loaded = world.LoadSceneFromJson(text.str(), path, path);
        // A field the code does not read yet changes no index the texts cover: it is reported, and
        // every other load error fails the stage.
        bool broken = false;
        for (const auto& e : world.loadErrors()) {
            std::cerr << e << '\n';
            if (e.find(": unknown field") == std::string::npos) broken = true;
        }
        gameScript* game = loaded ? world.FindObjectOfType<gameScript>(true) : nullptr;
        if (game == nullptr || broken) {
            std::cerr << path << ": " << (game == nullptr ? "no stage controller" : "load errors") << '\n';
            ++failed;
            continue;
        }
        const stageChecksum::texts t = stageChecksum::Compute(*game);
        std::cout << nlohmann::json{{"scene", path}, {"zone", t.zone}, {"item", t.item}}.dump() << '\n';
    }
    return failed == 0 ? 0 : 1;
}
