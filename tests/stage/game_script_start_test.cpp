// Stage start, pause, layout and the frame's bookkeeping on a small scene of three rooms, two on the
// ground floor and one upstairs, with one room hidden at load.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "grid/itemScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "stage/stageAnimation.h"

using namespace engine;

namespace {

// Some stored values differ from what a start leaves, so a test can tell computed values from
// loaded ones: the stage is 4 here but 2 after "3_kitchen", and Kitchen's reverb id 7 ends at 0.
// The order in m_zones fixes the indices used below: 0 Kitchen, 1 Hall, 2 Attic.
const char* kScene = R"({"objects": [
  {"name": "Game", "components": [
     {"type": "Camera", "orthographicSize": 1},
     {"type": "gameScript", "m_zones": [{"ref": "Kitchen"}, {"ref": "Hall"}, {"ref": "Attic"}],
      "m_currentStage": 4, "m_audioWheelSize": 35, "m_audioWheelSize2": 40, "m_audioWheelHeight": 25,
      "m_audioWheelFloorOffset": 30}],
   "children": [{"name": "background", "components": [{"type": "SpriteRenderer"}]}]},
  {"name": "Kitchen", "components": [{"type": "zoneScript", "m_color": [0.8, 0.4, 0.2, 1], "m_floorplanFloor": 0,
     "m_zoneBounds": {"center": [1, 0.5, 0], "size": [4, 3, 1]}, "m_reverbID": 7}]},
  {"name": "Hall", "active": false, "components": [{"type": "zoneScript", "m_floorplanFloor": 0}]},
  {"name": "Attic", "components": [{"type": "zoneScript", "m_floorplanFloor": 1}]}
]})";

class StageStart : public ::testing::Test {
protected:
    // SetUp only loads the scene, so a test can still change rooms before Start runs the first
    // frame. Calling it again replaces the world and finds the controller anew; pointers into the
    // old world are dead after that.
    void SetUp() override {
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneFromJson(kScene, sceneName, "start.json"));
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        world.reset();
        // The materials are static and outlive the world, so they would carry over into the next
        // test if not cleared here.
        itemScript::s_materials.clear();
    }
    // The capture lives only as long as this function, so the warning count of the first frame is
    // kept in a field for the test to check afterwards.
    void Start() {
        LogCapture cap;
        world->Step(0.02f);
        warnings = cap.Count(LogLevel::Warning);
    }
    std::string sceneName = "3_kitchen";
    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    int warnings = 0;
};

