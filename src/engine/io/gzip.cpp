#include "engine/io/gzip.h"

#include "engine/io/deflateRuns.h"

#include <libdeflate.h>
#ifdef __linux__
#include <sched.h>
#endif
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

// Input is cut into members of this size, deflated side by side; the cost is
// a fresh 32 KiB window per member (the album grows by 0.1 %).
constexpr std::size_t kMember = detail::kChunkSize;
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

// Writes the deflate data of one chunk of the stream, keeping its coders (some hundreds of KiB
// that are costly to set up) from one chunk and stream to the next. Compressible runs go through
// libdeflate, two to three times faster than zlib on one core; blocks that look already
// compressed are stored as they are.
class Deflater {
public:
    Deflater() = default;
    ~Deflater() {
        if (m_zlibReady) deflateEnd(&m_zs);
        if (m_compressor) libdeflate_free_compressor(m_compressor);
        if (m_decompressor) libdeflate_free_decompressor(m_decompressor);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Room the deflate data of a chunk of n bytes may need: stored blocks at worst, a header and a
    // flush per run, and what deflating a short run can add.
    static std::size_t Bound(std::size_t n) { return n + n / 8 + 64 * detail::Runs::kMax + 1024; }

    // Deflates one chunk of the stream on its own (no reference reaches into another chunk) to out,
    // which has Bound(data.size()) bytes; returns its size. A chunk that is not the last ends on a
    // byte boundary after a full flush; the last one ends the deflate stream. Chunks written side
    // by side and put one after the other are one ordinary deflate stream.
    std::size_t Chunk(std::span<const std::uint8_t> data, int level, bool last, std::uint8_t* out, std::size_t room) {
        if (data.empty()) {
            if (!last) return 0;
            if (room < 2) throw std::runtime_error("gzip: deflate failed");
            out[0] = 0x03, out[1] = 0x00;  // an empty final block with the fixed codes
            return 2;
        }
        const detail::Runs plan = detail::PlanRuns(data, level);
        if (plan.count == 0) throw std::runtime_error("gzip: chunk too large");
        std::size_t written = 0;
        for (std::size_t r = 0; r < plan.count; ++r) {
            const detail::Run& run = plan.run[r];
            const bool final = last && run.end == data.size();
            const auto bytes = data.subspan(run.begin, run.end - run.begin);
            written += run.stored ? Stored(bytes, final, out + written, room - written)
                                  : Deflated(bytes, level, final, out + written, room - written);
        }
        return written;
    }

    libdeflate_decompressor* Decompressor() {
        if (!m_decompressor && !(m_decompressor = libdeflate_alloc_decompressor()))
            throw std::runtime_error("gzip: out of memory");
        return m_decompressor;
    }
    // Scratch bytes kept with the coders.
    std::uint8_t* Scratch(std::size_t n) {
        if (m_scratch.size() < n) m_scratch.resize(n);
        return m_scratch.data();
    }

private:
    static std::size_t Stored(std::span<const std::uint8_t> run, bool final, std::uint8_t* out, std::size_t room) {
        std::size_t written = 0;
        for (std::size_t pos = 0; pos < run.size();) {
            const std::size_t n = std::min<std::size_t>(65535, run.size() - pos);
            if (room - written < n + 5) throw std::runtime_error("gzip: deflate failed");
            std::uint8_t* p = out + written;
            p[0] = final && pos + n == run.size() ? 1 : 0;  // BFINAL, BTYPE 00, on a byte boundary
            p[1] = static_cast<std::uint8_t>(n), p[2] = static_cast<std::uint8_t>(n >> 8);
            p[3] = static_cast<std::uint8_t>(~n), p[4] = static_cast<std::uint8_t>(~n >> 8);
            std::memcpy(p + 5, run.data() + pos, n);
            written += n + 5;
            pos += n;
        }
        return written;
    }

    // libdeflate writes whole streams, ending in a final block. A run that is not the end of the
    // stream needs its one block made non-final and a full flush after it, which begins right after
    // the block's end code: the flush's three header bits fit in the padding up to the next byte, or
    // take a byte of their own. The block's header gives its end code, and the stream's tail (zero
    // bits after that code) then tells which; where it does not, both places are tried and the one
    // that inflates back to the run is kept. Runs that come out in several blocks are halved; short
    // ones that still do are deflated by zlib instead.
    std::size_t Deflated(std::span<const std::uint8_t> run, int level, bool final, std::uint8_t* out,
                         std::size_t room) {
        libdeflate_compressor* c = Compressor(level);
        const std::size_t n = libdeflate_deflate_compress(c, run.data(), run.size(), out, room);
        if (n == 0) throw std::runtime_error("gzip: deflate failed");
        if (final) return n;
        if (out[0] & 1) {  // the first block is the last: one block
            static constexpr std::uint8_t kInPadding[] = {0x00, 0x00, 0xFF, 0xFF};
            static constexpr std::uint8_t kOwnByte[] = {0x00, 0x00, 0x00, 0xFF, 0xFF};
            constexpr unsigned kFewerThanThree = 0b111;  // padding bit counts 0 to 2
            const unsigned paddings = detail::EndPaddings({out, n});
            out[0] &= 0xFE;
            if (paddings != 0 && (paddings & kFewerThanThree) == 0 && room >= n + sizeof kInPadding) {
                std::memcpy(out + n, kInPadding, sizeof kInPadding);
                return n + sizeof kInPadding;
            }
            if (paddings != 0 && (paddings & ~kFewerThanThree) == 0 && room >= n + sizeof kOwnByte) {
                std::memcpy(out + n, kOwnByte, sizeof kOwnByte);
                return n + sizeof kOwnByte;
            }
            for (std::span<const std::uint8_t> flush :
                 {std::span<const std::uint8_t>(kInPadding), std::span<const std::uint8_t>(kOwnByte)}) {
                if (room < n + flush.size()) break;
                std::memcpy(out + n, flush.data(), flush.size());
                if (InflatesTo(out, n + flush.size(), run)) return n + flush.size();
            }
            out[0] |= 1;
        }
        if (run.size() > 4096) {
            const std::size_t half = run.size() / 2;
            const std::size_t first = Deflated(run.first(half), level, false, out, room);
            return first + Deflated(run.subspan(half), level, false, out + first, room - first);
        }
        return Zlib(run, level, out, room);
    }

    // Whether the non-final deflate data inflates to exactly run (ended here by an empty final block).
    bool InflatesTo(const std::uint8_t* data, std::size_t size, std::span<const std::uint8_t> run) {
        std::uint8_t* in = Scratch(size + 2 + run.size());
        std::memcpy(in, data, size);
        in[size] = 0x03, in[size + 1] = 0x00;
        std::uint8_t* back = in + size + 2;
        std::size_t used = 0, made = 0;
        return libdeflate_deflate_decompress_ex(Decompressor(), in, size + 2, back, run.size(), &used, &made) ==
                   LIBDEFLATE_SUCCESS &&
               used == size + 2 && made == run.size() && std::memcmp(back, run.data(), run.size()) == 0;
    }

    std::size_t Zlib(std::span<const std::uint8_t> run, int level, std::uint8_t* out, std::size_t room) {
        level = std::clamp(level, 1, 9);
        if (!m_zlibReady) {
            // Raw deflate: the header and trailer are ours.
            if (deflateInit2(&m_zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                throw std::runtime_error("gzip: deflateInit failed");
            m_zlibReady = true;
            m_zlibLevel = level;
        }
        if (deflateReset(&m_zs) != Z_OK) throw std::runtime_error("gzip: deflateReset failed");
        if (m_zlibLevel != level && deflateParams(&m_zs, level, Z_DEFAULT_STRATEGY) == Z_OK) m_zlibLevel = level;
        m_zs.next_in = const_cast<Bytef*>(run.data());
        m_zs.avail_in = static_cast<uInt>(run.size());
        m_zs.next_out = out;
        m_zs.avail_out = static_cast<uInt>(room);
        if (deflate(&m_zs, Z_FULL_FLUSH) != Z_OK || m_zs.avail_in != 0 || m_zs.avail_out == 0)
            throw std::runtime_error("gzip: deflate failed");
        return m_zs.total_out;
    }

    libdeflate_compressor* Compressor(int level) {
        level = std::clamp(level, 1, 12);
        if (m_compressor && m_level != level) {
            libdeflate_free_compressor(m_compressor);
            m_compressor = nullptr;
        }
        if (!m_compressor && !(m_compressor = libdeflate_alloc_compressor(level)))
            throw std::runtime_error("gzip: out of memory");
        m_level = level;
        return m_compressor;
    }

    libdeflate_compressor* m_compressor = nullptr;
    int m_level = 0;
    libdeflate_decompressor* m_decompressor = nullptr;
    std::vector<std::uint8_t> m_scratch;
    z_stream m_zs{};
    bool m_zlibReady = false;
    int m_zlibLevel = 1;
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

// The cores this process may run on: a game held to one core gains nothing from helper threads
// that take turns with it.
unsigned CoresToUse() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Threads worth starting for count jobs, the caller's among them.
std::size_t Workers(std::size_t count) { return std::min<std::size_t>({count, CoresToUse(), kMaxThreads}); }

// Runs job(0..count-1) on up to workers threads (the caller's among them; with one, in order);
// rethrows the first failure.
template <class Job> void Parallel(std::size_t count, std::size_t workers, Job job) {  // job(worker, index)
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
    const std::size_t helpers = std::max<std::size_t>(workers, 1) - 1;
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

std::uint32_t Crc(const std::uint8_t* p, std::size_t n) { return libdeflate_crc32(0, p, n); }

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

// Inflates one chunk into exactly its place; false when it is not exactly that (the caller then
// reads the stream the ordinary way). A chunk before the last ends on a full flush, not a final
// block: an empty final block put after a copy of it makes it a whole stream for libdeflate.
bool InflateChunk(Deflater& coder, const std::uint8_t* in, std::size_t inSize, bool last, std::uint8_t* out,
                  std::size_t outSize) {
    std::size_t size = inSize;
    if (!last) {
        std::uint8_t* copy = coder.Scratch(inSize + 2);
        std::memcpy(copy, in, inSize);
        copy[inSize] = 0x03, copy[inSize + 1] = 0x00;
        in = copy, size = inSize + 2;
    }
    std::size_t used = 0, made = 0;
    return libdeflate_deflate_decompress_ex(coder.Decompressor(), in, size, out, outSize, &used, &made) ==
               LIBDEFLATE_SUCCESS &&
           used == size && made == outSize;
}

std::vector<std::uint8_t> DecompressMembers(std::span<const std::uint8_t> data, std::size_t maxSize);

}  // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data, int level) {
    if (data.size() > kChunk) throw std::runtime_error("gzip: input too large");
    if (level < 0) level = 6;  // zlib's "default compression"
    const std::size_t count = std::max<std::size_t>(1, (data.size() + kMember - 1) / kMember);
    const auto part = [&](std::size_t i) {
        return data.subspan(i * kMember, std::min(kMember, data.size() - i * kMember));
    };
    const bool indexed = count > 1 && count <= kMaxIndexed;
    const std::size_t header = indexed ? 16 + 8 * count : sizeof kHeader;
    // Each chunk is deflated at its own place of one buffer, then moved up; on one thread each goes
    // right after the one before.
    const std::size_t workers = Workers(count);
    const bool inPlace = workers == 1;
    std::vector<std::size_t> at(count + 1), size(count);
    std::vector<std::uint32_t> crc(count);
    std::vector<std::unique_ptr<Deflater>> deflaters(std::min<std::size_t>(count, kMaxThreads));
    deflaters[0] = TakeDeflater();
    at[0] = header;
    for (std::size_t i = 0; i < count; ++i) at[i + 1] = at[i] + Deflater::Bound(part(i).size());
    std::vector<std::uint8_t> out(at[count] + 8);
    try {
        Parallel(count, workers, [&](std::size_t worker, std::size_t i) {
            if (!deflaters[worker]) deflaters[worker] = TakeDeflater();
            const std::size_t room = (inPlace ? out.size() - 8 : at[i + 1]) - at[i];
            size[i] = deflaters[worker]->Chunk(part(i), level, i + 1 == count, out.data() + at[i], room);
            if (inPlace) at[i + 1] = at[i] + size[i];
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
        if (at[i] != end) std::memmove(p + end, p + at[i], size[i]);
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
        std::vector<std::unique_ptr<Deflater>> coders(std::min<std::size_t>(pieces.size(), kMaxThreads));
        try {
            Parallel(pieces.size(), Workers(pieces.size()), [&](std::size_t worker, std::size_t i) {
                const Piece& p = pieces[i];
                if (!ok.load(std::memory_order_relaxed)) return;
                if (!coders[worker]) coders[worker] = TakeDeflater();
                if (!InflateChunk(*coders[worker], data.data() + p.in, p.inSize, i + 1 == pieces.size(),
                                  out.data() + p.out, p.outSize))
                    ok = false;
                else
                    crc[i] = Crc(out.data() + p.out, p.outSize);
            });
        } catch (...) {
            GiveBack(coders);
            throw;
        }
        GiveBack(coders);
        if (ok) {
            std::uint32_t total = crc[0];
            for (std::size_t i = 1; i < pieces.size(); ++i)
                total = static_cast<std::uint32_t>(
                    crc32_combine(total, crc[i], static_cast<z_off_t>(pieces[i].outSize)));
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
    // One member whose trailer gives its size is inflated in one go (libdeflate checks the CRC and
    // the size); anything else, and every error, goes the long way through zlib.
    // The size is only believed as far as deflate can expand the bytes there are.
    const std::size_t claimed = data.size() >= 18 ? Get32(data.data() + data.size() - 4) : 0;
    if (data.size() >= 18 && claimed <= maxSize && claimed <= data.size() * 1032) {
        std::vector<std::uint8_t> whole(claimed);
        auto coder = TakeDeflater();
        std::size_t used = 0, made = 0;
        const bool ok = libdeflate_gzip_decompress_ex(coder->Decompressor(), data.data(), data.size(), whole.data(),
                                                      whole.size(), &used, &made) == LIBDEFLATE_SUCCESS &&
                        used == data.size() && made == whole.size();
        std::vector<std::unique_ptr<Deflater>> back;
        back.push_back(std::move(coder));
        GiveBack(back);
        if (ok) return whole;
    }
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
                              : zs.msg                              ? std::string("damaged stream: ") + zs.msg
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
