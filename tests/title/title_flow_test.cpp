// The game as a player starts it, headless: "boot" plays the intro and the logo and lets the title
// in; the title's menu fades up; Play opens the album, whose named new album opens the first stage.
// The loader makes the game-state service in the first scene, once per world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../ui/ui_fixture.h"
#include "album/albumScript.h"
#include "album/albumStackScript.h"
#include "engine/core/assets.h"
#include "engine/media/video_player.h"
#include "engine/io/png.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "title/gameLoaderScript.h"
#include "ui/frontendUIScript.h"
#include "ui/uiMenuBuilder.h"

namespace {

constexpr float kDt = 1.0f / 30;

class TitleFlow : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_root = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        engine::VideoPlayer::s_waitForLateFrames = true;
    }
    void TearDown() override {
        engine::VideoPlayer::s_waitForLateFrames = false;
        engine::Time::targetFrameRate = -1;
        UiTest::TearDown();
        engine::Assets::SetDataRoot(m_root);
    }
    void Frame() {
        backend->PollEvents();
        engine::Input::BeginFrame();
        world->Step(kDt);
    }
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
    void Click(engine::Vector2 at) {
        backend->InjectMouseMove(at);
        Frame();
        backend->InjectMouseButton(0, true);
        Frame();
        backend->InjectMouseButton(0, false);
        Frame();
    }

private:
    std::string m_root;
};

TEST_F(TitleFlow, FromBootThroughTheTitleToTheFirstStage) {
    engine::LogCapture log;
    ASSERT_TRUE(world->LoadScene("boot"));
    ASSERT_NE(gameStateScript::s_instance, nullptr);
    // Intro (4 s), its fade, the logo (4.3 s) and the title's read.
    ASSERT_TRUE(RunUntil([&] { return Scene() == "title"; }, 30 * 14)) << Scene();
    auto* title = engine::FindObjectOfType<frontendUIScript>();
    ASSERT_NE(title, nullptr);
    // The menu is built from the saves (no album: no Continue) and fades up with the intro.
    auto* menu = engine::FindObjectOfType<uiMenuBuilder>();
    ASSERT_TRUE(RunUntil([&] { return menu->built(); }, 60));
    EXPECT_EQ(menu->m_createdItems.size(), 4u);
    ASSERT_TRUE(RunUntil([&] { return title->m_canvasGroup && title->m_canvasGroup->alpha() >= 1; }, 30 * 5));
    title->Play();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "album"; }, 60)) << Scene();
    for (int i = 0; i < 10; ++i) Frame();
    // The album opens on its stack: the top book is a new album, which its name lets start.
    auto* stack = engine::FindObjectOfType<albumStackScript>();
    ASSERT_NE(stack, nullptr);
    ASSERT_GT(stack->bookCount(), 0);
    stack->OnPullItem(stack->book(0), 0);
    auto* album = engine::FindObjectOfType<albumScript>();
    ASSERT_NE(album, nullptr);
    ASSERT_TRUE(RunUntil([&] { return album->m_pan == albumScript::panType::none; }, 60));
    album->m_albumCoverName->set_text("Ann");
    album->SetName();
    album->StartStage();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "1_childRoom"; }, 90)) << Scene();
    Frame();
    EXPECT_NE(gameScript::Find(), nullptr);
    for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
}

TEST_F(TitleFlow, TheLoaderMakesTheServiceOncePerWorldAndItStartsFirst) {
    ASSERT_TRUE(
        world->LoadSceneFromJson(R"({"objects": [{"name": "GameLoader", "components": [{"type": "gameLoaderScript",
      "m_load": ["templates/gameState.json"]}]}]})",
                                 "a"));
    gameStateScript* service = gameStateScript::s_instance;
    ASSERT_NE(service, nullptr);
    // Started already, before any component of the scene: the saves are read.
    EXPECT_TRUE(service->started());
    EXPECT_TRUE(saveData::SaveDataLoaded());
    EXPECT_NE(inputHandler::Instance(), nullptr);
    Frame();
    ASSERT_TRUE(
        world->LoadSceneFromJson(R"({"objects": [{"name": "GameLoader", "components": [{"type": "gameLoaderScript",
      "m_load": ["templates/gameState.json"]}]}]})",
                                 "b"));
    Frame();
    EXPECT_EQ(engine::FindObjectsOfType<gameStateScript>().size(), 1u);
    EXPECT_EQ(gameStateScript::s_instance, service);
    // A fresh world is a fresh run.
    world = std::make_unique<engine::World>();
    gameStateScript::s_instance = nullptr;
    EXPECT_FALSE(gameLoaderScript::state().s_init);
}

}  // namespace

namespace {

// The title's main screen at 1280 x 720, four seconds in (intro over, menu up), against the
// committed picture; TARROWICK_UPDATE_GOLDEN=1 writes it instead.
TEST_F(TitleFlow, TheMainScreenMatchesItsPicture) {
    Begin(engine::HeadlessConfig{1280, 720});
    engine::Graphics::SetSize(1280, 720);
    ASSERT_TRUE(world->LoadScene("title"));
    for (int i = 0; i < 240; ++i) world->Step(1.0f / 60);
    const engine::Framebuffer& frame = engine::RenderWorld::Of(*world).framebuffer;
    ASSERT_EQ(frame.width(), 1280);
    ASSERT_EQ(frame.height(), 720);
    const std::string golden = std::string(TARROWICK_TEST_DATA) + "/title/title_main_1280x720.png";
    if (std::getenv("TARROWICK_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        engine::Png::EncodeFile(golden, engine::PixelSource{frame.bytes(), frame.width(), frame.height(), 0, false});
        GTEST_SKIP() << "wrote " << golden;
    }
    const engine::RgbaImage want = engine::Png::DecodeFile(golden);
    ASSERT_EQ(want.width, 1280);
    ASSERT_EQ(want.height, 720);
    size_t differing = 0;
    for (size_t i = 0; i < want.pixels.size(); ++i) differing += want.pixels[i] != frame.bytes()[i];
    EXPECT_EQ(differing, 0u) << "bytes differ from " << golden;
    engine::Graphics::SetSize(engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight);
}

}  // namespace
