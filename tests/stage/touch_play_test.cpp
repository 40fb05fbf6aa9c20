// Touch play on the first stage, headless, by injected fingers: a box opened and its item taken by
// a tap, dragged and released onto the floor; a short drag that does not pan; one zoom step per
// pinch; the widget's flip at the right edge.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../input/input_fixture.h"
#include "stage_intro.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "ui/uiItemDragHoldButtonInvoker.h"

using namespace engine;

namespace {

class TouchPlay : public InputTest {
protected:
    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    int nextFinger = 0;

    void SetUp() override {
        InputTest::SetUp();
        Log::SetPrintLevel(LogLevel::Warning);
        World::SetRenderPhase(nullptr);
        Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        ForgetFinishedStages();
        world = std::make_unique<World>();
        inputHandler::CreatePersistent(*world);
        ASSERT_TRUE(world->LoadScene("1_childRoom"));
        Frame({});
        FinishStageIntro(*world);
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        Log::SetPrintLevel(LogLevel::Info);
        World::SetRenderPhase([](World& w) { RenderSystem::RenderFrame(w); });
        world.reset();
        itemScript::s_materials.clear();
        InputTest::TearDown();
    }
    void Frame(std::vector<Touch> touches) {
        backend.InjectTouches(touches);
        Poll();
        world->Step(1 / 60.0f);
    }
    static Touch T(int id, Vector2 p, TouchPhase phase, Vector2 delta = {}) {
        Touch t;
        t.fingerId = id;
        t.position = p;
        t.phase = phase;
        t.deltaPosition = delta;
        return t;
    }
    Vector2 Screen(Vector2 world) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    // One finger down at p, held for `frames`, lifted.
    void Tap(Vector2 p, int frames = 1) {
        Frame({T(0, p, TouchPhase::Began)});
        for (int i = 0; i < frames; ++i) Frame({T(0, p, TouchPhase::Stationary)});
        Frame({T(0, p, TouchPhase::Ended)});
        Frame({});
    }
    // One finger down at a, moved in steps to b, lifted there.
    void Drag(Vector2 a, Vector2 b, int steps) {
        Frame({T(0, a, TouchPhase::Began)});
        Vector2 p = a;
        for (int i = 1; i <= steps; ++i) {
            const Vector2 q{a.x + (b.x - a.x) * static_cast<float>(i) / static_cast<float>(steps),
                            a.y + (b.y - a.y) * static_cast<float>(i) / static_cast<float>(steps)};
            Frame({T(0, q, TouchPhase::Moved, {q.x - p.x, q.y - p.y})});
            p = q;
        }
        Frame({T(0, b, TouchPhase::Ended)});
        Frame({});
    }
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) Frame({});
    }
};

TEST_F(TouchPlay, ATapTakesFromABoxAndADragReleasesItOntoTheRoom) {
    boxScript* box = world->FindObjectOfType<boxScript>();
    ASSERT_NE(box, nullptr);
    const Collider2D* col = box->GetComponent<Collider2D>();
    const Vector3 c = col ? col->bounds().center : box->transform().position();
    const Vector2 at = Screen({c.x, c.y});
    Tap(at);
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Touch);
    for (int i = 0; i < 8 && !game->m_selection.item; ++i) {
        Settle(30);
        Tap(at);
    }
    ASSERT_NE(game->m_selection.item.get(), nullptr) << "a tap on the box takes an item";
    Settle(60);  // the flight out of the box
    const size_t before = game->m_history.events.size();
    // Drag it about the floor until a release puts it down.
    const Bounds room = game->zone()->m_zoneBounds;
    for (int i = 0; i < 49 && game->m_selection.item; ++i) {
        const float fx = static_cast<float>(i % 7 - 3) / 4.0f, fy = static_cast<float>(i / 7 - 3) / 4.0f;
        const Vector2 to = Screen({room.center.x + fx * room.extents.x + game->m_selection.offset.x,
                                   room.center.y + fy * room.extents.y + game->m_selection.offset.y});
        Drag({to.x, to.y - 30}, to, 6);
    }
    EXPECT_EQ(game->m_selection.item.get(), nullptr) << "a release placed the item";
    EXPECT_GT(game->m_history.events.size(), before);
}

