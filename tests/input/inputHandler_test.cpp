// The input handler over a frame-scripted world: device switching with fake gamepad and touch
// sources, the handled latch, the settings, the virtual pointer and the UI source's answers.
#include <cmath>
#include <set>

#include "engine/platform/app.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "input/uiCursor.h"
#include "input/uiInputHandlerDebug.h"
#include "input_fixture.h"
#include "state/gameStateScript.h"

using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;
using engine::Vector2;
using Type = input_types::ControllerInputType;

namespace {

// `stick` feeds both the device check and the cursor axis, so deflecting it switches to the
// gamepad and moves the pointer. `nav` feeds only the navigation axes and does not count as an
// axis having moved. `held` and `pressed` are separate, so a test has to fill whichever one the
// code under test asks about.
struct FakeGamepad : controlScheme_gamepad {
    bool buttonPressed = false;
    Vector2 stick;
    Vector2 nav;
    int slot = 0, activations = 0;
    std::set<InputAction> held, pressed;
    bool AnyKeyOrButtonPressed() override { return buttonPressed; }
    bool AnyAxisMoved() override { return stick.x != 0 || stick.y != 0; }
    int CurrentActiveGamepadSlot() const override { return slot; }
    void OnActivate() override {
        // The base activation must still run, since it belongs to the scheme's own state; the
        // counter only observes how often the handler activates it.
        controlScheme_gamepad::OnActivate();
        ++activations;
    }
    Vector2 GetAxis2DRaw(InputAction a) override { return a == InputAction::Gameplay_CursorMove ? stick : Vector2{}; }
    bool IsInputActionDown(InputAction a) override { return held.count(a) > 0; }
    bool IsInputActionPressed(InputAction a) override { return pressed.count(a) > 0; }
    bool IsSubmitButtonPressed() override { return pressed.count(InputAction::Menu_Accept) > 0; }
    float GetHorizontalAxis() override { return nav.x; }
    float GetVerticalAxis() override { return nav.y; }
};

// Touches are returned exactly as the test left them. A phase does not advance by itself, so a
// finger set to Began reports Began in each frame until the test replaces it.
struct FakeTouch : touchScheme_native {
    std::vector<engine::Touch> touches;
    int TouchCount() override { return static_cast<int>(touches.size()); }
    std::vector<engine::Touch> Touches() override { return touches; }
    // `at` throws on a bad index, so a handler that asks beyond TouchCount fails the test instead
    // of reading stray memory.
    engine::Touch GetTouch(int i) override { return touches.at(static_cast<size_t>(i)); }
};

class Handler : public InputTest {
protected:
    std::unique_ptr<engine::World> world;
    inputHandler* handler = nullptr;
    // The handler shares ownership of these two fakes, so a change made through `pad` or `touch`
    // is what it reads in the next frame.
    std::shared_ptr<FakeGamepad> pad = std::make_shared<FakeGamepad>();
    std::shared_ptr<FakeTouch> touch = std::make_shared<FakeTouch>();
    int switches = 0, listener = 0;
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        InputTest::SetUp();
        world = std::make_unique<engine::World>();
        handler = inputHandler::CreatePersistent(*world);
        // The fakes go in before the first Frame(), so no step of the handler runs with the
        // schemes it was created with.
        handler->m_gamepadControlScheme = pad;
        handler->m_standaloneTouchScreen = touch;
        listener = inputHandler::OnControllerInputTypeChanged.AddListener([this] { ++switches; });
    }
    void TearDown() override {
        // The listener captures this fixture while the event is reached through the class, not
        // through the world. It has to be removed before the fixture dies, or a later switch would
        // call into a destroyed object.
        inputHandler::OnControllerInputTypeChanged.RemoveListener(listener);
        world.reset();
        InputTest::TearDown();
    }
    // Polling comes before the step so that input injected since the last frame is visible to the
    // components in this one. Swapping the two would delay injected input by a frame and break the
    // frame counts the tests rely on.
    void Frame() {
        Poll();
        world->Step(kDt);
    }
    Type family() const { return inputHandler::CurrentControllerInputType(); }
};

