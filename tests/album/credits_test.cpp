// The credits scene headless: plates sliding or fading, the lyric clock, silence, the skip menu and
// where the credits end; and the credit roll's text.
#include "album/creditsScript.h"
#include "album_fixture.h"
#include "engine/io/prefs.h"
#include "engine/render/animator.h"
#include "engine/ui/graphic.h"

namespace {

using namespace album_test;

// Plays the credits scene in the headless world and checks how its plates change, when lyrics
// show, what the skip menu stops and where leaving leads. Play lays a finished eight-stage album
// into the data folder, brings up the game-state service through a small loader scene, loads that
// album and only then opens 9_credits. zonefade therefore has to be set before Play. Run steps at
// 1/60 s, while the inherited Frame, Key and RunUntil step at 1/30 s.
class Credits : public AlbumScene {
protected:
    void Play(bool fromAlbum = false) {
        WriteAlbums({Album("Ann", 3, 8)});
        // This loader scene runs for one frame first, so that the album, the entered-from-album
        // mark and the fade setting are in place before the credits load.
        ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [{"name": "GameLoader", "components": [
            {"type": "gameLoaderScript", "m_load": ["templates/gameState.json"]}]}]})",
                                             "before"));
        Frame();
        saveData::Load(saveData::GetFileIndex(0));
        // The two ending tests differ only in this call: with it the credits return to the album,
        // without it they go on to the title.
        if (fromAlbum) gameStateScript::SetLoadStage();
        if (zonefade) gameStateScript::SetAccessSetting(gameStateScript::accessSetting::zonefade, 1);
        ASSERT_TRUE(world->LoadScene("9_credits"));
        credits = engine::FindObjectOfType<creditsScript>();
        ASSERT_NE(credits, nullptr);
        Frame();
    }
    // The scene's own frames at 60 per second, so times read as the scene counts them.
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame count: 0.05 s gives 3 frames, and 0.55 s gives
        // 33 even if the product lands just under a whole number.
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) {
            backend->PollEvents();
            engine::Input::BeginFrame();
            world->Step(1.0f / 60);
        }
    }
    bool zonefade = false;
    creditsScript* credits = nullptr;
};

TEST_F(Credits, PlatesSlideUpAndPushTheBackground) {
    Play();
    const float plate0 = credits->m_plates[0].m_length;
    // Play has already run one 1/30 s frame, so the 0.05 s margin leaves only about 1/60 s of the
    // first plate. The next 0.55 s therefore ends roughly half a second into the swap, and the
    // 0.55 s after that ends past it.
    Run(plate0 - 0.05f);
    EXPECT_EQ(credits->m_state, creditsScript::state::plate);
    const float scroll = credits->m_backgroundScroll;
    Run(0.55f);
    EXPECT_EQ(credits->m_state, creditsScript::state::plateSwap);
    const float y = credits->m_plates[1].m_root->anchoredPosition().y;
    // Strictly between -600 and 0 means the new plate is on its way up from below and has not
    // landed; once the swap is over it must sit at exactly 0.
    EXPECT_GT(y, -600);
    EXPECT_LT(y, 0);
    EXPECT_GT(credits->m_backgroundScroll - scroll, 200) << "the swap pushes the background";
    Run(0.55f);
    EXPECT_EQ(credits->m_state, creditsScript::state::plate);
    EXPECT_EQ(credits->m_plates[1].m_root->anchoredPosition().y, 0);
    EXPECT_FALSE(credits->m_plates[0].m_root->gameObject().activeSelf());
    // Its photo is the album's first stage's.
    auto* raw = credits->m_plates[1].m_root->GetComponentInChildren<engine::ui::RawImage>(true);
    ASSERT_NE(raw->texture(), nullptr);
    EXPECT_EQ(raw->texture()->width(), 584);
}

TEST_F(Credits, WithTheFadeOptionPlatesFadeOutAndIn) {
    zonefade = true;
    Play();
    ASSERT_TRUE(credits->m_plateFade);
    // The fade has two halves of about half a second. At 0.25 s the old plate is half gone, at
    // 0.75 s the new one is half in, and at 1.05 s the swap is over.
    Run(credits->m_plates[0].m_length + 0.25f);
    EXPECT_NEAR(credits->m_plateGroup->alpha(), 0.5f, 0.1f);
    EXPECT_TRUE(credits->m_plates[0].m_root->gameObject().activeSelf());
    Run(0.5f);
    EXPECT_FALSE(credits->m_plates[0].m_root->gameObject().activeSelf());
    EXPECT_TRUE(credits->m_plates[1].m_root->gameObject().activeSelf());
    EXPECT_NEAR(credits->m_plateGroup->alpha(), 0.5f, 0.1f);
    EXPECT_EQ(credits->m_plates[1].m_root->anchoredPosition().y, 0) << "fading plates do not move";
    Run(0.3f);
    EXPECT_EQ(credits->m_state, creditsScript::state::plate);
}

