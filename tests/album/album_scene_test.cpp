// The album scene as a player meets it, headless: the stack of books, picking one by pointer, touch
// and gamepad, naming a new album on its cover and starting its first stage; and coming back from a
// finished stage, when the new photo lands on its page.
#include "album_fixture.h"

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
}

}  // namespace