TEST_F(Handler, StartsOnTheKeyboardAndSwitchesByWhatThePlayerTouches) {
    Frame();
    EXPECT_EQ(family(), Type::Keyboard);
    // Settling on the keyboard in the first frame already notifies once, so the counts further
    // down start from 1 and not from 0.
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(handler->m_keyboardControlScheme->IsActive());

    // The stick stays deflected from here to the end of the test. Each later change of device
    // therefore has to win against it, and the gamepad takes over again as soon as nothing else is
    // happening.
    pad->stick = {0.5f, 0};  // the stick alone takes over
    Frame();
    EXPECT_EQ(family(), Type::Gamepad);
    EXPECT_FALSE(handler->m_keyboardControlScheme->IsActive());
    EXPECT_EQ(switches, 2);

    // Only the second move is judged: going from 10 to 12 is motion from a known position,
    // whatever the pointer's position was before.
    backend.InjectMouseMove({10, 10});
    Frame();
    backend.InjectMouseMove({12, 10});  // mouse motion alone returns to the keyboard
    Frame();
    EXPECT_EQ(family(), Type::Keyboard);
    EXPECT_EQ(switches, 3);

    backend.InjectKey(KeyCode::Q, true);  // a key going down outweighs the held stick
    Frame();
    EXPECT_EQ(family(), Type::Keyboard);
    Frame();  // key held, mouse still: the stick wins again
    EXPECT_EQ(family(), Type::Gamepad);
    EXPECT_EQ(switches, 4);

    // The finger arrives in the same frame as a fresh key press and with the stick still
    // deflected, which shows that touch outranks both.
    touch->touches = {engine::Touch{5, {40, 40}, {}, engine::TouchPhase::Began}};
    backend.InjectKey(KeyCode::W, true);
    Frame();
    EXPECT_EQ(family(), Type::Touch);
    EXPECT_TRUE(touch->IsActive());
    EXPECT_FALSE(handler->mousePresent());
    EXPECT_EQ(handler->touchCount(), 1);
    Frame();  // a resting finger keeps touch whatever else happens
    EXPECT_EQ(family(), Type::Touch);
    EXPECT_EQ(switches, 5);
    EXPECT_TRUE(inputHandler::IsPointerDown());  // the finger is latched as the menu pointer
    // The press still reads true in the second frame because the fake keeps reporting Began for
    // the finger.
    EXPECT_TRUE(inputHandler::IsPointerPressed());
    EXPECT_EQ(handler->m_touchAsMenuCursorFingerId, 5);
    // The finger keeps id 5, the one latched as the menu pointer, so its end is read as the
    // release of that pointer.
    touch->touches = {engine::Touch{5, {40, 40}, {}, engine::TouchPhase::Ended}};
    Frame();
    EXPECT_TRUE(inputHandler::IsPointerReleased());
    EXPECT_FALSE(inputHandler::IsPointerPressed());
}

TEST_F(Handler, ANewGamepadSlotReactivatesTheSchemeOnce) {
    pad->stick = {0, 1};
    Frame();
    ASSERT_EQ(family(), Type::Gamepad);
    // The baselines are taken after the first switch, which has itself notified and activated the
    // scheme. What follows then measures the slot change alone.
    const int before = switches, activations = pad->activations;
    // The family stays Gamepad, so only the slot number tells the handler that a different pad is
    // in use. Listeners are told again even though the family they read has not changed.
    pad->slot = 2;
    Frame();
    EXPECT_EQ(family(), Type::Gamepad);
    EXPECT_EQ(switches, before + 1);
    EXPECT_EQ(pad->activations, activations + 1);
    Frame();
    EXPECT_EQ(switches, before + 1);
}

TEST_F(Handler, ATextFieldHoldsTheDeviceAndTheFrameAfterItIsLeft) {
    Frame();
    engine::Object* fieldObject = world->CreateObject("Field");
    // The handler takes a plain component as the field, so the object's transform is enough and no
    // real text field is needed.
    engine::Component* field = &fieldObject->transform();
    engine::Object* esObject = world->CreateObject("EventSystem");
    auto* es = esObject->AddComponent<engine::ui::EventSystem>();
    esObject->AddComponent<engine::ui::UIInputModule>();
    handler->OnInputFieldEntered(field);
    EXPECT_EQ(es->currentSelectedGameObject(), fieldObject);
    EXPECT_EQ(inputHandler::ActiveInputField(), field);

    backend.InjectKey(KeyCode::UpArrow, true);
    // A deflected stick would normally switch the device in the next frame. While the field is
    // active the family stays on the keyboard, so typing is not interrupted by a drifting pad.
    pad->stick = {1, 0};
    Frame();
    EXPECT_EQ(family(), Type::Keyboard);
    EXPECT_FALSE(inputHandler::IsDown(InputAction::Menu_NavigateUp));  // navigation waits for the field
    EXPECT_TRUE(inputHandler::IsDown(InputAction::Gameplay_SPMove_Down) == false);

    backend.InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);  // accepting in the field clears the selection
    // Accepting has already cleared the selection, so the field is selected again to give the exit
    // something to clear.
    es->SetSelectedGameObject(fieldObject);
    handler->OnInputFieldExited(field);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    Frame();
    EXPECT_EQ(family(), Type::Keyboard);  // the frame after leaving skips the switch
    Frame();
    EXPECT_EQ(family(), Type::Gamepad);
    // One notification for the keyboard at the start and one for the gamepad at the end; the
    // held-back frames add none.
    EXPECT_EQ(switches, 2);
}

