// libFuzzer target: the gzip reader. What it accepts must compress and read
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "engine/io/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto out = engine::gzip::Decompress({data, size}, 1u << 20);
        if (engine::gzip::Decompress(engine::gzip::Compress(out)) != out) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
