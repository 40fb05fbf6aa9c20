// The stage camera: the layout for a screen size, zooming around the cursor, panning inside a room,
// the edge scrolling's arming, the carried-item freeze and the HUD's room colours.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/core.h"
#include "engine/io/prefs.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A wide room (40 x 20 units) and a small one (4 x 2), both around the origin.
const char* kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Camera", "orthographicSize": 1}, {"type": "gameScript",
     "m_zones": [{"ref": "Wide"}, {"ref": "Small"}]}]},
  {"name": "Wide", "components": [{"type": "zoneScript", "m_color": [0.5, 0.25, 0.125, 1],
     "m_zoneBounds": {"center": [0, 0, 0], "size": [40, 20, 1]}}]},
  {"name": "Small", "active": false, "components": [{"type": "zoneScript",
     "m_zoneBounds": {"center": [1, 0.5, 0], "size": [4, 2, 1]}}]}
]})";

class StageCamera : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "camera-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        PlayerPrefs::Open(dir + "/prefs.json");
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneFromJson(kScene, "3_test", "camera.json"));
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        world->Step(0.02f);
        Graphics::SetSize(1600, 800);  // this world's screen; the frame sized it to the headless window's
        cam = game->GetComponent<Camera>();
        game->SetResolution(1600, 800);
        game->m_camera.trackArmed = true;
        game->m_camera.offset = {};
        game->UpdateCamera();
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
        PlayerPrefs::Open(dir + "/gone.json");
        fs::remove_all(dir);
    }
    // A frame's input with the cursor mid-screen and no pan.
    static gameScript::frameInput Still(Vector2 cursor = {800, 400}) {
        gameScript::frameInput in;
        in.cursor = cursor;
        return in;
    }
    void Steps(const gameScript::frameInput& in, int frames) {
        for (int i = 0; i < frames; ++i) game->CameraStep(in, 1 / 60.0f);
    }
    Vector2 WorldAt(Vector2 screen) const {
        const Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        return {w.x, w.y};
    }
    void UseSmallRoom() {
        game->m_zones[0]->gameObject().SetActive(false);
        game->m_zones[1]->gameObject().SetActive(true);
        game->m_currentZone = 1;
    }
    std::string dir;
    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    Camera* cam = nullptr;
};

TEST_F(StageCamera, LayoutFollowsTheScreenSize) {
    auto* node = world->CreateObject("uiNode")->AddComponent<ui::RectTransform>();
    auto* page = world->CreateObject("uiNodePage")->AddComponent<ui::RectTransform>();
    node->set_sizeDelta({300, 10});
    game->m_uiNode = node;
    game->m_uiNodePage = page;
    const struct {
        int w, h;
        float pixel, base;
        int levelMin;
        float zoomMin, node, page;
    } cases[] = {
        {1920, 1080, 2, 2.7f, -1, 0.5f, 468, 340},  {1280, 720, 2, 1.8f, -1, 0.5f, 356, 220},
        {800, 480, 1, 2.4f, 0, 0.5f, 431, 300},     {2400, 1080, 2, 2.7f, -1, 0.5f, 468, 340},
        {2400, 1200, 3, 2, -1, 2 / 3.0f, 381, 247},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        game->m_camera.zoomTargetMin = 0.5f;
        game->SetResolution(c.w, c.h);
        EXPECT_FLOAT_EQ(game->GetPixelSize(), c.pixel);
        EXPECT_FLOAT_EQ(game->m_camera.zoomOrthoBase, c.base);
        EXPECT_EQ(game->m_camera.zoomLevelMin, c.levelMin);
        EXPECT_NEAR(game->m_camera.zoomTargetMin, c.zoomMin, 1e-6);
        EXPECT_FLOAT_EQ(node->sizeDelta().y, c.node);
        EXPECT_FLOAT_EQ(node->sizeDelta().x, 300);  // the width is kept
        EXPECT_FLOAT_EQ(page->sizeDelta().y, c.page);
    }
    // The lowest level is the smallest zoom; at p = 1 there is no level below 1.
    game->SetResolution(800, 480);
    game->Zoom(-5);
    EXPECT_EQ(game->m_camera.zoomLevel, 0);
    EXPECT_FLOAT_EQ(game->m_camera.zoomTarget, 1);
}