// The last argument of IsPressed decides who consumes the press: false takes it for the rest of
// the frame, true only looks and leaves the latch alone. GetButtonDown respects the latch without
// setting it, which is why asking for Submit first does not spoil the action query after it.
TEST_F(Handler, ThePressIsTakenOnceAFrameUnlessTheAskerOnlyLooks) {
    Frame();
    backend.InjectMouseButton(0, true);
    backend.InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_TRUE(handler->GetButtonDown("Submit"));  // before anyone took the press
    EXPECT_TRUE(inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, false));
    EXPECT_FALSE(inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, false));
    EXPECT_FALSE(inputHandler::IsPressed(InputAction::Menu_Accept, false));  // whatever the action
    EXPECT_TRUE(inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, true));
    // The raw pointer query ignores the latch, while the UI's button queries answer false from
    // here on, even for a button that had nothing to do with the press.
    EXPECT_TRUE(inputHandler::IsPointerPressed());
    EXPECT_FALSE(handler->GetButtonDown("Submit"));
    EXPECT_FALSE(handler->GetButtonDown("Cancel"));
    Frame();
    // The latch lasts one frame. The mouse button is still down, so the held query keeps answering
    // true after the press itself is over.
    EXPECT_FALSE(inputHandler::state().m_inputHandledFlag);
    EXPECT_TRUE(inputHandler::IsDown(InputAction::Gameplay_LiftAndPlace));

    backend.InjectKey(KeyCode::Escape, true);
    Frame();
    // Marks the press as taken without going through IsPressed, with the same effect: takers and
    // the UI get nothing, and a looker still sees it.
    inputHandler::OnUIElementPressed(nullptr);  // a navigation element took the press
    EXPECT_FALSE(handler->GetButtonDown("Cancel"));
    EXPECT_FALSE(inputHandler::IsPressed(InputAction::Menu_Back, false));
    EXPECT_TRUE(inputHandler::IsPressed(InputAction::Menu_Back, true));
}

TEST_F(Handler, AnEarlierComponentSeesTheFramesPressThroughTheEarlySlot) {
    // The asker must be created before the handler so that its Update runs first. It then asks
    // before the handler has had its own Update in that frame.
    struct Asker : engine::Component {
        std::string_view typeName() const override { return "Asker"; }
        bool saw = false;
        // The answer is accumulated because Update runs in each frame and the press shows in only
        // one of them; a plain assignment could be overwritten by a later false.
        void Update() override { saw = saw || inputHandler::IsPressed(InputAction::Menu_Accept, false); }
    };
    // Replaces the fixture's world to get the creation order right. The new handler keeps its own
    // schemes, since the fakes were installed only on the old one.
    world.reset();
    world = std::make_unique<engine::World>();
    auto* asker = world->CreateObject("Asker")->AddComponent<Asker>();
    handler = inputHandler::CreatePersistent(*world);
    Frame();
    backend.InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_TRUE(asker->saw);
    EXPECT_FALSE(inputHandler::IsPressed(InputAction::Menu_Accept, false));  // it took the press
}

TEST_F(Handler, SensitivityStepsAndRefusals) {
    Frame();
    EXPECT_EQ(inputHandler::CurrentJoystickSensitivity(), 8);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("inputHandler.js", -5), 8);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("inputHandler.vi", -5), 1);
    // Unlike the two settings above, the reversed sticks are not written at start; the key appears
    // once the setting is changed.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("inputHandler.asr"));
    // The ten steps run evenly from 3 to 20, so a step gives 3 + 17 * step / 9: step 1 gives 4.89
    // and step 8 gives 18.11. The tolerance covers the rounding to two decimals here.
    const float speeds[] = {3.0f, 4.89f, 6.78f, 8.67f, 10.56f, 12.44f, 14.33f, 16.22f, 18.11f, 20.0f};
    for (int step = 0; step < 10; ++step) {
        inputHandler::set_CurrentJoystickSensitivity(step);
        EXPECT_NEAR(handler->m_joystickSpeed, speeds[step], 0.006f) << step;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("inputHandler.js"), step);
    }
    // The loop above has changed settings, so the flag is cleared here. It must then stay clear
    // through both refusals and the unchanged value, and only the reversed sticks set it again.
    gameStateScript::flags().s_prefSaveDirty = false;
    for (int bad : {10, -1}) {
        LogCapture log;
        inputHandler::set_CurrentJoystickSensitivity(bad);
        EXPECT_TRUE(log.Contains("Trying to set currentJoystickSensitivityTick outside or range!", LogLevel::Error));
        // 9 is the last step the loop stored. A refused value leaves both the live setting and the
        // stored one alone.
        EXPECT_EQ(inputHandler::CurrentJoystickSensitivity(), 9);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("inputHandler.js"), 9);
    }
    inputHandler::set_CurrentJoystickSensitivity(9);  // unchanged: nothing written
    EXPECT_FALSE(gameStateScript::flags().s_prefSaveDirty);
    inputHandler::set_AreAnalogSticksReversed(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("inputHandler.asr"), 1);
    EXPECT_TRUE(gameStateScript::flags().s_prefSaveDirty);
    EXPECT_FLOAT_EQ(inputHandler::CurrentJoystickSpeed(), 20.0f);  // 1920 wide: ratio 1
}

TEST_F(Handler, AStoredStepOutOfRangeFallsBackToTheDefault) {
    // Stored before the first frame, when the handler has not yet read its settings. 12 lies
    // outside 0..9, so step 8 is used and also written back, and the speed becomes 3 + 17 * 8 / 9
    // = 18.11111.
    engine::PlayerPrefs::SetInt("inputHandler.js", 12);
    LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("outside or range", LogLevel::Error));
    EXPECT_EQ(inputHandler::CurrentJoystickSensitivity(), 8);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("inputHandler.js"), 8);
    EXPECT_TRUE(log.Contains("m_joystickSpeed set to 18.11111", LogLevel::Info));
}