// Only the first character counts. A digit gives its value minus one, held at 0 or above: '8'
// gives 7 and '0' gives 0, not -1. Other names, "_1" and the empty one included, return the
// fallback, 5 here.
TEST(StageIndex, FromTheSceneNamesFirstDigit) {
    const struct {
        const char* name;
        int32_t expected;
    } cases[] = {
        {"8_house", 7}, {"1_childRoom", 0}, {"0a", 0}, {"9_extra", 8}, {"title", 5}, {"", 5}, {"_1", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(gameScript::StageIndexFromScene(c.name, 5), c.expected) << c.name;
}

TEST_F(StageStart, BuildsEveryRoomAndPutsBackWhatWasShown) {
    Start();
    EXPECT_EQ(game->m_currentStage, 2);  // "3_kitchen"
    EXPECT_EQ(game->m_currentZone, 0);
    EXPECT_EQ(game->m_history.max, 3 * gameScript::c_maxHistoryPerZone);
    for (const auto& z : game->m_zones) {
        // Hall is inactive at load and still has to get its link to the controller, so the start
        // must reach hidden rooms too, yet leave them hidden, as checked after the loop.
        EXPECT_EQ(z->game.get(), game) << z->gameObject().name;
        EXPECT_EQ(z->reverbID(), 0u) << "the reverb id is reset at start";
    }
    EXPECT_FALSE(game->m_zones[1]->gameObject().activeSelf());
    EXPECT_TRUE(game->m_zones[0]->gameObject().activeSelf());
    // The room's colour reaches the camera and the checker.
    EXPECT_EQ(game->GetComponent<Camera>()->backgroundColor(), (Color{0.8f, 0.4f, 0.2f, 1}));
    ASSERT_NE(game->m_checkerBackground.get(), nullptr);
    EXPECT_EQ(game->m_checkerBackground->gameObject().name, "background");
    // The objects the controller owns.
    ASSERT_NE(game->m_keepAlive.get(), nullptr);
    EXPECT_EQ(game->m_keepAlive->gameObject().name, "keepalive");
    EXPECT_FLOAT_EQ(game->m_keepAlive->localPosition().y, -100);
    ASSERT_NE(game->audioWheel(), nullptr);
    EXPECT_EQ(game->audioWheel()->gameObject().name, "audioWheel");
    ASSERT_NE(game->m_selection.collider.get(), nullptr);
    EXPECT_FALSE(game->m_selection.colliderPoly->enabled());
    EXPECT_FALSE(game->m_selection.colliderCapsule->enabled());
    EXPECT_EQ(game->m_hover.rayhits.capacity(), 10u);
    EXPECT_TRUE(game->gameActive());
    EXPECT_EQ(warnings, 0);
}

TEST_F(StageStart, ASceneNameWithoutADigitKeepsTheStageIndex) {
    sceneName = "title";
    // The fixture has already loaded the scene under its default name, so it is loaded again to
    // make the new name count.
    SetUp();
    Start();
    EXPECT_EQ(game->m_currentStage, 4);
}

TEST_F(StageStart, LeavingTheStageStopsListeningForDeviceChanges) {
    const int before = inputHandler::OnControllerInputTypeChanged.listenerCount();
    Start();
    EXPECT_EQ(inputHandler::OnControllerInputTypeChanged.listenerCount(), before + 1);
    itemScript::s_touchMode = true;
    // Destroying the world must remove the listener as well as reset the static touch mode: a
    // listener left behind would be called on a destroyed controller by the Invoke below.
    world.reset();
    EXPECT_EQ(inputHandler::OnControllerInputTypeChanged.listenerCount(), before);
    EXPECT_FALSE(itemScript::s_touchMode);
    inputHandler::OnControllerInputTypeChanged.Invoke();  // nothing left to call into
}

TEST_F(StageStart, SoundPositionsSpreadTheRoomsOfEachFloor) {
    Start();
    // x is an angle in degrees, y a height and z a negative radius. Floor 0 spaces its two rooms
    // 360 / 2 = 180 degrees apart at radius 35; Attic, alone on floor 1, sits at 30 degrees, 25
    // lower, at radius 40.
    ASSERT_EQ(game->m_audioWheelPosition.size(), 3u);
    // Floor 0: two rooms half a turn apart; floor 1: one room at the floor offset, lower and wider.
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[0].x, 0);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[1].x, 180);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[2].x, 30);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[0].y, 0);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[2].y, -25);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[0].z, -35);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[2].z, -40);
    // Half way between the two ground-floor rooms.
    game->SetAudioWheel(0, 1, 0.5f);
    EXPECT_NEAR(game->audioWheel()->localEulerAngles().y, 90, 1e-3);
}

TEST_F(StageStart, ARoomOnAnUnknownFloorUsesTheGroundFloorsPositions) {
    // The floor has to change before Start, which computes the positions. Three rooms on one floor
    // are 360 / 3 = 120 degrees apart, counted down from a full turn: room 1 at 240, room 2 at
    // 120. Two rooms cannot show this direction, since 180 is the same both ways.
    game->m_zones[2]->m_floorplanFloor = 3;
    Start();
    EXPECT_EQ(warnings, 1);
    // Three rooms on floor 0 now.
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[1].x, 240);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[2].x, 120);
    EXPECT_FLOAT_EQ(game->m_audioWheelPosition[2].z, -35);
}

