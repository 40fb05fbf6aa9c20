// A finished first stage exported as a GIF replay: the file under the day's first GIF name holds one
// frame per captured step and the closing frame, at 800 x 800; the capture destroyed while its worker
// encodes stops cleanly.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <chrono>
#include <thread>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "stage/capture.h"
#include "stage/encodeScreenScript.h"
#include "stage_album_fixture.h"

namespace {

// Finishes and saves a stage, opens it again for playback and follows the capture component on the
// game object as it turns the replay into a GIF. World steps produce the frames and a worker
// thread encodes them, so the tests have to allow for work that runs beside the steps. One test
// reads the finished file back with giflib; the other destroys the stage in the middle of
// encoding.
class GifReplay : public StageAlbumTest {
protected:
    void FinishStage() {
        Open(false);
        UnpackAll();
        game->FileSave(gameScript::gameEndMode::allItemsValid);
    }
};

TEST_F(GifReplay, TheFileHoldsEveryCapturedStepAndTheClosingFrame) {
    FinishStage();
    gameStateScript::set_playbackSpeed(4);
    Open(false, 1);
    capture* cap = game->GetComponent<capture>();
    ASSERT_NE(cap, nullptr);
    // The bound makes a capture that never finishes fail the assertion below instead of hanging.
    for (int i = 0; i < 20000 && !cap->m_finished; ++i) {
        world->Step(1 / 30.0f);
        // The worker needs real time, not world steps; without the sleep the loop could use up its
        // steps before encoding ends.
        if (cap->m_encoding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(cap->m_finished);
    ASSERT_FALSE(cap->m_path.empty());
    EXPECT_EQ(cap->m_path.substr(0, gameStateScript::GetPathGif().size()), gameStateScript::GetPathGif());
    EXPECT_EQ(cap->m_path.substr(cap->m_path.size() - 4), ".gif");
    EXPECT_FALSE(game->m_history.playbackModeActive) << "the stage heard of the file";
    const encodeScreenScript* screen = game->m_history.encodeScreen.get();
    ASSERT_NE(screen, nullptr) << "the stage shows the encode screen";
    ASSERT_NE(screen->m_text.get(), nullptr);
    EXPECT_EQ(screen->m_text->text(), cap->m_path);
    EXPECT_EQ(screen->m_state, encodeScreenScript::encodeState::finish);
    // Gives the result screen up to 60 steps, two seconds of world time, to settle.
    for (int i = 0; i < 60 && screen->m_state != encodeScreenScript::encodeState::none; ++i) world->Step(1 / 30.0f);
    const auto* group = screen->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->interactable() && group->blocksRaycasts()) << "the result's button takes input";
    const_cast<encodeScreenScript*>(screen)->Continue();
    EXPECT_EQ(gameStateScript::GetAlbumLoad(), gameStateScript::albumLoadState::game) << "back to the album";
    int err = 0;
    GifFileType* f = DGifOpenFileName(cap->m_path.c_str(), &err);
    ASSERT_NE(f, nullptr);
    // Reads every image into memory; ImageCount and the saved extensions are filled by this call.
    ASSERT_EQ(DGifSlurp(f), GIF_OK);
    EXPECT_EQ(f->SWidth, 800);
    EXPECT_EQ(f->SHeight, 800);
    // The count of replay frames stops at 900 and the closing frame comes on top: 40 captured
    // steps give 41 images, 1200 give 901.
    EXPECT_EQ(f->ImageCount, std::min(cap->m_framesCaptured, 900) + 1);
    EXPECT_GT(cap->m_framesCaptured, 1);
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(f, 0, &gcb);
    // GIF delays are in hundredths of a second, so 2 means 0.02 seconds a frame.
    EXPECT_EQ(gcb.DelayTime, 2) << "50 frames a second at the top speed";
    DGifCloseFile(f, &err);
    std::filesystem::remove(cap->m_path);
}

TEST_F(GifReplay, DestroyedWhileEncodingStopsTheWorker) {
    FinishStage();
    gameStateScript::set_playbackSpeed(1);
    Open(false, 1);
    capture* cap = game->GetComponent<capture>();
    ASSERT_NE(cap, nullptr);
    for (int i = 0; i < 30; ++i) world->Step(1 / 30.0f);
    ASSERT_GT(cap->m_framesCaptured, 0);
    // Encoding is started directly after about a second of playback, without waiting for the
    // replay to end.
    cap->Encode(15);
    // The capture is destroyed at once with its game object, so `cap` and `game` must not be used
    // after this.
    engine::DestroyImmediate(&game->gameObject());
    world->Step(1 / 30.0f);  // nothing is reported to a stage that is gone, nothing crashes
}

}  // namespace