// The cursor moves by speed * deflection squared, scaled by the frame time so that 60 frames a
// second count as 1. The speed used here is that of the default step 8.
TEST_F(Handler, TheGamepadCursorRespondsQuadraticallyAndStopsAtTheEdges) {
    pad->stick = {1, 0};
    Frame();
    ASSERT_EQ(family(), Type::Gamepad);
    inputHandler::set_CursorPosition({960, 540});
    Frame();
    // At this frame time dt * 60 is 1, so full deflection moves the cursor about 18.11 pixels in
    // one frame.
    const float full = 18.11111f * kDt * 60.0f;
    EXPECT_NEAR(inputHandler::CursorPosition().x, 960 + full, 1e-3f);
    EXPECT_NEAR(inputHandler::CursorDelta().x, full, 1e-4f);
    pad->stick = {0.5f, 0};
    Frame();
    // 0.5 squared is 0.25, which gives about 4.53 pixels.
    EXPECT_NEAR(inputHandler::CursorDelta().x, full / 4, 1e-4f);  // half deflection, a quarter of the speed
    // The vector (-3, 4) has length 5; unclamped and squared it would move 25 times too far.
    pad->stick = {-3, 4};                                         // beyond full deflection counts as full
    Frame();
    EXPECT_NEAR(std::hypot(inputHandler::CursorDelta().x, inputHandler::CursorDelta().y), full, 1e-3f);
    pad->stick = {1, 1};
    // A diagonal cut to full length moves about 18.11 / 1.414 = 12.8 pixels per axis and frame.
    // 200 frames cover some 2560 pixels, enough to cross the 1920 pixel width from wherever the
    // cursor starts.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(inputHandler::CursorPosition(), Vector2(1920, 1080));
    pad->stick = {-1, -1};
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(inputHandler::CursorPosition(), Vector2(0, 0));

    // A switch to the gamepad with the cursor off screen centres it.
    pad->stick = {};
    backend.InjectMouseMove({-40, 3000});
    Frame();
    // The second off-screen move guarantees motion in a frame where the stick rests, so the family
    // is the keyboard before the switch back is tested.
    backend.InjectMouseMove({-50, 3000});
    Frame();
    ASSERT_EQ(family(), Type::Keyboard);
    // The smallest push that still counts as moved. It shifts the cursor by 0.0001 * 18.11 pixels,
    // well inside the tolerance, so the centred position can be checked in the very frame of the
    // switch.
    pad->stick = {0.01f, 0};
    Frame();
    EXPECT_NEAR(inputHandler::CursorPosition().x, 960, 0.01f);
    EXPECT_NEAR(inputHandler::CursorPosition().y, 540, 0.01f);
}

TEST_F(Handler, AGamepadHoldIsOneClickUnlessTheSceneLetsItDrag) {
    // The stick is used only to select the gamepad and is then let go. With no other device active
    // the family stays there.
    pad->stick = {0.2f, 0};
    Frame();
    pad->stick = {};
    ASSERT_EQ(family(), Type::Gamepad);
    pad->held = {InputAction::Gameplay_LiftAndPlace};
    struct Ui {
        bool down, up, held;
    };
    // Reads the three mouse answers the UI would read, all within one frame, so that a combination
    // can be judged together.
    auto ui = [&] {
        return Ui{handler->GetMouseButtonDown(0), handler->GetMouseButtonUp(0), handler->GetMouseButton(0)};
    };
    Frame();
    Ui a = ui();
    EXPECT_TRUE(a.down && a.held && !a.up);
    // The action is still held, yet the second frame reports the button going up, which completes
    // a click. The third frame reports nothing at all, so a long hold does not click again.
    Frame();
    a = ui();
    EXPECT_TRUE(!a.down && a.up && !a.held);
    Frame();
    a = ui();
    EXPECT_TRUE(!a.down && !a.up && !a.held);

    // The action is released for a frame so that the next hold starts as a new press and not as
    // the rest of the finished click.
    pad->held.clear();
    Frame();
    auto* scene = world->CreateObject("Scene UI")->AddComponent<uiSceneControllerInputHandler>();
    scene->canSimulateMouseUpForGamepad = false;
    scene->set_enabled(false);  // its own frame step would judge the pointer again
    // The cached pointer is set directly, so the handler uses this scene object without having to
    // find it. With simulation of the mouse-up switched off, the button stays down for as long as
    // the action is held.
    handler->m_cachedUiSceneControllerInputHandler = scene;
    pad->held = {InputAction::Gameplay_LiftAndPlace};
    Frame();
    EXPECT_TRUE(handler->GetMouseButtonDown(0));
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_TRUE(handler->GetMouseButton(0));  // a slider can be dragged
    }
}

