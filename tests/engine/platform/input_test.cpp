// Engine input through the headless backend: what a player does between two polls is seen at the
// next frame, as the game reads it.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "engine/platform/input.h"

using namespace engine;

namespace {

// Input keeps its state in statics, so it is reset on both sides of each test; otherwise a key
// left held would still be down in the next one.
struct InputFrame : ::testing::Test {
    HeadlessBackend backend;
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // One frame as a game sees it. The order matters: the backend's poll hands over the injected
    // events, and only then can BeginFrame turn them into this frame's state.
    void Poll() {
        backend.PollEvents();
        Input::BeginFrame();
    }
};

TEST_F(InputFrame, PressAndReleaseBetweenTwoPollsAreBothSeenForOneFrame) {
    backend.InjectKey(KeyCode::Space, true);
    backend.InjectKey(KeyCode::Space, false);
    Input::BeginFrame();  // injected events wait for the backend's poll
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    Poll();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    // The edges and the held state are separate: both edges are reported, but the key ends the
    // frame up, so it does not read as held.
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Poll();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputFrame, AHeldKeyGoesDownOnceAndARepeatedDownIsNoPress) {
    backend.InjectKey(KeyCode::A, true, "q");  // an AZERTY layout puts "q" there
    Poll();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown("q"));
    EXPECT_FALSE(Input::GetKeyDown("a"));
    // A second down with no release between, and without a label this time. The key stays held and
    // still answers to "q", but there is no new press edge.
    backend.InjectKey(KeyCode::A, true);
    Poll();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetKey("q"));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputFrame, LosingFocusReleasesEveryKeyAndButton) {
    backend.InjectKey(KeyCode::LeftShift, true);
    backend.InjectMouseButton(1, true);
    Poll();
    ASSERT_TRUE(Input::GetMouseButton(1));
    // Mouse buttons can be read as key codes too, so both views have to agree before and after the
    // focus is lost.
    ASSERT_TRUE(Input::GetKey(KeyCode::Mouse1));
    // No release is injected: the loss of focus itself has to produce the up edges, or Shift would
    // stay stuck once the window is left.
    backend.InjectFocus(false);
    Poll();
    EXPECT_FALSE(Input::focused());
    EXPECT_FALSE(backend.focused());
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::anyKey());
    // The release the window never saw arrives later and changes nothing.
    backend.InjectKey(KeyCode::LeftShift, false);
    // The late release comes before the focus in the queue and finds Shift already up, so no
    // second up edge may appear.
    backend.InjectFocus(true);
    Poll();
    EXPECT_TRUE(Input::focused());
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftShift));
}

TEST_F(InputFrame, TextAndCompositionOfTheFrame) {
    backend.InjectText("h");
    // Two bytes of UTF-8 for one character. Text pieces from the same frame are joined in order,
    // so the bytes must come through unchanged.
    backend.InjectText("\xC3\xA9");
    backend.InjectComposition("ka", 2);
    Poll();
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
    EXPECT_EQ(Input::compositionString(), "ka");
    EXPECT_EQ(Input::compositionCursor(), 2);
    Poll();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_EQ(Input::compositionString(), "ka");  // the composition stays until the IME changes it
}

