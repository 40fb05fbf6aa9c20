// Changing room on a stage of three rooms, two on the ground floor and one upstairs: the wrap and the
// recorded steps, the floor plan's directions, the camera's relative place, the slide, the fade, the
// colour blend and the held item carried along.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "stage_one_fixture.h"

using namespace engine;

namespace {

// Kitchen and Hall share the ground floor (the Hall drawn lower on the plan, barely to the right);
// the Attic is upstairs. The kitchen is wide, the hall smaller than the view, the attic wider still.
const char* kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Camera", "orthographicSize": 1}, {"type": "gameScript",
     "m_zones": [{"ref": "Kitchen"}, {"ref": "Hall"}, {"ref": "Attic"}], "m_zoneChangeButton": {"ref": "Buttons"}}]},
  {"name": "Buttons", "components": [{"type": "uiZoneChangeButtons"}]},
  {"name": "Kitchen", "components": [{"type": "zoneScript", "m_type": "kitchen",
     "m_floorplanPosition": [0, 0], "m_zoneBounds": {"center": [0, 0, 0], "size": [20, 10, 1]}}]},
  {"name": "Hall", "active": false, "components": [{"type": "zoneScript", "m_type": "foyer",
     "m_floorplanPosition": [0.3, 2], "m_zoneBounds": {"center": [1, 0.5, 0], "size": [4, 2, 1]}}]},
  {"name": "Attic", "active": false, "components": [{"type": "zoneScript", "m_type": "bedroom",
     "m_floorplanFloor": 1, "m_floorplanPosition": [5, 0], "m_zoneBounds": {"center": [0, 0, 0], "size": [40, 10, 1]}}]}
]})";

class RoomChange : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneFromJson(kScene, "3_test", "rooms.json"));
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        world->Step(0.02f);
        Graphics::SetSize(1600, 800);    // this world's screen; the frame sized it to the headless window's
        game->SetResolution(1600, 800);  // half view 4 x 2 at zoom 1
        game->m_camera.offset = {};
        buttons = world->FindObjectOfType<uiZoneChangeButtons>();
        ASSERT_NE(buttons, nullptr);
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
    }
    zoneScript* Room(int i) const { return game->m_zones[static_cast<size_t>(i)].get(); }
    // Runs the change to its end, frame by frame.
    int Finish(Vector2 cursor = {800, 400}) {
        gameScript::frameInput in;
        in.cursor = cursor;
        int frames = 0;
        while (game->m_roomChange.active && frames < 200) {
            game->ChangeZoneStep(in, 1 / 60.0f);
            ++frames;
        }
        return frames;
    }
    int LastStep() const {
        const auto& events = game->m_history.events;
        if (events.empty() || events.back().action != static_cast<uint8_t>(gameScript::ha::changeZone)) return 99;
        return events.back().value;
    }
    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    uiZoneChangeButtons* buttons = nullptr;
};

TEST_F(RoomChange, NextAndPreviousWrapRoundAndRecordTheirStep) {
    EXPECT_EQ(buttons->m_changeLeftEnd, zoneScript::zoneType::bedroom);  // the last room on the left
    EXPECT_EQ(buttons->m_changeRightEnd, zoneScript::zoneType::foyer);
    auto* held = world->CreateObject("blocked")->AddComponent<ui::Button>();
    game->m_zoneChangeDisable = {held};
    game->ChangeZone(-1);
    EXPECT_EQ(game->m_currentZone, 2);
    EXPECT_EQ(LastStep(), 1);
    EXPECT_TRUE(game->m_touch.interfacePress);  // the press does not act in the room
    EXPECT_FALSE(held->interactable());
    EXPECT_EQ(buttons->m_changeLeftStart, zoneScript::zoneType::bedroom);
    EXPECT_EQ(buttons->m_changeLeftEnd, zoneScript::zoneType::foyer);  // left of the attic: the hall
    EXPECT_EQ(buttons->m_changeRightEnd, zoneScript::zoneType::kitchen);
    // A second change waits for the first.
    game->ChangeZone(1);
    EXPECT_EQ(game->m_currentZone, 2);
    const int frames = Finish();
    EXPECT_NEAR(frames, 40, 1);  // 2/3 s
    EXPECT_TRUE(held->interactable());
    EXPECT_FALSE(Room(0)->gameObject().activeSelf());
    EXPECT_TRUE(Room(2)->gameObject().activeSelf());
    game->m_history.events.clear();
    game->ChangeZone(1);
    EXPECT_EQ(game->m_currentZone, 0);
    EXPECT_EQ(LastStep(), -1);
    Finish();
    EXPECT_EQ(game->m_roomChange.previous, 2);
    EXPECT_FALSE(Room(2)->gameObject().activeSelf());
}

// The HUD's buttons reach the stage by name, as their bindings in the scene data do.
TEST_F(RoomChange, TheHudButtonsChangeRoomAndZoomByName) {
    game->gameObject().SendMessage("ChangeZone", 1);
    EXPECT_EQ(game->m_currentZone, 1);
    EXPECT_TRUE(game->m_roomChange.active);
    Finish();
    const float zoom = game->m_camera.zoomTarget;
    game->gameObject().SendMessage("ZoomIn");
    EXPECT_GT(game->m_camera.zoomTarget, zoom);
    game->gameObject().SendMessage("ZoomOut");
    EXPECT_FLOAT_EQ(game->m_camera.zoomTarget, zoom);
}

