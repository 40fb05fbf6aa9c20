// What the open album shows: its layout at three screen sizes, the caption and controls of a page,
// the pages it refuses, and stage photos that are good, small, too large or damaged.
#include <fstream>
#include <nlohmann/json.hpp>

#include "album_fixture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "state/stringIdScript.h"

namespace {

using namespace album_test;
using engine::Vector2;

// The expected sizes are whole pixels and are compared exactly, so a change in rounding shows up
// here. Sizes do not simply grow with the screen: 800 x 400 has pixel scale 1 and a 594 x 339
// page, wider than the 539 x 307 page that 1280 x 720 gets at scale 2.
TEST(AlbumLayout, PageAndPhotoFollowTheScreen) {
    struct Case {
        int w, h, scale;
        Vector2 page, photo, position;
    } cases[] = {
        {1280, 720, 2, {539, 307}, {385, 216}, {1.5f, 8.5f}},
        {1600, 900, 2, {664, 379}, {484, 273}, {0, 7.5f}},
        {1920, 1080, 2, {788, 451}, {584, 330}, {0, 6.5f}},
        {800, 400, 1, {594, 339}, {429, 241}, {0, 8.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(albumScript::PixelScale(c.w, c.h), c.scale);
        // Layout is given only the blend, so the screen size reaches the page, photo and position
        // through LayoutBlend alone.
        const auto l = albumScript::Layout(albumScript::LayoutBlend(c.w, c.h));
        EXPECT_EQ(l.page, c.page);
        EXPECT_EQ(l.photo, c.photo);
        EXPECT_EQ(l.pagePosition, c.position);
    }
}

// The return value says whether the caption is to change, which is not the same as having one:
// stage 3 in state 1 returns true with an empty id, which clears the caption, while an unknown
// room or state returns false.
TEST(AlbumCaptions, ARecordNamesItsRoomItsStarOrNothing) {
    struct Case {
        int stage, state, zone;
        bool changes;
        const char* id;
    } cases[] = {
        {2, 2, 1, true, "album_sharehouse_kitchen"},
        {2, 3, 1, true, "album_sharehouse_darkstar"},
        {0, 2, 4, true, "album_childroom_bedroom"},
        {7, 2, 9, true, "album_house_livingroom"},
        {3, 1, 0, true, ""},
        {2, 2, 5, false, ""},  // a room the share house does not have
        {1, 2, -1, false, ""},
        {2, 7, 0, false, ""},  // an unknown state
    };
    for (const auto& c : cases) {
        // The seed tells an id that was set to empty from one that was never written: the row
        // expecting "" fails if the seed is still there.
        std::string id = "unchanged";
        EXPECT_EQ(albumScript::StageCaption(c.stage, c.state, c.zone, id), c.changes) << c.stage << " " << c.zone;
        if (c.changes) {
            EXPECT_EQ(id, c.id);
        }
    }
}

class AlbumPages : public AlbumScene {
protected:
    // Gives the string id and not the translated text, so the checks do not depend on the
    // language.
    std::string Caption() { return album->m_stageDesc->m_stringID; }
    bool Shown(const engine::Ref<engine::ui::Button>& b) { return b->gameObject().activeSelf(); }
    // Goes through the album's pointer at each call, so a check made after SetStage sees the
    // texture the album holds by then. The scene has to be open first.
    engine::Texture& Tex() { return *album->m_stagePreviewTex; }
};

// The first three numbers are the 1600 x 900 row of the AlbumLayout table, here read from the
// scene's own nodes: node 1 is the page and node 2 the photo. After SetResolution no frame is run,
// so the new size must be applied within the call.
TEST_F(AlbumPages, TheSceneLaysTheAlbumOutForTheScreen) {
    WriteAlbums({Album("Ann", 0, 1)});
    OpenAfter(gameStateScript::albumLoadState::game, 0);
    EXPECT_EQ(album->m_scaleNodes[1]->sizeDelta(), (Vector2{664, 379}));
    EXPECT_EQ(album->m_scaleNodes[2]->sizeDelta(), (Vector2{484, 273}));
    EXPECT_EQ(album->m_scaleNodes[1]->anchoredPosition(), (Vector2{0, 7.5f}));
    album->SetResolution(1920, 1080);
    EXPECT_EQ(album->m_scaleNodes[1]->sizeDelta(), (Vector2{788, 451}));
}

TEST_F(AlbumPages, StagePagesShowCaptionsReplaysAndRefuseWhatIsMissing) {
    // Four stages are reached, so pages 0 to 3 can be asked for and page 6 lies beyond them.
    auto a = Album("Ann", 1, 4);
    (*a.stages)[0] = Stage(2, 0, Photo(584, 330), 5);
    (*a.stages)[1] = Stage(2, 2, Photo(584, 330), 6);
    // Saved against the stage as it is now.
    {
        // Read from the game's data when the test runs, so the saved checksums still match after
        // the stage data changes. Entry 1 belongs to stage 1, the page expected to offer a replay.
        std::ifstream in(std::string(TARROWICK_SOURCE_DIR) + "/data/checksums.json");
        const auto sums = nlohmann::json::parse(in);
        (*a.stages)[1].checksumZone = MakeSaveString(sums["m_checksumZone"][1].get<std::string>());
        (*a.stages)[1].checksumItem = MakeSaveString(sums["m_checksumItem"][1].get<std::string>());
    }
    (*a.stages)[2] = Stage(2, 1);
    (*a.stages)[3] = Stage(3, 0);
    (*a.stages)[3].zones = MakeSaveArray<saveData::saveDataZone>();  // finished, yet no rooms saved
    WriteAlbums({a});
    OpenAfter(gameStateScript::albumLoadState::game, 0);
    EXPECT_EQ(album->m_stage, 0);
    EXPECT_EQ(Caption(), "album_childroom_bedroom");
    EXPECT_EQ(album->m_stageMonthYear->m_stringID, "album_childroom_date");
    EXPECT_FALSE(Shown(album->m_buttonVideo)) << "five events offer no replay";
    EXPECT_TRUE(Shown(album->m_buttonStartOver));
    album->SetStage(1);
    EXPECT_EQ(Caption(), "album_studioapt_kitchenette");
    EXPECT_TRUE(Shown(album->m_buttonVideo)) << "six events with matching checksums offer a replay";
    album->SetStage(2);
    EXPECT_EQ(Caption(), "album_sharehouse_kitchen");
    engine::LogCapture log;
    album->SetStage(3);
    EXPECT_TRUE(log.Contains("no data found for stage 3"));
    album->SetStage(6);
    EXPECT_TRUE(log.Contains("stage 6 hasn't been reached yet"));
    // Both refusals, the reached stage without rooms and the stage not reached, must leave the
    // page and its caption as page 2 set them.
    EXPECT_EQ(album->m_stage, 2);
    EXPECT_EQ(Caption(), "album_sharehouse_kitchen");
}

// Unlike a page without rooms, this one does open: m_stage moves to 2. Only the caption lookup
// fails, so the text of page 1 stays.
TEST_F(AlbumPages, ARoomOutsideTheStageWarnsOnceAndKeepsTheCaption) {
    auto a = Album("Ann", 1, 3);
    (*a.stages)[2] = Stage(2, 9);
    WriteAlbums({a});
    OpenAfter(gameStateScript::albumLoadState::game, 1);
    const std::string before = Caption();
    engine::LogCapture log;
    album->SetStage(2);
    EXPECT_EQ(album->m_stage, 2);
    EXPECT_EQ(Caption(), before);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(AlbumPages, TheCreditsPageAndTheDarkStarCaption) {
    WriteAlbums({Album("Ann", 1, 8, false, true)});
    // Stages are numbered 0 to 7, so page 8 is the one after the last stage. It swaps the photo
    // preview for the credits preview.
    OpenAfter(gameStateScript::albumLoadState::game, 8);
    EXPECT_EQ(album->m_stage, 8);
    EXPECT_EQ(Caption(), "album_credits_darkstar");
    EXPECT_TRUE(album->m_stagePreviewCredits->gameObject().activeSelf());
    EXPECT_FALSE(album->m_stagePreview->gameObject().activeSelf());
    album->SetStage(4);
    EXPECT_EQ(Caption(), "album_parenthouse_darkstar");
}

TEST_F(AlbumPages, PhotosAreDecodedWithinAPhotosLimits) {
    // Half of a valid file, so its start still looks like a photo and the failure comes from the
    // missing rest.
    std::vector<uint8_t> damaged = Photo(584, 330);
    damaged.resize(damaged.size() / 2);
    // Noise that no compression helps: a file above a megabyte for a picture within the size.
    std::vector<uint8_t> huge = Photo(16, 16);
    // A 16 x 16 photo padded to 1,048,586 bytes, ten over 1 MiB. The picture's own size is well
    // within bounds, so only the length of the file can get it refused.
    huge.resize((size_t{1} << 20) + 10, 0x55);
    auto a = Album("Ann", 1, 6);
    (*a.stages)[0] = Stage(2, 0, Photo(584, 330, {200, 10, 10, 255}));
    (*a.stages)[1] = Stage(2, 0, Photo(292, 165, {10, 200, 10, 255}));
    (*a.stages)[2] = Stage(2, 0, Photo(585, 330));
    (*a.stages)[3] = Stage(2, 0, damaged);
    (*a.stages)[4] = Stage(2, 0, huge);
    (*a.stages)[5] = Stage(2, 0, Photo(2000, 2000));
    WriteAlbums({a});
    OpenAfter(gameStateScript::albumLoadState::game, 0);
    EXPECT_EQ(Tex().width(), 584);
    EXPECT_EQ(Tex().GetPixel(10, 10), (engine::Color32{200, 10, 10, 255}));
    album->SetStage(1);
    // A smaller photo keeps its size; the photo's rectangle stretches it.
    EXPECT_EQ(Tex().width(), 292);
    EXPECT_EQ(Tex().GetPixel(10, 10), (engine::Color32{10, 200, 10, 255}));
    engine::LogCapture log;
    // A refused photo does not stop the page from turning; the texture keeps the last good
    // picture. That is page 1's green 292 pixel wide one, which its width and colour identify.
    // Page 2 is refused for a single pixel, 585 against 584.
    for (int page : {2, 3, 4, 5}) {
        album->SetStage(page);
        EXPECT_EQ(album->m_stage, page);
        EXPECT_EQ(Tex().width(), 292) << "page " << page << " replaced the picture";
        EXPECT_EQ(Tex().GetPixel(10, 10), (engine::Color32{10, 200, 10, 255}));
    }
    // One warning for each of the four refused photos, and the text names the stage.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("sharehouse"));
    // Turning past them again (every frame while pages turn) warns no more.
    for (int page : {2, 3, 4, 5, 2}) album->SetStage(page);
    // The direct call takes the same path as a page turn and must stay as quiet.
    album->SetupRenderTexture(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
}

TEST_F(AlbumPages, NamesShowAsTypedWhereverTheyAppear) {
    WriteAlbums({Album("<color=#FF0000>Ann</color>", 1, 1)});
    OpenAfter(gameStateScript::albumLoadState::game, -1);
    EXPECT_EQ(album->m_name, "<color=#FF0000>Ann</color>");
    // With rich text on, the tags would vanish from the cover and colour the name instead of being
    // shown as typed.
    EXPECT_FALSE(album->m_coverRenderTextureText->supportRichText());
    EXPECT_FALSE(album->m_albumCoverName->textComponent()->supportRichText());
    EXPECT_EQ(album->m_coverRenderTextureText->text(), "<color=#FF0000>Ann</color>");
}

}  // namespace

namespace {

// The open album on a stage page with its photo, 1600 x 900, against the committed picture;
// TARROWICK_UPDATE_GOLDEN=1 writes it instead.
TEST_F(AlbumPages, AStagePageMatchesItsPicture) {
    auto a = Album("Ann", 2, 2);
    engine::RgbaImage photo(584, 330, {90, 140, 200, 255});
    // The lower 130 rows get a second colour, so a photo drawn upside down or cropped would not
    // match the picture.
    for (int y = 200; y < 330; ++y)
        for (int x = 0; x < 584; ++x) photo.set(x, y, {170, 120, 90, 255});
    (*a.stages)[1] = Stage(2, 2, engine::Png::Encode(photo, false));
    WriteAlbums({a});
    OpenAfter(gameStateScript::albumLoadState::game, 1);
    Frames(60);
    const engine::Framebuffer& frame = engine::RenderWorld::Of(*world).framebuffer;
    // A wrong size ends the test here, before the comparison, so it cannot be written out as the
    // new picture either.
    ASSERT_EQ(frame.width(), 1600);
    ASSERT_EQ(frame.height(), 900);
    ExpectFrameMatches("album_page_1600x900.png");
}

}  // namespace

namespace {

TEST_F(AlbumPages, TheReplayButtonPulsesUntilTheReplayDialogIsUsed) {
    WriteAlbums({Album("Ann", 0, 2)});
    OpenAfter(gameStateScript::albumLoadState::game, 1);
    // The red channel stands for the whole colour, as the tint is a grey.
    auto grey = [&] { return album->m_videoImage->color().r; };
    album->EvaulateVideoPulse(0);
    Frames(10);
    EXPECT_GT(grey(), 0.5f);
    EXPECT_LE(grey(), 1.0f);
    // Started with "nopulse": a steady grey.
    album->m_videoPulseAnimate = false;
    // The steady grey is applied while frames run, so the flag alone does not change the colour
    // yet.
    Frames(3);
    EXPECT_FLOAT_EQ(grey(), 0.8f);
    gameStateScript::set_tutorialPlayback(true);
    album->EvaulateVideoPulse(0);
    // No frame is run in between: the call itself sets the darkest grey, 0.5, and ends the pulse.
    EXPECT_FLOAT_EQ(grey(), 0.5f);
    EXPECT_FALSE(album->m_videoPulse);
}

}  // namespace
