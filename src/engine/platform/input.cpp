// The device state behind Input: events queue up in order between two frames and BeginFrame
// replays them, so a press and a release inside one frame both count.
#include "engine/platform/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// ---- key names ---------------------------------------------------------------------------------

namespace {

// Backends push events through InputFeed, which drops bad button and axis numbers and queues the
// rest under a lock. Input::BeginFrame swaps that queue out and turns it into the held, down and
// up tables, pointer, text, touch and controller values of one shared state. Input, Controllers
// and Cursor then read or set that state without a lock, so they belong on the thread that calls
// BeginFrame. Call it once a frame, since it also clears what lasts a single frame. Named axes are
// a table of key codes and mouse parts over the same state, loaded on first use.
struct KeyName {
    int code;
    std::string_view name;
};

std::vector<KeyName> buildKeyNames() {
    std::vector<KeyName> k = {
        {0, "None"},
        {8, "Backspace"},
        {9, "Tab"},
        {12, "Clear"},
        {13, "Return"},
        {19, "Pause"},
        {27, "Escape"},
        {32, "Space"},
        {33, "Exclaim"},
        {34, "DoubleQuote"},
        {35, "Hash"},
        {36, "Dollar"},
        {37, "Percent"},
        {38, "Ampersand"},
        {39, "Quote"},
        {40, "LeftParen"},
        {41, "RightParen"},
        {42, "Asterisk"},
        {43, "Plus"},
        {44, "Comma"},
        {45, "Minus"},
        {46, "Period"},
        {47, "Slash"},
        {58, "Colon"},
        {59, "Semicolon"},
        {60, "Less"},
        {61, "Equals"},
        {62, "Greater"},
        {63, "Question"},
        {64, "At"},
        {91, "LeftBracket"},
        {92, "Backslash"},
        {93, "RightBracket"},
        {94, "Caret"},
        {95, "Underscore"},
        {96, "BackQuote"},
        {123, "LeftCurlyBracket"},
        {124, "Pipe"},
        {125, "RightCurlyBracket"},
        {126, "Tilde"},
        {127, "Delete"},
        {266, "KeypadPeriod"},
        {267, "KeypadDivide"},
        {268, "KeypadMultiply"},
        {269, "KeypadMinus"},
        {270, "KeypadPlus"},
        {271, "KeypadEnter"},
        {272, "KeypadEquals"},
        {273, "UpArrow"},
        {274, "DownArrow"},
        {275, "RightArrow"},
        {276, "LeftArrow"},
        {277, "Insert"},
        {278, "Home"},
        {279, "End"},
        {280, "PageUp"},
        {281, "PageDown"},
        {300, "Numlock"},
        {301, "CapsLock"},
        {302, "ScrollLock"},
        {303, "RightShift"},
        {304, "LeftShift"},
        {305, "RightControl"},
        {306, "LeftControl"},
        {307, "RightAlt"},
        {308, "LeftAlt"},
        {309, "RightCommand"},
        {310, "LeftCommand"},
        {311, "LeftWindows"},
        {312, "RightWindows"},
        {313, "AltGr"},
        {315, "Help"},
        {316, "Print"},
        {317, "SysReq"},
        {318, "Break"},
        {319, "Menu"},
    };
    static const char* const digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                         "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    static const char* const pad[] = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                      "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
    static const char* const mouse[] = {"Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5", "Mouse6"};
    static const char* const fkeys[] = {"F1", "F2",  "F3",  "F4",  "F5",  "F6",  "F7", "F8",
                                        "F9", "F10", "F11", "F12", "F13", "F14", "F15"};
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // The regular runs are filled in by offset: 48 + 3 is "Alpha3", and below 97 + 2 is "C". The
    // name arrays must stay in code order and as long as their loop counts.
    for (int i = 0; i < 10; ++i) k.push_back({48 + i, digits[i]});
    for (int i = 0; i < 10; ++i) k.push_back({256 + i, pad[i]});
    for (int i = 0; i < 7; ++i) k.push_back({323 + i, mouse[i]});
    for (int i = 0; i < 15; ++i) k.push_back({282 + i, fkeys[i]});
    for (int i = 0; i < 26; ++i) k.push_back({97 + i, letters[i]});
    return k;
}

const std::vector<KeyName>& keyNames() {
    // Built on first use and kept for the whole run. The names are views of string literals, so a
    // view handed out by KeyCodeName stays valid.
    static const std::vector<KeyName> names = buildKeyNames();
    return names;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const int c = static_cast<int>(key);
    for (const auto& k : keyNames())
        if (k.code == c) return k.name;
    // An unknown code gives an empty view, not "None", which is the name of code 0.
    return {};
}

bool KeyCodeFromName(std::string_view name, KeyCode& out) {
    // Second names for two keys. They work only in this direction: KeyCodeName answers
    // "RightCommand" for a key that was looked up as "RightApple".
    if (name == "RightApple") name = "RightCommand";
    else if (name == "LeftApple")
        name = "LeftCommand";
    for (const auto& k : keyNames())
        if (k.name == name) {
            // Written only on success; after a false return the caller's variable is as it was.
            out = static_cast<KeyCode>(k.code);
            return true;
        }
    return false;
}

namespace {

// Mouse buttons travel as this event too, under the codes from Mouse0 on.
struct KeyEvent {
    KeyCode key;
    bool down;
};
// The label of a key, kept apart from presses: it stays in force until another one for that key
// arrives or Input::Reset runs.
struct SymbolEvent {
    KeyCode key;
    std::string symbol;
};
struct MoveEvent {
    Vector2 position;
};
struct WheelEvent {
    Vector2 delta;
};
struct TextEvent {
    std::string text;
};
struct CompositionEvent {
    std::string text;
    int cursor;
};
struct FocusEvent {
    bool focused;
};
struct ControllerEvent {
    int slot;
    std::string name;
    bool added;
    ControllerType type = ControllerType::Joystick;
    bool rumble = true;
};
struct PadEvent {
    int slot;
    int control;  // a PadControl
    float value;  // buttons 0 or 1
};
using Event = std::variant<KeyEvent, SymbolEvent, MoveEvent, WheelEvent, TextEvent, CompositionEvent, FocusEvent,
                           ControllerEvent, PadEvent>;

// One controller slot. Values are indexed by PadControl, with buttons and axes in the same array.
struct Pad {
    bool present = false;
    std::string name;
    ControllerType type = ControllerType::Joystick;
    bool rumble = true;
    std::array<float, kPadControlCount> value{};
    std::uint64_t lastInput = 0;  // the input counter at its latest input; 0 never
    // The level of each motor, and the unscaled time up to which it holds.
    std::array<float, 2> motor{}, motorUntil{};
    // Lets go of the controls and stops the motors, but keeps the controller connected and its
    // place in the order of latest input.
    void Release() {
        value.fill(0);
        motor.fill(0);
    }
};

struct State {
    // Lasts across frames, while the down and up tables below mark changes within the current
    // frame only.
    std::array<bool, kKeyCodeCount> held{};
    std::array<bool, kKeyCodeCount> down{};
    std::array<bool, kKeyCodeCount> up{};
    std::array<std::string, kKeyCodeCount> symbols;
    // lastMouse is where the pointer stood when the frame began; delta is the way from there to
    // mouse.
    Vector2 mouse, lastMouse, delta, wheel;
    bool mouseSeen = false;
    std::string text, composition;
    int compositionCursor = 0;
    Vector2 compositionCursorPos;
    IMECompositionMode imeMode = IMECompositionMode::Auto;
    std::vector<Touch> touches;
    bool simulateMouse = true;
    bool touchHoldsMouse = false;  // a simulated Mouse0 press from the first touch
    bool focused = true;
    bool cursorVisible = true;
    CursorLockMode lock = CursorLockMode::None;
    // Indexed by slot, so a removed controller leaves an empty string and the others keep their
    // places.
    std::vector<std::string> joysticks;
    std::array<Pad, kMaxControllers> pads;
    // Goes up by one with each controller input that counts, so the slot with the larger stamp was
    // used later.
    std::uint64_t padInputs = 0;
    int lastPad = -1;
};

std::mutex s_queueLock;  // backends may feed from their own thread
std::vector<Event> s_queue;
std::vector<Touch> s_pendingTouches;
// Tells an empty touch list that was fed, meaning the fingers are gone, from no news at all, which
// leaves the current touches alone.
bool s_touchesFed = false;
State s_state;

// Turns a key into a table position. None and codes outside the tables give -1, which callers must
// test before indexing.
int index(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount ? i : -1;
}

void push(Event e) {
    std::lock_guard lock(s_queueLock);
    s_queue.push_back(std::move(e));
}

// Marks an edge only when the held state really changes, so a repeated key-down is no second
// press. A press and a release in one frame leave held false with both down and up true.
void press(State& s, int i, bool down) {
    if (i < 0) return;
    if (down && !s.held[i]) {
        s.held[i] = true;
        s.down[i] = true;
    } else if (!down && s.held[i]) {
        s.held[i] = false;
        s.up[i] = true;
    }
}

// ---- named axes ----------------------------------------------------------------------------------

enum class MouseAxis { None, X, Y, Wheel };

// A named axis: keys that push it up or down, and optionally one mouse movement. The scale applies
// to the mouse part alone; keys count as a full 1.
struct AxisDef {
    std::string name;
    std::vector<int> positive, negative;
    MouseAxis mouse = MouseAxis::None;
    float scale = 1;
};

// The same table as data/input/axes.json, for a missing or broken file.
std::vector<AxisDef> builtInAxes() {
    auto k = [](KeyCode c) { return static_cast<int>(c); };
    return {
        {"Horizontal", {k(KeyCode::RightArrow), k(KeyCode::D)}, {k(KeyCode::LeftArrow), k(KeyCode::A)}},
        {"Vertical", {k(KeyCode::UpArrow), k(KeyCode::W)}, {k(KeyCode::DownArrow), k(KeyCode::S)}},
        {"Submit", {k(KeyCode::Return), k(KeyCode::KeypadEnter), k(KeyCode::Space)}, {}},
        {"Cancel", {k(KeyCode::Escape)}, {}},
        {"Mouse X", {}, {}, MouseAxis::X, 0.01f},
        {"Mouse Y", {}, {}, MouseAxis::Y, 0.01f},
        {"Mouse ScrollWheel", {}, {}, MouseAxis::Wheel, 0.1f},
    };
}

std::vector<AxisDef> s_axes;
bool s_axesLoaded = false;

// Builds the whole table or throws at the first mistake, so LoadAxes never installs half a file.
std::vector<AxisDef> parseAxes(const std::string& text) {
    auto j = nlohmann::json::parse(text);
    if (!j.is_object() || !j.contains("axes") || !j["axes"].is_array())
        throw std::runtime_error("expected {\"axes\": [...]}");
    std::vector<AxisDef> out;
    for (const auto& a : j["axes"]) {
        AxisDef d;
        // A missing name, or one that is not a string, throws here.
        d.name = a.at("name").get<std::string>();
        auto keys = [&](const char* field, std::vector<int>& into) {
            // Either key list may be left out and then stays empty.
            if (!a.contains(field)) return;
            for (const auto& n : a[field]) {
                KeyCode c;
                if (!KeyCodeFromName(n.get<std::string>(), c))
                    throw std::runtime_error("axis \"" + d.name + "\": unknown key \"" + n.get<std::string>() + "\"");
                into.push_back(static_cast<int>(c));
            }
        };
        keys("positive", d.positive);
        keys("negative", d.negative);
        const std::string mouse = a.value("mouse", "");
        if (mouse == "x") d.mouse = MouseAxis::X;
        else if (mouse == "y")
            d.mouse = MouseAxis::Y;
        else if (mouse == "wheel")
            d.mouse = MouseAxis::Wheel;
        else if (!mouse.empty())
            throw std::runtime_error("axis \"" + d.name + "\": unknown mouse axis \"" + mouse + "\"");
        d.scale = a.value("scale", 1.0f);
        out.push_back(std::move(d));
    }
    return out;
}

const std::vector<AxisDef>& axes() {
    if (!s_axesLoaded) {
        s_axesLoaded = true;
        // The built-in table goes in first, so a file that cannot be opened still leaves working
        // axes.
        s_axes = builtInAxes();
        const std::string path = Assets::Resolve("input/axes.json");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Warning("Input : cannot open " + path + "; using the built-in axes");
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            // The return value can be ignored: on failure LoadAxes logs the reason and puts the
            // built-in axes back.
            Input::LoadAxes(ss.str(), path);
        }
    }
    return s_axes;
}

// The first entry with exactly this name wins. The pointer leads into the axis table and is good
// only until the table is loaded again.
const AxisDef* axis(const std::string& name) {
    for (const auto& a : axes())
        if (a.name == name) return &a;
    return nullptr;
}

bool anyOf(const std::vector<int>& keys, const std::array<bool, kKeyCodeCount>& state) {
    for (int k : keys)
        if (k > 0 && k < kKeyCodeCount && state[k]) return true;
    return false;
}

// Either direction counts, so "Horizontal" as a button answers to both the left and right keys. An
// axis with only a mouse part is never pressed.
bool button(const std::string& name, const std::array<bool, kKeyCodeCount>& state) {
    const AxisDef* a = axis(name);
    return a && (anyOf(a->positive, state) || anyOf(a->negative, state));
}

bool bySymbol(std::string_view symbol, const std::array<bool, kKeyCodeCount>& state) {
    // Keys without a label hold an empty string, so an empty symbol would otherwise match any of
    // them that is pressed.
    if (symbol.empty()) return false;
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (state[i] && s_state.symbols[i] == symbol) return true;
    return false;
}

}  // namespace

