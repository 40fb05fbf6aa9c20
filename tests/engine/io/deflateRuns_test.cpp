// How the gzip writer lays out a chunk: where a deflated run's one block ends, and which bytes are
// stored as they are.
#include <gtest/gtest.h>

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/deflateRuns.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::gzip::detail::EndPaddings;
using engine::gzip::detail::PlanRuns;

// The padding bits after the end code of a one-block raw deflate stream, as zlib finds them by
// inflating to the end of the block; -1 when the stream does not inflate whole.
int TruePadding(const Bytes& stream, std::size_t expect) {
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK) return -1;
    Bytes out(expect + 1);
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc;
    do rc = inflate(&zs, Z_BLOCK);  // stops after each block's end code, the bits after it still unread
    while (rc == Z_OK && (zs.data_type & 0xC0) != 0xC0 && zs.avail_in > 0);
    const int padding = rc == Z_OK && zs.total_out == expect ? (zs.data_type & 7) + 8 * static_cast<int>(zs.avail_in)
                                                             : -1;
    inflateEnd(&zs);
    return padding;
}

Bytes Records(std::size_t n, std::mt19937& rng) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i % 11 == 0 ? rng() % 40 : "item mug book lamp "[i % 19] + (i / 977) % 3);
    return b;
}

TEST(DeflateEnd, TheTrueEndIsAlwaysAmongTheCandidates) {
    // libdeflate's one-block streams of text, of a photo's edge (random bytes ending in zeros), of
    // random bytes and of zeros, in many sizes, at its fast, default and best levels.
    std::mt19937 rng(11);
    std::vector<std::size_t> sizes = {1, 2, 3, 5, 17, 100, 333, 1000, 4096, 9999, 30000, 65535};
    for (int i = 0; i < 60; ++i) sizes.push_back(1 + rng() % 20000);
    int decidedOwnByte = 0, decidedInPadding = 0, undecided = 0;
    for (int level : {1, 6, 12}) {
        std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                                   libdeflate_free_compressor);
        for (char kind : {'t', 'e', 'r', 'z'}) {
            for (std::size_t n : sizes) {
                Bytes data = Records(n, rng);
                for (std::size_t i = 0; i < n; ++i)
                    if (kind == 'r' || (kind == 'e' && i + 200 < n)) data[i] = static_cast<std::uint8_t>(rng());
                    else if (kind == 'z' || kind == 'e')
                        data[i] = 0;
                Bytes stream(n + n / 8 + 1024);
                stream.resize(libdeflate_deflate_compress(c.get(), data.data(), n, stream.data(), stream.size()));
                ASSERT_FALSE(stream.empty());
                if (!(stream[0] & 1)) continue;  // several blocks: the writer halves such runs
                SCOPED_TRACE(std::string(1, kind) + " " + std::to_string(n) + " bytes, level " + std::to_string(level));
                const int padding = TruePadding(stream, n);
                ASSERT_GE(padding, 0);
                const unsigned candidates = EndPaddings(stream);
                EXPECT_TRUE(candidates >> padding & 1) << std::hex << candidates << " padding " << std::dec << padding;
                if (candidates != 0 && (candidates & 7) == 0) ++decidedInPadding;
                else if (candidates != 0 && (candidates & ~7u) == 0)
                    ++decidedOwnByte;
                else
                    ++undecided;
            }
        }
    }
    // Both places are found from the tail alone, most of the time.
    EXPECT_GT(decidedInPadding, 0);
    EXPECT_GT(decidedOwnByte, 0);
    EXPECT_GT(decidedInPadding + decidedOwnByte, 4 * undecided);
}

