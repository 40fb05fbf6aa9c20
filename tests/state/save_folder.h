/*
 * Gives each test a temporary data folder and a new world, and removes both afterwards. The write
 * helpers encode and compress records straight to disk without touching the store, so a test lays
 * its files first and then calls LoadMain to make the game see them. Checks go two ways: the
 * Stored helpers decode what is on disk, while List and ScrapeNames report what the game holds in
 * memory. Comparing the two shows whether a change was written.
 */
#pragma once
// A scratch data folder for one test ($TARROWICK_DATA_HOME) and a world of its own, so the save
// data of the run starts empty, and helpers to lay album and main files into it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/gzip.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the path must be a writable string, and
        // it holds the real folder name only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "saves-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        const char* old = std::getenv("TARROWICK_DATA_HOME");
        oldHome = old != nullptr ? old : "";
        ::setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        saves = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes first, while the variable still points at the scratch folder, so that
        // nothing done during its destruction can reach the real data folder.
        saves.reset();
        ::setenv("TARROWICK_DATA_HOME", oldHome.c_str(), 1);
        std::error_code ec;
        // A folder without write permission for its owner cannot be emptied, so access is restored
        // before the removal. The error code keeps a failure here from throwing out of the
        // teardown.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }

public:
    // A missing file reads as an empty vector and not as an error; use Has to tell the two apart.
    static std::vector<std::uint8_t> ReadFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    static std::vector<std::uint8_t> Golden(const std::string& name) {
        return ReadFile(std::string(TARROWICK_TEST_DATA) + "/state/" + name + ".sav");
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::vector<std::uint8_t> Bytes(const std::string& name) const { return ReadFile(Path(name)); }
    bool Has(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    void WriteRaw(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        // The temporary stream truncates an existing file and closes at the end of the statement,
        // so the bytes can be read back at once.
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteAlbum(int n, const saveData::saveDataGame& game) const {
        WriteRaw("save" + std::to_string(n) + ".sav", engine::gzip::Compress(saveData::EncodeGame(game)));
    }
    void WriteAlbum(int n, const std::string& name, int color = 0) const {
        WriteAlbum(n, saveData::saveDataGame(name, color));
    }
    void WriteMain(const std::vector<std::int32_t>& saves, int resume = -1) const {
        saveData::saveDataMain main;
        main.saves = MakeSaveArray(saves);
        main.resume = resume;
        WriteRaw("main.sav", engine::gzip::Compress(saveData::EncodeMain(main)));
    }
    std::shared_ptr<saveData::saveDataMain> StoredMain() const {
        return saveData::DecodeMain(engine::gzip::Decompress(Bytes("main.sav")));
    }
    std::shared_ptr<saveData::saveDataGame> StoredAlbum(int n) const {
        return saveData::DecodeGame(engine::gzip::Decompress(Bytes("save" + std::to_string(n) + ".sav")));
    }
    static std::vector<std::int32_t> List() {
        // A store without a main record and a record without an array both give an empty list.
        return saveData::store().m_main && saveData::store().m_main->saves ? *saveData::store().m_main->saves
                                                                           : std::vector<std::int32_t>{};
    }
    static std::vector<std::string> ScrapeNames() {
        std::vector<std::string> out;
        for (const auto& s : saveData::LoadScrape()) out.push_back(s.name ? *s.name : "<null>");
        return out;
    }

    std::string dir;
    std::string oldHome;
    // Holds the save data the test makes (a world the test makes later is newer and holds its own).
    std::unique_ptr<engine::World> saves;
    engine::LogCapture quiet;  // the save lines are noise in test output
};