TEST_F(Handler, NavigationAxesHaveADeadZoneAndTheWheelTurnsItsX) {
    pad->stick = {0.2f, 0};
    Frame();
    // Both values lie inside the dead zone and read as exactly zero. The 0.2 further down lies
    // outside it and comes through unscaled, not reduced by the width of the zone.
    pad->nav = {0.05f, 0.08f};
    Frame();
    EXPECT_EQ(handler->GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(handler->GetAxisRaw("Vertical"), 0.0f);
    pad->nav = {0.2f, -1};
    backend.InjectWheel({2, -1});
    Frame();
    EXPECT_FLOAT_EQ(handler->GetAxisRaw("Horizontal"), 0.2f);
    EXPECT_FLOAT_EQ(handler->GetAxisRaw("Vertical"), -1.0f);
    // Only the horizontal part changes sign; the vertical part passes through as it was injected.
    EXPECT_EQ(handler->mouseScrollDelta(), Vector2(-2, -1));
}

TEST_F(Handler, WithoutAnInstanceQueriesAnswerTheirDefaultsAndTheMissIsLoggedOnce) {
    // The new world has no handler, so each static query has to answer without an instance. Mouse
    // events default to active and the joystick speed to 1, while the counts and the dead zone
    // default to zero.
    world.reset();
    world = std::make_unique<engine::World>();
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_EQ(family(), Type::Unknown);
        EXPECT_FALSE(inputHandler::IsPressed(InputAction::Menu_Accept, false));
        EXPECT_EQ(inputHandler::TouchCount(), 0);
        EXPECT_EQ(inputHandler::CurrentJoystickSpeed(), 1.0f);
        EXPECT_EQ(inputHandler::CurrentUIJoystickAxialDeadZone(), 0.0f);
        EXPECT_TRUE(inputHandler::MouseEventsActive());
        EXPECT_EQ(inputHandler::GetTouchAtIdx(0).fingerId, -1);
    }
    // Three frames with several queries each still leave a single error, so a scene without a
    // handler does not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Could not find inputHandler instance!", LogLevel::Error));
    // A handler created later is picked up normally; the earlier misses do not stop the queries
    // from finding it.
    inputHandler::CreatePersistent(*world);
    Frame();
    EXPECT_EQ(family(), Type::Keyboard);
}

TEST_F(Handler, ASceneHandlerNamesTheSharedKeyboardSchemeAndPersists) {
    world.reset();
    world = std::make_unique<engine::World>();
    engine::LogCapture log;
    ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [{"name": "Input", "components": [{"type": "inputHandler",
      "m_keyboardControlScheme": {"asset": "input/controlScheme_kbm.json"}, "m_defaultJoystickSensitivity": 3}]}]})",
                                         "first"));
    EXPECT_TRUE(world->loadErrors().empty());
    auto* h = inputHandler::Instance();
    ASSERT_NE(h, nullptr);
    // Compares pointers, not contents: the scene's handler and a direct load must end up with the
    // same shared scheme object, or a rebinding made through one would not be seen by the other.
    EXPECT_EQ(h->m_keyboardControlScheme, engine::Assets::Load<controlScheme_kbm>("input/controlScheme_kbm.json"));
    Frame();
    // The scene's own default of 3 applies here, in place of the 8 that a handler created in code
    // starts with.
    EXPECT_EQ(inputHandler::CurrentJoystickSensitivity(), 3);
    EXPECT_TRUE(world->LoadSceneFromJson(R"({"objects": []})", "second"));
    // The second scene is empty, so the instance can only still be there because it survived the
    // load of the first scene's successor.
    EXPECT_EQ(inputHandler::Instance(), h);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(Handler, BindingTextsComeFromTheSchemeOfTheFamily) {
    Frame();
    // The last argument picks the binding slot: 0 here, 1 in the next query. The touch scheme has
    // no text for the photo action and answers with an empty string, not with a placeholder.
    EXPECT_EQ(handler->QueryInputActionString(InputAction::Gameplay_LiftAndPlace, 0), "Left Mouse Button");
    EXPECT_EQ(handler->QueryInputActionStringForDeviceType(Type::Keyboard, InputAction::Photo_Capture, 1), "Enter");
    EXPECT_EQ(handler->QueryInputActionStringForDeviceType(Type::Touch, InputAction::Photo_Capture, 1), "");
    EXPECT_EQ(handler->QueryInputActionIcons(InputAction::Menu_Accept, 0), nullptr);
    EXPECT_FALSE(handler->ForceShowInputActionIcons());
    EXPECT_TRUE(inputHandler::IsControllerInputTypeAvailable(Type::Touch));
    EXPECT_FALSE(inputHandler::IsControllerInputTypeAvailable(Type::Unknown));
}

// ---- the cursor sprite ------------------------------------------------------------------------------

class Cursor : public Handler {
protected:
    uiCursor* cursor = nullptr;
    void SetUp() override {
        Handler::SetUp();
        engine::Object* o = world->CreateObject("Cursor");
        // The cursor has to outlive scene loads just as the handler that refers to it does.
        world->DontDestroyOnLoad(o);
        cursor = o->AddComponent<uiCursor>();
        // Six empty frames are enough: the animation only needs the length of the strip, and these
        // tests check the cursor's state, not its pictures.
        cursor->m_cursorFrames.resize(6);
        handler->RegisterCursor(cursor);
    }
    Vector2 local() const {
        const auto p = cursor->transform().localPosition();
        return {p.x, p.y};
    }
};

