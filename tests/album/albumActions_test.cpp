// What the open album's controls do to saves and scenes: the start button's offer and the arrows,
// the name on the cover, copying, deleting, revisiting, replays, pages whose scene is missing, a
// reward that arrives twice; and the album's motion (scene start, new photo, turning, pans).
#include "album/albumText.h"
#include "album/uiPlaybackSetup.h"
#include "album/uiSliderSpeed.h"
#include "album_fixture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/selectable.h"
#include "state/checksumData.h"
#include "../temp_path.h"

namespace {

using namespace album_test;
using load = gameStateScript::albumLoadState;
using type = uiAlbumAdvanceScript::type;

class AlbumActions : public AlbumScene {
protected:
    // The offer a player can see: a button that is hidden or already disappearing counts as none,
    // whatever type it still holds.
    type Offer() {
        uiAlbumAdvanceScript* b = album->m_buttonStart.get();
        return b->shown() && b->m_state != uiAlbumAdvanceScript::uiState::disappear ? b->m_type : type::none;
    }
    std::string Named(const char* key) { return GameState::Get(key).value_or("<none>"); }
    // A load in progress is enough; the scene need not have changed yet.
    bool Loading() { return gameStateScript::s_instance->m_sceneLoad != nullptr; }
    // Long enough for the buttons to finish appearing or disappearing before Offer is read.
    void Rest() { Frames(45); }
};

// Page 2 holds the last finished stage while stage 3 is under way, so the page shows no start
// button and the arrow leads on; on page 3 nothing follows and the arrow's target falls to 0.
TEST_F(AlbumActions, TheStartButtonIsOfferedOnTheLastFinishedPageWhenNothingFollows) {
    WriteAlbums({Album("Ann", 0, 3, true)});
    OpenAfter(load::game, 2);
    Rest();
    EXPECT_EQ(Offer(), type::none) << "stage 3 is under way";
    EXPECT_EQ(Named("photo"), "no_new_stage");
    EXPECT_EQ(album->m_buttonNextLerpTarget, 1) << "the next arrow leads to the stage under way";
    album->ChangeStage(1);
    // The target page changes at once; m_stage follows only after the turn, hence the wait.
    EXPECT_EQ(album->m_seekPageTarget, 3);
    Seconds(1.5f);
    EXPECT_EQ(album->m_stage, 3);
    EXPECT_EQ(album->m_buttonNextLerpTarget, 0);
}

// Runs the same finished album twice, differing only in the dark flag, and then completes it
// through StartStage.
TEST_F(AlbumActions, TheLastPageOffersAStarOrTheDarkStar) {
    struct Case {
        bool dark;
        type want;
    } cases[] = {{false, type::star}, {true, type::darkstar}};
    for (const auto& c : cases) {
        auto a = Album("Ann", 0, 8, false, c.dark);
        a.stagesComplete = 8;  // the last stage finished, the album not yet completed
        WriteAlbums({a});
        // Each case gets a new world and a cleared state service, so no page, button or load state
        // carries over.
        world = std::make_unique<engine::World>();
        gameStateScript::s_instance = nullptr;
        OpenAfter(load::game, 7);
        Rest();
        EXPECT_EQ(Offer(), c.want);
    }
    // The star completes the album and goes back to the title.
    album->m_buttonStart->Active(type::none, true);
    // The dark album of the last case is still open here, so that is the one completed.
    album->StartStage();
    EXPECT_EQ(saveData::GetAlbumInfo().stageComplete, 10);
    EXPECT_TRUE(RunUntil([&] { return Scene() == "title"; }, 90)) << Scene();
}

// Naming gates the start: a pulled book without a name offers nothing, a blank confirm changes
// nothing, and a typed name brings the advance button.
TEST_F(AlbumActions, ANewAlbumOffersItsStartOnlyOnceNamed) {
    Open();
    stack->OnPullItem(stack->book(0), 0);
    Seconds(1.2f);
    EXPECT_EQ(Named("album"), "new_name");
    EXPECT_EQ(Offer(), type::none);
    // Leaving the field by pointer with nothing typed keeps the album unnamed.
    album->m_albumCoverName->set_text("");
    album->SetName();
    Rest();
    EXPECT_EQ(album->m_name, "");
    EXPECT_EQ(Offer(), type::none);
    album->m_albumCoverName->set_text("Bo");
    album->SetName();
    Rest();
    EXPECT_EQ(Offer(), type::advance);
    EXPECT_EQ(Named("album"), "existing_name");
}

TEST_F(AlbumActions, TheNameFieldKeepsNamesShortAndAcceptingBlankGivesTheDefault) {
    Open();
    stack->OnPullItem(stack->book(0), 0);
    Seconds(1.2f);
    auto* field = album->m_albumCoverName.get();
    // Sixty of a wide letter overrun the field, so the text must be cut to fit its width, here 210
    // at most.
    field->set_text(std::string(60, 'W'));
    EXPECT_LT(field->text().size(), 60u);
    EXPECT_LE(field->textComponent()->preferredWidth(), 210.0f);
    // Two trailing blanks shrink to one, so a second word can still be typed.
    field->set_text("Ann  ");
    EXPECT_EQ(field->text(), "Ann ");
    EXPECT_EQ(Named("album"), "editing_name_valid");
    field->set_text("");
    EXPECT_EQ(Named("album"), "editing_name");
    // Confirming a blank name with the accept action names the album.
    field->ActivateInputField();
    field->set_text("  ");
    // Down in one frame and up in the next, so the field sees a single key press; the two further
    // frames let the name settle.
    backend->InjectKey(engine::KeyCode::Return, true);
    Frame();
    backend->InjectKey(engine::KeyCode::Return, false);
    Frames(2);
    // Accepting a blank differs from calling SetName with empty text, which left the album unnamed
    // in the test above.
    EXPECT_EQ(album->m_name, "Tilve");
    EXPECT_EQ(field->text(), "Tilve");
}

// Follows one album through a rename and two copy attempts. The save count tells when a copy is
// really made: it stays 1 until a non-blank name is confirmed in the second attempt.
TEST_F(AlbumActions, AnExistingAlbumIsRenamedAndACopyIsMadeByItsFirstName) {
    WriteAlbums({Album("Ann", 0, 2)});
    OpenAfter(load::game, 1);
    album->m_albumCoverName->set_text("Anna");
    album->SetName();
    EXPECT_EQ(saveData::GetAlbumInfo().name ? *saveData::GetAlbumInfo().name : "", "Anna");
    EXPECT_EQ(saveData::SaveCount(), 1);
    // An ASSERT inside the lambda leaves only the lambda, so the test goes on after a failed
    // start.
    auto startCopy = [&] {
        manager->AlbumClone();
        Seconds(1.2f);
        ASSERT_TRUE(stack->m_cloneAlbum);
        ASSERT_GT(stack->bookCount(), 0);
        EXPECT_NE(stack->book(0)->colorIndex(), 0) << "the copy takes a colour no album uses";
        stack->OnPullItem(stack->book(0), 0);
        Seconds(1.2f);
        EXPECT_TRUE(album->m_cloneAlbum);
    };
    // Backing out with a name typed makes no copy, nor does opening the album again.
    startCopy();
    album->m_albumCoverName->set_text("Nope");
    // AlbumSelect leaves without SetName being called, so the typed name must not count.
    album->AlbumSelect();
    EXPECT_EQ(saveData::SaveCount(), 1);
    Seconds(1.2f);
    stack->OnPullItem(stack->book(0), 0);
    Seconds(1.2f);
    EXPECT_EQ(saveData::SaveCount(), 1) << "the abandoned copy was made on opening the album";
    startCopy();
    album->m_albumCoverName->set_text("   ");
    album->SetName();
    EXPECT_EQ(saveData::SaveCount(), 1) << "a blank name copies nothing";
    album->m_albumCoverName->set_text("Copy");
    album->SetName();
    EXPECT_EQ(saveData::SaveCount(), 2);
    EXPECT_FALSE(album->m_cloneAlbum);
    EXPECT_EQ(*saveData::GetAlbumInfo().name, "Copy");
    EXPECT_EQ(saveData::GetAlbumInfo().stageComplete, 2) << "the copy holds the album's stages";
}

// Page -1 is the closed cover. Deleting takes two steps: DeleteAlbum only opens the question, and
// ConfirmAction(true) carries it out.
TEST_F(AlbumActions, DeletingTheLastAlbumLeavesThreeEmptyBooks) {
    WriteAlbums({Album("Ann", 4, 1)});
    OpenAfter(load::game, -1);
    Rest();
    album->DeleteAlbum();
    Seconds(0.5f);
    EXPECT_EQ(album->m_confirmType, albumScript::confirmType::deleteAlbum);
    album->ConfirmAction(true);
    Seconds(1.5f);
    EXPECT_EQ(saveData::SaveCount(), 0);
    ASSERT_EQ(stack->bookCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stack->book(i)->m_name->gameObject().activeSelf(), false);
}

TEST_F(AlbumActions, ARevisitThatFailsItsChecksumsOffersToStartOver) {
    auto a = Album("Ann", 0, 2);
    (*a.stages)[1].checksumZone = MakeSaveString("not these rooms");
    // Written only after the second stage's room checksum is replaced; that is the stage page 1
    // opens.
    WriteAlbums({a});
    OpenAfter(load::game, 1);
    Rest();
    album->LoadStage();
    // The failed check must stop the load and raise the dialog in its place.
    EXPECT_FALSE(Loading());
    EXPECT_EQ(album->m_confirmType, albumScript::confirmType::saveError);
    Seconds(0.5f);
    album->ConfirmAction(true);
    EXPECT_TRUE(Loading());
    EXPECT_FALSE(gameStateScript::IsLoadStage()) << "starting over loads the authored stage";
}

TEST_F(AlbumActions, AReplayModeBeyondTheThreeRecordsAVideo) {
    WriteAlbums({Album("Ann", 0, 2)});
    OpenAfter(load::game, 0);
    Rest();
    album->Playback();
    EXPECT_TRUE(gameStateScript::tutorialPlayback());
    EXPECT_TRUE(album->m_confirmRecordPanel->gameObject().activeSelf());
    Seconds(0.5f);
    // 5 lies beyond the known modes and is stored as 3.
    album->PlaybackAction(5);
    EXPECT_EQ(gameStateScript::IsPlaybackStage(), 3);
    EXPECT_TRUE(Loading());
}

// Points the engine at a folder of links to the data, with some scenes left out, then tries four
// actions that need them. None may leave a load, a pan, a locked album, a replay mode or a save
// behind.
TEST_F(AlbumActions, APageWhoseSceneIsMissingChangesNothing) {
    WriteAlbums({Album("Ann", 0, 3)});
    OpenAfter(load::game, 2);
    Rest();
    // The game's data as it is, but for the fourth stage's scene and the sticker collection.
    namespace fs = std::filesystem;
    const fs::path data = fs::path(TARROWICK_SOURCE_DIR) / "data";
    const fs::path root = testing_temp::MakeDir("tarrowick-album-data");
    ASSERT_FALSE(root.empty());
    // Links everything but scenes, which is rebuilt below as a real folder so that single files
    // can be left out.
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), root / e.path().filename());
    fs::create_directory(root / "scenes");
    // Names compare as text: from "3_" up to but not including "9_" they are skipped, so
    // 4_boyfriendApt is missing and 9_credits stays.
    for (const auto& e : fs::directory_iterator(data / "scenes"))
        if (const std::string n = e.path().filename().string(); !(n >= "3_" && n < "9_") && n != "stickers.json")
            fs::create_symlink(e.path(), root / "scenes" / e.path().filename());
    const std::string before = engine::Assets::DataRoot();
    engine::Assets::SetDataRoot(root.string());
    // Puts the data root back and deletes the folder even if an assertion ends the test early.
    // remove_all deletes the links, not the files they point to, and the error code overload
    // reports failure without throwing from the destructor.
    struct Restore {
        std::string root;
        fs::path temp;
        ~Restore() {
            engine::Assets::SetDataRoot(root);
            std::error_code ec;
            fs::remove_all(temp, ec);
        }
    } restore{before, root};
    const int saves = saveData::SaveCount();
    engine::LogCapture log;
    album->loadScene();
    album->PressYesGuangGao();
    album->PlaybackAction(2);
    album->StickerSheets();
    EXPECT_TRUE(log.Contains("4_boyfriendApt"));
    EXPECT_FALSE(Loading());
    EXPECT_EQ(album->m_pan, albumScript::panType::none);
    // An interactable group means the album still takes input after the failed loads.
    EXPECT_TRUE(album->GetComponent<engine::ui::CanvasGroup>()->interactable());
    EXPECT_EQ(gameStateScript::IsPlaybackStage(), 0);
    EXPECT_FALSE(gameStateScript::IsLoadStage());
    EXPECT_EQ(saveData::SaveCount(), saves);
}

