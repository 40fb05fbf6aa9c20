#include "engine/io/deflateRuns.h"

#include <algorithm>
#include <cstring>

namespace engine::gzip::detail {
namespace {

constexpr std::size_t kBlock = 16 * 1024;
constexpr std::size_t kWindow = 1024;

// Already-compressed bytes (the stage photos are PNG) look uniformly random: deflating them costs most
// of the time and saves nothing, so such blocks are stored. Judged from every fourth byte: each of the
// 256 values seen, none more than twice as often as the mean. Every sixteenth byte is counted first,
// so that records, whose zeros stand out at once, are told apart at a quarter of the work.
bool LooksIncompressible(const std::uint8_t* p, std::size_t n) {
    if (n < 4096) return false;
    // Four tables side by side: runs of one value would otherwise wait on one counter.
    std::uint32_t counts[4][256] = {};
    std::size_t samples = 0;
    const auto pass = [&](std::size_t from, std::size_t step) {
        std::size_t i = from;
        for (; i + 3 * step < n; i += 4 * step) {
            ++counts[0][p[i]];
            ++counts[1][p[i + step]];
            ++counts[2][p[i + 2 * step]];
            ++counts[3][p[i + 3 * step]];
            samples += 4;
        }
        for (; i < n; i += step, ++samples) ++counts[0][p[i]];
    };
    pass(0, 16);
    const std::size_t quick = samples;
    for (int v = 0; v < 256; ++v)
        if (counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v] > 6 * quick / 256) return false;
    for (std::size_t from : {4, 8, 12}) pass(from, 16);
    const std::uint32_t limit = static_cast<std::uint32_t>(2 * samples / 256);
    for (int v = 0; v < 256; ++v) {
        const std::uint32_t c = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
        if (c == 0 || c > limit) return false;
    }
    return true;
}

// A 1 KiB window of random bytes shows about 251 of the 256 values (rarely under 245); records show
// far fewer.
bool LooksRandom(const std::uint8_t* p) {
    // Plain stores, no read of what was stored: a bit set would wait on the one before.
    std::uint8_t seen[256] = {};
    for (std::size_t i = 0; i < kWindow; ++i) seen[p[i]] = 1;
    unsigned distinct = 0;
    for (std::uint8_t s : seen) distinct += s;
    return distinct >= 240;
}

// Reads a deflate stream's bits, least significant first.
class Bits {
public:
    explicit Bits(std::span<const std::uint8_t> s) : m_s(s) {}
    bool Read(unsigned count, unsigned& value) {
        if (count > 8 * m_s.size() - m_pos) return false;
        value = 0;
        for (unsigned i = 0; i < count; ++i, ++m_pos) value |= unsigned(Bit(m_pos)) << i;
        return true;
    }
    unsigned Bit(std::size_t at) const { return (m_s[at >> 3] >> (at & 7)) & 1u; }
    std::size_t Pos() const { return m_pos; }

private:
    std::span<const std::uint8_t> m_s;
    std::size_t m_pos = 0;
};

// A canonical Huffman code read bit by bit (codes up to 7 bits: the code-length code).
class SmallCode {
public:
    // False when the lengths over-subscribe the code.
    bool Build(const unsigned* lengths, unsigned n) {
        std::fill(std::begin(m_count), std::end(m_count), 0u);
        for (unsigned s = 0; s < n; ++s) ++m_count[lengths[s]];
        int left = 1;
        for (unsigned len = 1; len <= 7; ++len)
            if ((left = 2 * left - static_cast<int>(m_count[len])) < 0) return false;
        unsigned offset[8] = {};
        for (unsigned len = 1; len < 7; ++len) offset[len + 1] = offset[len] + m_count[len];
        for (unsigned s = 0; s < n; ++s)
            if (lengths[s]) m_symbol[offset[lengths[s]]++] = s;
        return true;
    }
    bool Decode(Bits& in, unsigned& symbol) const {
        unsigned code = 0, first = 0, index = 0;
        for (unsigned len = 1; len <= 7; ++len) {
            unsigned bit;
            if (!in.Read(1, bit)) return false;
            code |= bit;
            if (code - first < m_count[len]) {
                symbol = m_symbol[index + code - first];
                return true;
            }
            index += m_count[len];
            first = (first + m_count[len]) << 1;
            code <<= 1;
        }
        return false;
    }

private:
    unsigned m_count[8] = {};
    unsigned m_symbol[19] = {};
};

// The end code of a dynamic block (its length and value) from the block's header, and the bit where
// the header ends; false when the header does not read.
bool DynamicEndCode(Bits& in, unsigned& length, unsigned& code) {
    unsigned hlit, hdist, hclen;
    if (!in.Read(5, hlit) || !in.Read(5, hdist) || !in.Read(4, hclen)) return false;
    const unsigned literals = hlit + 257, total = literals + hdist + 1;
    if (literals > 286 || hdist + 1 > 30) return false;
    static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    unsigned clLengths[19] = {};
    for (unsigned i = 0; i < hclen + 4; ++i)
        if (!in.Read(3, clLengths[kOrder[i]])) return false;
    SmallCode cl;
    if (!cl.Build(clLengths, 19)) return false;
    unsigned lengths[286 + 30] = {};
    for (unsigned i = 0; i < total;) {
        unsigned symbol, extra, repeat, value = 0;
        if (!cl.Decode(in, symbol)) return false;
        if (symbol < 16) {
            lengths[i++] = symbol;
            continue;
        }
        if (symbol == 16) {
            if (i == 0 || !in.Read(2, extra)) return false;
            value = lengths[i - 1], repeat = 3 + extra;
        } else if (symbol == 17) {
            if (!in.Read(3, extra)) return false;
            repeat = 3 + extra;
        } else {
            if (!in.Read(7, extra)) return false;
            repeat = 11 + extra;
        }
        if (repeat > total - i) return false;
        for (; repeat; --repeat) lengths[i++] = value;
    }
    length = lengths[256];
    if (length == 0) return false;
    // Canonical codes: those of one length follow each other in symbol order.
    unsigned count[16] = {};
    for (unsigned s = 0; s < literals; ++s) ++count[lengths[s]];
    count[0] = 0;
    unsigned next = 0;
    for (unsigned len = 1; len < length; ++len) next = (next + count[len]) << 1;
    code = next;
    for (unsigned s = 0; s < 256; ++s) code += lengths[s] == length;
    return code < (1u << length);
}

}  // namespace