TEST_F(StageCamera, IconSizeScalesTheHudAndKeepsScaledNodesTheirSize) {
    Object* canvasObject = world->CreateObject("Canvas");
    canvasObject->AddComponent<ui::RectTransform>();
    game->m_canvas = canvasObject->AddComponent<ui::Canvas>();
    Transform* kept = &world->CreateObject("kept")->transform();
    game->m_scaleNodes = {kept};
    auto* buttons = world->CreateObject("zoneButtons")->AddComponent<uiZoneChangeButtons>();
    game->m_zoneChangeButton = buttons;
    gameStateScript::SetAccessSetting(gameStateScript::accessSetting::iconsize, 1);
    game->SetResolution(1920, 1080);
    EXPECT_EQ(game->m_canvas->scaleFactor(), 3);
    EXPECT_NEAR(kept->localScale().x, 2 / 3.0f, 1e-6);
    EXPECT_EQ(buttons->m_shift, 0);  // 2.7 / 2 is above 0.6
    gameStateScript::SetAccessSetting(gameStateScript::accessSetting::iconsize, 2);
    game->SetResolution(800, 400);  // base 2, 2 / 3 above 0.6
    EXPECT_EQ(buttons->m_shift, 0);
    game->SetResolution(1600, 300);  // base 1.5 / 3 = 0.5
    EXPECT_EQ(buttons->m_shift, 5);
}

TEST_F(StageCamera, AStoredIconSizeOutsideItsRangeIsReadClamped) {
    // A hand-edited preference of -2 at pixel scale 2 would divide by zero.
    PlayerPrefs::SetInt("access_iconsize", -2);
    EXPECT_EQ(gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize), 0);
    game->SetResolution(1920, 1080);
    EXPECT_FLOAT_EQ(game->m_camera.unscaleSize, 1);
    PlayerPrefs::SetInt("access_iconsize", 9);
    EXPECT_EQ(gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize), 2);
    game->SetResolution(1920, 1080);
    EXPECT_FLOAT_EQ(game->m_camera.unscaleSize, 0.5f);
}

TEST_F(StageCamera, ZoomingAtTheCursorKeepsItsWorldPointUnlessAnEdgeWouldShow) {
    // In the middle of the wide room the point under the cursor stays there, in and out.
    const Vector2 cursors[] = {{1200, 600}, {100, 700}, {1500, 50}};
    for (const Vector2 at : cursors) {
        for (int change : {1, 1, -1, -1, -1}) {
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y) + " by " + std::to_string(change));
            inputHandler::set_CursorPosition(at);
            const Vector2 before = WorldAt(at);
            game->Zoom(change);
            gameScript::frameInput in = Still(at);
            in.overInterface = true;  // no edge scrolling while the zoom settles
            Steps(in, 120);
            EXPECT_FLOAT_EQ(game->GetZoom(), game->m_camera.zoomTarget);
            EXPECT_FALSE(game->m_camera.zoomShiftActive);
            const Vector2 after = WorldAt(at);
            EXPECT_NEAR(after.x, before.x, 0.01f);
            EXPECT_NEAR(after.y, before.y, 0.01f);
        }
    }
    // Near the room's top edge a zoom out would show what lies beyond: the view stops at the edge.
    game->Zoom(1);
    Steps(Still(), 120);
    ASSERT_FLOAT_EQ(game->GetZoom(), 1);
    game->m_camera.offset = {0, 7.9f, 0};
    game->UpdateCamera();
    inputHandler::set_CursorPosition({800, 10});  // the cursor low in the view pulls the view up on zooming out
    game->Zoom(-1);
    gameScript::frameInput in = Still({800, 10});
    in.overInterface = true;
    Steps(in, 120);
    EXPECT_FLOAT_EQ(game->GetZoom(), 0.5f);
    EXPECT_NEAR(game->m_camera.offset.y, 10 - 4, 1e-4);  // the top edge of the room at the top of the view
}

TEST_F(StageCamera, ASmallRoomStaysCentred) {
    UseSmallRoom();
    game->m_camera.offset = {2, 1.5f, 0};
    gameScript::frameInput in = Still({1599, 799});  // the cursor at a corner, the stick pushed
    in.pan = {-0.5f, -0.5f};
    Steps(in, 120);
    EXPECT_NEAR(game->m_camera.offset.x, 1, 1e-3);
    EXPECT_NEAR(game->m_camera.offset.y, 0.5f, 1e-3);
    EXPECT_NEAR(game->transform().localPosition().x, 1, 1e-3);
    // A zoom into the small room at its corner still ends centred where the view is bigger.
    inputHandler::set_CursorPosition({1500, 700});
    game->Zoom(1);  // half height 1: the room's half height (1) is not below it
    Steps(Still(), 120);
    EXPECT_NEAR(game->m_camera.offset.x, 1, 1e-3);  // half width 2 is not below the view's 2
}

