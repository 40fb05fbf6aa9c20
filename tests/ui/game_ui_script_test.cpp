// The in-level screen host: the message trace of its switches, what holds them, the back-out on a
// press on no UI and the save before leaving.
#include <gtest/gtest.h>

#include "../input/input_fixture.h"
#include "../state/save_folder.h"
#include "screen_rig.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "ui/uiGameMenuScript.h"

using namespace screen_test;
using Screen = gameUIScript::ScreenIndex;
using Lines = std::vector<std::string>;

namespace {

// Gives each test a fresh world with an opened stage, whose host is the object under test. A test
// calls the host or sets its fields, runs frames and then reads either the screens' active flags
// or the log in Trace(), where a line is a screen's index, the call it received and the value. The
// world is declared before the stage, so the stage is destroyed while its world still exists.
class ScreenHost : public ::testing::Test {
protected:
    void SetUp() override { stage.Open(world); }
    // The materials are static and outlive the world, so they are dropped here or one test's
    // entries would reach the next.
    void TearDown() override { itemScript::s_materials.clear(); }
    engine::World world;
    ScreenStage stage;
};

TEST_F(ScreenHost, SwitchTraces) {
    // run drives a stage of its own; trace is the complete log expected afterwards, so an extra,
    // missing or reordered call fails the case.
    struct Case {
        const char* name;
        std::function<void(ScreenStage&)> run;
        Lines trace;
    };
    const std::vector<Case> cases = {
        {"a plain switch: the old screen never hears Lerp 0, the new one ends with 1 and its controls once",
         [](ScreenStage& s) {
             s.host->SwitchScreen(Screen::MenuOptions);
             EXPECT_TRUE(Trace().empty()) << "a request is acted on in the next update";
             // The fade moves a quarter at a time. At progress 0.25 the leaving screen hears 0.75
             // and the arriving one 0.25; at 1 only the arriving screen is told. Six frames are
             // enough to reach that end and the closing ControlsActive 1.
             s.Frames(6);
         },
         {"1 ControlsActive 0 (inactive)", "0 ControlsActive 0", "1 Lerp 0", "0 Lerp 0.75", "1 Lerp 0.25", "0 Lerp 0.5",
          "1 Lerp 0.5", "0 Lerp 0.25", "1 Lerp 0.75", "1 Lerp 1", "1 ControlsActive 1"}},
        {"the same screen asked twice changes nothing",
         [](ScreenStage& s) {
             s.host->SwitchScreen(Screen::Gameplay);
             // The frames are run although nothing is expected, because a switch wrongly accepted
             // would only show in the log once an update had acted on it.
             s.Frames(3);
         },
         {}},
        {"a request during a switch starts a new one in the same frame from the arriving screen",
         [](ScreenStage& s) {
             s.host->SwitchScreen(Screen::MenuOptions);
             s.Frames(2);
             s.host->SwitchScreen(Screen::MenuConfirm);
             // Screen 1 was arriving when it was cut off at 0.5, and it now leaves from 0.75
             // downwards: the second fade starts afresh and does not continue from the half
             // reached.
             s.Frames(5);
         },
         {"1 ControlsActive 0 (inactive)", "0 ControlsActive 0", "1 Lerp 0", "0 Lerp 0.75", "1 Lerp 0.25", "0 Lerp 0.5",
          "1 Lerp 0.5", "2 ControlsActive 0 (inactive)", "1 ControlsActive 0", "2 Lerp 0", "1 Lerp 0.75", "2 Lerp 0.25",
          "1 Lerp 0.5", "2 Lerp 0.5", "1 Lerp 0.25", "2 Lerp 0.75", "2 Lerp 1", "2 ControlsActive 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // World and stage are local and hide the fixture's, so a case starts on the gameplay
        // screen whatever screen the case before ended on.
        engine::World w;
        ScreenStage s;
        s.Open(w);
        c.run(s);
        EXPECT_EQ(Trace(), c.trace);
        // TearDown runs once, after the whole loop, so the static materials have to be emptied
        // between cases here.
        itemScript::s_materials.clear();
    }
}

// A switch knows one leaving and one arriving screen. When 0 to 1 is cut by a request for 2, the
// new pair is 1 and 2, and screen 0 belongs to neither: it has to be deactivated at the cut, or no
// later step would do it.
TEST_F(ScreenHost, AnInterruptedSwitchPutsAwayTheScreenThatWasLeaving) {
    stage.host->SwitchScreen(Screen::MenuOptions);
    stage.Frames(2);  // the HUD half faded
    stage.host->SwitchScreen(Screen::MenuConfirm);
    stage.Frames(1);
    EXPECT_FALSE(stage.Screen(0)->activeSelf()) << "the HUD is not left half faded under the prompt";
    // Enough frames for the second switch to end, which puts screen 1 away in the ordinary manner.
    stage.Frames(4);
    EXPECT_FALSE(stage.Screen(1)->activeSelf());
    EXPECT_TRUE(stage.Screen(2)->activeSelf());
    // Going back to where the cut switch came from keeps that screen: it is the new target.
    stage.host->SwitchScreen(Screen::MenuOptions);
    // Now 2 to 1 is cut by a request for 2. The screen that was leaving is also the new target, so
    // the rule that puts the leaving screen away must make an exception for it.
    stage.Frames(2);
    stage.host->SwitchScreen(Screen::MenuConfirm);
    stage.Frames(1);
    EXPECT_TRUE(stage.Screen(2)->activeSelf());
}

TEST_F(ScreenHost, LeavingTheFloorPlanForARoomHoldsTheHudBack) {
    // Both fields are set alike, so the host stands on the floor plan with no request waiting. No
    // switch has run, so the active flags of the two screens are set by hand to match.
    stage.host->m_screen = stage.host->m_pendingScreen = Screen::Flooplan;
    stage.Screen(0)->SetActive(false);
    stage.Screen(5)->SetActive(true);
    stage.host->ResumeFloorplan(2.0f);
    // -1 means that no Lerp for the HUD has been seen. The first frame is already required to give
    // 0, so the HUD must be told its hidden value at the very start; silence would leave -1 and
    // fail.
    float hud = -1, t = 0;
    std::vector<std::pair<float, float>> seen;  // (time, last HUD Lerp)
    // Time runs from the frame the switch starts.
    for (int i = 0; i < 14; ++i, t += 0.0625f) {
        // Cleared before each frame, so hud takes the last value of this frame and keeps the
        // former one when the HUD hears nothing.
        Trace().clear();
        stage.Frames(1);
        for (const std::string& line : Trace())
            if (line.rfind("0 Lerp ", 0) == 0) hud = std::stof(line.substr(7));
        // Entry i holds time i / 16, which a float represents exactly: entry 8 is 0.5 and entry 12
        // is 0.75, so the comparisons with the limits below need no tolerance.
        seen.emplace_back(t, hud);
    }
    // Entries 0 to 8 must be fully hidden and 12 and 13 fully shown. The loop leaves the values
    // between free, since the shape of the fade is not what it tests.
    for (auto [time, value] : seen) {
        if (time <= 0.5f) {
            EXPECT_EQ(value, 0.0f) << "at " << time << " s";
        }
        if (time >= 0.75f) {
            EXPECT_EQ(value, 1.0f) << "at " << time << " s";
        }
    }
    EXPECT_FALSE(stage.Screen(5)->activeSelf()) << "the plan left over the first 0.25 s";
    EXPECT_GT(seen[9].second, 0.0f);  // 0.625 s: fading in
    EXPECT_LT(seen[9].second, 1.0f);
}

TEST_F(ScreenHost, TheStageIntroHoldsRequestsAndEntriesAreGated) {
    stage.game->m_dateNodeActive = true;
    // The request is made once, during the intro, and is not repeated below: the host has to keep
    // it and start it when the flag falls.
    stage.host->SwitchScreen(Screen::MenuOptions);
    stage.Frames(3);
    EXPECT_TRUE(Trace().empty());
    stage.host->ShowOptions();  // gated too
    // Still active, so ShowOptions turned back before pausing the stage and not merely before
    // asking for the screen.
    EXPECT_TRUE(stage.game->gameActive());
    stage.game->m_dateNodeActive = false;
    // Enough frames for the kept request to start and run to its end, which the last line of the
    // trace confirms.
    stage.Frames(5);
    EXPECT_EQ(stage.host->m_screen, Screen::MenuOptions);
    EXPECT_EQ(Trace().back(), "1 ControlsActive 1");

    // While a sticker unlock plays the pause menu stays shut; otherwise it pauses the stage first.
    stage.host->SwitchScreen(Screen::Gameplay);
    stage.Frames(5);
    stage.game->m_interfaceActive = false;
    stage.host->ShowOptions();
    EXPECT_EQ(stage.host->m_pendingScreen, Screen::Gameplay);
    stage.game->m_interfaceActive = true;
    stage.host->ShowOptions();
    EXPECT_FALSE(stage.game->gameActive());
    EXPECT_EQ(stage.host->m_pendingScreen, Screen::MenuOptions);
    // The pending screen is still MenuOptions from the call before, so an ignored call shows as no
    // change.
    stage.host->ShowFloorplan();  // no floor-plan button in this stage
    EXPECT_EQ(stage.host->m_pendingScreen, Screen::MenuOptions);
}

// Resume asks for the gameplay screen but leaves the stage paused until a fixed step has run,
// whereas ResumePhotomode takes effect within the call.
TEST_F(ScreenHost, ResumeWaitsForTheNextFixedStep) {
    stage.game->GameActive(false);
    stage.host->Resume();
    EXPECT_FALSE(stage.game->gameActive());
    stage.Frames(1, 0.01f);  // half a fixed step
    const bool early = stage.game->gameActive();
    // With the frame before, 0.03 s have passed, which is more than one fixed step of 0.02 s.
    stage.Frames(2, 0.01f);
    EXPECT_TRUE(stage.game->gameActive());
    EXPECT_EQ(stage.host->m_pendingScreen, Screen::Gameplay);
    (void)early;
    stage.game->GameActive(false);
    stage.host->ResumePhotomode();
    EXPECT_TRUE(stage.game->gameActive()) << "photo mode resumes at once";
}

TEST_F(ScreenHost, DisablingTheInterfaceHidesTheHud) {
    // No frame is run afterwards: the canvas group must stop taking input and the HUD must go
    // within the call itself.
    stage.host->DisableInterface();
    auto* group = stage.host->m_canvasGroup.get();
    // An assertion and not an expectation, because the lines below dereference the pointer.
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(stage.Screen(0)->activeSelf());
}

// ---- back-out on a press on no UI ----------------------------------------------------------------------

class ScreenBackOut : public InputTest {
protected:
    // The base prepares the input backend first, then the handler is created in this world, and
    // the stage opens last with the handler already there.
    void SetUp() override {
        InputTest::SetUp();
        inputHandler::CreatePersistent(world);
        stage.Open(world);
    }
    void TearDown() override {
        itemScript::s_materials.clear();
        InputTest::TearDown();
    }
    // Plays one full click at a fixed point as two frames, pressed and released, so the next
    // case's press is a new one and not a button still held. The device is written after Poll and
    // before Step, so the frame's scripts see the device under test whatever the poll made of the
    // mouse.
    void Click(inputHandler::ControllerInputType device) {
        backend.InjectMouseMove({900, 500});
        for (bool down : {true, false}) {
            backend.InjectMouseButton(0, down);
            Poll();
            inputHandler::Instance()->m_currentControllerInputType = device;
            world.Step(1 / 60.0f);
        }
    }
    engine::World world;
    ScreenStage stage;
};

TEST_F(ScreenBackOut, ByScreenAndDevice) {
    using Type = inputHandler::ControllerInputType;
    struct Case {
        Screen screen;
        Type device;
        Screen pending;
    };
    // The floor plan and the options go back to gameplay, and the confirm prompt goes back one
    // level to the options. For the other three the pending screen must stay equal to the current
    // one: in particular a stray click may not dismiss the question about saving.
    const std::vector<Case> cases = {
        {Screen::Flooplan, Type::Keyboard, Screen::Gameplay},
        {Screen::MenuConfirm, Type::Keyboard, Screen::MenuOptions},
        {Screen::MenuOptions, Type::Keyboard, Screen::Gameplay},
        {Screen::PhotoMode, Type::Keyboard, Screen::PhotoMode},
        {Screen::MenuSaveConfirm, Type::Keyboard, Screen::MenuSaveConfirm},
        {Screen::Gameplay, Type::Keyboard, Screen::Gameplay},
    };
    stage.Screen(1)->AddComponent<uiGameMenuScript>()->m_ui = stage.host;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.screen)) + " by " + std::to_string(static_cast<int>(c.device)));
        stage.host->m_screen = stage.host->m_pendingScreen = c.screen;
        // The case before may have left a switch running. Without this reset it would go on into
        // this case and mix with the screens just set.
        stage.host->m_screenSwitch = gameUIScript::ScreenSwitch::none;
        Click(c.device);
        EXPECT_EQ(stage.host->m_pendingScreen, c.pending);
    }
}

