// Lossless clips written by the encoder come back frame for frame, through the decoder and through
// the player on the game clock; a missing or broken file warns and never plays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>

#include "../../temp_path.h"
#include "engine/core/core.h"
#include "engine/media/video_decoder.h"
#include "engine/media/video_encoder.h"
#include "engine/media/video_player.h"

namespace {

using engine::Color32;
using engine::Framebuffer;

// A frame that differs from its neighbours in every channel, alpha included.
Framebuffer Pattern(int n, int w = 64, int h = 36) {
    Framebuffer f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.SetPixel(x, y,
                       Color32(static_cast<uint8_t>(x * 4 + n), static_cast<uint8_t>(y * 7 + 3 * n),
                               static_cast<uint8_t>((x ^ y) + 11 * n), static_cast<uint8_t>(255 - n)));
    return f;
}

class Clip : public ::testing::Test {
protected:
    std::string dir, path;
    void SetUp() override {
        dir = testing_temp::MakeDir("tarrowick-video");
        ASSERT_FALSE(dir.empty());
        path = dir + "/clip.mkv";
    }
    void TearDown() override {
        engine::VideoPlayer::s_waitForLateFrames = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(int frames, int fps = 30) {
        engine::VideoEncoder enc;
        ASSERT_TRUE(enc.Open(path, 64, 36, fps)) << enc.error();
        for (int n = 0; n < frames; ++n) ASSERT_TRUE(enc.Write(Pattern(n))) << enc.error();
        ASSERT_TRUE(enc.Close()) << enc.error();
    }
};

TEST_F(Clip, DecodesFrameForFrame) {
    Write(12);
    std::vector<Framebuffer> frames;
    engine::VideoDecoder::Info info;
    std::string error;
    ASSERT_TRUE(engine::VideoDecoder::DecodeAll(path, frames, info, error)) << error;
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(info.width, 64);
    EXPECT_DOUBLE_EQ(info.frameRate, 30.0);
    for (int n = 0; n < 12; ++n) EXPECT_TRUE(frames[n] == Pattern(n)) << "frame " << n;
    // The same frames make the same file.
    const std::string first = path;
    path = dir + "/again.mkv";
    Write(12);
    auto bytes = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    EXPECT_EQ(bytes(first), bytes(path));
}

TEST_F(Clip, ThePlayerShowsEachFrameWhenItFallsDue) {
    Write(10);
    engine::VideoPlayer::s_waitForLateFrames = true;
    engine::World world;
    auto* player = world.CreateObject("Video")->AddComponent<engine::VideoPlayer>();
    player->url = path;
    std::vector<int64_t> shown;
    for (int i = 0; i < 15 && (i == 0 || player->isPlaying()); ++i) {
        world.Step(1.0f / 30);
        shown.push_back(player->frame());
        ASSERT_TRUE(player->image() == Pattern(static_cast<int>(player->frame()))) << "frame " << player->frame();
    }
    EXPECT_EQ(player->frameCount(), 10);
    EXPECT_FALSE(player->isPlaying());
    // One frame a step, none skipped, however long the decoder took.
    std::vector<int64_t> expected;
    for (int64_t n = 0; n < 10; ++n) expected.push_back(n);
    shown.resize(std::min<size_t>(shown.size(), 10));
    EXPECT_EQ(shown, expected);
}

TEST_F(Clip, AMissingOrBrokenFileWarnsAndNeverPlays) {
    std::ofstream(dir + "/broken.mkv") << "not a video at all";
    for (const std::string& file : {dir + "/missing.mkv", dir + "/broken.mkv"}) {
        SCOPED_TRACE(file);
        engine::World world;
        engine::LogCapture log;
        auto* player = world.CreateObject("Video")->AddComponent<engine::VideoPlayer>();
        player->url = file;
        for (int i = 0; i < 50 && (i == 0 || player->isPlaying()); ++i) {
            world.Step(1.0f / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->frame(), -1);
        EXPECT_TRUE(log.Contains("does not play", engine::LogLevel::Warning));
    }
}

TEST_F(Clip, ItDrawsOverItsCameraWholeNumberScaledAndFaded) {
    Write(1);
    engine::VideoPlayer::s_waitForLateFrames = true;
    engine::World world;
    auto* player = world.CreateObject("Video")->AddComponent<engine::VideoPlayer>();
    player->url = path;
    world.Step(0.01f);
    world.Step(0.01f);
    ASSERT_EQ(player->frame(), 0);
    Framebuffer target(200, 100, {0, 0, 0, 255});
    player->DrawOver(target);
    // 64 x 36 fits twice into 200 x 100: centred at (36, 14).
    EXPECT_EQ(target.GetPixel(35, 50), Color32(0, 0, 0, 255));
    const Color32 src = Pattern(0).GetPixel(0, 0);
    EXPECT_EQ(target.GetPixel(36, 14), Color32(src.r, src.g, src.b, 255));
    EXPECT_EQ(target.GetPixel(37, 15), target.GetPixel(36, 14));
    Framebuffer faded(200, 100, {0, 0, 0, 255});
    player->targetCameraAlpha = 0.5f;
    player->DrawOver(faded);
    EXPECT_EQ(faded.GetPixel(36, 14).r, src.r / 2);
}

}  // namespace