TEST_F(RoomChange, TheFloorPlanGivesTheDirectionAndRefusesTheCurrentRoom) {
    LogCapture log;
    EXPECT_EQ(game->ChangeZoneTo(0), 0);
    EXPECT_TRUE(game->m_history.events.empty());
    EXPECT_FALSE(game->m_roomChange.active);
    // A room outside the stage is refused with a warning.
    EXPECT_EQ(game->ChangeZoneTo(3), 0);
    EXPECT_EQ(game->ChangeZoneTo(-1), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(game->m_currentZone, 0);
    game->set_interfaceActive(false);
    EXPECT_EQ(game->ChangeZoneTo(1), 0);
    game->set_interfaceActive(true);
    // Barely to the right but drawn lower on the plan (a greater plan y): it lies higher, +1.
    buttons->m_change = true;
    EXPECT_EQ(game->ChangeZoneTo(1), 1);
    EXPECT_FALSE(buttons->m_change);  // the icons end their morph at once
    EXPECT_EQ(game->m_roomChange.direction, 1);
    EXPECT_TRUE(game->m_roomChange.horizontal);
    Finish();
    EXPECT_EQ(game->ChangeZoneTo(0), -1);
    Finish();
    // Upstairs and back down.
    EXPECT_EQ(game->ChangeZoneTo(2), -2);
    EXPECT_FALSE(game->m_roomChange.horizontal);
    EXPECT_EQ(game->m_roomChange.direction, 1);
    Finish();
    EXPECT_EQ(game->ChangeZoneTo(0), 2);
    EXPECT_EQ(game->m_roomChange.direction, -1);
}

TEST_F(RoomChange, TheCameraKeepsItsRelativePlaceOrCentresInASmallRoom) {
    // Kitchen: the camera ranges over x -6..6 and y -3..3; at three quarters across and a quarter up.
    game->m_camera.offset = {3, -1.5f, 0};
    game->ChangeZone(2, 1);  // the attic ranges over x -16..16, y -3..3
    EXPECT_FLOAT_EQ(game->m_roomChange.posEnd.x, 8);
    EXPECT_FLOAT_EQ(game->m_roomChange.posEnd.y, -1.5f);
    Finish();
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 8);
    EXPECT_FLOAT_EQ(game->transform().localPosition().x, 8);
    game->ChangeZone(1, -1);  // the hall is smaller than the view: its centre
    Finish();
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 1);
    EXPECT_FLOAT_EQ(game->m_camera.offset.y, 0.5f);
}