TEST_F(StageStart, PauseHidesTheHeldItemAndResumeShowsIt) {
    Start();
    Object* item = world->CreateObject("itemBowl");
    game->m_selection.item = item->AddComponent<itemScript>();
    game->m_selection.state = gameScript::selectionState::held;
    game->GameActive(false);
    EXPECT_FALSE(item->activeSelf());
    EXPECT_FALSE(game->gameActive());
    game->GameActive(true);
    EXPECT_TRUE(item->activeSelf());
    // A paused stage with its clock running (a menu over a live room) keeps time going.
    game->GameActive(false, true);
    EXPECT_TRUE(game->m_gameTimeActive);
    // In the validate phase the validation look follows the pause.
    game->m_phase = gameScript::gamePhase::validate;
    game->GameActive(true);
    EXPECT_EQ(game->m_validation, gameScript::validationEffect::show);
    game->GameActive(false);
    EXPECT_EQ(game->m_validation, gameScript::validationEffect::none);
}

TEST_F(StageStart, LayoutFollowsTheScreenAndIgnoresAnEmptyOne) {
    const struct {
        int w, h;
        float pixel, base;
    } cases[] = {
        {800, 400, 1, 2}, {1600, 800, 2, 2}, {1280, 720, 2, 1.8f}, {1279, 720, 1, 3.6f}, {2400, 1300, 3, 1300 / 600.0f},
    };
    // In every row the base is the height divided by 200 times the pixel size: 720 / (200 * 2) =
    // 1.8. Losing one pixel of width, 1280 to 1279, drops the pixel size to 1 and doubles the base
    // to 3.6.
    for (const auto& c : cases) {
        game->SetResolution(c.w, c.h);
        EXPECT_FLOAT_EQ(game->GetPixelSize(), c.pixel) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(game->m_camera.zoomOrthoBase, c.base) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(game->GetComponent<Camera>()->orthographicSize(), c.base) << c.w << "x" << c.h;
    }
    LogCapture cap;
    game->SetResolution(0, 800);
    game->SetResolution(1600, 0);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2);
    // Each refused size warns once and leaves the layout alone, so these are still the values of
    // the loop's last row.
    EXPECT_FLOAT_EQ(game->GetPixelSize(), 3);
    EXPECT_FLOAT_EQ(game->m_camera.aspectRatio, 2400 / 1300.0f);
}

TEST_F(StageStart, TheCameraLooksAtTheRoomOnHundredthsOfAUnit) {
    Start();
    game->SetResolution(1600, 800);
    game->m_camera.offset = {1.004f, 0.5f, 0};  // a hundredth, as the photo and the save keep it
    game->UpdateCamera();
    EXPECT_FLOAT_EQ(game->transform().localPosition().x, 1.0f);  // hundredths of a unit, halves to even
    EXPECT_FLOAT_EQ(game->transform().localPosition().z, -35);
    // While this flag is set UpdateCamera leaves the position as it was, so x stays at 1 although
    // the offset now asks for 3.
    game->itemMoving = true;  // an item in flight holds the camera
    game->m_camera.offset = {3, 3, 0};
    game->UpdateCamera();
    EXPECT_FLOAT_EQ(game->transform().localPosition().x, 1.0f);
}