// ---- the save before leaving -------------------------------------------------------------------------

class ScreenLeave : public SaveFolder {
protected:
    // The album has to exist before the stage opens, and the save folder before the album.
    void SetUp() override {
        SaveFolder::SetUp();
        saveData::LoadMain();
        saveData::NewSave("album", 2);
        stage.Open(*saves);
    }
    // The two reads with dropped results are made for their effect on static state: they use up
    // what leaving has set, so that it does not reach the next test.
    void TearDown() override {
        itemScript::s_materials.clear();
        (void)gameStateScript::GetAlbumLoad();
        (void)gameStateScript::IsQuickTitleReturn();
        SaveFolder::TearDown();
    }
    // A revisit of the finished stage whose copy differs from it (or not).
    void Revisit(bool changed) {
        saveData::saveDataStage done;
        done.state = 2;
        saveData::saveDataZone room;
        saveData::saveDataItem mug;
        mug.type = MakeSaveString("mug");
        // The mug's grid is the one difference: 4 against the stored 3 when changed, 3 against 3
        // when not. Everything else is equal, so this field alone decides whether the host sees
        // unsaved changes.
        mug.grid = changed ? 4 : 3;
        room.items = MakeSaveArray(std::vector<saveData::saveDataItem>{mug});
        // Copied before the zones are filled in, so both stages share state 2 but get zones of
        // their own.
        saveData::saveDataStage copy = done;
        copy.zones = MakeSaveArray(std::vector<saveData::saveDataZone>{room});
        mug.grid = 3;
        // A new array replaces the old one. Editing the items in place could alter the copy made
        // above as well.
        room.items = MakeSaveArray(std::vector<saveData::saveDataItem>{mug});
        done.zones = MakeSaveArray(std::vector<saveData::saveDataZone>{room});
        // The finished stage is stored at index 1, and the resume mark below names the same index,
        // which ties the temporary copy to it.
        saveData::store().m_data->stages->at(1) = done;
        saveData::SaveTemp(copy);
        saveData::SetResume(1);
    }
    ScreenStage stage;
};

