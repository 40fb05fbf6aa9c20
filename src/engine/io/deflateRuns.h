#pragma once
// The parts of the gzip writer that decide how a chunk is laid out, apart so that they can be
// checked on their own (engine/io/gzip.cpp is their one user).
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::gzip::detail {

// The writer cuts its input into chunks of this size (the last one shorter).
inline constexpr std::size_t kChunkSize = 64 * 1024;

// A deflate stream of one final block, as libdeflate writes it, ends in the block's end code and then
// zero bits up to the byte. Returns the padding bit counts (0 to 8) it could end with: bit p is set
// when an end code fits right before the last p bits and those bits are zero. The true count is always
// among them; more than one means the tail alone cannot tell. 0 when the block's header cannot be read
// or the stream is not one whole block.
unsigned EndPaddings(std::span<const std::uint8_t> stream);

// How one chunk is written: runs of bytes stored as they are (they look already compressed) or
// deflated, in order, covering the chunk.
struct Run {
    std::size_t begin, end;
    bool stored;
};
struct Runs {
    static constexpr std::size_t kMax = 16;
    Run run[kMax];
    std::size_t count = 0;
};
// Judges a chunk of at most 64 KiB in 16 KiB blocks, then moves the edges of each deflated run past
// the 1 KiB windows there that look random, so that a photo's first and last bytes are stored with
// the rest of it. Level 0 stores everything. No runs for a chunk past kChunkSize.
Runs PlanRuns(std::span<const std::uint8_t> chunk, int level);

}  // namespace engine::gzip::detail
