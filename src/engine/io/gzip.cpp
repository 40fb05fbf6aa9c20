#include "engine/io/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace engine::gzip {
namespace {

// zlib counts in uInt; feed it at most this much at a time.
constexpr std::size_t kChunk = 1u << 30;

}  // namespace

namespace {

constexpr std::size_t kBlock = 16 * 1024;

// Already-compressed bytes (the stage photos are PNG) look uniformly random:
// deflating them costs most of the time and saves nothing, so such blocks are
// stored. Judged from every fourth byte.
bool LooksIncompressible(const std::uint8_t* p, std::size_t n) {
  if (n < 4096) return false;
  std::uint32_t counts[256] = {};
  std::size_t samples = 0;
  for (std::size_t i = 0; i < n; i += 4, ++samples) ++counts[p[i]];
  const std::uint32_t limit = static_cast<std::uint32_t>(2 * samples / 256);
  for (std::uint32_t c : counts)
    if (c == 0 || c > limit) return false;
  return true;
}

}  // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data, int level) {
  if (data.size() > kChunk) throw std::runtime_error("gzip: input too large");
  z_stream zs{};
  // Raw deflate with our own header and trailer: zlib's header would vary
  // its extra-flags byte with the level.
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: deflateInit failed");
  static constexpr std::uint8_t kHeader[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};  // no name, time 0, Unix
  // Room for the worst case plus one block boundary per level switch.
  std::vector<std::uint8_t> out(sizeof kHeader + deflateBound(&zs, static_cast<uLong>(data.size())) +
                                16 * (data.size() / kBlock + 1) + 64);
  std::copy(std::begin(kHeader), std::end(kHeader), out.begin());
  zs.next_out = out.data() + sizeof kHeader;
  zs.avail_out = static_cast<uInt>(out.size() - sizeof kHeader);
  int current = level, rc = Z_OK;
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min(kBlock, data.size() - pos);
    const int want = level > 0 && LooksIncompressible(data.data() + pos, n) ? 0 : level;
    if (want != current && deflateParams(&zs, want, Z_DEFAULT_STRATEGY) == Z_OK) current = want;
    zs.next_in = const_cast<Bytef*>(data.data() + pos);
    zs.avail_in = static_cast<uInt>(n);
    pos += n;
    rc = deflate(&zs, pos == data.size() ? Z_FINISH : Z_NO_FLUSH);
  } while (rc == Z_OK && zs.avail_in == 0 && pos < data.size());
  const std::size_t n = sizeof kHeader + zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
  const uLong crc = crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
  const auto size = static_cast<std::uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out[n + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  for (int i = 0; i < 4; ++i) out[n + 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  out.resize(n + 8);
  return out;
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> data, std::size_t maxSize) {
  if (data.size() > kChunk) throw std::runtime_error("gzip: input too large");
  const auto tooLarge = [maxSize] {
    return std::runtime_error("gzip: decompressed size exceeds the limit of " + std::to_string(maxSize) + " bytes");
  };
  std::vector<std::uint8_t> out;
  // The trailer's size of a single-member stream presizes the output; only
  // a hint, bounded by the limit and by what deflate can expand to.
  if (data.size() >= 18) {
    std::size_t hint = std::size_t(data[data.size() - 4]) | std::size_t(data[data.size() - 3]) << 8 |
                       std::size_t(data[data.size() - 2]) << 16 | std::size_t(data[data.size() - 1]) << 24;
    out.reserve(std::min({hint, maxSize, data.size() * 1032}) + 1);
  }
  std::size_t pos = 0;
  do {
    if (data.size() - pos < 2 || data[pos] != 0x1f || data[pos + 1] != 0x8b)
      throw std::runtime_error(pos == 0 ? "gzip: not a gzip stream" : "gzip: trailing bytes after the stream");
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) throw std::runtime_error("gzip: inflateInit failed");
    zs.next_in = const_cast<Bytef*>(data.data() + pos);
    zs.avail_in = static_cast<uInt>(data.size() - pos);
    for (;;) {
      if (out.size() > maxSize) {
        inflateEnd(&zs);
        throw tooLarge();
      }
      // Room for one byte past the limit tells "too large" from "exactly the limit".
      std::size_t room = out.capacity() > out.size() ? out.capacity() - out.size()
                                                     : std::max<std::size_t>(out.size(), 64 * 1024);
      room = std::min(room, maxSize + 1 - out.size());
      std::size_t old = out.size();
      out.resize(old + room);
      zs.next_out = out.data() + old;
      zs.avail_out = static_cast<uInt>(room);
      int rc = inflate(&zs, Z_NO_FLUSH);
      out.resize(old + (room - zs.avail_out));
      if (rc == Z_STREAM_END) break;
      if (rc == Z_OK) continue;
      std::string msg = rc == Z_BUF_ERROR && zs.avail_in == 0 ? "truncated stream"
                        : zs.msg                            ? std::string("damaged stream: ") + zs.msg
                                                            : "damaged stream";
      inflateEnd(&zs);
      throw std::runtime_error("gzip: " + msg);
    }
    pos = data.size() - zs.avail_in;
    inflateEnd(&zs);
    if (out.size() > maxSize) throw tooLarge();
  } while (pos < data.size());
  return out;
}

}  // namespace engine::gzip
