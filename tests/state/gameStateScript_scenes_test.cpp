// The game-state service's scene changes behind the load screen, its deferred album write and its
// carried state, over small scenes in tests/data/state/scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>

#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/io/prefs.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "save_folder.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

using engine::Assets;
using engine::Object;
using engine::World;
using Fade = gameStateScript::fadeState;

namespace {

constexpr float kDt = 0.1f;

const char* const kService = R"({
  "name": "service",
  "components": [{"type": "gameStateScript",
                  "m_loadScreen": {"ref": "service/LoadScreen"},
                  "m_loadBackground": {"ref": "service/LoadScreen/Background", "component": "Image"}}],
  "children": [{"name": "LoadScreen", "active": false,
                "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasGroup"}],
                "children": [{"name": "Background", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]
})";

class ServiceTest : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        m_previousRoot = Assets::DataRoot();
        Assets::SetDataRoot(std::string(TARROWICK_TEST_DATA) + "/state");
        world = std::make_unique<World>();
        world->LoadSceneFromJson(R"({"objects": [{"name": "Start"}]})", "start");
        Object* copy = engine::Instantiate(world->LoadTemplateFromJson(kService, "templates/service.json"));
        world->DontDestroyOnLoad(copy);
        service = copy->GetComponent<gameStateScript>();
        screen = &copy->transform().Find("LoadScreen")->gameObject();
        world->Step(kDt);
    }
    void TearDown() override {
        world.reset();
        gameStateScript::s_instance = nullptr;
        Assets::SetDataRoot(m_previousRoot);
        SaveFolder::TearDown();
    }

    std::string Scene() { return world->activeScene().name(); }
    float Alpha() { return screen->GetComponent<engine::ui::CanvasGroup>()->alpha(); }
    bool Shown() { return screen->activeSelf(); }
    // The worker's read is over, so the frame the test steps is the frame the load can finish.
    void ReadDone() {
        ASSERT_TRUE(service->m_sceneLoad);
        service->m_sceneLoad->WaitRead();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - kDt / 2; t += kDt) world->Step(kDt);
    }
    // An album that writes to save0.sav.
    void DirtyAlbum() {
        saveData::LoadMain();
        saveData::store().m_index = 0;
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("album", 2);
        gameStateScript::SaveNeeded();
    }

    std::unique_ptr<World> world;
    gameStateScript* service = nullptr;
    Object* screen = nullptr;
    std::string m_previousRoot;
};

// A faded load with fade-up: the screen fades in over the time, the scene activates, the screen
// fades out at the same rate; a second request in the same frame is dropped.
TEST_F(ServiceTest, FadedLoadWithFadeUpRunsItsStatesAndDropsASecondRequest) {
    gameStateScript::LoadSceneFade("a", 0.5f, true);
    gameStateScript::LoadSceneFade("b", 0.5f, true);
    ReadDone();
    EXPECT_EQ(service->m_sceneLoad->sceneName(), "a");
    EXPECT_EQ(service->m_fade, Fade::fadeIn);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Alpha(), 0.0f);

    Run(0.3f);
    EXPECT_EQ(Scene(), "start") << "activation waits for the full fade";
    EXPECT_NEAR(Alpha(), 0.6f, 1e-4);
    Run(0.2f);  // opacity reaches 1: the load advances and the scene activates at the frame's end
    EXPECT_EQ(Scene(), "a");
    EXPECT_EQ(service->m_fade, Fade::fadeOut);
    EXPECT_FALSE(service->m_sceneLoad) << "the next request is accepted";
    Run(0.3f);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(Alpha(), 0.4f, 1e-4);
    Run(0.3f);  // five steps of 0.2 leave a rounding crumb above 0: one more frame
    EXPECT_EQ(service->m_fade, Fade::none);
    EXPECT_FALSE(Shown());
    Run(1.0f);
    EXPECT_EQ(Scene(), "a") << "the dropped request never loads";
}

TEST_F(ServiceTest, FadeWithoutFadeUpHidesTheScreenOnceTheSceneIsUp) {
    gameStateScript::LoadSceneFade("a", 0.2f);
    ReadDone();
    EXPECT_EQ(service->m_fade, Fade::fadeInOnly);
    Run(0.2f);
    EXPECT_EQ(Scene(), "a");
    EXPECT_EQ(service->m_fade, Fade::none);
    EXPECT_FALSE(Shown());
}

