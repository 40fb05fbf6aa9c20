// The stage pass with the real input handler on the headless backend: keys and the mouse injected
// as a player would press them.
#include <gtest/gtest.h>

#include "../input/input_fixture.h"
#include "engine/physics/collider.h"
#include "grid/itemScript.h"
#include "input/uiCursor.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"

namespace {

using sel = gameScript::selectionType;

// Runs the stage with an inputHandler in the world, fed by input that the tests inject into the
// backend. SetUp creates the handler before the scene loads, so it is there when the stage first
// runs, and TearDown undoes things in reverse, dropping the world before the input base. Tests
// either run whole frames or call ReadInput and HoverTest themselves to look at a single stage of
// the path.
class StageInput : public InputTest {
protected:
    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;

    void SetUp() override {
        InputTest::SetUp();
        world = std::make_unique<engine::World>();
        inputHandler::CreatePersistent(*world);
        ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [
            {"name": "Game", "components": [{"type": "Camera"}, {"type": "gameScript", "m_zones": [{"ref": "Room"}]}]},
            {"name": "Room", "components": [{"type": "zoneScript"}]}]})",
                                             "2_input"));
        game = world->FindObjectOfType<gameScript>();
        Frame();
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
        InputTest::TearDown();
    }
    void Frame() {
        // Polling comes first so that the step sees what was injected since the last frame.
        Poll();
        world->Step(1 / 60.0f);
    }
};

TEST_F(StageInput, FocusHeldWithAnItemInHandHidesTheCursorAndOffersNothing) {
    engine::Object* door = world->CreateObject("door");
    door->tag = "interact";
    door->AddComponent<engine::BoxCollider2D>();
    game->m_selection.item = world->CreateObject("held")->AddComponent<itemScript>();
    game->m_selection.state = gameScript::selectionState::held;
    gameScript::frameInput in;
    // Baseline: without focus, the fixture is a target even with an item in hand.
    EXPECT_EQ(game->HoverTest(in).type, sel::usableGeneric);

    backend.InjectKey(engine::KeyCode::LeftShift, true);
    Frame();
    in = game->ReadInput();
    EXPECT_EQ(game->HoverTest(in).type, sel::none);
    EXPECT_EQ(in.cursorState, static_cast<int32_t>(uiCursor::cursorState::hide));
    // With an empty hand focus changes nothing.
    game->m_selection.state = gameScript::selectionState::none;
    in = game->ReadInput();
    // Shift is still down and the door still under the pointer, so the earlier none came from
    // focus with a full hand, not from a miss.
    EXPECT_EQ(game->HoverTest(in).type, sel::usableGeneric);
}

TEST_F(StageInput, TheMouseWheelPansAndNeverZooms) {
    backend.InjectWheel({0, 2});
    // No world step here, so the test's own ReadInput takes the wheel movement rather than a frame
    // of the stage.
    Poll();
    const auto in = game->ReadInput();
    EXPECT_LT(in.pan.y, 0);
    // A wheel turn of 2 at zoom 1 gives -1 / GetPixelSize().
    EXPECT_FLOAT_EQ(in.pan.y, -2 / (2 * game->GetPixelSize() * game->GetZoom()));
    EXPECT_FLOAT_EQ(game->GetZoom(), 1);
    EXPECT_EQ(game->m_camera.zoomLevel, 0);
}

TEST_F(StageInput, WhilePausedTheHeldItemStaysHiddenAndTheRoomDoesNotReact) {
    engine::Object* held = world->CreateObject("held");
    game->m_selection.item = held->AddComponent<itemScript>();
    game->m_selection.state = gameScript::selectionState::held;
    game->GameActive(false);
    // A marker value: a hover pass would overwrite it, as the frame after resuming does with -1.
    game->m_hover.lastNode = 5;
    Frame();
    EXPECT_FALSE(held->activeSelf());
    EXPECT_EQ(game->m_hover.lastNode, 5);  // no hover ran
    game->GameActive(true);
    Frame();
    EXPECT_TRUE(held->activeSelf());
    EXPECT_EQ(game->m_hover.lastNode, -1);
}

TEST_F(StageInput, AMovedMouseCountsAsAPlayerAction) {
    gameStateScript::flags().s_saveTimer = gameStateScript::c_saveDelay;
    Frame();
    EXPECT_FLOAT_EQ(gameStateScript::flags().s_saveTimer, gameStateScript::c_saveDelay);  // nothing moved
    backend.InjectMouseMove({300, 200});
    Frame();
    // The second move is a change of 40 by 20 from a known position.
    backend.InjectMouseMove({340, 220});
    Frame();
    EXPECT_LE(gameStateScript::flags().s_saveTimer, gameStateScript::c_saveDelay - gameStateScript::c_saveDelayMin);
    // The flags outlive this test's world, so the timer is put back for later tests. The checks
    // above are EXPECTs, so a failure still reaches this line.
    gameStateScript::flags().s_saveTimer = 0;
}

TEST_F(StageInput, ADeviceChangeLiftsAPendingItemAndRefreshesTheRoomButtons) {
    auto* buttons = world->CreateObject("zoneButtons")->AddComponent<uiZoneChangeButtons>();
    game->m_zoneChangeButton = buttons;
    inputHandler* handler = inputHandler::Instance();
    ASSERT_NE(handler, nullptr);
    // A touch pick-up waits to lift; on the gamepad it is lifted at once.
    game->m_selection.item = world->CreateObject("held")->AddComponent<itemScript>();
    game->m_selection.state = gameScript::selectionState::held;
    game->DelayLiftItem();
    // The field is written directly, so the test has to call the change callback itself.
    handler->m_currentControllerInputType = input_types::ControllerInputType::Gamepad;
    game->OnControllerInputTypeChanged();
    EXPECT_FALSE(game->m_selection.delayedLift);
    // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(game->m_history.events.empty());
    EXPECT_EQ(game->m_history.events.back().action, static_cast<uint8_t>(gameScript::ha::itemPickUp));
    // The switch to the gamepad lifts the item but leaves the buttons alone; only the later switch
    // to the keyboard raises the count to 1.
    EXPECT_EQ(buttons->m_fixCount, 0);
    handler->m_currentControllerInputType = input_types::ControllerInputType::Keyboard;
    game->OnControllerInputTypeChanged();
    EXPECT_EQ(buttons->m_fixCount, 1);  // the buttons refresh their look for the mouse
}

}  // namespace
