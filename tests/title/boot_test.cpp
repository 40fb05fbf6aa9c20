// The boot scene: the start-up words, the video's two endings and its fade, the logo's sequence
// and its skip, and the title let in only once the logo has ended and the sound bank is loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../ui/ui_fixture.h"
#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/media/video_encoder.h"
#include "engine/media/video_player.h"
#include "engine/render/sprite_renderer.h"
#include "input/inputHandler.h"
#include "title/SoundbankLoadScript.h"
#include "title/initialScreenScript.h"

namespace {

// A word counts when an argument ends with it, in any case. "notsafe" therefore means safe and
// "safer" means nothing, while "unsafe-uncapped" ends only in uncapped and leaves safe off.
TEST(BootWords, EndingsInAnyCaseFirstMatchPerArgument) {
    struct Case {
        std::vector<std::string> args;
        bool safe, exclusive, uncapped;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{"SAFE"}, true, false, false},
        {{"-exclusive"}, false, true, false},
        {{"--Uncapped"}, false, false, true},
        {{"unsafe-uncapped"}, false, false, true},
        {{"notsafe", "-EXCLUSIVE"}, true, true, false},
        {{"safer"}, false, false, false},
    };
    for (const Case& c : cases) {
        const auto w = initialScreenScript::ReadWords(c.args);
        EXPECT_EQ(w.safe, c.safe) << ::testing::PrintToString(c.args);
        EXPECT_EQ(w.exclusive, c.exclusive) << ::testing::PrintToString(c.args);
        EXPECT_EQ(w.uncapped, c.uncapped) << ::testing::PrintToString(c.args);
    }
}

// A separate name is needed because GoogleTest does not let TEST and TEST_F share a suite, and
// applying the words needs the backend of UiTest.
class BootWordsApplied : public UiTest {};

TEST_F(BootWordsApplied, SafeWindowsExclusiveAndTheFrameCap) {
    // Starts in neither of the expected modes, so each Apply has to make a visible change.
    backend->SetResolution(1920, 1080, engine::FullScreenMode::FullScreenWindow);
    initialScreenScript::Apply({false, true, false});
    EXPECT_EQ(engine::Screen::fullScreenMode(), engine::FullScreenMode::ExclusiveFullScreen);
    EXPECT_EQ(engine::Time::targetFrameRate, 150);
    // Safe leaves full screen for a window 1280 wide, and uncapped replaces the cap of 150 with
    // -1.
    initialScreenScript::Apply({true, false, true});
    EXPECT_FALSE(engine::Screen::fullScreen());
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Time::targetFrameRate, -1);
    // Failed expectations do not end the test, so this resets the shared frame rate even when
    // Apply left another value.
    engine::Time::targetFrameRate = -1;
}

// One step lasts one frame of the 30 fps clip, so steps and video frames can be counted against
// each other.
constexpr float kDt = 1.0f / 30;