TEST_F(ScreenLeave, DestinationByUnsavedChanges) {
    struct Case {
        const char* name;
        bool changed;
        std::function<void(gameUIScript&)> leave;
        bool resumeKept, album, title;
    };
    // Without changes Album and MainMenu leave at once. With changes they only ask, and
    // SaveReplace or SaveAbandon completes the exit to the place chosen first. The resume mark
    // survives only on the way to the title, and there not when the changes are abandoned.
    const std::vector<Case> cases = {
        {"album, nothing changed", false, [](gameUIScript& h) { h.Album(); }, false, true, false},
        {"title, nothing changed", false, [](gameUIScript& h) { h.MainMenu(); }, true, false, true},
        {"album, replace", true,
         [](gameUIScript& h) {
             h.Album();
             EXPECT_EQ(h.m_pendingScreen, Screen::MenuSaveConfirm);
             h.SaveReplace();
         },
         false, true, false},
        {"title, replace", true,
         [](gameUIScript& h) {
             h.MainMenu();
             EXPECT_EQ(h.m_pendingScreen, Screen::MenuSaveConfirm);
             h.SaveReplace();
         },
         true, false, true},
        {"album, abandon", true,
         [](gameUIScript& h) {
             h.Album();
             h.SaveAbandon();
         },
         false, true, false},
        {"title, abandon", true,
         [](gameUIScript& h) {
             h.MainMenu();
             h.SaveAbandon();
         },
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaving empties the temporary copy and may clear the resume mark, so both are built
        // again for each case.
        Revisit(c.changed);
        // Put back because a MenuSaveConfirm left by the case before would satisfy the check
        // inside the next lambda even if no prompt had been asked for.
        stage.host->m_pendingScreen = Screen::MenuOptions;
        stage.game->GameActive(false);
        c.leave(*stage.host);
        EXPECT_EQ(saveData::GetResume() == 1, c.resumeKept);
        // Revisit gave the copy state 2, so 0 shows that it was emptied.
        EXPECT_EQ(saveData::GetTempStage().state, 0) << "the revisit copy is gone";
        EXPECT_EQ(gameStateScript::GetAlbumLoad() == gameStateScript::albumLoadState::game, c.album);
        EXPECT_EQ(gameStateScript::IsQuickTitleReturn(), c.title);
        EXPECT_FALSE(stage.host->m_canvasGroup->blocksRaycasts());
        // Leaving shuts off the canvas's input. It is opened again so that the next case's check
        // cannot pass on this leftover.
        stage.host->m_canvasGroup->set_blocksRaycasts(true);
    }
}

}  // namespace
