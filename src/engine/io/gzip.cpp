#include "engine/io/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine::gzip {
namespace {

// zlib counts in uInt; feed it at most this much at a time.
constexpr std::size_t kChunk = 1u << 30;

constexpr std::size_t kBlock = 16 * 1024;

// Input is cut into members of this size, deflated side by side; the cost is
// a fresh 32 KiB window per member (the album grows by 0.1 %).
constexpr std::size_t kMember = 64 * 1024;
constexpr unsigned kMaxThreads = 8;

constexpr std::uint8_t kHeader[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};  // no name, time 0, Unix

// A stream of several chunks carries, in its header's extra field (subfield
// "Tx"), each chunk's compressed and original size, so that a reader can
// inflate the chunks side by side. Other readers skip the field (RFC 1952).
constexpr std::uint8_t kIndexId[2] = {'T', 'x'};
constexpr std::size_t kMaxIndexed = (65535 - 4) / 8;
constexpr std::uint8_t kIndexHeader[10] = {0x1f, 0x8b, 8, 4, 0, 0, 0, 0, 0, 3};  // with an extra field

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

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

// Deflates members one after the other, keeping zlib's state (some hundreds
// of KiB that are costly to set up) from one to the next.
class Deflater {
 public:
  Deflater() {
    // Raw deflate with our own header and trailer: zlib's header would vary
    // its extra-flags byte with the level.
    if (deflateInit2(&m_zs, m_current, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("gzip: deflateInit failed");
  }
  ~Deflater() { deflateEnd(&m_zs); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Room the deflate data of a chunk of n bytes may need: the worst case
  // plus one block boundary per level switch and the closing flush.
  std::size_t Bound(std::size_t n) {
    return deflateBound(&m_zs, static_cast<uLong>(n)) + 16 * (n / kBlock + 1) + 64;
  }

  // Deflates one chunk of the stream on its own (no reference reaches into
  // another chunk) to out, which has Bound(data.size()) bytes; returns its
  // size. A chunk that is not the last ends in a full flush, on a byte
  // boundary; the last one ends the deflate stream. Chunks written side by
  // side and put one after the other are one ordinary deflate stream.
  std::size_t Chunk(std::span<const std::uint8_t> data, int level, bool last, std::uint8_t* out, std::size_t room) {
    if (deflateReset(&m_zs) != Z_OK) throw std::runtime_error("gzip: deflateReset failed");
    if (m_current != level && deflateParams(&m_zs, level, Z_DEFAULT_STRATEGY) == Z_OK) m_current = level;
    m_zs.next_out = out;
    m_zs.avail_out = static_cast<uInt>(room);
    const int end = last ? Z_FINISH : Z_FULL_FLUSH;
    int rc = Z_OK;
    std::size_t pos = 0;
    do {
      const std::size_t n = std::min(kBlock, data.size() - pos);
      const int want = level > 0 && LooksIncompressible(data.data() + pos, n) ? 0 : level;
      if (want != m_current && deflateParams(&m_zs, want, Z_DEFAULT_STRATEGY) == Z_OK) m_current = want;
      m_zs.next_in = const_cast<Bytef*>(data.data() + pos);
      m_zs.avail_in = static_cast<uInt>(n);
      pos += n;
      rc = deflate(&m_zs, pos == data.size() ? end : Z_NO_FLUSH);
    } while (rc == Z_OK && m_zs.avail_in == 0 && pos < data.size());
    if (last ? rc != Z_STREAM_END : (rc != Z_OK || m_zs.avail_in != 0 || m_zs.avail_out == 0))
      throw std::runtime_error("gzip: deflate failed");
    return m_zs.total_out;
  }

 private:
  z_stream m_zs{};
  int m_current = 1;
};

// Deflaters are kept for the next stream: setting one up touches fresh
// memory, which costs more than deflating a member.
std::mutex g_spareMutex;
std::vector<std::unique_ptr<Deflater>> g_spare;

std::unique_ptr<Deflater> TakeDeflater() {
  {
    std::lock_guard lock(g_spareMutex);
    if (!g_spare.empty()) {
      auto d = std::move(g_spare.back());
      g_spare.pop_back();
      return d;
    }
  }
  return std::make_unique<Deflater>();
}

void GiveBack(std::vector<std::unique_ptr<Deflater>>& used) {
  std::lock_guard lock(g_spareMutex);
  for (auto& d : used)
    if (d && g_spare.size() < kMaxThreads) g_spare.push_back(std::move(d));
}

// Runs job(0..count-1) on up to kMaxThreads threads (the caller's among
// them); rethrows the first failure.
template <class Job>
void Parallel(std::size_t count, Job job) {  // job(worker, index)
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto work = [&](std::size_t worker) {
    for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
      try {
        job(worker, i);
      } catch (...) {
        if (!failed.exchange(true)) failure = std::current_exception();
      }
    }
  };
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t helpers = std::min<std::size_t>({count, hw, kMaxThreads}) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  try {
    for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work, t + 1);
  } catch (const std::system_error&) {
    // Fewer threads: the work still gets done.
  }
  work(0);
  for (auto& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

std::uint32_t Crc(const std::uint8_t* p, std::size_t n) {
  return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(n)));
}

// The chunks of a one-member stream this writer made, from its header's
// index; empty when there is none or it does not add up (the stream is then
// read the ordinary way).
struct Piece {
  std::size_t in, inSize, out, outSize;
};
std::vector<Piece> Indexed(std::span<const std::uint8_t> data, std::size_t maxSize) {
  if (data.size() < 16 + 8 || std::memcmp(data.data(), kIndexHeader, 10) != 0) return {};
  const std::uint8_t* p = data.data();
  const std::size_t xlen = Get16(p + 10);
  if (xlen < 12 || (xlen - 4) % 8 != 0 || p[12] != kIndexId[0] || p[13] != kIndexId[1] || Get16(p + 14) != xlen - 4 ||
      data.size() < 12 + xlen + 8)
    return {};
  const std::size_t count = (xlen - 4) / 8, start = 12 + xlen, end = data.size() - 8;
  std::vector<Piece> pieces(count);
  std::size_t in = start, out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t inSize = Get32(p + 16 + 8 * i), outSize = Get32(p + 20 + 8 * i);
    if (inSize == 0 || inSize > end - in || outSize > maxSize - out) return {};
    pieces[i] = {in, inSize, out, outSize};
    in += inSize;
    out += outSize;
  }
  if (in != end || static_cast<std::uint32_t>(out) != Get32(data.data() + end + 4)) return {};
  return pieces;
}

// Inflates one chunk into exactly its place; false when it is not exactly
// that (the caller then reads the stream the ordinary way).
bool InflateChunk(const std::uint8_t* in, std::size_t inSize, bool last, std::uint8_t* out, std::size_t outSize) {
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = static_cast<uInt>(inSize);
  // One byte of spare room tells a chunk that is longer than its place.
  std::uint8_t spare;
  zs.next_out = outSize ? out : &spare;
  zs.avail_out = static_cast<uInt>(outSize ? outSize : 1);
  int rc = inflate(&zs, Z_SYNC_FLUSH);
  if (rc == Z_OK && outSize != 0 && zs.avail_out == 0 && zs.avail_in != 0) {
    zs.next_out = &spare;
    zs.avail_out = 1;
    rc = inflate(&zs, Z_SYNC_FLUSH);
  }
  const bool ended = rc == Z_STREAM_END;
  const bool ok = (last ? ended : (rc == Z_OK || rc == Z_BUF_ERROR)) && zs.avail_in == 0 && zs.total_out == outSize;
  inflateEnd(&zs);
  return ok;
}

std::vector<std::uint8_t> DecompressMembers(std::span<const std::uint8_t> data, std::size_t maxSize);

}  // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data, int level) {
  if (data.size() > kChunk) throw std::runtime_error("gzip: input too large");
  const std::size_t count = std::max<std::size_t>(1, (data.size() + kMember - 1) / kMember);
  const auto part = [&](std::size_t i) { return data.subspan(i * kMember, std::min(kMember, data.size() - i * kMember)); };
  const bool indexed = count > 1 && count <= kMaxIndexed;
  const std::size_t header = indexed ? 16 + 8 * count : sizeof kHeader;
  // Each chunk is deflated at its own place of one buffer, then moved up.
  std::vector<std::size_t> at(count + 1), size(count);
  std::vector<std::uint32_t> crc(count);
  std::vector<std::unique_ptr<Deflater>> deflaters(std::min<std::size_t>(count, kMaxThreads));
  deflaters[0] = TakeDeflater();
  at[0] = header;
  for (std::size_t i = 0; i < count; ++i) at[i + 1] = at[i] + deflaters[0]->Bound(part(i).size());
  std::vector<std::uint8_t> out(at[count] + 8);
  try {
    Parallel(count, [&](std::size_t worker, std::size_t i) {
      if (!deflaters[worker]) deflaters[worker] = TakeDeflater();
      size[i] = deflaters[worker]->Chunk(part(i), level, i + 1 == count, out.data() + at[i], at[i + 1] - at[i]);
      crc[i] = Crc(part(i).data(), part(i).size());
    });
  } catch (...) {
    GiveBack(deflaters);
    throw;
  }
  GiveBack(deflaters);
  std::uint8_t* p = out.data();
  if (indexed) {
    std::memcpy(p, kIndexHeader, 10);
    const auto fieldLength = static_cast<std::uint16_t>(8 * count);
    const auto extraLength = static_cast<std::uint16_t>(fieldLength + 4);
    p[10] = static_cast<std::uint8_t>(extraLength);
    p[11] = static_cast<std::uint8_t>(extraLength >> 8);
    p[12] = kIndexId[0];
    p[13] = kIndexId[1];
    p[14] = static_cast<std::uint8_t>(fieldLength);
    p[15] = static_cast<std::uint8_t>(fieldLength >> 8);
    for (std::size_t i = 0; i < count; ++i) {
      Put32(p + 16 + 8 * i, static_cast<std::uint32_t>(size[i]));
      Put32(p + 20 + 8 * i, static_cast<std::uint32_t>(part(i).size()));
    }
  } else {
    std::memcpy(p, kHeader, sizeof kHeader);
  }
  std::size_t end = header + size[0];
  std::uint32_t total = crc[0];
  for (std::size_t i = 1; i < count; ++i) {
    std::memmove(p + end, p + at[i], size[i]);
    end += size[i];
    total = static_cast<std::uint32_t>(crc32_combine(total, crc[i], static_cast<z_off_t>(part(i).size())));
  }
  Put32(p + end, total);
  Put32(p + end + 4, static_cast<std::uint32_t>(data.size()));
  out.resize(end + 8);
  return out;
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> data, std::size_t maxSize) {
  if (data.size() > kChunk) throw std::runtime_error("gzip: input too large");
  const std::vector<Piece> pieces = Indexed(data, maxSize);
  if (!pieces.empty()) {
    std::vector<std::uint8_t> out(pieces.back().out + pieces.back().outSize);
    std::vector<std::uint32_t> crc(pieces.size());
    std::atomic<bool> ok{true};
    Parallel(pieces.size(), [&](std::size_t, std::size_t i) {
      const Piece& p = pieces[i];
      if (!ok.load(std::memory_order_relaxed)) return;
      if (!InflateChunk(data.data() + p.in, p.inSize, i + 1 == pieces.size(), out.data() + p.out, p.outSize))
        ok = false;
      else
        crc[i] = Crc(out.data() + p.out, p.outSize);
    });
    if (ok) {
      std::uint32_t total = crc[0];
      for (std::size_t i = 1; i < pieces.size(); ++i)
        total = static_cast<std::uint32_t>(crc32_combine(total, crc[i], static_cast<z_off_t>(pieces[i].outSize)));
      if (total == Get32(data.data() + data.size() - 8)) return out;
    }
  }
  return DecompressMembers(data, maxSize);
}

namespace {

std::vector<std::uint8_t> DecompressMembers(std::span<const std::uint8_t> data, std::size_t maxSize) {
  const auto tooLarge = [maxSize] {
    return std::runtime_error("gzip: decompressed size exceeds the limit of " + std::to_string(maxSize) + " bytes");
  };
  std::vector<std::uint8_t> out;
  // The trailer's size of a single-member stream presizes the output; only
  // a hint, bounded by the limit and by what deflate can expand to.
  if (data.size() >= 18) {
    std::size_t hint = Get32(data.data() + data.size() - 4);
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

}  // namespace
}  // namespace engine::gzip
