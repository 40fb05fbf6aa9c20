// Clips read from WAV bytes, the mixer's sum, and a source in a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/audio.h"

using namespace engine;

namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}

// A WAVE file around sample bytes; `cut` drops bytes from its end.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data, size_t cut = 0,
                         bool list = false) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (list) {  // a chunk the reader must step over, odd-sized with its pad byte
        b.insert(b.end(), {'L', 'I', 'S', 'T'});
        put32(b, 3);
        b.insert(b.end(), {1, 2, 3, 0});
    }
    b.insert(b.end(), {'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, static_cast<uint16_t>(format));
    put16(b, static_cast<uint16_t>(channels));
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(b, static_cast<uint16_t>(channels * bits / 8));
    put16(b, static_cast<uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    b.resize(b.size() - cut);
    return b;
}

std::vector<uint8_t> Floats(const std::vector<float>& v) {
    std::vector<uint8_t> b(v.size() * 4);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

TEST(AudioClips, ReadsTheSampleKindsItKnowsAndRefusesTheRest) {
    // 16-bit mono: 0x4000 is half scale, 0x8000 the bottom.
    auto mono = DecodeWav(Wav(1, 1, 22050, 16, {0x00, 0x40, 0x00, 0x80}, 0, true));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->rate, 22050);
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->samples, (std::vector<float>{0.5f, -1.0f}));
    // 8-bit stereo is unsigned around 128; an odd byte at the end is no whole frame.
    auto eight = DecodeWav(Wav(1, 2, 8000, 8, {128, 192, 0, 255, 7}));
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->frames(), 2u);
    EXPECT_EQ(eight->samples[1], 0.5f);
    EXPECT_EQ(eight->samples[2], -1.0f);
    // Float samples: out of range clamped, not-a-number silent.
    auto f = DecodeWav(Wav(3, 1, 44100, 32, Floats({0.25f, 3.0f, std::nanf("")})));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->samples, (std::vector<float>{0.25f, 1.0f, 0.0f}));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"not a wave", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"cut short", Wav(1, 1, 44100, 16, {1, 2, 3, 4}, 2)},
        {"three channels", Wav(1, 3, 44100, 16, {0, 0, 0, 0, 0, 0})},
        {"24-bit", Wav(1, 1, 44100, 24, {0, 0, 0})},
        {"compressed", Wav(2, 1, 44100, 4, {0})},
        {"no rate", Wav(1, 1, 0, 16, {0, 0})},
        {"empty", {}},
    };
    for (const Case& c : refused) {
        std::string why;
        EXPECT_FALSE(DecodeWav(c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { Mixer::Get().SetOutputOpen(true); }
    void TearDown() override { Mixer::Get().SetOutputOpen(false); }
    static std::shared_ptr<AudioClip> Clip(std::vector<float> samples, int channels = 1, int rate = 44100) {
        auto c = std::make_shared<AudioClip>();
        c->samples = std::move(samples);
        c->channels = channels;
        c->rate = rate;
        return c;
    }
    static std::vector<float> Mix(int frames, int rate = 44100) {
        std::vector<float> out(2 * static_cast<size_t>(frames), 9.0f);
        Mixer::Get().Mix(out.data(), frames, rate);
        return out;
    }
};

TEST_F(MixerTest, SumsVoicesAtTheirGainAndLetsFinishedOnesGo) {
    Mixer& m = Mixer::Get();
    m.Play(Clip({0.5f, 0.5f}), 0.5f);                  // mono goes to both sides
    m.Play(Clip({0.1f, -0.2f, 0.9f, 0.9f}, 2), 2.0f);  // stereo keeps its sides; the sum clamps
    EXPECT_EQ(m.voices(), 2);
    const auto out = Mix(3);
    const std::vector<float> want = {0.45f, -0.15f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(out[i], want[i], 1e-6) << i;
    EXPECT_EQ(m.voices(), 0);
    EXPECT_EQ(Mix(2), std::vector<float>(4, 0.0f));  // silence once they are done
}

TEST_F(MixerTest, TheListenerVolumeScalesEveryVoice) {
    Mixer& m = Mixer::Get();
    m.SetListenerVolume(0.5f);
    m.Play(Clip({0.8f}), 1.0f);
    EXPECT_NEAR(Mix(1)[0], 0.4f, 1e-6);
    m.SetListenerVolume(-3);  // a stored volume below nothing is silence
    m.Play(Clip({0.8f}), 1.0f);
    EXPECT_EQ(Mix(1)[0], 0.0f);
    m.SetListenerVolume(1);
}

TEST_F(MixerTest, AClipAtHalfTheRateTakesTwiceTheFrames) {
    Mixer::Get().Play(Clip({0.0f, 1.0f}, 1, 22050), 1.0f);
    const auto out = Mix(4);
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_NEAR(out[2], 0.5f, 1e-6);  // between the two frames
    EXPECT_NEAR(out[4], 1.0f, 1e-6);
    EXPECT_NEAR(out[6], 1.0f, 1e-6);  // the last frame held for its half step
    EXPECT_EQ(Mixer::Get().voices(), 0);
}

TEST_F(MixerTest, BusyVoicesMakeRoomAndAClosedOutputQueuesNothing) {
    Mixer& m = Mixer::Get();
    for (int i = 0; i < Mixer::c_maxVoices + 3; ++i) m.Play(Clip(std::vector<float>(100, 0.01f)), 1.0f);
    EXPECT_EQ(m.voices(), Mixer::c_maxVoices);
    m.Play(Clip({0.5f}), 0.0f);  // silent: nothing to mix
    m.Play(nullptr, 1.0f);
    EXPECT_EQ(m.voices(), Mixer::c_maxVoices);
    m.SetOutputOpen(false);
    const auto asked = m.playsAsked();
    m.Play(Clip({0.5f}), 1.0f);
    EXPECT_EQ(m.voices(), 0);
    EXPECT_EQ(m.playsAsked(), asked + 1);
}

}  // namespace
