// The endings the validate phase offers, decided from what the rooms hold, the items-anywhere
// option, the dark-star permission and the hand; and what lifting an item does to an ending.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "stage/cameraOverlayScript.h"
#include "engine/io/prefs.h"
#include "stage/gameScript.h"
#include "ui/uiCompleteScript.h"

using namespace engine;

namespace {

using mode = gameScript::gameEndMode;
using fx = gameScript::validationEffect;

// Each case runs on a small stage with one room, one hidden star and one overlay. SetUp can be
// called again inside a test: it replaces the world and both pointers, so the next round begins
// with an empty room and a star that has not been shown.
class EndMode : public ::testing::Test {
protected:
    // Looked up on each call, so it follows the game of the latest SetUp and not a star whose
    // world is gone.
    uiCompleteScript* Star() const { return game->m_completeButton->GetComponent<uiCompleteScript>(); }
    void SetUp() override {
        // A stage finished before starts with items anywhere on: every case starts unfinished.
        PlayerPrefs::DeleteKey("endnum2");
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [
            {"name": "Game", "components": [{"type": "Camera"}, {"type": "cameraOverlayScript", "enabled": false},
                {"type": "gameScript", "m_zones": [{"ref": "Room"}], "m_validationOverlay": {"ref": "Game", "component": "cameraOverlayScript"},
                 "m_completeButton": {"ref": "Star"}, "isscene2": true}]},
            {"name": "Star", "active": false, "components": [{"type": "uiCompleteScript"}]},
            {"name": "Room", "components": [{"type": "zoneScript"}]}]})",
                                             "2_ending"));
        // The stage's own start runs in this step, before a case writes its fields, so it cannot
        // overwrite them.
        world->Step(0.02f);
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        room = game->zone();
        ASSERT_NE(room, nullptr);
        // Written straight to the field: SetPhase would evaluate the star at once, while the room
        // is still empty.
        game->m_phase = gameScript::gamePhase::validate;
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
    }
    // A room of three items, one of them fixed, of which `valid` stand validly.
    void Fill(int valid) {
        // Items are appended, so filling one world twice would give six. The first item is in both
        // lists, and the valid count is set directly and includes it: Fill(1) means that only the
        // fixed item is right, Fill(2) that one item is out of place.
        for (int i = 0; i < 3; ++i) room->m_items.emplace_back(world->CreateObject("i")->AddComponent<itemScript>());
        room->m_itemsUnmovable.emplace_back(room->m_items[0].get());
        room->m_validItems = valid;
    }
    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    zoneScript* room = nullptr;
};

