// Rebinding, frame by frame through the real schemes: the skipped first frame and the accept lock,
// short and long Back, the refused key, swaps with and without the conflict list (and the swap
// that would clash), mouse buttons and the mouse lock, and a gamepad button released first.
#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "input_fixture.h"

using engine::KeyCode;
using engine::LogCapture;
using engine::PadControl;
using GI = controlScheme_gamepad::GamepadInput;

namespace {

class Rebind : public InputTest {
protected:
    std::unique_ptr<engine::World> world;
    inputHandler* handler = nullptr;
    int captured = 0, completed = 0, l1 = 0, l2 = 0;

    void SetUp() override {
        InputTest::SetUp();
        world = std::make_unique<engine::World>();
        handler = inputHandler::CreatePersistent(*world);
        l1 = inputHandler::OnInputRebindCaptured.AddListener([this] { ++captured; });
        l2 = inputHandler::OnInputRebindComplete.AddListener([this] { ++completed; });
        Frame();
    }
    void TearDown() override {
        inputHandler::OnInputRebindCaptured.RemoveListener(l1);
        inputHandler::OnInputRebindComplete.RemoveListener(l2);
        world.reset();
        InputTest::TearDown();
    }
    void Frame(float dt = 1.0f / 60.0f) {
        Poll();
        world->Step(dt);
    }
    void Tap(KeyCode k) {
        backend.InjectKey(k, true);
        Frame();
        backend.InjectKey(k, false);
        Frame();
    }
    KeyCode primary(InputAction a) { return handler->m_keyboardControlScheme->currentBindings.at(a).p1; }
    KeyCode secondary(InputAction a) { return handler->m_keyboardControlScheme->currentBindings.at(a).s1; }
    bool listening() { return inputHandler::IsListeningForRebind(); }
    // The keyboard file's primary of an action, as stored.
    std::string stored(InputAction a) {
        auto list = controlScheme::DecodeBindings(engine::gzip::Decompress(engine::files::ReadAll(bindingsPath())));
        for (const auto& r : list.Records())
            if (r.ia == InputActionName(a)) return r.p1;
        return "";
    }
};

TEST_F(Rebind, TheAcceptThatOpenedItIsNotCapturedAndTheNextKeyIs) {
    backend.InjectKey(KeyCode::Return, true);  // Menu_Accept held as the rebind begins
    Frame();
    handler->BeginRebind(InputAction::Menu_Choice1, 0, {});
    EXPECT_TRUE(listening());
    EXPECT_FALSE(inputHandler::IsDown(InputAction::Menu_Accept));  // the game sees nothing meanwhile
    Frame();                                                       // skipped
    backend.InjectKey(KeyCode::Return, false);
    Frame();  // the lock clears, nothing captured
    EXPECT_EQ(captured, 0);
    Tap(KeyCode::K);
    EXPECT_EQ(captured, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(listening());
    EXPECT_EQ(primary(InputAction::Menu_Choice1), KeyCode::K);
    EXPECT_EQ(stored(InputAction::Menu_Choice1), "K");
    // A second begin while listening is refused and the first goes on.
    handler->BeginRebind(InputAction::Menu_Choice2, 1, {});
    LogCapture log;
    handler->BeginRebind(InputAction::Menu_Choice1, 0, {});
    EXPECT_TRUE(log.Contains("Already listening for a rebind.", engine::LogLevel::Warning));
    Frame();
    Frame();
    Tap(KeyCode::J);
    EXPECT_EQ(secondary(InputAction::Menu_Choice2), KeyCode::J);
    EXPECT_EQ(primary(InputAction::Menu_Choice1), KeyCode::K);
}

TEST_F(Rebind, AShortBackBindsItAndALongOneCancels) {
    handler->BeginRebind(InputAction::Menu_Choice1, 0, {});
    Frame();
    Frame();
    Tap(KeyCode::Escape);
    EXPECT_EQ(primary(InputAction::Menu_Choice1), KeyCode::Escape);

    handler->BeginRebind(InputAction::Menu_Choice2, 0, {});
    Frame();
    Frame();
    backend.InjectKey(KeyCode::Escape, true);
    for (int i = 0; i < 14 && listening(); ++i) Frame(0.1f);
    EXPECT_TRUE(listening()) << "1.4 s is not enough";
    Frame(0.2f);
    EXPECT_FALSE(listening());
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(primary(InputAction::Menu_Choice2), KeyCode::Q);  // untouched
    backend.InjectKey(KeyCode::Escape, false);
    Frame();
}

TEST_F(Rebind, RefusedCapturesStoreNothingAndListeningGoesOn) {
    struct Case {
        InputAction action;
        std::vector<InputAction> list;
        KeyCode key;
    };
    const Case cases[] = {
        // Back's own key for the pointer button: the rule as it stands.
        {InputAction::Gameplay_LiftAndPlace, {}, KeyCode::Escape},
        // The pointer button's key for Gameplay_Menu would, by the swap, hand the pointer button
        // Gameplay_Menu's old key, Back's Escape: the two would share one key.
        {InputAction::Gameplay_Menu, {InputAction::Gameplay_LiftAndPlace}, KeyCode::Mouse0},
    };
    for (const Case& c : cases) {
        handler->m_keyboardControlScheme->RevertToDefault();
        const auto before = handler->m_keyboardControlScheme->currentBindings;
        const int was = captured;
        handler->BeginRebind(c.action, 0, c.list);
        Frame();
        Frame();
        if (c.key == KeyCode::Mouse0) {
            backend.InjectMouseButton(0, true);
            Frame();
            backend.InjectMouseButton(0, false);
            Frame();
        } else {
            Tap(c.key);
        }
        EXPECT_EQ(captured, was + 1);
        EXPECT_TRUE(listening());
        EXPECT_EQ(handler->m_keyboardControlScheme->currentBindings, before);
        EXPECT_FALSE(engine::files::Exists(bindingsPath()));
        Tap(KeyCode::F5);  // the next key is taken
        EXPECT_FALSE(listening());
        EXPECT_EQ(primary(c.action), KeyCode::F5);
    }
}

TEST_F(Rebind, TheConflictListSwapsAndWithoutItBothShareTheKey) {
    handler->BeginRebind(InputAction::Gameplay_ZoomIn, 0, {InputAction::Gameplay_ZoomOut});
    Frame();
    Frame();
    Tap(KeyCode::Minus);
    EXPECT_EQ(primary(InputAction::Gameplay_ZoomIn), KeyCode::Minus);
    EXPECT_EQ(primary(InputAction::Gameplay_ZoomOut), KeyCode::Equals);
    handler->BeginRebind(InputAction::Gameplay_ZoomOut, 0, {});
    Frame();
    Frame();
    Tap(KeyCode::Minus);
    EXPECT_EQ(primary(InputAction::Gameplay_ZoomIn), KeyCode::Minus);
    EXPECT_EQ(primary(InputAction::Gameplay_ZoomOut), KeyCode::Minus);
    EXPECT_EQ(stored(InputAction::Gameplay_ZoomOut), "Minus");
}

TEST_F(Rebind, AMouseButtonIsCapturedAndAHeldLeftButtonLocksTheUiUntilReleased) {
    handler->BeginRebind(InputAction::Menu_Choice1, 0, {});
    Frame();
    Frame();
    backend.InjectMouseButton(2, true);
    Frame();
    backend.InjectMouseButton(2, false);
    Frame();
    EXPECT_EQ(primary(InputAction::Menu_Choice1), KeyCode::Mouse2);

    handler->BeginRebind(InputAction::Menu_Choice2, 0, {});
    Frame();
    Frame();
    backend.InjectMouseButton(0, true);
    Frame();
    Tap(KeyCode::H);  // captured while the left button is still down
    EXPECT_FALSE(listening());
    EXPECT_TRUE(handler->m_postRebindMouseLock);
    EXPECT_FALSE(handler->GetMouseButton(0));
    Frame();
    EXPECT_FALSE(handler->GetMouseButton(0));
    backend.InjectMouseButton(0, false);
    Frame();
    EXPECT_FALSE(handler->m_postRebindMouseLock);
}

TEST_F(Rebind, AGamepadButtonReleasedFirstBindsTheGamepadOnly) {
    backend.InjectController(0, "Xbox Wireless Controller", true);
    backend.InjectControllerButton(0, PadControl::South, true);
    Frame();
    backend.InjectControllerButton(0, PadControl::South, false);
    Frame();
    Tap(KeyCode::A);  // back to the keyboard, the pad still known
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Keyboard);
    handler->BeginRebind(InputAction::Gameplay_ChangeZoneLeft, 0, {});
    Frame();
    Frame();
    backend.InjectControllerButton(0, PadControl::North, true);
    Frame();
    backend.InjectControllerButton(0, PadControl::North, false);
    Frame();
    EXPECT_FALSE(listening());
    auto& pad = *handler->m_gamepadControlScheme;
    EXPECT_EQ(pad.m_currentBindings.at(InputAction::Gameplay_ChangeZoneLeft).p1, GI::ActionTopRow2);
    EXPECT_EQ(pad.m_currentBindings.at(InputAction::Gameplay_ChangeZoneLeft).s1, GI::None);  // no trigger now
    EXPECT_EQ(primary(InputAction::Gameplay_ChangeZoneLeft),
              handler->m_keyboardControlScheme->currentBindings.at(InputAction::Gameplay_ChangeZoneLeft).p1);
    EXPECT_TRUE(engine::files::Exists(dir + "/bindings_gamepad.sav"));
    EXPECT_FALSE(engine::files::Exists(bindingsPath()));
}

}  // namespace
