// Writes an album of eight finished stages into a data folder, for playing the album's last page and
// the credits without playing every stage first:
//   make_test_album [--dark] DIR
// DIR gets main.sav (listing the album) and save0.sav. Each stage holds one room, a photo of its own
// colour and the checksum texts the game expects, so the album opens every page; --dark finishes
// every stage with the dark star. tools/make-test-album runs this.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/gzip.h"
#include "engine/io/png.h"
#include "state/saveData.h"

namespace {

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

// A photo for stage i: a sky and a floor in the stage's own colours, with a box in the middle.
std::vector<std::uint8_t> Photo(int i) {
    const engine::Color32 sky{std::uint8_t(90 + 20 * i), std::uint8_t(140 + 10 * (i % 3)), std::uint8_t(200 - 12 * i),
                              255};
    const engine::Color32 floor{std::uint8_t(170 - 8 * i), std::uint8_t(120 + 9 * i), std::uint8_t(90 + 5 * i), 255};
    engine::RgbaImage image(584, 330, sky);
    for (int y = 200; y < 330; ++y)
        for (int x = 0; x < 584; ++x) image.set(x, y, floor);
    for (int y = 150; y < 230; ++y)
        for (int x = 250; x < 340; ++x) image.set(x, y, {200, 160, 110, 255});
    return engine::Png::Encode(image, false);
}

}  // namespace

int main(int argc, char** argv) {
    bool dark = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        else if (dir.empty() && !arg.starts_with("-"))
            dir = arg;
        else {
            std::cerr << "make_test_album: unknown argument \"" << arg << "\"\n";
            return 2;
        }
    }
    if (dir.empty()) {
        std::cerr << "usage: make_test_album [--dark] DIR\n";
        return 2;
    }
    std::vector<std::string> zones(8), items(8);
    if (std::ifstream in(std::string(TARROWICK_SOURCE_DIR) + "/data/checksums.json"); in) {
        const auto sums = nlohmann::json::parse(in, nullptr, false);
        for (int i = 0; i < 8 && sums.is_object(); ++i) {
            if (sums.contains("m_checksumZone") && i < int(sums["m_checksumZone"].size()))
                zones[size_t(i)] = sums["m_checksumZone"][size_t(i)].get<std::string>();
            if (sums.contains("m_checksumItem") && i < int(sums["m_checksumItem"].size()))
                items[size_t(i)] = sums["m_checksumItem"][size_t(i)].get<std::string>();
        }
    }
    saveData::saveDataGame game("Eight homes", 2);
    for (int i = 0; i < 8; ++i) {
        saveData::saveDataStage& s = (*game.stages)[size_t(i)];
        s.state = dark ? 3 : 2;
        s.zone = 0;
        s.zones = MakeSaveArray(std::vector<saveData::saveDataZone>(1));
        s.history = MakeSaveArray<historyEvent>();
        s.historyZones = MakeSaveArray<saveData::saveDataZone>();
        s.image = MakeSaveArray(Photo(i));
        s.checksumZone = MakeSaveString(zones[size_t(i)]);
        s.checksumItem = MakeSaveString(items[size_t(i)]);
    }
    // Every stage finished, the album not yet completed: its last page offers the star.
    game.stagesComplete = 8;
    saveData::saveDataMain main;
    main.saves = MakeSaveArray(std::vector<std::int32_t>{0});
    if (!Write(dir + "/save0.sav", engine::gzip::Compress(saveData::EncodeGame(game))) ||
        !Write(dir + "/main.sav", engine::gzip::Compress(saveData::EncodeMain(main)))) {
        std::cerr << "make_test_album: cannot write into " << dir << "\n";
        return 2;
    }
    std::cout << "make_test_album: wrote " << dir << "/main.sav and " << dir << "/save0.sav\n";
    return 0;
}