unsigned EndPaddings(std::span<const std::uint8_t> stream) {
    Bits in(stream);
    unsigned final, type;
    if (!in.Read(1, final) || !in.Read(2, type) || !final) return 0;
    if (type == 0) {  // stored: the header's byte, the lengths, the bytes; it ends on a byte
        const std::size_t n = stream.size();
        if (n < 5) return 0;
        const unsigned len = stream[1] | stream[2] << 8, nlen = stream[3] | stream[4] << 8;
        return len == (~nlen & 0xFFFFu) && n == 5 + std::size_t{len} ? 1u : 0u;
    }
    unsigned length = 7, code = 0;  // the fixed codes' end code is seven zero bits
    if (type == 2 ? !DynamicEndCode(in, length, code) : type != 1) return 0;
    const std::size_t bits = 8 * stream.size();
    unsigned paddings = 0;
    for (unsigned pad = 0; pad <= 8; ++pad) {
        if (bits < in.Pos() + pad + length) break;
        const std::size_t start = bits - pad - length;
        bool fits = true;
        for (std::size_t b = bits - pad; fits && b < bits; ++b) fits = in.Bit(b) == 0;
        // The code goes out from its first (most significant) bit on.
        for (unsigned i = 0; fits && i < length; ++i) fits = in.Bit(start + i) == ((code >> (length - 1 - i)) & 1u);
        if (fits) paddings |= 1u << pad;
    }
    return paddings;
}

Runs PlanRuns(std::span<const std::uint8_t> chunk, int level) {
    const auto add = [](Runs& to, std::size_t begin, std::size_t end, bool stored) {
        if (begin == end) return;
        if (to.count > 0 && to.run[to.count - 1].stored == stored) {
            to.run[to.count - 1].end = end;
            return;
        }
        to.run[to.count++] = {begin, end, stored};
    };
    Runs blocks, plan;
    if (level <= 0) {
        add(plan, 0, chunk.size(), true);
        return plan;
    }
    // A chunk has at most four blocks, so four runs of them; trimming adds a stored run at each end.
    static_assert(Runs::kMax >= kChunkSize / kBlock + 2);
    if (chunk.size() > kChunkSize) return plan;
    for (std::size_t pos = 0; pos < chunk.size(); pos += kBlock) {
        const std::size_t end = std::min(chunk.size(), pos + kBlock);
        add(blocks, pos, end, LooksIncompressible(chunk.data() + pos, end - pos));
    }
    for (std::size_t r = 0; r < blocks.count; ++r) {
        const Run run = blocks.run[r];
        std::size_t begin = run.begin, end = run.end;
        if (!run.stored) {
            while (end - begin >= kWindow && LooksRandom(chunk.data() + begin)) begin += kWindow;
            while (end - begin >= kWindow && LooksRandom(chunk.data() + end - kWindow)) end -= kWindow;
        }
        add(plan, run.begin, begin, true);
        add(plan, begin, end, run.stored);
        add(plan, end, run.end, true);
    }
    return plan;
}

}  // namespace engine::gzip::detail
