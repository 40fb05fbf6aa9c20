// Lossless clips written by the encoder come back frame for frame, through the decoder and through
// the player on the game clock; a missing or broken file warns and never plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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
    // A one-frame clip, its frame shown by a player of `world`.
    engine::VideoPlayer* ShowFirstFrame(engine::World& world) {
        Write(1);
        engine::VideoPlayer::s_waitForLateFrames = true;
        auto* player = world.CreateObject("Video")->AddComponent<engine::VideoPlayer>();
        player->url = path;
        world.Step(0.01f);
        world.Step(0.01f);
        return player;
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
    // Wait for the decoder as a headless run does: a loaded machine can take longer than any fixed
    // number of steps to open (and, the first time, load) the video library.
    engine::VideoPlayer::s_waitForLateFrames = true;
    for (const std::string& file : {dir + "/missing.mkv", dir + "/broken.mkv"}) {
        SCOPED_TRACE(file);
        engine::World world;
        engine::LogCapture log;
        auto* player = world.CreateObject("Video")->AddComponent<engine::VideoPlayer>();
        player->url = file;
        for (int i = 0; i < 3; ++i) world.Step(1.0f / 30);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->frame(), -1);
        EXPECT_TRUE(log.Contains("does not play", engine::LogLevel::Warning));
    }
}

TEST_F(Clip, ItDrawsOverItsCameraWholeNumberScaledAndFaded) {
    engine::World world;
    engine::VideoPlayer* player = ShowFirstFrame(world);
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

// The drawing walks texels by a counter and copies repeated rows: every pixel must still be the
// texel the scale picks, over or faded with the target by the channel formula.
TEST_F(Clip, EveryDrawnPixelIsItsTexelOverOrFadedWithTheTarget) {
    engine::World world;
    engine::VideoPlayer* player = ShowFirstFrame(world);
    ASSERT_EQ(player->frame(), 0);
    const Framebuffer& image = player->image();
    struct Case {
        int w, h;
        float alpha;
    };
    // Scales 1 to 3, centred with odd margins, and an image larger than its target (cropped).
    const Case cases[] = {{200, 100, 1.0f}, {193, 111, 1.0f}, {64, 36, 1.0f}, {50, 30, 1.0f},
                          {200, 100, 0.5f}, {193, 111, 0.3f}, {50, 30, 0.7f}, {131, 75, 0.002f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " alpha " << c.alpha);
        Framebuffer before(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                before.SetPixel(x, y,
                                Color32(uint8_t(x * 13 + y), uint8_t(y * 29), uint8_t(x ^ (y * 3)), uint8_t(x + y)));
        Framebuffer target = before;
        player->targetCameraAlpha = c.alpha;
        player->DrawOver(target);
        const int scale = std::max(1, std::min(c.w / image.width(), c.h / image.height()));
        const int x0 = (c.w - image.width() * scale) / 2, y0 = (c.h - image.height() * scale) / 2;
        const uint32_t a = static_cast<uint32_t>(std::lround(c.alpha * 256.0f));
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int u = x - x0, v = y - y0;
                uint32_t want = before.row(y)[x];
                if (u >= 0 && v >= 0 && u < image.width() * scale && v < image.height() * scale) {
                    const uint32_t s = image.row(v / scale)[u / scale];
                    want = 0xFF000000u;
                    for (int ch = 0; ch < 24; ch += 8) {
                        const uint32_t sc = (s >> ch) & 0xFF, dc = (before.row(y)[x] >> ch) & 0xFF;
                        want |= (a >= 256 ? sc : (dc * (256 - a) + sc * a) >> 8) << ch;
                    }
                }
                if (target.row(y)[x] != want && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}
