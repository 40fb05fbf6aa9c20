// The album scene as a player meets it, headless: the stack of books, picking one by pointer, touch
// and gamepad, naming a new album on its cover and starting its first stage; and coming back from a
// finished stage, when the new photo lands on its page.
#include "album_fixture.h"
#include "stage/gameScript.h"

namespace {

using namespace album_test;

TEST_F(AlbumScene, ANewAlbumIsPickedNamedAndStartsTheFirstStage) {
    Open();
    ASSERT_EQ(stack->bookCount(), 3);
    Shot("stack");
    Click(BookPoint(0));
    Frames(40);
    Shot("cover");
    EXPECT_TRUE(album->gameObject().activeInHierarchy());
    EXPECT_TRUE(album->m_newAlbum);
    backend->InjectText("Ann");
    Frame();
    Frame();
    backend->InjectKey(engine::KeyCode::Return, true);
    Frame();
    backend->InjectKey(engine::KeyCode::Return, false);
    Frames(20);
    Shot("named");
    EXPECT_EQ(album->m_name, "Ann");
    ASSERT_TRUE(album->m_buttonStart->pressable());
    album->StartStage();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "1_childRoom"; }, 120)) << Scene();
    EXPECT_EQ(saveData::SaveCount(), 1);
    // The stage finished: back in the album, the photo flies onto page 0 and the next stage is offered.
    Frames(5);
    gameScript* game = gameScript::Find();
    ASSERT_NE(game, nullptr);
    game->m_endMode = gameScript::gameEndMode::allItemsValid;
    game->Complete();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "album"; }, 120)) << Scene();
    Frames(2);
    album = engine::FindObjectOfType<albumScript>();
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->m_pan, albumScript::panType::photoPlace);
    Seconds(2);
    Shot("photo_flying");
    Seconds(4);
    Shot("photo_landed");
    EXPECT_EQ(album->m_stage, 0);
    EXPECT_EQ(album->m_pan, albumScript::panType::none);
    EXPECT_EQ(album->m_buttonStart->m_type, uiAlbumAdvanceScript::type::advance);
    EXPECT_TRUE(album->m_buttonStart->pressable());
    // The album file holds the name and the photo.
    gameStateScript::DiskSaveNow();
    const int file = saveData::GetFileIndex(0);
    const auto stored = saveData::DecodeGame(
        engine::gzip::Decompress(SaveFolderBytes(dir + "/save" + std::to_string(file) + ".sav")));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored->name, "Ann");
    const auto& photo = (*stored->stages)[0].image;
    ASSERT_TRUE(photo && !photo->empty());
    EXPECT_EQ(engine::Png::Decode(*photo).width, 584);
    // The advert dialog's second answer starts the next stage.
    album->StartStage();
    EXPECT_TRUE(album->Kanguanggao->activeSelf());
    album->PressYesGuangGao();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "2_studioApt"; }, 120)) << Scene();
}

}  // namespace
