// Scenes are data files a player can edit: any text must load or be refused with an error, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    engine::World world;
    if (world.LoadSceneFromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz", "scenes/fuzz.json"))
        world.Step(0.02f);  // what loaded must also wake, start and run a frame
    return 0;
}