TEST_F(TouchPlay, AShortDragWithAnEmptyHandDoesNotPanAndALongerOneDoes) {
    while (game->m_camera.zoomLevel < game->m_camera.zoomLevelMax) game->Zoom(1);  // the room outgrows the view
    Settle(60);
    const Vector3 start = game->m_camera.offset;
    const Vector2 p{300, 300};
    Frame({T(0, p, TouchPhase::Began)});
    Frame({T(0, {p.x + 2, p.y}, TouchPhase::Moved, {2, 0})});
    Frame({T(0, {p.x + 2, p.y}, TouchPhase::Stationary)});
    EXPECT_FLOAT_EQ(game->m_touch.dragScrollDistance, 2.0f);
    EXPECT_EQ(game->m_camera.offset, start) << "2 pixels are a tap, not a drag";
    Frame({T(0, {p.x + 4, p.y}, TouchPhase::Moved, {2, 0})});
    for (int i = 1; i <= 5; ++i)
        Frame({T(0, {p.x + 4 - 20.0f * static_cast<float>(i), p.y - 20.0f * static_cast<float>(i)}, TouchPhase::Moved,
                 {-20, -20})});
    Frame({T(0, {p.x + 4, p.y}, TouchPhase::Moved, {100, 100})});
    EXPECT_NE(game->m_camera.offset, start);
    Frame({});
    EXPECT_FLOAT_EQ(game->m_touch.dragScrollDistance, 0.0f);
}

TEST_F(TouchPlay, APinchStepsTheZoomOncePerGesture) {
    Settle(5);
    const int level = game->m_camera.zoomLevel;
    const float dpi = engine::Screen::dpi();
    // Two fingers one inch apart spread to 1.5 inches: a pinch of -0.3 (clamped), one step in.
    const Vector2 a{800, 500};
    Frame({T(0, a, TouchPhase::Began), T(1, {a.x + dpi, a.y}, TouchPhase::Began)});
    for (int i = 1; i <= 10; ++i)
        Frame({T(0, a, TouchPhase::Stationary),
               T(1, {a.x + dpi + dpi * 0.05f * static_cast<float>(i), a.y}, TouchPhase::Moved, {dpi * 0.05f, 0})});
    EXPECT_EQ(game->m_camera.zoomLevel, level + 1);
    Frame({T(0, a, TouchPhase::Ended), T(1, {a.x + dpi * 2, a.y}, TouchPhase::Ended)});
    Frame({});
    EXPECT_EQ(game->m_camera.zoomLevel, level + 1) << "no second step in the same gesture";
}

