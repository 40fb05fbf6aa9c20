// Reading the save folder at start (saveData::LoadMain): 10 full albums, numbers 0 to 9, the most
// the one-digit numbers allow, beside 90 files that the name pattern or the digit rule skips.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/io/gzip.h"
#include "full_album.h"
#include "state/saveData.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A data folder of its own, made once per benchmark and removed after it.
struct Folder {
    explicit Folder(bool albums) {
        std::string tmpl = (fs::temp_directory_path() / "bench-albums-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a folder");
        dir = tmpl;
        ::setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        if (albums) {
            const auto file = engine::gzip::Compress(saveData::EncodeGame(bench_album::MakeAlbum()));
            for (int n = 0; n <= 9; ++n) Write(dir / ("save" + std::to_string(n) + ".sav"), file);
        }
        // 90 files that are not albums: a letter where the digit goes, longer numbers, other names.
        const std::vector<std::uint8_t> junk(512, 0x1f);
        int made = 0;
        for (char c = 'a'; c <= 'z' && made < 90; ++c, ++made) Write(dir / (std::string("save") + c + ".sav"), junk);
        for (char c = 'A'; c <= 'Z' && made < 90; ++c, ++made) Write(dir / (std::string("save") + c + ".sav"), junk);
        for (int n = 10; made < 70; ++n, ++made) Write(dir / ("save" + std::to_string(n) + ".sav"), junk);
        for (int n = 0; made < 90; ++n, ++made) Write(dir / ("photo_" + std::to_string(n) + ".png"), junk);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

void LoadMainOver(benchmark::State& state, bool albums) {
    Folder folder(albums);
    for (auto _ : state) {
        saveData::Reset();
        saveData::LoadMain();
        benchmark::DoNotOptimize(saveData::store().m_scrape.data());
    }
    state.counters["albums"] = static_cast<double>(saveData::SaveCount());
    saveData::Reset();
}

// Goal: under 50 ms (5 ms per album).
void BM_LoadMainTenAlbums(benchmark::State& state) { LoadMainOver(state, true); }
BENCHMARK(BM_LoadMainTenAlbums)->Unit(benchmark::kMillisecond);

// Goal: under 1 ms for the 90 files that are skipped.
void BM_LoadMainSkippedFiles(benchmark::State& state) { LoadMainOver(state, false); }
BENCHMARK(BM_LoadMainSkippedFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