// Replaces the whole table and marks it loaded, so a table given here is not overwritten by the
// data file until Input::Reset. The file name serves the warning only.
bool Input::LoadAxes(const std::string& jsonText, const std::string& file) {
    s_axesLoaded = true;
    try {
        s_axes = parseAxes(jsonText);
        return true;
    } catch (const std::exception& e) {
        Log::Warning("Input : " + file + ": " + e.what() + "; using the built-in axes");
        s_axes = builtInAxes();
        return false;
    }
}

void InputFeed::KeyDown(KeyCode key) { push(KeyEvent{key, true}); }
void InputFeed::KeyUp(KeyCode key) { push(KeyEvent{key, false}); }
void InputFeed::KeySymbol(KeyCode key, const std::string& symbol) { push(SymbolEvent{key, symbol}); }
void InputFeed::MouseMoved(Vector2 p) { push(MoveEvent{p}); }
void InputFeed::MouseButton(int button, bool down) {
    // Only buttons 0 to 6 have key codes; a higher number would run on into codes that are not
    // mouse buttons.
    if (button < 0 || button > 6) return;
    push(KeyEvent{static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down});
}
void InputFeed::Wheel(Vector2 delta) { push(WheelEvent{delta}); }
void InputFeed::Text(const std::string& utf8) { push(TextEvent{utf8}); }
void InputFeed::Composition(const std::string& utf8, int cursor) { push(CompositionEvent{utf8, cursor}); }
void InputFeed::Focus(bool focused) { push(FocusEvent{focused}); }
// A new set replaces the one waiting, so the last set fed before BeginFrame wins. It is not in the
// event queue and takes effect after the queued events.
void InputFeed::SetTouches(const std::vector<Touch>& touches) {
    std::lock_guard lock(s_queueLock);
    s_pendingTouches = touches;
    s_touchesFed = true;
}
void InputFeed::ControllerAdded(int slot, const std::string& name, ControllerType type, bool rumble) {
    push(ControllerEvent{slot, name, true, type, rumble});
}
void InputFeed::ControllerRemoved(int slot) { push(ControllerEvent{slot, {}, false}); }
void InputFeed::ControllerButton(int slot, int button, bool down) {
    // Button numbers come before axis numbers in the shared value array, so an axis passed here is
    // dropped, and ControllerAxis drops buttons in turn.
    if (button < 0 || button >= kPadButtonCount) return;
    push(PadEvent{slot, button, down ? 1.0f : 0.0f});
}
void InputFeed::ControllerAxis(int slot, int axis, float value) {
    // Checked before the clamp, because clamping NaN gives NaN back.
    if (axis < kPadButtonCount || axis >= kPadControlCount || !std::isfinite(value)) return;
    push(PadEvent{slot, axis, std::clamp(value, -1.0f, 1.0f)});
}