TEST(DeflateEnd, HandMadeBlocks) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(6),
                                                                               libdeflate_free_compressor);
    std::mt19937 rng(3);
    const Bytes text = Records(5000, rng);
    Bytes dynamic(6000);
    dynamic.resize(libdeflate_deflate_compress(c.get(), text.data(), text.size(), dynamic.data(), dynamic.size()));
    ASSERT_EQ(dynamic[0] & 7, 5);  // final, dynamic codes
    const struct {
        const char* what;
        Bytes stream;
        unsigned candidates;
    } cases[] = {
        // Fixed codes: "a", then the end code (seven zero bits) at bits 11 to 17 and six bits of
        // padding; any padding of 0 to 6 leaves seven zero bits before it.
        {"fixed codes, zeros before the padding", {0x4B, 0x04, 0x00}, 0x7F},
        {"stored", {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'}, 0x1},
        {"stored, a wrong complement", {0x01, 0x03, 0x00, 0xFD, 0xFF, 'a', 'b', 'c'}, 0},
        {"stored, a byte past its length", {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c', 'd'}, 0},
        {"not the final block", {0x4A, 0x04, 0x00}, 0},
        {"reserved block type", {0x07, 0x00}, 0},
        {"dynamic codes for 287 literals", {0xF5, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"dynamic header cut short", Bytes(dynamic.begin(), dynamic.begin() + 3), 0},
        {"empty", {}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(EndPaddings(c.stream), c.candidates) << c.what;
    // The bits after the end code are zero: a set last bit leaves no padding to fit.
    ASSERT_NE(EndPaddings(dynamic), 0u);
    Bytes marked = dynamic;
    marked.back() |= 0x80;
    EXPECT_EQ(EndPaddings(marked) & ~1u, 0u);
}

// A 64 KiB chunk of records with photos (random bytes) at the given places.
struct Layout {
    const char* what;
    std::size_t size;
    std::vector<std::pair<std::size_t, std::size_t>> photos;
};

TEST(PlanRuns, PhotoEdgesAreStoredAndRecordsDeflated) {
    const Layout layouts[] = {
        {"records only", 65536, {}},
        {"a photo inside, odd edges", 65536, {{5000, 40000}}},
        {"a photo from the chunk's start", 65536, {{0, 21000}}},
        {"a photo to the chunk's end", 65536, {{47001, 65536}}},
        {"a photo ending just inside the chunk", 65536, {{0, 1500}}},
        {"a photo starting a block", 65536, {{16384, 32768}}},
        {"all photo", 65536, {{0, 65536}}},
        {"a short last chunk", 3000, {{1000, 3000}}},
    };
    constexpr std::size_t kWindow = 1024;
    std::mt19937 rng(9);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        Bytes data = Records(layout.size, rng);
        std::vector<bool> photo(layout.size);
        std::size_t edges = 0;
        for (auto [from, to] : layout.photos) {
            for (std::size_t i = from; i < to; ++i) data[i] = static_cast<std::uint8_t>(rng()), photo[i] = true;
            edges += (from > 0) + (to < layout.size);
        }
        const auto plan = PlanRuns(data, 1);
        ASSERT_GT(plan.count, 0u);
        // The runs cover the chunk in order, stored and deflated by turns.
        std::size_t at = 0, storedRecords = 0, deflatedPhoto = 0;
        for (std::size_t r = 0; r < plan.count; ++r) {
            const auto& run = plan.run[r];
            ASSERT_EQ(run.begin, at) << r;
            ASSERT_LT(run.begin, run.end) << r;
            if (r > 0) {
                EXPECT_NE(run.stored, plan.run[r - 1].stored) << r;
            }
            for (std::size_t i = run.begin; i < run.end; ++i)
                (run.stored ? storedRecords : deflatedPhoto) += run.stored != photo[i];
            at = run.end;
        }
        EXPECT_EQ(at, layout.size);
        // Photo bytes are stored up to the last window at an edge; records are not.
        EXPECT_LE(deflatedPhoto, edges * (kWindow - 1));
        EXPECT_LE(storedRecords, edges * (kWindow - 1));
    }
    // Level 0 stores all; a chunk past 64 KiB has no plan.
    const Bytes records = Records(65537, rng);
    const auto all = PlanRuns(std::span(records).first(65536), 0);
    ASSERT_EQ(all.count, 1u);
    EXPECT_TRUE(all.run[0].stored);
    EXPECT_EQ(all.run[0].end, 65536u);
    EXPECT_EQ(PlanRuns(records, 1).count, 0u);
}

}  // namespace
