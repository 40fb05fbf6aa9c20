// Leaving a stage: finished by the star, started over, and the authoring state written again.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/uiCompleteScript.h"
#include "stage_album_fixture.h"

namespace {

using mode = gameScript::gameEndMode;

class StageExits : public StageAlbumTest {};

TEST_F(StageExits, TheStarSavesTheStageFinishedAndOpensTheAlbum) {
    Open(false);
    ASSERT_EQ(saveData::GetResume(), game->currentStage()) << "a fresh stage is the album's resume point";
    UnpackAll();
    ASSERT_EQ(game->m_phase, gameScript::gamePhase::validate);
    game->m_endMode = mode::allItemsValid;  // whatever the free places made of it, the star was offered
    game->m_stickerOnComplete = statsScript::stickers::sticker_independence;
    game->set_interfaceActive(false);
    game->Complete();
    EXPECT_EQ(saveData::GetStage(game->currentStage()).state, 1) << "no press while the interface is off";
    game->set_interfaceActive(true);
    game->Complete();
    EXPECT_FALSE(game->gameActive());
    EXPECT_LT(saveData::GetResume(), 0) << "the resume point is cleared";
    const saveData::saveDataStage saved = saveData::GetStage(game->currentStage());
    EXPECT_EQ(saved.state, 2);
    ASSERT_TRUE(saved.image);
    EXPECT_FALSE(saved.image->empty()) << "the finished stage keeps its photo";
    EXPECT_EQ(Rooms(saved), Rooms());
    EXPECT_EQ(gameStateScript::albumPage(), game->currentStage());
    EXPECT_EQ(gameStateScript::GetAlbumLoad(), gameStateScript::albumLoadState::complete);
}

TEST_F(StageExits, AFinishedStageStartedOverWritesOnlyItsTemporaryRecord) {
    Open(false);
    UnpackAll();
    game->FileSave(mode::allItemsValid);
    const auto finished = StoredBytes(saveData::GetStage(game->currentStage()));
    // Start over: the reload carries no load flag, so the stage starts from its authored contents.
    game->ReloadLevel();
    Open(false);
    EXPECT_TRUE(game->tempStage()) << "a stage finished before plays into the temporary record";
    EXPECT_TRUE(StoredBytes(saveData::GetStage(game->currentStage())) == finished) << "the first save";
    ASSERT_NE(TakeOne(), nullptr);
    ASSERT_TRUE(PutDown());
    EXPECT_TRUE(StoredBytes(saveData::GetStage(game->currentStage())) == finished) << "a save after an action";
    EXPECT_EQ(saveData::GetTempStage().state, game->currentStage() + 1);
    // Starting over again drops the temporary record; the finished one still stands.
    game->ReloadLevel();
    EXPECT_EQ(saveData::GetTempStage().state, 0);
    EXPECT_TRUE(StoredBytes(saveData::GetStage(game->currentStage())) == finished);
    // Finishing again replaces it.
    Open(false);
    game->m_endMode = mode::noItemsValid;
    game->Complete();
    EXPECT_EQ(saveData::GetStage(game->currentStage()).state, 3);
}

TEST_F(StageExits, WritingTheStateItHoldsKeepsTheItemInHand) {
    Open(false);
    itemScript* held = TakeOne();
    ASSERT_NE(held, nullptr);
    game->set_state(gameScript::gameState::play);
    EXPECT_EQ(game->m_selection.item.get(), held);
    // Another state empties the hand and plays the rooms from their authored contents.
    game->set_state(gameScript::gameState::arrange);
    EXPECT_EQ(game->m_selection.item.get(), nullptr);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::none);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
    EXPECT_EQ(game->m_endMode, mode::unfinished);
    game->set_state(gameScript::gameState::play);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack) << "its boxes are back";
}

}  // namespace

namespace {

TEST_F(StageExits, AfterAGameClearTheValidateButtonDropsInAsTheCountdownEnds) {
    ASSERT_TRUE(gameStateScript::SetGameClear());
    Open(false);
    engine::Object* button = game->m_ValidateButton.get();
    ASSERT_NE(button, nullptr) << "the HUD has the validate button";
    auto* rect = button->GetComponent<engine::ui::RectTransform>();
    auto* press = button->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(rect && press);
    game->EndModeStart();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(press->interactable());
    // t = 0.25 s left: R((3 x 0.25)^3 x 40) - 12 = R(16.875) - 12 = 5.
    game->EndModeStep(1.0f);
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{-84, 5}));
    EXPECT_FALSE(press->interactable());
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
    // Past the end: at rest, taking presses, and the phase is validate.
    game->EndModeStep(0.5f);
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{-84, -12}));
    EXPECT_TRUE(press->interactable());
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::validate);
    // The toggle goes back to unpack and drops the ending.
    game->ValidateToggle();
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack);
    EXPECT_EQ(game->m_endMode, mode::unfinished);
}

}  // namespace