// The position is the distance from the screen centre divided by the pixel size and rounded, with
// ties going to the even number. 965 gives 5 / 2 = 2.5 and becomes 2, 967 gives 3.5 and becomes 4,
// and 955 gives -2.5 and becomes -2.
TEST_F(Cursor, SnapsToWholeArtPixelsHalvesToEven) {
    struct Case {
        float x;
        float expected;
    };
    for (const Case c : {Case{965, 2}, Case{967, 4}, Case{955, -2}, Case{960, 0}, Case{961, 0}, Case{963, 2}}) {
        cursor->SetCursorPosition(c.x, 540);
        EXPECT_EQ(local(), Vector2(c.expected, 0)) << c.x;
    }
    cursor->set_pixelSize(3);
    // With a pixel size of 3 both axes are 6 pixels off centre, which gives exactly 2 and needs no
    // rounding.
    cursor->SetCursorPosition(966, 546);
    EXPECT_EQ(local(), Vector2(2, 2));
}

TEST_F(Cursor, FollowsTheMouseAndHidesWithTheGamepad) {
    Frame();
    EXPECT_TRUE(cursor->cursorInUse());
    EXPECT_TRUE(cursor->gameObject().activeSelf());
    backend.InjectMouseMove({965, 541});
    Frame();
    EXPECT_EQ(local(), Vector2(2, 0));
    EXPECT_FALSE(engine::Cursor::visible());  // the game draws its own pointer

    // Confinement is remembered while the gamepad is in use: the pointer is locked and hidden
    // then, and goes back to Confined once the mouse returns.
    cursor->set_IsConfined(true);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Confined);
    pad->stick = {1, 0};
    Frame();
    EXPECT_FALSE(cursor->gameObject().activeSelf());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    pad->stick = {};
    backend.InjectMouseMove({100, 100});
    Frame();
    EXPECT_TRUE(cursor->gameObject().activeSelf());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Confined);
    // The lock state is checked after hiding and showing the cursor, because showing it is when
    // the changed setting has to take effect.
    cursor->set_confineInGame(false);
    cursor->ShowCursor(false);
    cursor->ShowCursor(true);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_FALSE(cursor->AreMouseEventsActive());  // not for the rest of the frame it came back in
    EXPECT_FALSE(inputHandler::MouseEventsActive());
    Frame();
    EXPECT_TRUE(cursor->AreMouseEventsActive());
}

TEST_F(Cursor, StatesBlendTheFillAndHideTwiceChangesNothing) {
    // Manual behaviour lets the state set by the test stand through the frames that follow.
    cursor->behaviour = uiCursor::CursorBehaviour::ManualCursorState;
    cursor->SetCursorState(uiCursor::cursorState::valid);
    EXPECT_TRUE(cursor->m_fillChange);
    // Seven frames last 0.117 seconds, just over the blend time. Six would come to exactly a tenth
    // and leave the result to rounding.
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_FALSE(cursor->m_fillChange);  // a tenth of a second
    EXPECT_EQ(cursor->m_fillColor.r, 1.0f);
    cursor->SetCursorState(uiCursor::cursorState::hide);
    EXPECT_FALSE(cursor->m_imagesEnabled);
    // A value put in by hand as a marker. If the second hide restarted the blend, it would be
    // overwritten.
    cursor->m_fillLerp = 0.5f;
    cursor->SetCursorState(uiCursor::cursorState::hide);
    EXPECT_EQ(cursor->m_fillLerp, 0.5f);
    cursor->SetCursorState(uiCursor::cursorState::none);
    EXPECT_TRUE(cursor->m_imagesEnabled);
}