namespace {

// The most recently active controller still present, -1 when none.
int mostRecentPad(const State& s) {
    // A controller that is connected but has had no input is passed over, since its stamp is still
    // 0.
    int best = -1;
    for (int i = 0; i < kMaxControllers; ++i)
        if (s.pads[static_cast<size_t>(i)].present && s.pads[static_cast<size_t>(i)].lastInput > 0 &&
            (best < 0 || s.pads[static_cast<size_t>(i)].lastInput > s.pads[static_cast<size_t>(best)].lastInput))
            best = i;
    return best;
}

bool isStickAxis(int control) { return control >= static_cast<int>(PadControl::LeftX); }

void applyPad(State& s, const ControllerEvent& g) {
    // The caller has already checked the slot against kMaxControllers.
    const auto slot = static_cast<size_t>(g.slot);
    // The list grows to reach the slot: slot 2 on an empty list makes three entries, the first two
    // empty.
    if (s.joysticks.size() <= slot) s.joysticks.resize(slot + 1);
    s.joysticks[slot] = g.added ? g.name : std::string();
    Pad& p = s.pads[slot];
    // A controller arriving in a used slot starts with nothing held and no input on record.
    p.Release();
    p.lastInput = 0;
    p.present = g.added;
    p.name = g.added ? g.name : std::string();
    p.type = g.type;
    p.rumble = g.rumble;
    // Must come after present is cleared, or the search could choose the controller that just
    // left. With no other used controller the result is -1.
    if (!g.added && s.lastPad == g.slot) s.lastPad = mostRecentPad(s);
}

void applyPad(State& s, const PadEvent& e) {
    Pad& p = s.pads[static_cast<size_t>(e.slot)];
    if (!p.present) return;
    // Stored even inside the dead zone, so reads see the real position; the test below only
    // decides who is active.
    p.value[static_cast<size_t>(e.control)] = e.value;
    // A stick resting near its centre is no input: a worn stick does not take the player over.
    const bool input = isStickAxis(e.control) ? std::fabs(e.value) > Controllers::c_deadZone : e.value > 0.5f;
    if (input) {
        // Counted up before it is stored, so the first input gets 1 and 0 keeps meaning never.
        p.lastInput = ++s.padInputs;
        s.lastPad = e.slot;
    }
}

}  // namespace