TEST_F(InputFrame, MousePositionMotionWheelAndNamedMouseAxes) {
    backend.InjectMouseMove({400, 300});
    Poll();
    EXPECT_EQ(Input::mousePosition(), Vector2(400, 300));
    EXPECT_EQ(Input::mouseDelta(), Vector2(0, 0));  // the first position is no motion
    // Moves between two polls add up: from (400, 300) over (450, 280) to (500, 250) is a delta of
    // (100, -50). The wheel sums in the same way, 1 and 2 making 3. Both read zero on the next
    // frame if nothing new arrives.
    backend.InjectMouseMove({450, 280});
    backend.InjectMouseMove({500, 250});
    backend.InjectWheel({0, 1});
    backend.InjectWheel({0, 2});
    Poll();
    EXPECT_EQ(Input::mouseDelta(), Vector2(100, -50));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 1.0f);  // 100 pixels of motion read 1
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    Poll();
    EXPECT_EQ(Input::mouseDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputFrame, NamedAxesAndButtonsComeFromTheDataFile) {
    LogCapture log;  // a missing or broken data file would warn and fall back
    // D and the left arrow feed the same axis from opposite sides, which shows that one axis can
    // have several keys.
    backend.InjectKey(KeyCode::D, true);
    backend.InjectKey(KeyCode::LeftArrow, true);
    backend.InjectKey(KeyCode::UpArrow, true);
    backend.InjectKey(KeyCode::KeypadEnter, true);
    Poll();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);  // right and left cancel
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_FALSE(Input::GetButton("Cancel"));
    // Names that are not in the table read as 0 or false and log nothing; the warning count at the
    // end covers these two calls as well.
    EXPECT_EQ(Input::GetAxisRaw("No Such Axis"), 0.0f);
    EXPECT_FALSE(Input::GetButton("No Such Button"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(InputFrame, ABrokenAxesTableWarnsAndKeepsTheBuiltInOne) {
    LogCapture log;
    // One unknown key rejects the whole table, so the axes from before stay in force and A still
    // reads as -1 on "Horizontal".
    EXPECT_FALSE(Input::LoadAxes(R"({"axes": [{"name": "Horizontal", "positive": ["NoSuchKey"]}]})", "axes.json"));
    EXPECT_TRUE(log.Contains("unknown key \"NoSuchKey\"", LogLevel::Warning));
    backend.InjectKey(KeyCode::A, true);
    Poll();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::LoadAxes(R"({"axes": [{"name": "Turn", "positive": ["T"], "negative": ["Y"]}]})"));
    // A good table replaces the old one instead of adding to it: A is still held, but "Horizontal"
    // no longer exists and reads 0.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputFrame, TouchesStandInForTheMouseUntilTheGameTurnsThatOff) {
    backend.InjectTouches({Touch{0, {10, 20}, {}, TouchPhase::Began}});
    Poll();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    backend.InjectTouches({Touch{0, {10, 20}, {}, TouchPhase::Ended}});
    Poll();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    backend.InjectTouches({});
    Poll();
    EXPECT_EQ(Input::touchCount(), 0);
    // With no touches left, an index out of range gives a default touch with finger 0 instead of
    // failing.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    Input::set_simulateMouseWithTouches(false);
    backend.InjectTouches({Touch{3, {50, 60}, {}, TouchPhase::Began}});
    Poll();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // The mouse stays where the last simulated touch put it; the touch at (50, 60) does not move
    // it.
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
}

// The flags follow the poll, not the injection, and Escape lasts for a single poll. A loop has to
// read it after each poll or it misses the press.
TEST_F(InputFrame, EscapeAndCloseReachTheBackendFlagsForTheApp) {
    backend.InjectKey(KeyCode::Escape, true);
    EXPECT_FALSE(backend.escapePressed());
    Poll();
    EXPECT_TRUE(backend.escapePressed());
    Poll();
    EXPECT_FALSE(backend.escapePressed());
    backend.InjectClose();
    Poll();
    EXPECT_TRUE(backend.closeRequested());
}

TEST_F(InputFrame, ControllersFillAndFreeTheirSlots) {
    // Slot 1 is filled while slot 0 is empty, so the list grows to two names with an empty first
    // one. Unplugging empties the name but keeps the slot, so the index of a controller does not
    // shift.
    backend.InjectController(1, "Pad", true);
    Poll();
    ASSERT_EQ(Input::GetJoystickNames().size(), 2u);
    EXPECT_EQ(Input::GetJoystickNames()[0], "");
    EXPECT_EQ(Input::GetJoystickNames()[1], "Pad");
    backend.InjectController(1, "", false);
    Poll();
    EXPECT_EQ(Input::GetJoystickNames()[1], "");
}

TEST(KeyCodeNames, ReadBackByNameWithBothNamesOfTheCommandKeys) {
    struct Case {
        const char* name;
        int code;
    };
    // The numbers are written out because they are part of the contract: renumbering the enum has
    // to fail here. 309 and 310 appear twice, as two names may lead to one code.
    const Case cases[] = {{"None", 0},
                          {"Backspace", 8},
                          {"Exclaim", 33},
                          {"Slash", 47},
                          {"Alpha0", 48},
                          {"Alpha9", 57},
                          {"At", 64},
                          {"BackQuote", 96},
                          {"A", 97},
                          {"Z", 122},
                          {"Delete", 127},
                          {"Keypad9", 265},
                          {"KeypadEquals", 272},
                          {"PageDown", 281},
                          {"F15", 296},
                          {"Numlock", 300},
                          {"RightCommand", 309},
                          {"RightApple", 309},
                          {"LeftCommand", 310},
                          {"LeftApple", 310},
                          {"AltGr", 313},
                          {"Menu", 319},
                          {"Mouse0", 323},
                          {"Mouse6", 329}};
    for (const auto& c : cases) {
        // No case names Space, so a lookup that reports success without writing its result is
        // caught.
        KeyCode k = KeyCode::Space;
        ASSERT_TRUE(KeyCodeFromName(c.name, k)) << c.name;
        EXPECT_EQ(static_cast<int>(k), c.code) << c.name;
    }
    // Going back from code to name has to choose one of the two, and Command wins over Apple. A
    // code without a key, such as 200, gives an empty name.
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(309)), "RightCommand");
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(310)), "LeftCommand");
    EXPECT_EQ(KeyCodeName(KeyCode::Mouse2), "Mouse2");
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(200)), "");
    KeyCode k = KeyCode::Space;
    EXPECT_FALSE(KeyCodeFromName("a", k));  // names are case-sensitive
    EXPECT_FALSE(KeyCodeFromName("Empty", k));
    EXPECT_FALSE(KeyCodeFromName("", k));
    // A failed lookup leaves the caller's value alone.
    EXPECT_EQ(k, KeyCode::Space);
}

}  // namespace