TEST_F(Cursor, TheStripOpensForUseAndAClickFromFrameThreeWrapsAndComesBack) {
    cursor->behaviour = uiCursor::CursorBehaviour::ManualCursorState;
    cursor->SetCursorState(uiCursor::cursorState::use);
    std::vector<int> frames;
    // Records only changes of frame, because a picture stays up for several steps. The limit of 30
    // steps ends the loop if the strip does not move.
    for (int i = 0; i < 30 && frames.size() < 3; ++i) {
        const int before = cursor->m_frame;
        Frame();
        if (cursor->m_frame != before) frames.push_back(cursor->m_frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    // The click starts from frame 3, where the open strip rests. It plays on through 4 and 5,
    // wraps to 0 and runs up to 3 again, so the cursor ends in its open pose and the click flag
    // clears.
    cursor->Click();
    frames.clear();
    for (int i = 0; i < 60; ++i) {
        const int before = cursor->m_frame;
        Frame();
        if (cursor->m_frame != before) frames.push_back(cursor->m_frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{4, 5, 0, 1, 2, 3}));
    EXPECT_FALSE(cursor->m_click);
    cursor->SetCursorState(uiCursor::cursorState::none);
    // Leaving the use state closes the strip again; 30 frames give it time to get back to frame 0.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(cursor->m_frame, 0);
}

// ---- headless, end to end -------------------------------------------------------------------------------

// What a UI image heard of the pointer.
struct Recorder : engine::Component,
                  engine::IPointerEnterHandler,
                  engine::IPointerDownHandler,
                  engine::IPointerClickHandler {
    std::string_view typeName() const override { return "Recorder"; }
    // Calls are kept in the order they arrive. The release has no handler here, so it shows up
    // only through the click it completes.
    std::vector<std::string> heard;
    void OnPointerEnter(engine::PointerEventData&) override { heard.push_back("enter"); }
    void OnPointerDown(engine::PointerEventData&) override { heard.push_back("down"); }
    void OnPointerClick(engine::PointerEventData&) override { heard.push_back("click"); }
};

// The game's start as tarrowick makes it (the cursor on its own canvas, the handler) over a scene
// with an event system and a canvas holding one image at screen pixels 1000..1100 x 500..600.
class EndToEnd : public Handler {
protected:
    uiCursor* cursor = nullptr;
    engine::ui::EventSystem* es = nullptr;
    engine::ui::UIInputModule* module = nullptr;
    engine::ui::Image* image = nullptr;
    Recorder* recorder = nullptr;

    void SetUp() override {
        Handler::SetUp();
        engine::Graphics::SetSize(1920, 1080);  // the window's drawable follows the screen
        cursor = uiCursor::CreatePersistent(*world);
        handler->RegisterCursor(cursor);
        // Has to come before the event system is created, since creation order decides whose
        // Update runs first.
        earlyObjects();
        engine::Object* esObject = world->CreateObject("EventSystem");
        es = esObject->AddComponent<engine::ui::EventSystem>();
        module = esObject->AddComponent<engine::ui::UIInputModule>();
        engine::Object* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        engine::Object* o = world->CreateObject("Image", &canvas->transform());
        auto* rt = o->AddComponent<engine::ui::RectTransform>();
        // With anchors and pivot all at the lower left, the anchored position is the image's lower
        // left corner in screen pixels, which makes the rectangle easy to aim at.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({1000, 500});
        rt->set_sizeDelta({100, 100});
        image = o->AddComponent<engine::ui::Image>();
        recorder = o->AddComponent<Recorder>();
    }
    void TearDown() override {
        // The world goes first, while the screen still has the size its objects were built for.
        // The base class then resets a pointer that is already empty, which does nothing.
        world.reset();
        engine::Graphics::SetSize(engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight);
        Handler::TearDown();
    }
    // Components made here run their frame before the event system's.
    virtual void earlyObjects() {}
    // The frame image's tip (its top-left corner) in screen pixels.
    Vector2 tip() const {
        Vector2 corners[4];
        cursor->m_cursor->rectTransform()->GetWorldCorners(corners);
        return corners[1];
    }
};

TEST_F(EndToEnd, InjectedMotionAndAClickMoveTheCursorAndReachTheImagesHandlers) {
    engine::AppConfig config;
    // The steps below add up to 12, so they stay within this limit. Raise it when adding more,
    // since each step is asserted to succeed.
    config.frames = 20;
    config.fixedDt = 1.0f / 60.0f;
    engine::App app(*world, backend, config);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(module->inputOverride(), handler);  // the handler replaced the default source
    EXPECT_TRUE(cursor->cursorInUse());
    // 900 lies left of the image, which starts at 1000, so nothing is entered. It is also a whole
    // number of art pixels from the centre, (900 - 960) / 2 = -30, so the tip sits exactly on the
    // pointer.
    backend.InjectMouseMove({900, 540});
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(handler->CachedPointerEvenData()->pointerEnter, nullptr);
    EXPECT_EQ(tip(), Vector2(900, 540));
    EXPECT_TRUE(recorder->heard.empty());

    backend.InjectMouseMove({1050, 551});
    // Move and press arrive in the same frame, and the image must hear the enter before the down.
    backend.InjectMouseButton(0, true);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(handler->CachedPointerEvenData()->pointerEnter, &image->gameObject());
    EXPECT_TRUE(inputHandler::IsPointerOverObject());
    // (1050 - 960) / 2 = 45 and (551 - 540) / 2 = 5.5, to the even 6 art pixels from the centre.
    EXPECT_EQ(tip(), Vector2(1050, 552));
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"enter", "down"}));
    backend.InjectMouseButton(0, false);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"enter", "down", "click"}));
    EXPECT_EQ(cursor->m_lastState, uiCursor::cursorState::valid);    // over the interface
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(app.Step());             // a tenth of a second
    EXPECT_EQ(cursor->m_cursorFill->color().r, cursor->m_bright.r);  // the fill brightened
    EXPECT_EQ(cursor->m_cursor->sprite(), cursor->m_cursorFrames[0]);
    EXPECT_FALSE(engine::Cursor::visible());  // the game draws its own pointer

    // A tap pressed and released between two frames still clicks.
    recorder->heard.clear();
    backend.InjectMouseButton(0, true);
    // The release is held over to the next frame, so the first step reports only the down and the
    // second completes the click. There is no new enter, because the pointer has not left the
    // image.
    backend.InjectMouseButton(0, false);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"down"}));
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"down", "click"}));
}

TEST_F(EndToEnd, ANewSceneReadsTheUiThroughTheHandlerToo) {
    Frame();
    ASSERT_EQ(module->inputOverride(), handler);
    // The reference does not keep the module alive and reads as null once the module is destroyed,
    // which is what the check after the load relies on.
    engine::Ref<engine::ui::UIInputModule> old = module;
    ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [{"name": "EventSystem", "components": [
      {"type": "EventSystem"}, {"type": "UIInputModule"}]}]})",
                                         "menu"));
    // The handler needs a frame to find the new scene's module and install itself as its source.
    Frame();
    auto* fresh = world->FindObjectOfType<engine::ui::UIInputModule>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(old.get(), nullptr);  // the old scene's module went with it
    EXPECT_EQ(fresh->inputOverride(), handler);
}