void Input::BeginFrame() {
    std::vector<Event> events;
    std::vector<Touch> touches;
    bool touchesFed;
    {
        // The lock is held just for the swaps. Events fed during the replay wait for the next
        // frame.
        std::lock_guard lock(s_queueLock);
        events.swap(s_queue);
        touches.swap(s_pendingTouches);
        touchesFed = s_touchesFed;
        s_touchesFed = false;
    }
    State& s = s_state;
    s.down.fill(false);
    s.up.fill(false);
    s.text.clear();
    s.wheel = {};
    // Taken before the replay, so the delta covers every move in the frame: from 10 by way of 15
    // to 30 gives 20.
    s.lastMouse = s.mouse;
    for (auto& e : events) {
        if (auto* k = std::get_if<KeyEvent>(&e)) {
            press(s, index(k->key), k->down);
        } else if (auto* y = std::get_if<SymbolEvent>(&e)) {
            if (int i = index(y->key); i >= 0) s.symbols[static_cast<size_t>(i)] = y->symbol;
        } else if (auto* m = std::get_if<MoveEvent>(&e)) {
            if (!s.mouseSeen) s.lastMouse = m->position;  // the first position is no motion
            s.mouse = m->position;
            s.mouseSeen = true;
        } else if (auto* w = std::get_if<WheelEvent>(&e)) {
            // Wheel steps within a frame add up, while for the pointer only the last position
            // counts.
            s.wheel.x += w->delta.x;
            s.wheel.y += w->delta.y;
        } else if (auto* t = std::get_if<TextEvent>(&e)) {
            s.text += t->text;
        } else if (auto* c = std::get_if<CompositionEvent>(&e)) {
            // Replaced, not appended, and kept over later frames until the next composition event.
            s.composition = c->text;
            s.compositionCursor = c->cursor;
        } else if (auto* f = std::get_if<FocusEvent>(&e)) {
            s.focused = f->focused;
            if (!f->focused) {
                // Key releases may go to another window from now on, so held keys are let go here;
                // they show as up this frame and do not stick.
                for (int i = 0; i < kKeyCodeCount; ++i) press(s, i, false);
                s.touchHoldsMouse = false;
                for (Pad& p : s.pads) p.Release();
                // Fingers still down are lost with the focus.
                for (Touch& t : s.touches) t.phase = TouchPhase::Canceled;
            }
        } else if (auto* g = std::get_if<ControllerEvent>(&e)) {
            // InputFeed passes slots on unchecked, and applyPad uses them as array indexes.
            if (g->slot < 0 || g->slot >= kMaxControllers) continue;
            applyPad(s, *g);
        } else if (auto* pe = std::get_if<PadEvent>(&e)) {
            if (pe->slot < 0 || pe->slot >= kMaxControllers) continue;
            applyPad(s, *pe);
        }
    }
    // Without a new set the old touches stay, including any just marked Canceled.
    if (touchesFed) s.touches = std::move(touches);
    // The first finger stands in for the mouse unless the game turned that off.
    if (s.simulateMouse && !s.touches.empty()) {
        const Touch& t = s.touches.front();
        if (!s.mouseSeen) s.lastMouse = t.position;
        // Runs after the event replay, so the finger's position overrides mouse moves of the same
        // frame.
        s.mouse = t.position;
        s.mouseSeen = true;
        const int m0 = static_cast<int>(KeyCode::Mouse0);
        const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // The press comes once, when the finger is first seen down. A finger first seen already
        // lifted causes neither a press nor a release.
        if (!lifted && !s.touchHoldsMouse) press(s, m0, true);
        if (lifted && s.touchHoldsMouse) press(s, m0, false);
        s.touchHoldsMouse = !lifted;
    } else if (s.touchHoldsMouse) {
        // The touches vanished without a lifted phase, or simulation was switched off mid-touch;
        // without this release Mouse0 would stay held.
        press(s, static_cast<int>(KeyCode::Mouse0), false);
        s.touchHoldsMouse = false;
    }
    // Last, so that movement by the simulated finger is part of the delta.
    s.delta = {s.mouse.x - s.lastMouse.x, s.mouse.y - s.lastMouse.y};
}

