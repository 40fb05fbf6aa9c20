// Device input as the game reads it: keys (mouse buttons are keys too), the mouse, the wheel, typed
// text and the IME, touches, named axes and buttons. One device state for the process, polled once a
// frame: the backend (SDL or headless) feeds events between two polls through InputFeed, and
// Input::BeginFrame turns them into this frame's held / went-down / went-up answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// The engine's key codes. Their numbers are stored in binding files: never renumber.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote,
    Hash,
    Dollar,
    Percent,
    Ampersand,
    Quote,
    LeftParen,
    RightParen,
    Asterisk,
    Plus,
    Comma,
    Minus,
    Period,
    Slash,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Colon = 58,
    Semicolon,
    Less,
    Equals,
    Greater,
    Question,
    At,
    LeftBracket = 91,
    Backslash,
    RightBracket,
    Caret,
    Underscore,
    BackQuote,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    LeftCurlyBracket = 123,
    Pipe,
    RightCurlyBracket,
    Tilde,
    Delete,
    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod = 266,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    KeypadEquals,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    Numlock = 300,
    CapsLock,
    ScrollLock,
    RightShift,
    LeftShift,
    RightControl,
    LeftControl,
    RightAlt,
    LeftAlt,
    RightCommand,
    LeftCommand,
    LeftWindows,
    RightWindows,
    AltGr,
    Help = 315,
    Print,
    SysReq,
    Break,
    Menu,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
};
inline constexpr int kKeyCodeCount = 330;  // keyboard keys and mouse buttons lie in 0..329

// The member name of a key code ("" for a number that names none); 309 and 310 are written
// "RightCommand" and "LeftCommand".
std::string_view KeyCodeName(KeyCode key);
// The key code of a member name, case-sensitive; "RightApple" and "LeftApple" read as 309 and 310.
bool KeyCodeFromName(std::string_view name, KeyCode& out);

enum class IMECompositionMode { Auto = 0, On = 1, Off = 2 };
enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

enum class ControllerType { Joystick = 0, Other = 1 };

// A game controller's controls, as the input-mapping facility numbers them: these numbers are the
// action ids the gamepad scheme's data names. Buttons first, then the axes.
enum class PadControl : int {
    South = 0,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStickPress,
    RightStickPress,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Misc,
    LeftTrigger = 16,
    RightTrigger,
    LeftX,
    LeftY,
    RightX,
    RightY,
};
inline constexpr int kPadButtonCount = 16;
inline constexpr int kPadControlCount = 22;
inline constexpr int kMaxControllers = 16;

struct Touch {
    int fingerId = 0;
    Vector2 position;  // drawable pixels, origin bottom-left
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// What the backend reports between two polls. Everything is queued and applied at the next
// Input::BeginFrame, so a press and release between two polls are both seen.
struct InputFeed {
    static void KeyDown(KeyCode key);  // auto-repeat is not a press: backends drop repeats
    static void KeyUp(KeyCode key);
    // A key by its layout symbol (the character the key makes on the player's layout), e.g. "a", "#".
    static void KeySymbol(KeyCode key, const std::string& symbol);
    static void MouseMoved(Vector2 drawablePixelsBottomLeft);
    static void MouseButton(int button, bool down);  // 0..6, also reported as Mouse0..Mouse6
    static void Wheel(Vector2 delta);
    static void Text(const std::string& utf8);
    static void Composition(const std::string& utf8, int cursor);
    static void Focus(bool focused);  // losing focus releases every key and button
    static void SetTouches(const std::vector<Touch>& touches);
    // A game controller arrived in a slot (0..15) or left it. Leaving releases its buttons.
    static void ControllerAdded(int slot, const std::string& name, ControllerType type = ControllerType::Joystick,
                                bool rumble = true);
    static void ControllerRemoved(int slot);
    // A button (PadControl South..Misc) went down or up; an axis (LeftTrigger..RightY) moved:
    // sticks -1..1 with y up, triggers 0..1. Input makes the controller the last active one.
    static void ControllerButton(int slot, int button, bool down);
    static void ControllerAxis(int slot, int axis, float value);
};

// The input-mapping facility over the game controllers: the last active controller's buttons and
// sticks by action id (a PadControl number), its motors, and the list of controllers.
class Controllers {
public:
    struct Info {
        int id = -1;  // the slot
        std::string name;
        ControllerType type = ControllerType::Joystick;
    };
    static bool ready() { return true; }
    // The controller of the latest input, -1 before any; when it leaves, the most recent of the rest.
    static int lastActive();
    static std::vector<Info> list();
    static Info info(int id);
    // On the last active controller; false or zero without one. A trigger is down beyond half travel.
    static bool GetButton(int actionId);
    // Raw: as reported, zero at rest within a small radial dead zone. Processed: a larger radial
    // dead zone, the rest rescaled to reach 1.
    static Vector2 GetAxis2DRaw(int actionIdX, int actionIdY);
    static Vector2 GetAxis2D(int actionIdX, int actionIdY);
    static constexpr float c_rawDeadZone = 0.05f, c_deadZone = 0.2f;

    // Motors of the last active controller (0 low frequency, 1 high frequency), each level held
    // for its duration; the backend re-sends the levels every frame.
    static void SetMotor(int motorIndex, float level, float duration);
    static void StopMotors();
    static bool SupportsVibration(int id);
    // The level a motor of a controller has now (0 once its duration ran out, on unscaled time).
    static float MotorLevel(int id, int motorIndex);
    // The facility's XInput switch; nothing here depends on it.
    static void SetXInput(bool /*on*/) {}
};

class Input {
public:
    // Applies what was fed since the last call; the App calls it once per frame before the update.
    static void BeginFrame();
    // Forgets everything (tests, a new run); the named axes are read again on next use.
    static void Reset();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By layout symbol ("a", "#", "return"): the keys that last made that symbol.
    static bool GetKey(std::string_view symbol);
    static bool GetKeyDown(std::string_view symbol);
    static bool GetKeyUp(std::string_view symbol);
    static const std::string& KeySymbol(KeyCode key);  // "" until the key was seen
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();  // drawable pixels, origin bottom-left
    static Vector2 mouseDelta();     // motion since the last frame, drawable pixels
    static Vector2 mouseScrollDelta();
    static bool mousePresent();

    // Named axes and buttons ("Horizontal", "Vertical", "Submit", "Cancel", "Mouse X", "Mouse Y"),
    // defined in data/input/axes.json (read on first use). An axis is its positive keys minus its
    // negative keys, plus mouse motion or wheel times a scale; a button is held while any of its
    // keys is. The smoothed value equals the raw one. Unknown names answer 0 / false.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);

    static const std::string& inputString();        // text typed this frame
    static const std::string& compositionString();  // IME composition in progress
    static Vector2 compositionCursorPos();
    static void set_compositionCursorPos(Vector2 value);
    static IMECompositionMode imeCompositionMode();
    static void set_imeCompositionMode(IMECompositionMode mode);
    static int compositionCursor();

    static bool touchSupported();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool value);

    static bool focused();

    // Game controllers by slot; an empty name marks a free slot (see Controllers for their state).
    static const std::vector<std::string>& GetJoystickNames();

    // The named axes from JSON text (tests, tools); false (with a warning) when it is unusable,
    // and the built-in table stays.
    static bool LoadAxes(const std::string& jsonText, const std::string& file = "<memory>");
};

// The operating system's pointer.
struct Cursor {
    static bool visible();
    static void set_visible(bool value);
    static CursorLockMode lockState();
    static void set_lockState(CursorLockMode mode);
};

}  // namespace engine
