// The put-down's knock: the stage's one sound, at the settings' master and effects volumes.
#include <gtest/gtest.h>

#include "engine/io/prefs.h"
#include "engine/media/audio.h"
#include "stage_album_fixture.h"

namespace {

class DropSound : public StageAlbumTest {
protected:
    void TearDown() override {
        engine::Mixer::Get().SetOutputOpen(false);
        engine::PlayerPrefs::DeleteKey("volume_master");
        engine::PlayerPrefs::DeleteKey("volume_sfx");
        StageAlbumTest::TearDown();
    }
};

TEST_F(DropSound, APutDownKnocksAtTheSettingsVolumes) {
    Open(false);
    engine::Object* holder = engine::FindObject("DropItemSound");
    ASSERT_NE(holder, nullptr);
    auto* source = holder->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->clip);
    EXPECT_GT(source->clip->length(), 0.05);

    engine::Mixer& mixer = engine::Mixer::Get();
    mixer.SetOutputOpen(true);
    // Taking an item out makes no sound; putting it down does, once.
    ASSERT_NE(TakeOne(), nullptr);
    EXPECT_EQ(mixer.voices(), 0);
    ASSERT_TRUE(PutDown());
    EXPECT_EQ(mixer.voices(), 1);
    std::vector<float> loud(2 * 4096);
    mixer.Mix(loud.data(), 4096, 44100);
    float peakLoud = 0;
    for (float v : loud) peakLoud = std::max(peakLoud, std::abs(v));
    EXPECT_GT(peakLoud, 0.1f);

    // Half the master and half the effects: a quarter as loud; effects off: nothing queued.
    mixer.StopAll();
    engine::PlayerPrefs::SetFloat("volume_master", 0.5f);
    engine::PlayerPrefs::SetFloat("volume_sfx", 0.5f);
    ASSERT_NE(TakeOne(), nullptr);
    ASSERT_TRUE(PutDown());
    std::vector<float> soft(2 * 4096);
    mixer.Mix(soft.data(), 4096, 44100);
    float peakSoft = 0;
    for (float v : soft) peakSoft = std::max(peakSoft, std::abs(v));
    EXPECT_NEAR(peakSoft, peakLoud / 4, 1e-3);

    mixer.StopAll();
    engine::PlayerPrefs::SetFloat("volume_sfx", 0);
    ASSERT_NE(TakeOne(), nullptr);
    ASSERT_TRUE(PutDown());
    EXPECT_EQ(mixer.voices(), 0);
}

}  // namespace