// Each test opens the boot scene with its own video and sound bank, then moves it on one fixed
// step at a time.
class Boot : public UiTest {
protected:
    std::string clip, bank;
    initialScreenScript* boot = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        clip = dir + "/intro.mkv";
        bank = dir + "/bank.json";
        engine::VideoEncoder enc;
        ASSERT_TRUE(enc.Open(clip, 32, 16, 30));
        // Sixty frames at 30 fps make a two-second clip, long enough to play for a while before an
        // ending that comes thirty frames early. The red value differs in each frame.
        for (int n = 0; n < 60; ++n) ASSERT_TRUE(enc.Write(engine::Framebuffer(32, 16, {uint8_t(n), 0, 0, 255})));
        ASSERT_TRUE(enc.Close());
        std::ofstream(bank) << R"({"events": ["logo"]})";
        // The tests compare exact frame numbers, which must not depend on how fast the machine
        // decodes. The setting is static, so TearDown turns it off again.
        engine::VideoPlayer::s_waitForLateFrames = true;
        // A data folder without a title scene: the boot's load of it never lets anything in.
        m_root = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(dir);
    }
    // The data root, the video setting and the frame rate are shared by all tests in the process,
    // so each is put back before the base fixture goes.
    void TearDown() override {
        engine::Assets::SetDataRoot(m_root);
        engine::VideoPlayer::s_waitForLateFrames = false;
        engine::Time::targetFrameRate = -1;
        UiTest::TearDown();
    }
    // Both paths are pasted into the JSON as they are, so they must not hold quotes or
    // backslashes. The loading object starts inactive so that a test can see it being switched on.
    void Open(const std::string& video, const std::string& soundbank) {
        inputHandler::CreatePersistent(*world);
        Load(R"({"objects": [
          {"name": "Intro", "components": [{"type": "VideoPlayer", "url": ")" +
             video + R"("},
             {"type": "initialScreenScript", "m_logo": {"ref": "Logo", "component": "SpriteRenderer"},
              "m_colorFade": [[1, 1, 1, 0], [1, 1, 1, 1], [0, 0, 0, 0]],
              "m_mainSoundbank": {"ref": "Soundbank"}, "m_loading": {"ref": "Loading"}}]},
          {"name": "Logo", "components": [{"type": "SpriteRenderer"}]},
          {"name": "Soundbank", "components": [{"type": "SoundbankLoadScript", "m_soundbank": ")" +
             soundbank + R"("}]},
          {"name": "Loading", "active": false}]})");
        boot = Get<initialScreenScript>("Intro");
        ASSERT_NE(boot, nullptr);
    }
    // The key must be injected and polled before BeginFrame for the step to see it as pressed. It
    // is released after the step with a second poll and BeginFrame, so a later call counts as a
    // new press.
    void Frame(bool key = false) {
        if (key) backend->InjectKey(engine::KeyCode::Space, true);
        backend->PollEvents();
        engine::Input::BeginFrame();
        world->Step(kDt);
        if (key) {
            backend->InjectKey(engine::KeyCode::Space, false);
            backend->PollEvents();
            engine::Input::BeginFrame();
        }
    }
    // The limit of 400 steps is about 13 seconds of game time. It ends the loop when the condition
    // never holds, so callers have to check the outcome themselves.
    void RunUntil(const std::function<bool()>& done, int limit = 400) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
    }
    engine::VideoPlayer* video() { return Get<engine::VideoPlayer>("Intro"); }
    SoundbankLoadScript* sound() { return engine::FindObjectOfType<SoundbankLoadScript>(true); }
    // The bank is read on a worker: on a busy machine it may answer after the logo is over.
    void WaitForBank() {
        // The sleep gives the worker real time, which steps alone do not, and the frame lets the
        // script take the answer. The boot scene moves on as well while this waits.
        for (int i = 0; i < 5000 && !sound()->loaded(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
    }
    std::string m_root;
    engine::SpriteRenderer* logo() { return Get<engine::SpriteRenderer>("Logo"); }
};

TEST_F(Boot, TheVideoEndsThirtyFramesEarlyAndFadesOutOverAlmostHalfASecond) {
    Open(clip, bank);
    RunUntil([&] { return boot->videoEnding(); });
    ASSERT_TRUE(boot->videoEnding());
    EXPECT_EQ(video()->frame(), 30);
    // The ending sets the timer to -0.5 and the same step already adds its own time, giving about
    // -0.467.
    EXPECT_NEAR(boot->m_timer, -0.5f + kDt, 1e-4f);
    for (int i = 0; i < 7; ++i) Frame();
    // After eight steps in all the timer is about -0.233, so the alpha is (-0.233 + 0.05) / -0.45,
    // about 0.41. It reaches 0 at -0.05, slightly before the half second is over.
    EXPECT_NEAR(video()->targetCameraAlpha, engine::InverseLerp(-0.05f, -0.5f, boot->m_timer), 1e-5f);
    EXPECT_GT(video()->targetCameraAlpha, 0.3f);
    EXPECT_LT(video()->targetCameraAlpha, 0.8f);
    RunUntil([&] { return !boot->m_videoPlaying; }, 20);
    EXPECT_FALSE(video()->enabled());
    EXPECT_TRUE(Find("Logo")->activeSelf());
    // The logo: a fade in of 0.8 s, a hold of 2.5 s, a fade out of 1 s, then the loading object.
    Frame();
    EXPECT_EQ(boot->m_sequence, 0);
    for (int i = 0; i < 11; ++i) Frame();
    // Twelve steps have run since the logo came on. A fade of 0.8 s gains 1.25 a second, so the
    // alpha is 12 * 1.25 / 30 = 0.5.
    EXPECT_NEAR(logo()->color().a, 12 * 1.25f * kDt, 1e-4f);
    RunUntil([&] { return boot->m_advance; });
    EXPECT_FALSE(Find("Logo")->activeSelf());
    // The loading object is switched on in the step after the logo ends.
    Frame();
    EXPECT_TRUE(Find("Loading")->activeSelf());
    WaitForBank();
    Frame();
    ASSERT_TRUE(boot->titleLoad());
    EXPECT_TRUE(boot->titleLoad()->allowSceneActivation);
}

TEST_F(Boot, AKeySkipsTheVideoAtOnceAndTheLogoToItsEnd) {
    Open(clip, bank);
    // The key must meet a video that is really playing and a platform that is ready. A frame
    // number still below 10 afterwards shows that the skip ended it, not the normal ending at
    // frame 30.
    RunUntil([&] { return boot->m_platformInitialised && video()->frame() >= 2; });
    Frame(true);
    EXPECT_FALSE(boot->m_videoPlaying);
    EXPECT_TRUE(Find("Logo")->activeSelf());
    EXPECT_LT(video()->frame(), 10);
    Frame();
    Frame();
    // The logo must still be running here, or the second key press would prove nothing.
    ASSERT_FALSE(boot->m_advance);
    Frame(true);
    EXPECT_TRUE(boot->m_advance);
    EXPECT_FALSE(Find("Logo")->activeSelf());
}

TEST_F(Boot, TheTitleWaitsForALateBankAndASilentOneCountsAsLoaded) {
    Open(dir + "/missing.mkv", dir + "/no-bank.json");
    // Capturing starts after the scene is opened, so both warnings have to come from the steps.
    // The missing video does not stop the boot, which still reaches the end of the logo.
    engine::LogCapture log;
    RunUntil([&] { return boot->m_advance; });
    EXPECT_TRUE(log.Contains("does not play", engine::LogLevel::Warning));
    WaitForBank();
    EXPECT_TRUE(log.Contains("no-bank.json", engine::LogLevel::Warning));
    Frame();
    // The bank that could not be read is reported as loaded, so the title is let in without it.
    EXPECT_TRUE(sound()->loaded());
    ASSERT_TRUE(boot->titleLoad());
    EXPECT_TRUE(boot->titleLoad()->allowSceneActivation);
}

TEST_F(Boot, ABankThatNeverReportsKeepsTheBootScene) {
    Open(clip, bank);
    auto* bankScript = sound();
    // A disabled script does not pick up the worker's answer, so the flag stays false until the
    // test sets it. WaitForBank is not used here, as it would only run to its limit.
    bankScript->set_enabled(false);  // it never takes its answer
    bankScript->m_loaded = false;
    RunUntil([&] { return boot->m_advance; });
    // Ten more steps give the title ample chance to be let in too soon; with a loaded bank it
    // follows within a few.
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_TRUE(boot->titleLoad());
    EXPECT_FALSE(boot->titleLoad()->allowSceneActivation);
    // Setting the flag long after the logo ended still lets the title in, so the boot keeps
    // checking the bank and does not decide once.
    bankScript->m_loaded = true;
    Frame();
    Frame();
    EXPECT_TRUE(boot->titleLoad()->allowSceneActivation);
}

}  // namespace