// The message is sent twice with no frame between; only the first may create the album, after
// which m_newAlbum is false.
TEST_F(AlbumActions, ARewardArrivingTwiceMakesOneAlbum) {
    Open();
    stack->OnPullItem(stack->book(0), 0);
    Seconds(1.2f);
    album->m_albumCoverName->set_text("Ann");
    album->SetName();
    Rest();
    album->gameObject().SendMessage("loadScene");
    album->gameObject().SendMessage("loadScene");
    EXPECT_EQ(saveData::SaveCount(), 1);
    EXPECT_FALSE(album->m_newAlbum);
}

TEST_F(AlbumActions, TheCreditsPagePlaysTheCreditsAndTheyComeBackToIt) {
    WriteAlbums({Album("Ann", 2, 8)});
    Open();
    // Opened from the stack the first time after clearing the game: the credits page.
    stack->OnPullItem(stack->book(0), 0);
    Seconds(1.2f);
    EXPECT_EQ(album->m_stage, 8);
    album->LoadStage();
    EXPECT_TRUE(Loading());
    ASSERT_TRUE(RunUntil([&] { return Scene() == "9_credits"; }, 90)) << Scene();
    Frames(2);
    engine::FindObject("Credits")->SendMessage("Skip");
    ASSERT_TRUE(RunUntil([&] { return Scene() == "album"; }, 90)) << Scene();
    Frames(2);
    // The scene change replaced the album object, so the fixture's pointer must be looked up again
    // before use.
    album = engine::FindObjectOfType<albumScript>();
    EXPECT_EQ(album->m_stage, 8);
}