// Asks for the confirm press each frame before the UI runs, as the stage controller would.
struct Taker : engine::Component {
    std::string_view typeName() const override { return "Taker"; }
    bool take = true;
    void Update() override {
        // The answer is thrown away on purpose: asking with false is what takes the press, and
        // that side effect is all this component is for.
        if (take) (void)inputHandler::IsPressed(InputAction::Menu_Accept, false);
    }
};

class SubmitTaken : public EndToEnd {
protected:
    Taker* taker = nullptr;
    // Called from the base SetUp before the event system exists, so the taker's Update comes ahead
    // of the UI's.
    void earlyObjects() override { taker = world->CreateObject("Taker")->AddComponent<Taker>(); }
};

TEST_F(SubmitTaken, TheUiSubmitsNothingInAFrameWhoseActionPressWasTaken) {
    engine::Object* b = world->CreateObject("Button", &image->transform());
    b->AddComponent<engine::ui::RectTransform>();
    auto* button = b->AddComponent<engine::ui::Button>();
    int clicks = 0;
    button->onClick.AddListener([&](const engine::Arg&) { ++clicks; });
    Frame();
    // The UI sends a submit to the selected object, so without this the button would stay silent
    // whether or not the press was taken.
    es->SetSelectedGameObject(b);
    backend.InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_EQ(clicks, 0);  // the press went to the taker
    // The key has to go up for a frame, or the second injection would not count as a new press.
    backend.InjectKey(KeyCode::Return, false);
    Frame();
    // The same press with nobody taking it does click, which shows that the zero above came from
    // the latch and not from a badly wired button.
    taker->take = false;
    backend.InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(Handler, TheDebugOverlayShowsThePointerAndKeepsTheNewestLogLines) {
    engine::Object* canvas = world->CreateObject("DebugCanvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    // Builds one text under the canvas for each readout, so that every field the overlay writes to
    // has a target before its first frame.
    auto label = [&](const char* name) {
        engine::Object* o = world->CreateObject(name, &canvas->transform());
        o->AddComponent<engine::ui::RectTransform>();
        return o->AddComponent<engine::ui::Text>();
    };
    // The log's text is the content of a scroll view inside a canvas group.
    engine::Object* window = world->CreateObject("LogWindow", &canvas->transform());
    window->AddComponent<engine::ui::RectTransform>();
    auto* group = window->AddComponent<engine::ui::CanvasGroup>();
    auto* scroll = window->AddComponent<engine::ui::ScrollRect>();
    engine::Object* logObject = world->CreateObject("Log", &window->transform());
    scroll->set_content(logObject->AddComponent<engine::ui::RectTransform>());
    auto* log = logObject->AddComponent<engine::ui::Text>();

    auto* overlay = world->CreateObject("Debug")->AddComponent<uiInputHandlerDebug>();
    overlay->m_controllerInputTypeText = label("Family");
    overlay->m_pointerPositionText = label("Position");
    overlay->m_pointerStateText = label("State");
    overlay->m_pointerPressFrameText = label("PressFrame");
    overlay->m_touchPhaseText = label("Phase");
    overlay->m_pointerOverUIText = label("OverUI");
    overlay->m_uiDebugLogText = log;
    overlay->m_logWindow = scroll;
    overlay->m_logWindowCanvasGroup = group;
    // With room for three lines, adding a, b, c and d drops the oldest and leaves b, c and d.
    overlay->m_maxLogs = 3;
    Frame();
    EXPECT_EQ(overlay->m_controllerInputTypeText->text(), "Keyboard");
    EXPECT_EQ(overlay->m_touchPhaseText->text(), "N/A");
    EXPECT_FALSE(window->activeSelf());  // the log window starts hidden
    backend.InjectMouseMove({10, 20});
    backend.InjectMouseButton(0, true);
    Frame();
    EXPECT_EQ(overlay->m_pointerPositionText->text(), "(10.0, 20.0)");
    EXPECT_EQ(overlay->m_pointerStateText->text(), "Down");
    // Stepping the world leaves the frame count on the frame just run, so it can be compared
    // directly with the frame recorded for the press.
    EXPECT_EQ(overlay->m_pointerPressFrameText->text(), std::to_string(engine::Time::frameCount));
    EXPECT_EQ(overlay->m_pointerOverUIText->text(), "Off");
    // Lines are added through a static call, with no reference to the overlay; the text is checked
    // after the next frame.
    for (const char* line : {"a", "b", "c", "d"}) uiInputHandlerDebug::Log(line);
    Frame();
    EXPECT_EQ(log->text(), "b\nc\nd\n");
    overlay->SetLogWindowVisibility(true);
    // Visibility and interaction are separate: the window stays on screen while its group lets
    // clicks through to what lies behind.
    overlay->SetLogWindowInteractable(false);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    // Clearing empties both the stored messages and the shown text at once, with no frame in
    // between.
    overlay->ClearLog();
    EXPECT_TRUE(overlay->m_logMessages.empty());
    EXPECT_EQ(log->text(), "");
}

}  // namespace