// Time 0 is an instant load: no fade, and the screen is shown at the opacity it last had. A time
// below 0 or not finite would never fade in (and hold every later load back): instant, with a warning.
TEST_F(ServiceTest, FadeOfTimeZeroLoadsInstantly) {
    const float times[] = {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    int n = 0;
    for (float seconds : times) {
        SCOPED_TRACE(seconds);
        const std::string name = n++ % 2 ? "a" : "b";
        screen->GetComponent<engine::ui::CanvasGroup>()->set_alpha(0.3f);
        engine::LogCapture log;
        gameStateScript::LoadSceneFade(name, seconds, true);
        EXPECT_EQ(service->m_fade, Fade::none);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Alpha(), 0.3f);
        ReadDone();
        world->Step(kDt);
        EXPECT_EQ(Scene(), name);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(Alpha(), 0.3f);
        EXPECT_EQ(log.Contains("gameStateScript.LoadSceneFade : ", engine::LogLevel::Warning), seconds != 0.0f);
    }
}

// A held load reads but waits; advancing it activates the scene, and completion writes a dirty album.
TEST_F(ServiceTest, HeldLoadWaitsUntilAdvancedAndCompletionWritesTheAlbum) {
    DirtyAlbum();
    gameStateScript::LoadSceneStart("b");
    ReadDone();
    Run(1.0f);
    EXPECT_EQ(Scene(), "start");
    EXPECT_FALSE(Has("save0.sav"));
    gameStateScript::LoadSceneAdvance();
    EXPECT_TRUE(Shown());
    world->Step(kDt);
    EXPECT_EQ(Scene(), "b");
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(gameStateScript::IsSaveNeeded());
    EXPECT_TRUE(Has("save0.sav"));
}

// A scene that cannot be read or parsed is forgotten: the screen goes, the fade is reset, the
// current scene stays and the next request works.
TEST_F(ServiceTest, AFailedLoadIsForgottenAndTheNextRequestStartsClean) {
    for (const char* bad : {"missing", "broken"}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        gameStateScript::LoadSceneFade(bad, 0.5f, true);
        ReadDone();
        Run(0.2f);
        EXPECT_FALSE(service->m_sceneLoad);
        EXPECT_EQ(service->m_fade, Fade::none);
        EXPECT_EQ(service->m_fadeLerp, 0.0f);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(Scene(), "start");
        EXPECT_TRUE(log.Contains(std::string("\"") + bad + "\" did not load"));
    }
    gameStateScript::LoadSceneFade("a", 0.2f, true);
    ReadDone();
    EXPECT_EQ(Alpha(), 0.0f);
    Run(0.6f);
    EXPECT_EQ(Scene(), "a");
    EXPECT_EQ(service->m_fade, Fade::none);
}

// Change at 0, actions at 4.5 s and 5.2 s: the timer is held at 4, so the write comes about 1 s
// after the last action.
TEST_F(ServiceTest, DeferredSaveComesASecondAfterTheLastAction) {
    DirtyAlbum();
    Run(4.5f);
    gameStateScript::GameAction();
    Run(0.7f);
    gameStateScript::GameAction();
    EXPECT_NEAR(gameStateScript::flags().s_saveTimer, 4.0f, 1e-4);
    Run(0.9f);  // 6.1 s
    EXPECT_FALSE(Has("save0.sav"));
    Run(0.2f);  // 6.3 s
    EXPECT_TRUE(Has("save0.sav"));
    EXPECT_FALSE(gameStateScript::IsSaveNeeded());
    EXPECT_EQ(*StoredAlbum(0)->name, "album");
}

TEST_F(ServiceTest, QuittingWritesAPendingSave) {
    DirtyAlbum();
    Run(1.0f);
    world->Quit();
    EXPECT_TRUE(Has("save0.sav"));
    EXPECT_FALSE(gameStateScript::IsSaveNeeded());
}

// A write that fails keeps the album dirty and is tried again one whole delay later.
TEST_F(ServiceTest, AFailedDeferredWriteIsRetriedOneDelayLater) {
    DirtyAlbum();
    std::filesystem::create_directory(Path("save0.sav"));  // the rename over it fails
    Run(5.1f);
    EXPECT_TRUE(gameStateScript::IsSaveNeeded());
    EXPECT_LT(gameStateScript::flags().s_saveTimer, kDt * 1.5f) << "the timer starts again";
    std::filesystem::remove(Path("save0.sav"));
    Run(4.8f);
    EXPECT_FALSE(Has("save0.sav")) << "not retried every frame";
    Run(0.3f);
    EXPECT_FALSE(gameStateScript::IsSaveNeeded());
    EXPECT_EQ(*StoredAlbum(0)->name, "album");
}

