#pragma once
// gzip (RFC 1952) streams around the game's saved files.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::gzip {

// Largest decompressed size accepted by Decompress: an album with eight stage
// photos is well under a megabyte, so this leaves generous room while keeping
// a crafted file from filling memory.
inline constexpr std::size_t kDefaultMaxSize = 64u * 1024u * 1024u;

// Compresses into one standard gzip member (readers that stop after the first
// member read it all) with a fixed header (no name, time 0, operating system
// Unix), so the same content gives the same bytes. Input past 64 KiB is cut
// into 64 KiB chunks deflated side by side on several threads, each ended by
// a full flush and the last by the end of the stream, so they join into one
// ordinary deflate stream; the header's extra field then lists the chunks'
// sizes, which lets our reader inflate them side by side too. Blocks that look
// already compressed are stored. Level 1 is the default: most of an album is
// PNG bytes that do not shrink. Levels run from 0 (stored only) to 12; -1 is 6.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data, int level = 1);

// Decompresses every member of a (possibly multi-member) gzip stream.
// Throws std::runtime_error on a damaged or truncated stream, on trailing
// bytes that are not a gzip member, and when the output would exceed maxSize.
// A chunk index that does not match its stream is ignored: the stream is then
// read from start to end, with the same result or error.
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> data, std::size_t maxSize = kDefaultMaxSize);

}  // namespace engine::gzip