void Input::Reset() {
    {
        std::lock_guard lock(s_queueLock);
        // Events fed before the reset must not show up in the fresh state.
        s_queue.clear();
        s_pendingTouches.clear();
        s_touchesFed = false;
    }
    // Settings go back to their defaults too: cursor visibility and lock, IME mode and mouse
    // simulation.
    s_state = State{};
    s_axesLoaded = false;  // read the data file again on next use
}

bool Input::GetKey(KeyCode key) {
    int i = index(key);
    return i >= 0 && s_state.held[i];
}
bool Input::GetKeyDown(KeyCode key) {
    int i = index(key);
    return i >= 0 && s_state.down[i];
}
bool Input::GetKeyUp(KeyCode key) {
    int i = index(key);
    return i >= 0 && s_state.up[i];
}
bool Input::GetKey(std::string_view symbol) { return bySymbol(symbol, s_state.held); }
bool Input::GetKeyDown(std::string_view symbol) { return bySymbol(symbol, s_state.down); }
bool Input::GetKeyUp(std::string_view symbol) { return bySymbol(symbol, s_state.up); }
const std::string& Input::KeySymbol(KeyCode key) {
    // Gives an invalid key something to refer to; for valid keys the reference follows later label
    // changes.
    static const std::string none;
    int i = index(key);
    return i >= 0 ? s_state.symbols[static_cast<size_t>(i)] : none;
}
bool Input::anyKey() {
    // Covers mouse buttons as well, since they share the key table, but not controller buttons.
    for (bool b : s_state.held)
        if (b) return true;
    return false;
}
bool Input::anyKeyDown() {
    for (bool b : s_state.down)
        if (b) return true;
    return false;
}

