#pragma once
// The album scene in a headless world of its own (1600 x 900), with a scratch data folder to lay
// album files into before it opens, and helpers that play it frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "album/albumItemScript.h"
#include "album/albumManagerScript.h"
#include "album/albumScript.h"
#include "album/albumStackScript.h"
#include "album/uiAlbumAdvanceScript.h"
#include "engine/core/assets.h"
#include "engine/io/gzip.h"
#include "engine/io/png.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/ui/input_field.h"
#include "input/GameState.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace album_test {

constexpr float kDt = 1.0f / 30;

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> SaveFolderBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A photo of the given size in one colour, as a stage saves it (RGB PNG).
inline std::vector<uint8_t> Photo(int w, int h, engine::Color32 c = {40, 120, 200, 255}) {
    engine::RgbaImage image(w, h, c);
    return engine::Png::Encode(image, false);
}

// A stage record: state 1 started, 2 finished, 3 dark star; its room, photo and history length.
inline saveData::saveDataStage Stage(int state, int zone = 0, std::vector<uint8_t> photo = Photo(584, 330),
                                     int events = 0) {
    saveData::saveDataStage s;
    s.state = state;
    s.zone = zone;
    s.zones = MakeSaveArray(std::vector<saveData::saveDataZone>(1));
    std::vector<historyEvent> history(size_t(events), historyEvent(1, 0));
    s.history = MakeSaveArray(history);
    s.historyZones = MakeSaveArray<saveData::saveDataZone>();
    s.image = MakeSaveArray(std::move(photo));
    s.checksumZone = MakeSaveString();
    s.checksumItem = MakeSaveString();
    return s;
}

// An album with its first `finished` stages finished (state 2, or 3 with dark) and, when started is
// set, the next stage started.
inline saveData::saveDataGame Album(const std::string& name, int color, int finished, bool started = false,
                                    bool dark = false) {
    saveData::saveDataGame g(name, color);
    for (int i = 0; i < finished && i < 8; ++i) (*g.stages)[size_t(i)] = Stage(dark ? 3 : 2);
    if (started && finished < 8) (*g.stages)[size_t(finished)] = Stage(1);
    g.stagesComplete = finished == 8 ? (dark ? 10 : 9) : finished;
    return g;
}

class AlbumScene : public UiTest {
protected:
    void SetUp() override {
        Begin(engine::HeadlessConfig{1600, 900});
        engine::Graphics::SetSize(1600, 900);
        m_root = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    void TearDown() override {
        engine::Graphics::SetSize(engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight);
        UiTest::TearDown();
        engine::Assets::SetDataRoot(m_root);
    }

    // Lays albums into the data folder, listed in this order (the first is the most recent).
    void WriteAlbums(const std::vector<saveData::saveDataGame>& albums) {
        std::vector<int32_t> list;
        for (size_t i = 0; i < albums.size(); ++i) {
            const std::string file = dir + "/save" + std::to_string(i) + ".sav";
            const auto bytes = engine::gzip::Compress(saveData::EncodeGame(albums[i]));
            WriteBytes(file, bytes);
            list.push_back(int32_t(i));
        }
        saveData::saveDataMain main;
        main.saves = MakeSaveArray(list);
        WriteBytes(dir + "/main.sav", engine::gzip::Compress(saveData::EncodeMain(main)));
    }

    void Frame() {
        backend->PollEvents();
        engine::Input::BeginFrame();
        world->Step(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }
    std::string Scene() { return world->activeScene().name(); }
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            // Frames run faster than a loaded machine reads a scene: wait for the worker's read.
            if (gameStateScript::s_instance && gameStateScript::s_instance->m_sceneLoad)
                gameStateScript::s_instance->m_sceneLoad->WaitRead();
            Frame();
        }
        return done();
    }
    // Loads the album scene (the loader makes the game-state service) and runs its first frames.
    void Open(int frames = 2) {
        ASSERT_TRUE(world->LoadScene("album"));
        Frames(frames);
        manager = engine::FindObjectOfType<albumManagerScript>(true);
        ASSERT_NE(manager, nullptr);
        stack = manager->m_albumStack.get();
        album = manager->m_albumUse.get();
        ASSERT_NE(stack, nullptr);
        ASSERT_NE(album, nullptr);
    }
    // Starts the scene the way a scene load does, with an album-load state set first.
    void OpenAfter(gameStateScript::albumLoadState state, int page) {
        ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [{"name": "GameLoader", "components": [
            {"type": "gameLoaderScript", "m_load": ["templates/gameState.json"]}]}]})",
                                             "before"));
        Frame();
        gameStateScript::set_albumPage(page);
        if (state == gameStateScript::albumLoadState::game) gameStateScript::SetAlbumLoadGame();
        if (state == gameStateScript::albumLoadState::complete) gameStateScript::SetAlbumLoadComplete();
        if (state == gameStateScript::albumLoadState::saveError) gameStateScript::SetAlbumSaveError();
        Open();
    }
    // The screen point over a book's face.
    engine::Vector2 BookPoint(int i) {
        albumItemScript* book = stack->book(i);
        auto* collider = book->GetComponentInChildren<engine::PolygonCollider2D>();
        const engine::Vector3 w = collider->transform().TransformPoint({1.6f, -0.2f, 0});
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    void Click(engine::Vector2 at) {
        backend->InjectMouseMove(at);
        Frame();
        backend->InjectMouseButton(0, true);
        Frame();
        backend->InjectMouseButton(0, false);
        Frame();
    }
    void Key(engine::KeyCode key) {
        backend->InjectKey(key, true);
        Frame();
        backend->InjectKey(key, false);
        Frame();
    }
    // Pictures for looking at while working: TARROWICK_ALBUM_SHOTS=folder writes them.
    void Shot(const std::string& name) {
        const char* folder = std::getenv("TARROWICK_ALBUM_SHOTS");
        if (!folder) return;
        const engine::Framebuffer& frame = engine::RenderWorld::Of(*world).framebuffer;
        engine::Png::EncodeFile(std::string(folder) + "/" + name + ".png",
                                engine::PixelSource{frame.bytes(), frame.width(), frame.height(), 0, false});
    }

    // The frame against a committed picture in the test data's album folder;
    // TARROWICK_UPDATE_GOLDEN=1 writes it instead.
    void ExpectFrameMatches(const std::string& name) {
        const engine::Framebuffer& frame = engine::RenderWorld::Of(*world).framebuffer;
        const std::string golden = std::string(TARROWICK_TEST_DATA) + "/album/" + name;
        if (std::getenv("TARROWICK_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
            engine::Png::EncodeFile(golden,
                                    engine::PixelSource{frame.bytes(), frame.width(), frame.height(), 0, false});
            GTEST_SKIP() << "wrote " << golden;
        }
        const engine::RgbaImage want = engine::Png::DecodeFile(golden);
        ASSERT_EQ(want.width, frame.width());
        ASSERT_EQ(want.height, frame.height());
        size_t differing = 0;
        for (size_t i = 0; i < want.pixels.size(); ++i) differing += want.pixels[i] != frame.bytes()[i];
        EXPECT_EQ(differing, 0u) << "bytes differ from " << golden;
    }

    albumManagerScript* manager = nullptr;
    albumStackScript* stack = nullptr;
    albumScript* album = nullptr;

private:
    std::string m_root;
};

}  // namespace album_test