TEST_F(StageCamera, EdgeScrollingWaitsUntilTheCursorHasLeftTheEdgeOnce) {
    game->m_camera.trackArmed = false;
    const gameScript::frameInput edge = Still({1599, 400});
    Steps(edge, 10);
    EXPECT_FALSE(game->m_camera.trackArmed);
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 0);
    Steps(Still(), 1);
    EXPECT_TRUE(game->m_camera.trackArmed);
    Steps(edge, 10);
    EXPECT_GT(game->m_camera.offset.x, 0.2f);  // about (0.98)^2 x 2 units a second
    EXPECT_FLOAT_EQ(game->m_camera.offset.y, 0);
    // Over the interface the edge does not scroll.
    const float x = game->m_camera.offset.x;
    gameScript::frameInput over = edge;
    over.overInterface = true;
    Steps(over, 10);
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, x);
}

TEST_F(StageCamera, TheWheelPansByHalfATexelStepPerUnit) {
    game->Zoom(1);
    Steps(Still(), 120);
    game->m_camera.offset = {};
    InputFeed::Wheel({0, 3});
    Input::BeginFrame();
    const gameScript::frameInput in = game->ReadInput();
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(in.pan.y, -3 / (2.0f * 2 * 2));
    Steps(in, 1);
    EXPECT_NEAR(game->m_camera.offset.y, 0.375f, 1e-5);
    EXPECT_EQ(game->m_camera.zoomLevel, 1);  // the wheel never zooms
    // Panned against the room's edge it stops there.
    gameScript::frameInput far = Still();
    far.pan = {-100, 0};
    Steps(far, 1);
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 20 - 2);
}

TEST_F(StageCamera, ACarriedItemHoldsTheCameraUntilItIsPutDown) {
    const Vector3 at = game->transform().localPosition();
    game->itemMoving = true;
    gameScript::frameInput in = Still();
    in.pan = {-0.1f, -0.1f};
    Steps(in, 10);
    EXPECT_EQ(game->transform().localPosition(), at);
    EXPECT_FLOAT_EQ(game->m_camera.offset.y, 0);  // no vertical pan while carried
    game->itemMoving = false;
    Steps(Still(), 1);
    EXPECT_NEAR(game->transform().localPosition().x, game->m_camera.offset.x, 0.005f);
    EXPECT_GT(game->transform().localPosition().x, 0.5f);
}

TEST_F(StageCamera, PhotoPanZoomAndBounds) {
    EXPECT_EQ(game->ZoneBound(), (Vector4{-20, -10, 20, 10}));
    game->m_camera.offset = {19, 0, 0};
    const Vector2 applied = game->PanCamera(3, 0.004f);
    EXPECT_FLOAT_EQ(applied.x, 1);  // stopped at the bounds, with no allowance for the view
    EXPECT_FLOAT_EQ(game->transform().localPosition().x, 20);
    EXPECT_FLOAT_EQ(game->transform().localPosition().y, 0);  // snapped to 0.01
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 19);
    game->PhotoZoom(4);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 0.5f);
    game->PhotoZoom(0);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 2);
}

TEST_F(StageCamera, ButtonsTakeTheRoomColour) {
    auto button = [&](const char* name) { return world->CreateObject(name)->AddComponent<ui::Button>(); };
    ui::Button* plain = button("plain");
    ui::Button* zoomIn = button("zoomIn");
    ui::Button* zoomOut = button("zoomOut");
    auto* graphic = world->CreateObject("graphic")->AddComponent<ui::Image>();
    game->m_buttons = {plain};
    game->m_buttonsZoom = {zoomIn, zoomOut};
    game->m_graphics = {graphic};
    game->SetButtonColor(0.5f, 0.25f, 0.25f, 1);
    const Color bright{0.75f, 0.5f, 0.5f, 2};
    EXPECT_EQ(plain->colors().normalColor, bright);
    EXPECT_EQ(plain->colors().disabledColor, bright);
    EXPECT_EQ(zoomIn->colors().normalColor, bright);
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(zoomIn->colors().disabledColor, h, s, v);
    EXPECT_NEAR(v, 0.375f, 1e-5);
    EXPECT_NEAR(s, 0.5f, 1e-5);
    EXPECT_EQ(graphic->color(), bright);
    // The zoom buttons take presses only while there is a level to go to.
    game->Zoom(5);
    EXPECT_FALSE(zoomIn->interactable());
    EXPECT_TRUE(zoomOut->interactable());
    game->Zoom(-5);
    EXPECT_TRUE(zoomIn->interactable());
    EXPECT_FALSE(zoomOut->interactable());
    EXPECT_FLOAT_EQ(game->m_camera.zoomTarget, 0.5f);
}

}  // namespace