static KeyCode mouseKey(int button) {
    // Other numbers become None, which index refuses, so the three queries below answer false.
    return button >= 0 && button <= 6 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                      : KeyCode::None;
}
bool Input::GetMouseButton(int button) { return GetKey(mouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(mouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(mouseKey(button)); }
Vector2 Input::mousePosition() { return s_state.mouse; }
Vector2 Input::mouseDelta() { return s_state.delta; }
Vector2 Input::mouseScrollDelta() { return s_state.wheel; }
bool Input::mousePresent() { return true; }

float Input::GetAxisRaw(const std::string& name) {
    const AxisDef* a = axis(name);
    if (!a) return 0;
    // Opposite keys held together cancel to 0, and two keys on the same side still count as 1.
    float v = (anyOf(a->positive, s_state.held) ? 1.0f : 0.0f) - (anyOf(a->negative, s_state.held) ? 1.0f : 0.0f);
    switch (a->mouse) {
        // Added to the key part and not limited: 50 pixels at the built-in scale of 0.01 give 0.5
        // for this frame.
        case MouseAxis::X: v += s_state.delta.x * a->scale; break;
        case MouseAxis::Y: v += s_state.delta.y * a->scale; break;
        case MouseAxis::Wheel: v += s_state.wheel.y * a->scale; break;
        case MouseAxis::None: break;
    }
    return v;
}
// Smoothing would make a held pan lag the pointer; the game wants both the same.
float Input::GetAxis(const std::string& name) { return GetAxisRaw(name); }

bool Input::GetButton(const std::string& name) { return button(name, s_state.held); }
bool Input::GetButtonDown(const std::string& name) { return button(name, s_state.down); }
bool Input::GetButtonUp(const std::string& name) { return button(name, s_state.up); }

const std::string& Input::inputString() { return s_state.text; }
const std::string& Input::compositionString() { return s_state.composition; }
Vector2 Input::compositionCursorPos() { return s_state.compositionCursorPos; }
void Input::set_compositionCursorPos(Vector2 value) { s_state.compositionCursorPos = value; }
IMECompositionMode Input::imeCompositionMode() { return s_state.imeMode; }
void Input::set_imeCompositionMode(IMECompositionMode mode) { s_state.imeMode = mode; }
int Input::compositionCursor() { return s_state.compositionCursor; }

bool Input::touchSupported() { return false; }
int Input::touchCount() { return static_cast<int>(s_state.touches.size()); }
Touch Input::GetTouch(int i) { return i >= 0 && i < touchCount() ? s_state.touches[static_cast<size_t>(i)] : Touch{}; }
bool Input::simulateMouseWithTouches() { return s_state.simulateMouse; }
// Turning this off while a finger holds Mouse0 releases the button at the next BeginFrame.
void Input::set_simulateMouseWithTouches(bool value) { s_state.simulateMouse = value; }
bool Input::focused() { return s_state.focused; }
const std::vector<std::string>& Input::GetJoystickNames() { return s_state.joysticks; }

// ---- controllers ----------------------------------------------------------------------------------

namespace {

// The controller that gave the latest input, or null before the first input and after the last
// used one is gone. GetButton, GetAxis2D and GetAxis2DRaw read this one alone.
const Pad* activePad() {
    const int i = s_state.lastPad;
    return i >= 0 && s_state.pads[static_cast<size_t>(i)].present ? &s_state.pads[static_cast<size_t>(i)] : nullptr;
}

float padValue(const Pad& p, int control) {
    return control >= 0 && control < kPadControlCount ? p.value[static_cast<size_t>(control)] : 0.0f;
}

Vector2 radial(Vector2 v, float deadZone, bool rescale) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Measures both axes together, so the dead zone is a circle. It also catches a centred stick,
    // whose length of 0 would be divided by below.
    if (len <= deadZone) return {};
    if (!rescale) return v;
    // Stretches the range outside the dead zone to 0..1 and keeps the direction. With a dead zone
    // of 0.2, (0.6, 0) becomes (0.5, 0), since 0.4 / 0.8 is 0.5; a corner reading of (1, 1) is cut
    // to length 1.
    const float k = std::min(1.0f, (len - deadZone) / (1.0f - deadZone)) / len;
    return {v.x * k, v.y * k};
}

}  // namespace

int Controllers::lastActive() { return activePad() ? s_state.lastPad : -1; }

std::vector<Controllers::Info> Controllers::list() {
    std::vector<Info> out;
    for (int i = 0; i < kMaxControllers; ++i)
        if (const Pad& p = s_state.pads[static_cast<size_t>(i)]; p.present) out.push_back({i, p.name, p.type});
    return out;
}

Controllers::Info Controllers::info(int id) {
    if (id < 0 || id >= kMaxControllers || !s_state.pads[static_cast<size_t>(id)].present) return {};
    const Pad& p = s_state.pads[static_cast<size_t>(id)];
    return {id, p.name, p.type};
}

bool Controllers::GetButton(int actionId) {
    const Pad* p = activePad();
    // Ids past RightTrigger are refused, so a stick cannot be read as a button.
    if (!p || actionId < 0 || actionId > static_cast<int>(PadControl::RightTrigger)) return false;
    return padValue(*p, actionId) > 0.5f;
}

Vector2 Controllers::GetAxis2DRaw(int x, int y) {
    const Pad* p = activePad();
    if (!p) return {};
    // Not rescaled: past the small dead zone the stick's own values come through, starting with a
    // jump instead of from 0.
    return radial({padValue(*p, x), padValue(*p, y)}, c_rawDeadZone, false);
}

Vector2 Controllers::GetAxis2D(int x, int y) {
    const Pad* p = activePad();
    if (!p) return {};
    return radial({padValue(*p, x), padValue(*p, y)}, c_deadZone, true);
}

void Controllers::SetMotor(int motor, float level, float duration) {
    const int i = s_state.lastPad;
    if (i < 0 || motor < 0 || motor > 1 || !std::isfinite(level)) return;
    Pad& p = s_state.pads[static_cast<size_t>(i)];
    if (!p.present || !p.rumble) return;
    p.motor[static_cast<size_t>(motor)] = std::clamp(level, 0.0f, 1.0f);
    // Unscaled time, so slowing or pausing the game's time does not lengthen the rumble. A new
    // call replaces both level and end, and a negative duration counts as 0.
    p.motorUntil[static_cast<size_t>(motor)] = Time::unscaledTime + std::max(0.0f, duration);
}

void Controllers::StopMotors() {
    // Stops every controller, not just the active one, as an earlier one may still be running.
    for (Pad& p : s_state.pads) p.motor.fill(0);
}

bool Controllers::SupportsVibration(int id) {
    return id >= 0 && id < kMaxControllers && s_state.pads[static_cast<size_t>(id)].present &&
           s_state.pads[static_cast<size_t>(id)].rumble;
}

float Controllers::MotorLevel(int id, int motor) {
    if (id < 0 || id >= kMaxControllers || motor < 0 || motor > 1) return 0;
    const Pad& p = s_state.pads[static_cast<size_t>(id)];
    // Expiry is tested when the level is read; nothing clears it at the end time. Set at 10 for
    // 0.5 seconds, a motor still answers its level at 10.5 and 0 after that.
    if (!p.present || Time::unscaledTime > p.motorUntil[static_cast<size_t>(motor)]) return 0;
    return p.motor[static_cast<size_t>(motor)];
}

bool Cursor::visible() { return s_state.cursorVisible; }
void Cursor::set_visible(bool value) { s_state.cursorVisible = value; }
CursorLockMode Cursor::lockState() { return s_state.lock; }
void Cursor::set_lockState(CursorLockMode mode) { s_state.lock = mode; }

}  // namespace engine