TEST_F(RoomChange, RoomsSlideSideBySideOnAFloorAndAboveEachOtherBetweenFloors) {
    game->ChangeZone(1, 1);
    game->ChangeZoneUpdate(0.5f);  // span max(11, 4 x 1.75)
    EXPECT_FLOAT_EQ(Room(0)->transform().localPosition().x, -5.5f);
    EXPECT_FLOAT_EQ(Room(1)->transform().localPosition().x, 5.5f);
    game->ChangeZoneUpdate(0.333f);
    EXPECT_FLOAT_EQ(Room(0)->transform().localPosition().x, -3.66f);  // snapped to hundredths
    EXPECT_FLOAT_EQ(Room(1)->transform().localPosition().x, 7.34f);
    Finish();
    EXPECT_FLOAT_EQ(Room(1)->transform().localPosition().x, 0);
    game->ChangeZone(2, -1);  // up a floor: the new room comes from above
    game->ChangeZoneUpdate(0.25f);
    EXPECT_FLOAT_EQ(Room(1)->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(Room(1)->transform().localPosition().y, -2.75f);
    EXPECT_FLOAT_EQ(Room(2)->transform().localPosition().y, 8.25f);
    Finish();
    EXPECT_FLOAT_EQ(Room(2)->transform().localPosition().y, 0);
}

TEST_F(RoomChange, TheFadeSwapsTheRoomsOncePastTheMiddle) {
    game->set_zoneChangeFade(true);
    game->ChangeZone(1);
    EXPECT_FALSE(Room(1)->gameObject().activeSelf());
    game->ChangeZoneUpdate(0.5f);
    EXPECT_FALSE(Room(1)->gameObject().activeSelf());
    EXPECT_TRUE(Room(0)->gameObject().activeSelf());
    game->ChangeZoneUpdate(0.51f);
    EXPECT_TRUE(Room(1)->gameObject().activeSelf());
    EXPECT_FALSE(Room(0)->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 1);                          // straight to the hall's centre
    EXPECT_EQ(Room(0)->transform().localPosition(), (Vector3{0, 0, 0}));  // nothing slides
    EXPECT_EQ(Room(1)->transform().localPosition(), (Vector3{0, 0, 0}));
    Finish();
    // A curve that never passes the middle still shows the new room at the end.
    game->m_zoneChangeAnim = AnimationCurve({{0, 0, 0, 0}, {1, 0.25f, 0, 0}});
    game->ChangeZone(1);
    EXPECT_EQ(game->m_currentZone, 2);
    Finish();
    EXPECT_TRUE(Room(2)->gameObject().activeSelf());
    EXPECT_FALSE(Room(1)->gameObject().activeSelf());
}

TEST_F(RoomChange, TheColourBlendsTheShorterWayRoundTheHue) {
    Room(0)->m_color = Color::HSVToRGB(0.9f, 1, 1);
    Room(1)->m_color = Color::HSVToRGB(0.1f, 1, 1);
    Camera* cam = game->GetComponent<Camera>();
    const struct { float value, hue; } cases[] = {{0, 0.9f}, {0.25f, 0.95f}, {0.75f, 0.05f}, {1, 0.1f}};
    game->ChangeZone(1);
    for (const auto& c : cases) {
        game->ChangeZoneUpdate(c.value);
        float h = 0, s = 0, v = 0;
        Color::RGBToHSV(cam->backgroundColor(), h, s, v);
        EXPECT_NEAR(h, c.hue, 1e-3) << c.value;
        EXPECT_NEAR(s, 1, 1e-4);
    }
    game->ChangeZoneUpdate(0.5f);  // through red, not through green
    const Color mid = cam->backgroundColor();
    EXPECT_NEAR(mid.r, 1, 1e-4);
    EXPECT_NEAR(mid.g, 0, 1e-4);
}

TEST_F(RoomChange, AHeldItemTravelsAlongAndStaysInHand) {
    Object* o = world->CreateObject("itemMug");
    auto* item = o->AddComponent<itemScript>();
    game->m_selection.item = item;
    game->m_selection.state = gameScript::selectionState::held;
    game->m_selection.offset = {0.5f, 0.25f, 0};
    game->m_hover.lastNode = 7;
    game->ChangeZone(1);
    EXPECT_EQ(game->m_hover.lastNode, -1);
    gameScript::frameInput in;
    in.cursor = {1200, 600};
    game->ChangeZoneStep(in, 0.1f);
    Camera* cam = game->GetComponent<Camera>();
    const Vector3 w = cam->ScreenToWorldPoint({1200, 600, 0});
    EXPECT_NEAR(item->transform().position().x, w.x - 0.5f, 0.01f);  // on the pixel grid
    EXPECT_NEAR(item->transform().position().y, w.y - 0.25f, 0.01f);
    Finish({1200, 600});
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(game->m_selection.item.get(), item);
    EXPECT_TRUE(game->itemHeld());
}

TEST_F(RoomChange, ASingleRoomStageHasNoButtonsAndNoChange) {
    game->m_zones.resize(1);
    game->ChangeZone(1);
    EXPECT_FALSE(game->m_roomChange.active);
    EXPECT_TRUE(game->m_history.events.empty());
}

// The first stage's bedroom and a built copy of it as a second room: the item in hand is offered a
// place in the room it was carried to.
using RoomChangeStageOne = StageOneTest;

TEST_F(RoomChangeStageOne, TheCarriedItemIsPreviewedInTheNewRoom) {
    Object* copy = Instantiate(&room->gameObject());
    auto* other = copy->GetComponent<zoneScript>();
    other->Init(game);
    copy->SetActive(false);
    game->m_zones.emplace_back(other);
    itemScript* tpl = game->GetItemType("itemPuzzleCube");
    ASSERT_NE(tpl, nullptr);
    auto* item = Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
    game->m_selection.item = item;
    game->m_selection.state = gameScript::selectionState::held;
    game->selectCollisionSet(item);
    game->ChangeZone(1);
    gameScript::frameInput in;
    for (int i = 0; i < 60 && game->m_roomChange.active; ++i) game->ChangeZoneStep(in, 1 / 60.0f);
    ASSERT_FALSE(game->m_roomChange.active);
    EXPECT_EQ(game->zone(), other);
    EXPECT_FALSE(room->gameObject().activeSelf());
    EXPECT_TRUE(item->gameObject().activeSelf());
    // A free floor node of the new room under the aim point.
    int32_t node = -1;
    for (int32_t i = 0; i < other->nodeCount() && node < 0; ++i) {
        const auto& n = other->m_nodes[static_cast<size_t>(i)];
        if (!n.m_used && n.m_style == zoneScript::itemNode::nodeStyle::flat &&
            n.m_type == zoneScript::itemNode::nodeType::zone1)
            node = i;
    }
    ASSERT_GE(node, 0);
    const Vector3 at = other->m_nodes[static_cast<size_t>(node)].m_position;
    in.world = {at.x, at.y};
    in.aim = in.world;
    const auto r = game->HoverTest(in);
    EXPECT_EQ(r.type, gameScript::selectionType::gridFlat);
    EXPECT_EQ(r.searchNode, node);
    game->m_hover.result = r;
    game->HeldStep(in);
    EXPECT_TRUE(game->itemHeld());
    EXPECT_NEAR(item->transform().position().x, other->GetGrid(r.node).x, 0.2f);
}

}  // namespace
