// The validate phase's look over time: the outline's growth, pulse and fades across a room change and a
// pause, and the room buttons' hints toward misplaced and boxed rooms.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"

using namespace engine;

namespace {

using fx = gameScript::validationEffect;
using hints = uiZoneChangeButtons::hintFlags;

// Runs the validate phase with chosen time steps and reads the result from the shader globals and
// from the room buttons. Open() builds a stage with a given number of rooms, and Misplace() and
// Box() then plant the faults that EvaluateStar(), CheckAllBoxes() and ConfigureZoneButtons()
// respond to. ValidationStep() moves the outline from appear to show, and after a room change
// through either appear or quickFade back to show. Materials and shader globals are static, so the
// teardown clears them after the world is gone.
class Validation : public ::testing::Test {
protected:
    // Returns void because gtest's ASSERT macros require it, so the results go into the members.
    // It can be called again within a test: the new world replaces the old one, and earlier room
    // or button pointers no longer hold.
    void Open(int rooms) {
        world = std::make_unique<World>();
        std::string refs, objects;
        for (int i = 0; i < rooms; ++i) {
            // The separator is left out before the first reference, while each room object below
            // starts with a comma because it follows the Buttons object. Two rooms give references
            // to Room0 and Room1.
            refs += std::string(i ? ", " : "") + "{\"ref\": \"Room" + std::to_string(i) + "\"}";
            objects += ", {\"name\": \"Room" + std::to_string(i) + "\", \"components\": [{\"type\": \"zoneScript\"}]}";
        }
        ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [
            {"name": "Game", "components": [{"type": "Camera"}, {"type": "cameraOverlayScript", "enabled": false},
                {"type": "gameScript", "m_zones": [)" +
                                                 refs + R"(],
                 "m_validationOverlay": {"ref": "Game", "component": "cameraOverlayScript"},
                 "m_zoneChangeButton": {"ref": "Buttons", "component": "uiZoneChangeButtons"},
                 "m_validationColors": [[1, 0, 0, 1], [0, 0, 1, 0.5]],
                 "m_validationSizeCurve": {"keys": [{"time": 0, "value": 0.9}, {"time": 1, "value": 0}]},
                 "m_validationPulse": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 0}]}}]},
            {"name": "Buttons", "components": [{"type": "uiZoneChangeButtons"}]})" +
                                                 objects + "]}",
                                             "2_validation"));
        world->Step(0.02f);
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        buttons = game->m_zoneChangeButton.get();
        ASSERT_NE(buttons, nullptr);
        // Set after the first step, so the stage has started before the phase is forced.
        game->m_phase = gameScript::gamePhase::validate;
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
        Shader::ClearGlobals();
    }
    zoneScript* Room(int i) { return game->m_zones[static_cast<size_t>(i)].get(); }
    // Leaves the room with an item but a valid count of 0. Setting m_validItems to 1 later makes a
    // room with one such item valid again.
    void Misplace(int i) {
        Room(i)->m_items.emplace_back(world->CreateObject("misplaced")->AddComponent<itemScript>());
        Room(i)->m_validItems = 0;
    }
    void Box(int i) {
        boxScript* box = world->CreateObject("box")->AddComponent<boxScript>();
        box->m_active = true;
        Room(i)->m_boxes.emplace_back(box);
    }
    // Reads the colour handed to the shaders, so the tests check what is drawn with and not an
    // inner timer.
    static float Alpha() { return Shader::GetGlobalColor("_OutlineColor").a; }
    static float Size() { return Shader::GetGlobalFloat("_OutlineSize"); }

    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    uiZoneChangeButtons* buttons = nullptr;
};

