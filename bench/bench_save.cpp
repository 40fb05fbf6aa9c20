// Reading and writing a full album (bench/full_album.h).
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "engine/core/process_memory.h"
#include "engine/io/gzip.h"
#include "bench_util.h"
#include "full_album.h"
#include "state/saveData.h"

namespace {

using bench_album::MakeAlbum;

// Reads measured with the memory policy the game starts with.
const bool kKeepFreedMemory = (engine::KeepFreedMemory(), true);

// Ours interleaved with libdeflate's one-shot gzip of the same bytes (the floor: no chunks, threads
// or records) and a memcpy of the bytes ours reads: the Time column is ours, the counters each
// one's median and our ratio to it.
// `between` runs untimed before each of ours (a load keeps what the one before it made until then).
template <class Ours, class Floor, class Between = void (*)()>
void WithFloor(
    benchmark::State& state, Ours&& ours, Floor&& floor, std::span<const std::uint8_t> read,
    Between&& between = [] {}) {
    std::vector<std::uint8_t> copy(read.size());
    std::vector<double> tOurs, tFloor, tCopy;
    for (auto _ : state) {
        between();
        const double t = bench::TimeMs(ours);
        tOurs.push_back(t);
        state.SetIterationTime(t / 1000);
        tFloor.push_back(bench::TimeMs(floor));
        tCopy.push_back(bench::TimeMs([&] { std::memcpy(copy.data(), read.data(), read.size()); }));
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["ours_ms"] = bench::Median(tOurs);
    state.counters["libdeflate_ms"] = bench::Median(tFloor);
    state.counters["memcpy_ms"] = bench::Median(tCopy);
    state.counters["vs_libdeflate"] = bench::Median(tOurs) / bench::Median(tFloor);
}

// The argument is the deflate level: 1 (the default) and 0 (stored blocks only).
void BM_WriteAlbum(benchmark::State& state) {
    const auto album = MakeAlbum();
    const int level = static_cast<int>(state.range(0));
    const auto bytes = saveData::EncodeGame(album);
    libdeflate_compressor* c = libdeflate_alloc_compressor(std::max(level, 1));
    std::vector<std::uint8_t> out(libdeflate_gzip_compress_bound(c, bytes.size()));
    std::size_t size = 0;
    WithFloor(
        state,
        [&] {
            auto file = engine::gzip::Compress(saveData::EncodeGame(album), level);
            size = file.size();
            benchmark::DoNotOptimize(file.data());
        },
        [&] {
            benchmark::DoNotOptimize(libdeflate_gzip_compress(c, bytes.data(), bytes.size(), out.data(), out.size()));
        },
        bytes);
    libdeflate_free_compressor(c);
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteAlbum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

// Inflating the file whole with libdeflate is the read's floor; what is over it is the decode.
void BM_ReadAlbum(benchmark::State& state) {
    const auto bytes = saveData::EncodeGame(MakeAlbum());
    const auto file = engine::gzip::Compress(bytes, static_cast<int>(state.range(0)));
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<std::uint8_t> out(bytes.size());
    WithFloor(
        state,
        [&] {
            auto album = saveData::DecodeGame(engine::gzip::Decompress(file));
            benchmark::DoNotOptimize(album.get());
        },
        [&] { libdeflate_gzip_decompress(d, file.data(), file.size(), out.data(), out.size(), nullptr); }, file);
    libdeflate_free_decompressor(d);
    state.counters["decode_ms"] = state.counters["ours_ms"] - state.counters["libdeflate_ms"];
}
BENCHMARK(BM_ReadAlbum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

// The two halves apart: the object graph alone.
void BM_EncodeAlbumNrbf(benchmark::State& state) {
    const auto album = MakeAlbum();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = saveData::EncodeGame(album);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["nrbf_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeAlbumNrbf)->Unit(benchmark::kMillisecond);

void BM_DecodeAlbumNrbf(benchmark::State& state) {
    const auto bytes = saveData::EncodeGame(MakeAlbum());
    for (auto _ : state) {
        auto album = saveData::DecodeGame(bytes);
        benchmark::DoNotOptimize(album.get());
    }
}
BENCHMARK(BM_DecodeAlbumNrbf)->Unit(benchmark::kMillisecond);

// The decode as a load sees it: a real read keeps its records, so the freeing
// of the previous album's records stays out of the timing. Its floor is the
// inflate of the album's file (level 1) by libdeflate in the same loop: the
// other half of a read, which the decode is measured against.
void BM_DecodeAlbumNrbfKept(benchmark::State& state) {
    const auto bytes = saveData::EncodeGame(MakeAlbum());
    const auto file = engine::gzip::Compress(bytes, 1);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<std::uint8_t> out(bytes.size());
    std::shared_ptr<saveData::saveDataGame> album;
    WithFloor(
        state,
        [&] {
            album = saveData::DecodeGame(bytes);
            benchmark::DoNotOptimize(album.get());
        },
        [&] { libdeflate_gzip_decompress(d, file.data(), file.size(), out.data(), out.size(), nullptr); }, bytes,
        [&] { album.reset(); });
    libdeflate_free_decompressor(d);
}
BENCHMARK(BM_DecodeAlbumNrbfKept)->Unit(benchmark::kMillisecond)->UseManualTime();


// The gzip half alone, on the album's MS-NRBF bytes; the argument is the level.
void BM_GzipAlbum(benchmark::State& state) {
    const auto bytes = saveData::EncodeGame(MakeAlbum());
    for (auto _ : state) {
        auto file = engine::gzip::Compress(bytes, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_GzipAlbum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GunzipAlbum(benchmark::State& state) {
    const auto file = engine::gzip::Compress(saveData::EncodeGame(MakeAlbum()), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto bytes = engine::gzip::Decompress(file);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_GunzipAlbum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);


// What one core can do with the album's MS-NRBF bytes: each deflater on its own, whole buffer, no chunks or
// threads. The argument picks the method (see kMethods); the counter gives the compressed size.
struct Method {
    const char* name;
    bool libdeflate;
    int level, strategy;
};
constexpr Method kMethods[] = {
    {"zlib 1", false, 1, Z_DEFAULT_STRATEGY},
    {"zlib 1 filtered", false, 1, Z_FILTERED},
    {"zlib 1 rle", false, 1, Z_RLE},
    {"zlib huffman only", false, 1, Z_HUFFMAN_ONLY},
    {"zlib 3", false, 3, Z_DEFAULT_STRATEGY},
    {"zlib 6", false, 6, Z_DEFAULT_STRATEGY},
    {"libdeflate 1", true, 1, 0},
    {"libdeflate 3", true, 3, 0},
    {"libdeflate 6", true, 6, 0},
};

std::vector<std::uint8_t> DeflateWith(const Method& m, std::span<const std::uint8_t> in, libdeflate_compressor* c,
                                      z_stream* zs) {
    std::vector<std::uint8_t> out(in.size() + in.size() / 8 + 1024);
    if (m.libdeflate) {
        out.resize(libdeflate_deflate_compress(c, in.data(), in.size(), out.data(), out.size()));
        return out;
    }
    deflateReset(zs);
    zs->next_in = const_cast<Bytef*>(in.data());
    zs->avail_in = static_cast<uInt>(in.size());
    zs->next_out = out.data();
    zs->avail_out = static_cast<uInt>(out.size());
    deflate(zs, Z_FINISH);
    out.resize(zs->total_out);
    return out;
}

void BM_DeflateMethodsOneCore(benchmark::State& state) {
    const Method& m = kMethods[state.range(0)];
    state.SetLabel(m.name);
    const auto bytes = saveData::EncodeGame(MakeAlbum());
    libdeflate_compressor* c = m.libdeflate ? libdeflate_alloc_compressor(m.level) : nullptr;
    z_stream zs{};
    deflateInit2(&zs, m.level, Z_DEFLATED, -15, 8, m.strategy);
    std::size_t size = 0;
    for (auto _ : state) {
        auto out = DeflateWith(m, bytes, c, &zs);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    deflateEnd(&zs);
    if (c) libdeflate_free_compressor(c);
}
BENCHMARK(BM_DeflateMethodsOneCore)->DenseRange(0, std::size(kMethods) - 1)->Unit(benchmark::kMillisecond);

// Inflating one deflate stream of the album on one core: zlib against libdeflate.
void BM_InflateMethodsOneCore(benchmark::State& state) {
    const bool useLibdeflate = state.range(0) != 0;
    state.SetLabel(useLibdeflate ? "libdeflate" : "zlib");
    const auto bytes = saveData::EncodeGame(MakeAlbum());
    z_stream zs{};
    deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const auto packed = DeflateWith(kMethods[0], bytes, nullptr, &zs);
    deflateEnd(&zs);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    z_stream is{};
    inflateInit2(&is, -15);
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state) {
        if (useLibdeflate) {
            libdeflate_deflate_decompress(d, packed.data(), packed.size(), out.data(), out.size(), nullptr);
        } else {
            inflateReset(&is);
            is.next_in = const_cast<Bytef*>(packed.data());
            is.avail_in = static_cast<uInt>(packed.size());
            is.next_out = out.data();
            is.avail_out = static_cast<uInt>(out.size());
            inflate(&is, Z_FINISH);
        }
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&is);
    libdeflate_free_decompressor(d);
}
BENCHMARK(BM_InflateMethodsOneCore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