// An ending needs 3 valid of 3, or items anywhere, or the dark-star permission with no movable
// item valid: 1 valid less the 1 fixed leaves 0, while 2 valid leaves 1 and earns nothing. All
// valid is preferred to the dark star, and a held item blocks even a full room. The all-valid
// ending writes endnum2; the dark star does not.
TEST_F(EndMode, TheStarEvaluationOffersTheEndingTheRoomsEarn) {
    const struct {
        const char* what;
        int valid;  // of 3, one fixed
        bool anywhere, dark, held;
        mode before, after;
        fx effect;
        int star;     // 0 hidden, 1 the star, 2 the dark star
        bool endnum;  // "endnum2" written (this scene is the second stage)
    } cases[] = {
        {"every item valid", 3, false, false, false, mode::unfinished, mode::allItemsValid, fx::none, 1, true},
        {"some misplaced", 2, false, true, false, mode::unfinished, mode::unfinished, fx::appear, 0, false},
        {"misplaced, items anywhere", 2, true, false, false, mode::unfinished, mode::allItemsValid, fx::none, 1, true},
        {"only the fixed item valid, dark star allowed", 1, false, true, false, mode::unfinished, mode::noItemsValid,
         fx::none, 2, false},
        {"only the fixed item valid, no dark star", 1, false, false, false, mode::unfinished, mode::unfinished,
         fx::appear, 0, false},
        {"all valid beats the dark star", 3, false, true, false, mode::unfinished, mode::allItemsValid, fx::none, 1,
         true},
        {"an item in hand withdraws an ending", 3, false, false, true, mode::allItemsValid, mode::unfinished,
         fx::appear, 0, false},
        {"an item in hand offers none", 3, false, false, true, mode::unfinished, mode::unfinished, fx::appear, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlayerPrefs::DeleteKey("endnum2");
        Fill(c.valid);
        game->m_itemsValidAnywhere = c.anywhere;
        game->m_darkStarValid = c.dark;
        game->m_endMode = c.before;
        // An ending offered earlier has its star on screen, so the withdrawing row sees it go from
        // 1 to 0.
        if (c.before != mode::unfinished) Star()->Active(1);
        // The held item is created outside the room, whose three items all stay valid: the hand
        // alone blocks the ending.
        if (c.held) game->m_selection.item = world->CreateObject("held")->AddComponent<itemScript>();
        game->EvaluateStar();
        EXPECT_EQ(game->m_endMode, c.after);
        EXPECT_EQ(game->m_validation, c.effect);
        EXPECT_EQ(game->m_validationOverlay->enabled(), c.effect != fx::none);
        EXPECT_EQ(Star()->mode(), c.star);
        EXPECT_EQ(Star()->shown(), c.star != 0);
        EXPECT_EQ(PlayerPrefs::GetInt("endnum2", 0), c.endnum ? 1 : 0);
    }
    // The preference outlives the world and TearDown leaves it, so it is removed here before
    // another test can read it.
    PlayerPrefs::DeleteKey("endnum2");
}

TEST_F(EndMode, AStarShownBeforeComesBackWithTheShortSound) {
    Fill(3);
    game->EvaluateStar();
    ASSERT_EQ(Star()->mode(), 1);
    EXPECT_TRUE(game->CompleteButtonSound()) << "the first star plays its full appearance";
    // Lifting an item withdraws the star; putting it back offers it again, now as seen before.
    game->CancelStar();
    EXPECT_FALSE(Star()->shown());
    EXPECT_EQ(game->m_validation, fx::show);
    game->EvaluateStar();
    EXPECT_EQ(Star()->mode(), 1);
    EXPECT_FALSE(game->CompleteButtonSound());
}

TEST_F(EndMode, ALoadedStageShowsItsStarAsAlreadyTriggered) {
    Fill(3);
    // The same full room is evaluated twice with only this flag different, so it alone decides
    // whether the star counts as already triggered.
    game->m_completeLoadWindow = true;
    game->EvaluateStar();
    EXPECT_TRUE(game->m_completeTriggered);
    SetUp();
    Fill(3);
    game->EvaluateStar();
    EXPECT_FALSE(game->m_completeTriggered) << "outside the load window the star is new";
    PlayerPrefs::DeleteKey("endnum2");
}

TEST_F(EndMode, CancellingWithdrawsAnOfferedEndingOnly) {
    const struct {
        mode before;
        fx effect;
    } cases[] = {
        {mode::allItemsValid, fx::show},
        {mode::noItemsValid, fx::show},
        {mode::unfinished, fx::appear},  // nothing offered: the outline keeps growing
    };
    for (const auto& c : cases) {
        SetUp();
        Fill(2);
        // With 2 of 3 valid this leaves the effect at appear, so the effect after CancelStar tells
        // whether it acted: appear turns into show only when m_endMode held an ending.
        game->EvaluateStar();  // unfinished: the outline appears
        game->m_endMode = c.before;
        game->CancelStar();
        EXPECT_EQ(game->m_endMode, mode::unfinished);
        EXPECT_EQ(game->m_validation, c.effect);
    }
}

TEST_F(EndMode, EnteringValidateLogsTheEndingAndLeavingItDropsIt) {
    Fill(3);
    game->m_phase = gameScript::gamePhase::unpack;
    {
        LogCapture log;
        game->SetPhase(gameScript::gamePhase::validate);
        EXPECT_TRUE(log.Contains("validate : end mode allItemsValid", LogLevel::Info));
        game->SetPhase(gameScript::gamePhase::validate);  // no change: nothing logged again
        int lines = 0;
        // Counts each Info line whatever its text, so a second evaluation that logged something
        // else would fail too.
        for (const auto& l : log.lines()) lines += l.level == LogLevel::Info ? 1 : 0;
        EXPECT_EQ(lines, 1);
    }
    EXPECT_EQ(game->m_endMode, mode::allItemsValid);
    game->m_endModeActive = true;
    game->SetPhase(gameScript::gamePhase::unpack);
    EXPECT_EQ(game->m_endMode, mode::unfinished);
    EXPECT_EQ(game->m_validation, fx::none);
    EXPECT_FALSE(game->m_endModeActive);
    // The authoring states only show what is misplaced.
    game->set_state(gameScript::gameState::arrange);
    game->SetPhase(gameScript::gamePhase::validate);
    EXPECT_EQ(game->m_endMode, mode::unfinished);
    EXPECT_EQ(game->m_validation, fx::show);
}

}  // namespace

namespace {

TEST_F(EndMode, PauseHidesTheOutlineAndResumingRunsAQueuedEvaluation) {
    Fill(2);
    game->EvaluateStar();
    ASSERT_EQ(game->m_validation, fx::appear);
    game->GameActive(false);
    EXPECT_EQ(game->m_validation, fx::none);
    EXPECT_FALSE(game->m_validationOverlay->enabled());
    // The room became valid while paused (items anywhere switched on in the menu): resuming offers the star.
    game->m_itemsValidAnywhere = true;
    // Two of three valid earns nothing by itself, but with items anywhere it is a full ending. The
    // flag is set by hand in place of the menu; if resuming did not act on it, the ending would
    // stay unfinished.
    game->m_queueEvaulateStar = true;
    game->GameActive(true);
    EXPECT_FALSE(game->m_queueEvaulateStar);
    EXPECT_EQ(game->m_endMode, mode::allItemsValid);
    EXPECT_EQ(game->m_validation, fx::none);
}

}  // namespace
