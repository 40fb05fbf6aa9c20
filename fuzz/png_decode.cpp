// PNG decoding takes sheets and photos from disk: any bytes must decode or throw PngError, never crash.
#include <cstddef>
#include <cstdint>

#include "engine/io/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PngLimits limits;
    limits.maxWidth = 4096;
    limits.maxHeight = 4096;
    limits.maxPixels = 4 * 1024 * 1024;
    try {
        engine::RgbaImage img = engine::Png::Decode({data, size}, limits);
        // What decoded must encode again.
        (void)engine::Png::Encode(img);
    } catch (const engine::PngError&) {
    }
    return 0;
}