TEST_F(TouchPlay, TheWidgetShowsItsButtonsByTheItemAndFlipsAtTheRightEdge) {
    boxScript* box = world->FindObjectOfType<boxScript>();
    ASSERT_NE(box, nullptr);
    const Collider2D* col = box->GetComponent<Collider2D>();
    const Vector3 c = col ? col->bounds().center : box->transform().position();
    for (int i = 0; i < 8 && !game->m_selection.item; ++i) {
        Tap(Screen({c.x, c.y}));
        Settle(30);
    }
    itemScript* item = game->m_selection.item.get();
    ASSERT_NE(item, nullptr);
    engine::Object* widget = game->m_touchControls.get();
    ASSERT_NE(widget, nullptr);
    auto* rect = widget->GetComponent<ui::RectTransform>();
    const auto& buttons = game->m_touchControlsItems->transform().children();
    ASSERT_EQ(buttons.size(), 2u);
    const bool turnable = !item->isNonFlatState() && item->CanAdvanceState();
    struct Case {
        bool delayed;
        bool shown, turn, interact;
        float height;
    };
    const Case cases[] = {
        {true, true, turnable, true, turnable ? 90.0f : 40.0f},
        {false, turnable, turnable, false, 40.0f},
    };
    for (const Case& k : cases) {
        game->m_selection.delayedLift = k.delayed;
        game->m_touch.node = -1;
        widget->SetActive(false);
        game->PositionTouchControls();
        EXPECT_EQ(widget->activeSelf(), k.shown) << k.delayed;
        if (!k.shown) continue;
        EXPECT_EQ(buttons[0]->gameObject().activeSelf(), k.turn);
        EXPECT_EQ(buttons[1]->gameObject().activeSelf(), k.interact);
        EXPECT_FLOAT_EQ(rect->sizeDelta().y, k.height);
    }
    // Beside its right edge in the middle of the screen, beside its left one at the right edge.
    game->m_selection.delayedLift = true;
    game->PositionTouchControls();
    EXPECT_EQ(rect->pivot(), (Vector2{0, 0.5f}));
    Camera* cam = Camera::main();
    const Vector3 right = cam->ScreenToWorldPoint({static_cast<float>(Graphics::width()) - 4, 100, 0});
    const Vector3 was = item->transform().position();
    item->transform().set_position({right.x, was.y, was.z});
    game->PositionTouchControls();
    EXPECT_EQ(rect->pivot(), (Vector2{1, 0.5f}));
    game->m_selection.delayedLift = false;
}

// A button held under the finger with an item in hand fires after 1 s, then every 1.5 s; leaving it
// resets the hold; with touchOnly a mouse-driven pointer starts nothing.
TEST_F(TouchPlay, AHeldItemOverAHoldButtonFiresAfterASecondThenEveryOneAndAHalf) {
    Object* o = world->CreateObject("HoldButton");
    o->AddComponent<ui::RectTransform>();
    auto* button = o->AddComponent<ui::Button>();
    int fired = 0;
    button->onClick.AddListener([&](const Arg&) { ++fired; });
    auto* hold = o->AddComponent<uiItemDragHoldButtonInvoker>();
    Frame({T(0, {5, 5}, TouchPhase::Began)});  // the touch family
    Frame({});
    ASSERT_EQ(hold->m_gameScript.get(), game);
    game->m_selection.state = gameScript::selectionState::held;
    PointerEventData e;
    const float dt = 0.125f;  // eight steps a second, exact in binary
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) hold->Step(dt);
    };
    run(1);  // the hold notices the item in hand
    hold->OnPointerEnter(e);
    run(7);
    EXPECT_EQ(fired, 0);
    run(1);
    EXPECT_EQ(fired, 1);  // 1 s
    run(11);
    EXPECT_EQ(fired, 1);
    run(1);
    EXPECT_EQ(fired, 2);  // 1.5 s later: the pause, then the hold again
    hold->OnPointerExit(e);
    EXPECT_FLOAT_EQ(hold->m_holdTimer, 0);
    EXPECT_FLOAT_EQ(hold->m_repeatDelayTimer, 0);
    run(24);
    EXPECT_EQ(fired, 2);
    // The keyboard and mouse do not start a hold while the button is touch-only.
    backend.InjectKey(KeyCode::A, true);
    Frame({});
    backend.InjectKey(KeyCode::A, false);
    Frame({});
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Keyboard);
    game->m_selection.state = gameScript::selectionState::held;
    hold->OnPointerEnter(e);
    EXPECT_FLOAT_EQ(hold->m_holdTimer, 0);
    game->m_selection.state = gameScript::selectionState::none;
}

// A display that reports no density pinches as an ordinary one instead of dividing by zero.
TEST(TouchScreen, ADisplayWithoutADensityCountsAsNinetySixDotsAnInch) {
    for (float reported : {0.0f, -3.0f, 144.0f}) {
        engine::HeadlessConfig config;
        config.dpi = reported;
        engine::HeadlessBackend backend(config);
        engine::Screen::SetBackend(&backend);
        EXPECT_FLOAT_EQ(engine::Screen::dpi(), reported > 0 ? reported : 96.0f) << reported;
        engine::Screen::SetBackend(nullptr);
    }
}

}  // namespace