TEST_F(StageStart, ABounceDecaysAndForgetsItemsDestroyedMeanwhile) {
    Start();
    itemScript* kept = world->CreateObject("itemBowl")->AddComponent<itemScript>();
    Object* doomed = world->CreateObject("itemBook");
    game->BounceStart(kept);
    game->BounceStart(doomed->AddComponent<itemScript>());
    game->BounceStart(kept);  // once in the list
    ASSERT_EQ(game->m_itemBounce.size(), 2u);
    Destroy(doomed);
    // The step completes the destruction and also runs the controller's own frame, which takes 8 *
    // 0.02 = 0.16 off the bounce. The 0.05 s below takes another 0.4, leaving 0.44.
    world->Step(0.02f);
    game->BounceStep(0.05f);
    ASSERT_EQ(game->m_itemBounce.size(), 1u);
    EXPECT_NEAR(kept->m_bounceValue, 1 - 8 * 0.02f - 8 * 0.05f, 1e-5);  // the frame decayed it too
    // A full second would take off 8, far more than the 0.44 left: the value stops at 0 instead of
    // going negative, and the finished item leaves the list.
    game->BounceStep(1);
    EXPECT_TRUE(game->m_itemBounce.empty());
    EXPECT_FLOAT_EQ(kept->m_bounceValue, 0);
}

TEST_F(StageStart, AnAuditionedItemRisesAndSettlesEverySecond) {
    Start();
    itemScript* item = world->CreateObject("itemBowl")->AddComponent<itemScript>();
    game->AudioLiftStart(item);
    EXPECT_TRUE(game->audioLift());
    game->AudioLiftStep(0.01f);  // at once
    EXPECT_TRUE(game->m_audioLiftLifted);
    // The second counts from the lift: 0.5 s later the item is still up, and at 1.0 s it settles.
    game->AudioLiftStep(0.5f);
    EXPECT_TRUE(game->m_audioLiftLifted);
    game->AudioLiftStep(0.5f);
    EXPECT_FALSE(game->m_audioLiftLifted);
    game->AudioLiftStartDelay(item);  // a second later
    game->AudioLiftStep(0.9f);
    EXPECT_FALSE(game->m_audioLiftLifted);
    game->AudioLiftStep(0.2f);
    EXPECT_TRUE(game->m_audioLiftLifted);
    game->AudioLiftEnd();
    EXPECT_FALSE(game->audioLift());
    EXPECT_FALSE(game->m_audioLiftLifted);
    // The music's end of event hands back to the gameplay music; other callbacks change nothing.
    game->SetMusicState("radio");
    game->MusicPlayerCallback(nullptr, 1, nullptr);
    EXPECT_EQ(game->m_musicState, "radio");
    game->MusicPlayerCallback(nullptr, 2048, nullptr);
    EXPECT_EQ(game->m_musicState, "gameplay");
}

TEST(StageAnimation, RoundsAnimatedTransformsToThePixelGrid) {
    World world;
    Object* o = world.CreateObject("anim");
    auto* r = o->AddComponent<animPositionRoundScript>();
    Transform* a = &world.CreateObject("a")->transform();
    Transform* b = &world.CreateObject("b")->transform();
    Transform* c = &world.CreateObject("c")->transform();
    a->set_localPosition({0.125f, -0.333f, 4});
    b->set_localPosition({0.05f, 9, 4});
    c->set_localPosition({0.07f, 9, 4});
    r->m_items = {a};
    r->m_itemsHorizontalA = {b};
    r->m_itemsHorizontalB = {c};
    r->LateUpdate();
    EXPECT_NEAR(a->localPosition().x, 0.12f, 1e-6);  // a half goes to the even hundredth
    EXPECT_NEAR(a->localPosition().y, -0.33f, 1e-6);
    EXPECT_FLOAT_EQ(a->localPosition().z, 4);
    EXPECT_NEAR(b->localPosition().x, 0.04f, 1e-6);
    // The horizontal lists overwrite y whatever it was: 9 becomes 0.02 in list A and -0.04 in list
    // B. Their x lands on even hundredths in these cases: 0.05 goes to 0.04 and 0.07 to 0.08.
    EXPECT_NEAR(b->localPosition().y, 0.02f, 1e-6);
    EXPECT_NEAR(c->localPosition().x, 0.08f, 1e-6);
    EXPECT_NEAR(c->localPosition().y, -0.04f, 1e-6);
}

}  // namespace
