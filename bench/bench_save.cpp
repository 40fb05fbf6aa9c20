// Reading and writing a full album (bench/full_album.h).
#include <benchmark/benchmark.h>

#include "engine/io/gzip.h"
#include "full_album.h"
#include "state/saveData.h"

namespace {

using bench_album::MakeAlbum;

// The argument is the deflate level: 1 (the default) and 0 (stored blocks only).
void BM_WriteAlbum(benchmark::State& state) {
  const auto album = MakeAlbum();
  const int level = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    auto file = engine::gzip::Compress(saveData::EncodeGame(album), level);
    size = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteAlbum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ReadAlbum(benchmark::State& state) {
  const auto file = engine::gzip::Compress(saveData::EncodeGame(MakeAlbum()), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto album = saveData::DecodeGame(engine::gzip::Decompress(file));
    benchmark::DoNotOptimize(album.get());
  }
}
BENCHMARK(BM_ReadAlbum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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

}  // namespace