// The start hands the service's cursor to the input handler with the stored confine choice and adds
// the sticker service beside itself.
TEST_F(SaveFolder, TheServiceStartHandsOverTheCursor) {
    engine::PlayerPrefs::SetInt("cursor_constrain", 0);
    {
        World world;
        world.LoadSceneFromJson(R"({"objects": []})", "start");
        Object* copy = engine::Instantiate(world.LoadTemplateFromJson(R"({"name": "svc",
            "components": [{"type": "gameStateScript", "m_cursor": {"ref": "svc/Cursor", "component": "uiCursor"}}],
            "children": [{"name": "Input", "components": [{"type": "inputHandler"}]},
                         {"name": "Cursor", "components": [{"type": "uiCursor"}]}]})",
                                                                      "templates/svc.json"));
        world.DontDestroyOnLoad(copy);
        world.Step(kDt);
        uiCursor* cursor = gameStateScript::GetCursor();
        ASSERT_NE(cursor, nullptr);
        ASSERT_NE(inputHandler::Instance(), nullptr);
        EXPECT_EQ(inputHandler::Instance()->m_cursor.get(), cursor);
        EXPECT_FALSE(cursor->m_confineInGame);
        EXPECT_NE(copy->GetComponent<statsScript>(), nullptr);
    }
    gameStateScript::s_instance = nullptr;
    engine::PlayerPrefs::DeleteKey("cursor_constrain");
}

TEST(GameStateCommandLine, EndingsMatchCaseInsensitivelyFirstMatchOnly) {
    struct Case {
        std::vector<std::string> args;
        bool exclusive, pulse, reset;
    };
    const Case cases[] = {
        {{}, false, true, false},
        {{"--RESETCONTROLS"}, false, true, true},
        {{"-xyzNoPulse"}, false, false, false},
        {{"nopulseexclusive"}, true, true, false},  // ends in "exclusive": nothing else is tested
        {{"exclusivenopulse", "pulse", "reset"}, false, false, false},
        {{"exclusive", "nopulse"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        gameStateScript::flags().s_fullscreenExclusive = false;
        gameStateScript service;
        service.ReadCommandLine(c.args);
        EXPECT_EQ(gameStateScript::flags().s_fullscreenExclusive, c.exclusive);
        EXPECT_EQ(service.m_pulseAnimate, c.pulse);
        EXPECT_EQ(service.m_resetControls, c.reset);
    }
    gameStateScript::flags().s_fullscreenExclusive = false;
}

class GameClear : public SaveFolder {};

TEST_F(GameClear, NoticeShowsOnceAcrossStarts) {
    saveData::LoadMain();
    EXPECT_FALSE(gameStateScript::ShowGameClearNotify()) << "not before the credits ran";
    EXPECT_TRUE(gameStateScript::SetGameClear());
    EXPECT_FALSE(gameStateScript::SetGameClear());
    EXPECT_TRUE(gameStateScript::ShowGameClearNotify());
    EXPECT_FALSE(gameStateScript::ShowGameClearNotify());
    saveData::Reset();
    saveData::LoadMain();
    EXPECT_TRUE(gameStateScript::GameClear());
    EXPECT_FALSE(gameStateScript::ShowGameClearNotify());
}

// Album flags read and write the current album's unlocks, marking it dirty only on a change.
TEST_F(GameClear, AlbumFlagsMarkTheAlbumDirtyOnlyOnAChange) {
    saveData::store().m_index = 0;
    saveData::store().m_data = std::make_shared<saveData::saveDataGame>("album", 1);
    gameStateScript::flags().s_saveNeeded = false;
    gameStateScript::set_tutorialFloorplan(true);
    EXPECT_TRUE(gameStateScript::tutorialFloorplan());
    EXPECT_TRUE(saveData::CheckUnlock(8));
    EXPECT_FALSE(gameStateScript::tutorialTurn());
    EXPECT_TRUE(gameStateScript::IsSaveNeeded());
    gameStateScript::flags().s_saveNeeded = false;
    gameStateScript::set_tutorialFloorplan(true);
    EXPECT_FALSE(gameStateScript::IsSaveNeeded());
    gameStateScript::flags().s_saveNeeded = false;
}

}  // namespace