TEST_F(AlbumActions, TheSceneStartsOnTheStackOrTheAlbumAsTheLoadStateSays) {
    WriteAlbums({Album("Ann", 2, 2)});
    struct Case {
        load state;
        bool stack;
        albumScript::confirmType dialog;
    } cases[] = {{load::none, true, albumScript::confirmType::none},
                 {load::game, false, albumScript::confirmType::none},
                 {load::saveError, false, albumScript::confirmType::saveError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        world = std::make_unique<engine::World>();
        gameStateScript::s_instance = nullptr;
        OpenAfter(c.state, 1);
        // The count is tested first, so book(0) is read only when there is a book.
        EXPECT_EQ(stack->bookCount() > 0 && stack->book(0)->gameObject().activeSelf(), c.stack);
        EXPECT_EQ(album->gameObject().activeSelf(), !c.stack);
        if (!c.stack) {
            EXPECT_EQ(album->m_stage, 1);
        }
        EXPECT_EQ(album->m_confirmType, c.dialog);
    }
}

// Samples both sides of 4.75 s: at 4.6 s the album is still locked, at 4.85 s it is awake with the
// photo in place, and by 5.4 s the pan has ended.
TEST_F(AlbumActions, TheNewPhotoLandsAndTheAlbumWakesAt475Seconds) {
    WriteAlbums({Album("Ann", 2, 1)});
    OpenAfter(load::complete, 0);
    EXPECT_EQ(album->m_pan, albumScript::panType::photoPlace);
    EXPECT_TRUE(album->m_photoAddNode->activeSelf());
    auto* group = album->GetComponent<engine::ui::CanvasGroup>();
    Seconds(4.6f);
    EXPECT_FALSE(group->interactable());
    Seconds(0.25f);
    EXPECT_TRUE(group->interactable());
    EXPECT_FALSE(album->m_photoAddNode->activeSelf());
    EXPECT_TRUE(album->m_stagePreview->gameObject().activeSelf());
    // The floating HUD still has its size just after waking and is down to 0 once the pan ends.
    EXPECT_NE(album->m_hudFloating->sizeDelta().x, 0);
    Seconds(0.55f);
    EXPECT_EQ(album->m_pan, albumScript::panType::none);
    EXPECT_EQ(album->m_hudFloating->sizeDelta().x, 0);
    Rest();
    EXPECT_EQ(Offer(), type::advance);
}

TEST_F(AlbumActions, PagesTurnFasterFromAfarAndTheCoverShiftsAsItCloses) {
    WriteAlbums({Album("Ann", 0, 4)});
    OpenAfter(load::game, 0);
    Rest();
    album->ChangeStage(1);
    album->ChangeStage(1);
    album->ChangeStage(1);
    EXPECT_EQ(album->m_seekPageTarget, 3);
    // The cap of 200 frames ends the loop if the pages never stop turning.
    int frames = 0;
    while (album->PageTurning() && frames < 200) Frame(), ++frames;
    // 3 pages a second while two or more remain, easing to 1.5 over the last: about 1.4 s.
    EXPECT_NEAR(float(frames) * kDt, 1.4f, 0.2f);
    EXPECT_EQ(album->m_stage, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(album->m_flippedPages[size_t(i)]->gameObject().activeSelf(), true);
    // From page 3 these lead to 0 and then to -1, the closed cover.
    album->ChangeStage(-3);
    album->ChangeStage(-1);
    EXPECT_EQ(album->m_seekPageTarget, -1);
    Seconds(3);
    EXPECT_EQ(album->m_stage, -1);
    EXPECT_EQ(album->m_panRoot->anchoredPosition().x, 11) << "the closed album sits 11 pixels right";
}

TEST_F(AlbumActions, AReversedPanInComesFromAbove) {
    WriteAlbums({Album("Ann", 0, 1)});
    OpenAfter(load::game, 0);
    album->PanIn(true);
    Seconds(0.5f);
    EXPECT_GT(album->m_panRoot->anchoredPosition().y, 0);
    album->PanIn(false);
    Seconds(0.5f);
    EXPECT_LT(album->m_panRoot->anchoredPosition().y, 0);
    Seconds(0.6f);
    EXPECT_EQ(album->m_panRoot->anchoredPosition().y, 0);
}

}  // namespace

namespace {

using namespace album_test;
using load = gameStateScript::albumLoadState;

// The replay dialog's speed slider: its step buttons store the speed the stage's replay reads, the
// manager hears each change as a rise or a fall, and the slider stops at the ends.
TEST_F(AlbumScene, TheReplayDialogsSliderStoresTheReplaySpeed) {
    WriteAlbums({Album("Ann", 0, 2)});
    OpenAfter(load::game, 0);
    Frames(45);
    album->Playback();
    Seconds(0.5f);
    Shot("replay_dialog");
    engine::Object* panel = &album->m_confirmRecordPanel->gameObject();
    ASSERT_TRUE(panel->activeInHierarchy());
    auto* slider = panel->GetComponentInChildren<uiSliderSpeed>();
    ASSERT_NE(slider, nullptr) << "the replay panel holds the speed slider";
    EXPECT_NE(panel->GetComponentInChildren<uiPlaybackSetup>(), nullptr);
    auto* control = slider->GetComponentInChildren<engine::ui::Slider>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->value(), 2) << "it shows the stored speed";
    // Corners 0 and 2 lie opposite each other, so their mean is the middle of the button, where
    // the click lands.
    const auto centre = [&](const char* child) {
        engine::Vector2 c[4];
        slider->transform().Find(child)->gameObject().GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        return engine::Vector2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    };
    struct Step {
        const char* button;
        int speed;
    };
    // From 2 the speed goes to 3 and 4 and stays at 4 on a third press, then falls to 3, 2 and 1
    // and stays at 1.
    for (const Step& s : {Step{"Faster", 3}, Step{"Faster", 4}, Step{"Faster", 4}, Step{"Slower", 3}, Step{"Slower", 2},
                          Step{"Slower", 1}, Step{"Slower", 1}}) {
        Click(centre(s.button));
        EXPECT_EQ(gameStateScript::playbackSpeed(), s.speed) << s.button;
        EXPECT_EQ(control->value(), s.speed) << s.button;
    }
    album->PlaybackAction(2);
    EXPECT_EQ(gameStateScript::IsPlaybackStage(), 2);
    EXPECT_EQ(gameStateScript::playbackSpeed(), 1) << "the replay starts at the speed chosen";
}

}  // namespace
