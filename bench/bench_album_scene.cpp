// The album scene at 1600 x 800 on one core: a frame of the open album while pages turn (no photo
// decode), a page-boundary frame that decodes one photo (and the decode alone), the scene start on
// a stage page beside reading its file, and a credits frame and the credits start with eight photos.
// The frame figures sit beside a floor from the same run (copying a 1600 x 800 frame once).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "album/albumScript.h"
#include "album/creditsScript.h"
#include "engine/core/assets.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/io/gzip.h"
#include "engine/io/png.h"
#include "engine/platform/headless.h"
#include "engine/platform/screen.h"
#include "engine/render/screen.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {

namespace fs = std::filesystem;
const std::string kData = std::string(TARROWICK_SOURCE_DIR) + "/data";
constexpr float kDt = 1.0f / 60;

// A photo as a stage saves it, with enough detail that its PNG is not trivially small.
std::vector<uint8_t> Photo(unsigned seed) {
    std::mt19937 rng(seed);
    engine::RgbaImage image(584, 330, {90, 140, 200, 255});
    for (int y = 0; y < 330; ++y)
        for (int x = 0; x < 584; ++x)
            if ((x / 8 + y / 8) % 3 == 0) image.set(x, y, {uint8_t(rng() % 256), uint8_t(120), uint8_t(80), 255});
    return engine::Png::Encode(image, false);
}

// A data folder holding one album of eight finished stages, and a headless 1600 x 800 screen.
struct Setup {
    Setup() : backend(engine::HeadlessConfig{1600, 800}) {
        std::string tmpl = (fs::temp_directory_path() / "bench-album-scene-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a folder");
        dir = tmpl;
        ::setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        engine::Assets::SetDataRoot(kData);
        engine::Screen::SetBackend(&backend);
        engine::Graphics::SetSize(1600, 800);
        saveData::saveDataGame game("Bench", 1);
        for (int i = 0; i < 8; ++i) {
            auto& s = (*game.stages)[size_t(i)];
            s.state = 2;
            s.zones = MakeSaveArray(std::vector<saveData::saveDataZone>(1));
            s.history = MakeSaveArray<historyEvent>();
            s.historyZones = MakeSaveArray<saveData::saveDataZone>();
            s.image = MakeSaveArray(Photo(unsigned(i)));
            s.checksumZone = MakeSaveString();
            s.checksumItem = MakeSaveString();
        }
        game.stagesComplete = 8;
        saveData::saveDataMain main;
        main.saves = MakeSaveArray(std::vector<int32_t>{0});
        Write(dir / "save0.sav", engine::gzip::Compress(saveData::EncodeGame(game)));
        Write(dir / "main.sav", engine::gzip::Compress(saveData::EncodeMain(main)));
    }
    ~Setup() {
        engine::Screen::SetBackend(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A world with the game-state service and the album current; from a page on, the album-load state set
    // for it. The scene is not loaded yet.
    static std::unique_ptr<engine::World> Before(int page = -1) {
        auto world = std::make_unique<engine::World>();
        gameStateScript::s_instance = nullptr;
        world->LoadSceneFromJson(R"({"objects": [{"name": "GameLoader", "components": [
            {"type": "gameLoaderScript", "m_load": ["templates/gameState.json"]}]}]})",
                                 "before");
        world->Step(kDt);
        saveData::Load(saveData::GetFileIndex(0));
        if (page >= 0) {
            gameStateScript::set_albumPage(page);
            gameStateScript::SetAlbumLoadGame();
        }
        return world;
    }
    // The same with the scene loaded and its first frame run.
    std::unique_ptr<engine::World> Enter(const std::string& scene, int page) {
        auto world = Before(page);
        world->LoadScene(scene);
        world->Step(kDt);
        return world;
    }
    engine::HeadlessBackend backend;
    fs::path dir;
};

void BM_AlbumFrameCopyFloor(benchmark::State& state) {
    engine::Framebuffer src(1600, 800, {40, 30, 20, 255}), dst(1600, 800);
    for (auto _ : state) {
        dst.CopyFrom(src, 0, 0);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_AlbumFrameCopyFloor)->Unit(benchmark::kMillisecond);

// Goal: at most 1.5 ms. The page stays between 0 and 1: every frame draws the turning page and
// shows page 1, whose photo the texture already holds.
void BM_AlbumTurningFrame(benchmark::State& state) {
    Setup setup;
    auto world = setup.Enter("album", 0);
    auto* album = engine::FindObjectOfType<albumScript>();
    album->m_seekPageTarget = 1;
    for (auto _ : state) {
        album->m_seekPage = 0.3f;
        world->Step(kDt);
    }
}
BENCHMARK(BM_AlbumTurningFrame)->Unit(benchmark::kMillisecond);

// Goal: at most 4 ms. Each frame shows the other of two pages, so each decodes that page's photo.
void BM_AlbumBoundaryFrame(benchmark::State& state) {
    Setup setup;
    auto world = setup.Enter("album", 0);
    auto* album = engine::FindObjectOfType<albumScript>();
    album->m_seekPageTarget = 3;
    bool odd = false;
    for (auto _ : state) {
        album->m_seekPage = odd ? 1.3f : 0.3f;
        odd = !odd;
        world->Step(kDt);
    }
}
BENCHMARK(BM_AlbumBoundaryFrame)->Unit(benchmark::kMillisecond);

// The decode alone, within a photo's limits.
void BM_AlbumPhotoDecode(benchmark::State& state) {
    const std::vector<uint8_t> png = Photo(7);
    engine::PngLimits limits;
    limits.maxWidth = 584;
    limits.maxHeight = 330;
    limits.maxPixels = 584 * 330;
    limits.maxFileBytes = albumScript::c_maxPhotoBytes;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Png::Decode(png, limits).pixels.data());
    state.counters["bytes"] = double(png.size());
}
BENCHMARK(BM_AlbumPhotoDecode)->Unit(benchmark::kMillisecond);

// The floor of the scene start: reading and parsing the scene file.
void BM_AlbumSceneFileRead(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(kData + "/scenes/album.json");
        const auto json = nlohmann::json::parse(in);
        benchmark::DoNotOptimize(json.size());
    }
}
BENCHMARK(BM_AlbumSceneFileRead)->Unit(benchmark::kMillisecond);

// Goal: at most 50 ms beyond reading the file. The scene load and its first frame, on page 3.
void BM_AlbumSceneStartOnAPage(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = Setup::Before(3);
        state.ResumeTiming();
        world->LoadScene("album");
        world->Step(kDt);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AlbumSceneStartOnAPage)->Unit(benchmark::kMillisecond);

// Goal: at most 1.5 ms. A frame of the credits on a plate.
void BM_CreditsFrame(benchmark::State& state) {
    Setup setup;
    auto world = setup.Enter("9_credits", 8);
    auto* credits = engine::FindObjectOfType<creditsScript>();
    for (auto _ : state) {
        credits->m_timer = 0.5f;
        world->Step(kDt);
    }
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMillisecond);

// Goal: at most 40 ms. The credits' start: the scene with its eight plate photos decoded.
void BM_CreditsStart(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = Setup::Before();
        state.ResumeTiming();
        world->LoadScene("9_credits");
        world->Step(kDt);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreditsStart)->Unit(benchmark::kMillisecond);

}  // namespace
