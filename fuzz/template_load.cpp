// Templates are data files too: any text must load or be refused, and what loads must instantiate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    engine::World world;
    engine::Object* tpl = world.LoadTemplateFromJson(std::string(reinterpret_cast<const char*>(data), size),
                                                     "templates/fuzz.json");
    if (tpl && engine::Instantiate(tpl)) world.Step(0.02f);
    return 0;
}