TEST_F(Validation, TheOutlineGrowsInThenPulsesAndFollowsARoomChange) {
    Open(2);
    Misplace(0);
    Misplace(1);
    game->m_darkStarValid = false;
    game->EvaluateStar();
    ASSERT_EQ(game->m_validation, fx::appear);
    // Growing: thick and faint first (size curve 0.9: 10 steps, alpha 0), thin and solid at the end.
    game->ValidationStep(0.0f);
    EXPECT_FLOAT_EQ(Size(), 0.1f);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    game->ValidationStep(0.5f);
    EXPECT_EQ(game->m_validation, fx::appear);
    game->ValidationStep(0.5f);
    EXPECT_EQ(game->m_validation, fx::show) << "a second of growth ends in the steady outline";
    EXPECT_FLOAT_EQ(Size(), 0.01f);
    // The pulse curve in Open() is flat at 0, so the colour stays at entry 0 with alpha 1; entry 1
    // would give 0.5.
    game->ValidationStep(0.1f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "the pulse rests on colour 0";

    // A room change: out within a quarter second, nothing until the half second, then in again.
    game->SetValidation(fx::zoneChange);
    // Half of the quarter-second fade has passed, so alpha is 1 - 0.125 / 0.25 = 0.5.
    game->ValidationStep(0.125f);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    game->ValidationStep(0.125f);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // The total is now 0.45 seconds, still short of the half second; the next 0.05 completes it.
    game->ValidationStep(0.2f);
    EXPECT_EQ(game->m_validation, fx::zoneChange);
    game->ValidationStep(0.05f);
    EXPECT_EQ(game->m_validation, fx::appear) << "the new room holds misplaced items: the outline grows again";

    // Into a valid room the outline fades in quickly instead.
    game->ValidationStep(1.0f);
    ASSERT_EQ(game->m_validation, fx::show);
    // One valid item out of one makes room 0, the current room, valid. Room 1 stays misplaced, so
    // the choice of fade depends on the current room.
    Room(0)->m_validItems = 1;
    game->SetValidation(fx::zoneChange);
    game->ValidationStep(0.5f);
    ASSERT_EQ(game->m_validation, fx::quickFade);
    // The quick fade also lasts a quarter second, so 0.125 gives alpha 0.5 and the second step
    // ends it.
    game->ValidationStep(0.125f);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    game->ValidationStep(0.125f);
    EXPECT_EQ(game->m_validation, fx::show);

    // A pause hides it; resuming shows it steady.
    game->GameActive(false);
    EXPECT_EQ(game->m_validation, fx::none);
    EXPECT_FALSE(game->m_validationOverlay->enabled());
    game->GameActive(true);
    EXPECT_EQ(game->m_validation, fx::show);
    EXPECT_TRUE(game->m_validationOverlay->enabled());
}

TEST_F(Validation, TheRoomButtonsPointTowardTheNearestMisplacedOrBoxedRooms) {
    // Five rooms, room 0 current: room 1 is one step right (4 left), room 4 one step left.
    const struct {
        const char* what;
        std::vector<int> misplaced, boxed;
        bool validate;
        hints invalid, pulse;
    } cases[] = {
        {"one right", {1}, {}, true, {false, false, true, true, false}, {}},
        {"two right, three left", {2}, {}, true, {false, true, false, true, true}, {}},
        {"one left", {4}, {}, true, {true, true, false, false, false}, {}},
        {"nearest each way", {2, 4}, {}, true, {true, true, false, true, true}, {}},
        {"unpack: no marks", {2}, {}, false, {}, {}},
        // While boxes remain the marks keep what they showed.
        {"boxes two left", {}, {3}, true, {true, true, true, true, true}, {false, true, false, true, true}},
        {"boxes one right", {1}, {1}, true, {true, true, true, true, true}, {false, false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh stage for each row, so planted items and boxes do not add up.
        Open(5);
        for (int i : c.misplaced) Misplace(i);
        for (int i : c.boxed) Box(i);
        game->m_phase = c.validate ? gameScript::gamePhase::validate : gameScript::gamePhase::unpack;
        // Every flag starts lit. A row that expects none then proves they were cleared, and a row
        // that expects all proves they were left alone.
        buttons->SetInvalid(true, true, true, true, true);
        buttons->SetPulse(true, true, true, true, true);
        game->ConfigureZoneButtons(true);
        EXPECT_EQ(buttons->m_invalid, c.invalid);
        if (c.boxed.empty()) EXPECT_EQ(buttons->pulse(), hints{});
        else
            EXPECT_EQ(buttons->pulse(), c.pulse);
    }
    // The current room still boxed: the hints keep whatever they showed.
    Open(5);
    Box(0);
    Box(2);
    // A mixed pattern, so that keeping it cannot be mistaken for clearing or lighting everything.
    buttons->SetPulse(true, false, true, false, true);
    game->ConfigureZoneButtons(true);
    EXPECT_EQ(buttons->pulse(), (hints{true, false, true, false, true}));
    // Switched off: both go.
    game->ConfigureZoneButtons(false);
    EXPECT_EQ(buttons->pulse(), hints{});
    EXPECT_EQ(buttons->m_invalid, hints{});
}

TEST_F(Validation, ASingleRoomNeverTouchesTheButtons) {
    Open(1);
    Misplace(0);
    // With one room there is nowhere to point to, so neither evaluating nor switching the buttons
    // off and on may alter the lit flags.
    buttons->SetPulse(true, true, true, true, true);
    game->EvaluateStar();
    game->ConfigureZoneButtons(false);
    game->ConfigureZoneButtons(true);
    EXPECT_EQ(buttons->pulse(), (hints{true, true, true, true, true}));
}

TEST_F(Validation, TheHintCountdownWaitsTwoSecondsAfterTheCurrentRoomIsCleared) {
    Open(3);
    game->m_phase = gameScript::gamePhase::unpack;
    // The box is in room 2 while the current room 0 has none, which is the condition that starts
    // the countdown.
    Box(2);
    game->CheckAllBoxes();
    ASSERT_TRUE(game->m_zoneHintCountdown);
    // 1.5 seconds is short of the two-second wait, so no hint shows; the next 0.5 reaches it
    // exactly.
    game->ZoneHintStep(1.5f);
    EXPECT_EQ(buttons->pulse(), hints{});
    game->ZoneHintStep(0.5f);
    EXPECT_FALSE(game->m_zoneHintCountdown);
    // Room 2 is one step left and two right of room 0 (of three: within half the way round).
    EXPECT_EQ(buttons->pulse(), (hints{true, true, false, true, true}));
    EXPECT_FALSE(game->m_endModeActive) << "boxes remain: no countdown to validate";
}

}  // namespace