TEST_F(Credits, ALyricAtFrame150ShowsTwoSecondsAfterTheSongStarts) {
    Play();
    auto* lyrics = credits->m_subtitles.get();
    ASSERT_EQ(lyrics->Lyrics()[0].frameStart, 150);
    Run(3.8f);
    EXPECT_FALSE(lyrics->lyricShown());
    Run(0.1f);
    EXPECT_TRUE(lyrics->lyricShown());
}

TEST_F(Credits, SilentMusicShowsNoLyrics) {
    // Master volume stays above zero, so the silence comes from the music volume alone. The six
    // seconds run well past the 3.9 s by which the first lyric otherwise shows.
    engine::PlayerPrefs::SetFloat("volume_master", 0.5f);
    engine::PlayerPrefs::SetFloat("volume_music", 0);
    Play();
    Run(6);
    EXPECT_FALSE(credits->m_subtitles->lyricShown());
    EXPECT_FALSE(credits->m_subtitles->m_playing);
}

TEST_F(Credits, TheSkipMenuFreezesTheFirstPlateUntilItCloses) {
    Play();
    auto* animator = credits->m_plates[0].m_root->GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(credits->m_paused);
    EXPECT_EQ(animator->speed(), 0);
    const float timer = credits->m_timer;
    Run(1);
    EXPECT_EQ(credits->m_timer, timer);
    EXPECT_TRUE(credits->m_skipMenu->activeSelf());
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(credits->m_paused);
    EXPECT_EQ(animator->speed(), 1);
    // Play resumes at once, but the menu object gets time to close before it must be inactive.
    Run(0.5f);
    EXPECT_FALSE(credits->m_skipMenu->activeSelf());
}

TEST_F(Credits, EnteredFromTheAlbumTheyEndOnItsCreditsPage) {
    Play(true);
    credits->Skip();
    // Ninety frames of 1/30 s allow three seconds for the scene change.
    ASSERT_TRUE(RunUntil([&] { return Scene() == "album"; }, 90)) << Scene();
    Frames(2);
    auto* album = engine::FindObjectOfType<albumScript>();
    ASSERT_NE(album, nullptr);
    // Stages count from 0 to 7, so 8 is the page after the last photo.
    EXPECT_EQ(album->m_stage, 8);
}

TEST_F(Credits, EnteredFromTheLastPageTheyEndOnTheTitle) {
    Play(false);
    credits->Skip();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "title"; }, 90)) << Scene();
    EXPECT_FALSE(gameStateScript::SetGameClear()) << "the game stays cleared";
}

TEST(CreditRoll, RolesAreTintedSpansAndNamesBreakAtBackslashN) {
    engine::World world;
    auto* roll = world.CreateObject("Roll")->AddComponent<creditsCombinerScript>();
    // The doubled backslash puts two characters, a backslash and an n, into the name; Combined has
    // to turn them into a real line break.
    roll->m_credits = {{"role_a", "One\\nTwo"}, {"role_b", "Three"}};
    const std::string text = roll->Combined();
    EXPECT_EQ(text.rfind("<color=#A2BCCB>", 0), 0u) << text;
    EXPECT_NE(text.find("</color>\nOne\nTwo\n\n<color=#A2BCCB>"), std::string::npos) << text;
    // The roll ends on the last name, with no blank line after it as there is between entries.
    EXPECT_EQ(text.substr(text.size() - 6), "\nThree");
}

}  // namespace

namespace {

using namespace album_test;

// Every library the game links is named on the roll with its licence as the game ships it.
TEST_F(AlbumScene, TheRollNamesEveryLinkedLibraryWithItsLicence) {
    ASSERT_TRUE(world->LoadScene("9_credits"));
    auto* roll = engine::FindObjectOfType<creditsCombinerScript>(true);
    ASSERT_NE(roll, nullptr);
    const std::string text = roll->Combined();
    // Name and licence are matched as one piece of text, so rewording either on the roll means
    // changing it here too.
    for (const char* name :
         {"SDL2 (zlib licence)", "zlib (zlib licence)", "libpng (libpng licence)", "libdeflate (MIT licence)",
          "nlohmann/json (MIT licence)", "(GPL-2.0-or-later, as Debian builds them)", "x264 (GPL-2.0-or-later)",
          "giflib (MIT licence)", "libimagequant (GPL-3.0-or-later)", "GLib and GIO"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
