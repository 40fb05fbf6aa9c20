// The device state behind Input: events queue up in order between two frames and BeginFrame
// replays them, so a press and a release inside one frame both count.
#include "engine/platform/input.h"

#include <array>
#include <mutex>
#include <variant>

namespace engine {

namespace {

struct KeyEvent { KeyCode key; bool down; };
struct MoveEvent { Vector2 position; };
struct WheelEvent { Vector2 delta; };
struct TextEvent { std::string text; };
struct CompositionEvent { std::string text; int cursor; };
struct FocusEvent { bool focused; };
using Event = std::variant<KeyEvent, MoveEvent, WheelEvent, TextEvent, CompositionEvent, FocusEvent>;

struct State {
    std::array<bool, kKeyCodeCount> held{};
    std::array<bool, kKeyCodeCount> down{};
    std::array<bool, kKeyCodeCount> up{};
    Vector2 mouse, lastMouse, delta, wheel;
    bool mouseSeen = false;
    std::string text, composition;
    int compositionCursor = 0;
    Vector2 compositionCursorPos;
    IMECompositionMode imeMode = IMECompositionMode::Auto;
    std::vector<Touch> touches;
    bool simulateMouse = true;
    bool focused = true;
    bool cursorVisible = true;
    CursorLockMode lock = CursorLockMode::None;
};

std::mutex s_queueLock;  // backends may feed from their own thread
std::vector<Event> s_queue;
std::vector<Touch> s_pendingTouches;
bool s_touchesFed = false;
State s_state;

int index(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount ? i : -1;
}

void push(Event e) {
    std::lock_guard lock(s_queueLock);
    s_queue.push_back(std::move(e));
}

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

}  // namespace

void InputFeed::KeyDown(KeyCode key) { push(KeyEvent{key, true}); }
void InputFeed::KeyUp(KeyCode key) { push(KeyEvent{key, false}); }
void InputFeed::KeySymbol(KeyCode, const std::string&) {
    // LATER: layout symbols for the key-name display of the keyboard scheme.
}
void InputFeed::MouseMoved(Vector2 p) { push(MoveEvent{p}); }
void InputFeed::MouseButton(int button, bool down) {
    if (button < 0 || button > 6) return;
    push(KeyEvent{static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down});
}
void InputFeed::Wheel(Vector2 delta) { push(WheelEvent{delta}); }
void InputFeed::Text(const std::string& utf8) { push(TextEvent{utf8}); }
void InputFeed::Composition(const std::string& utf8, int cursor) { push(CompositionEvent{utf8, cursor}); }
void InputFeed::Focus(bool focused) { push(FocusEvent{focused}); }
void InputFeed::SetTouches(const std::vector<Touch>& touches) {
    std::lock_guard lock(s_queueLock);
    s_pendingTouches = touches;
    s_touchesFed = true;
}

void Input::BeginFrame() {
    std::vector<Event> events;
    std::vector<Touch> touches;
    bool touchesFed;
    {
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
    s.lastMouse = s.mouse;
    for (auto& e : events) {
        if (auto* k = std::get_if<KeyEvent>(&e)) {
            press(s, index(k->key), k->down);
        } else if (auto* m = std::get_if<MoveEvent>(&e)) {
            if (!s.mouseSeen) s.lastMouse = m->position;
            s.mouse = m->position;
            s.mouseSeen = true;
        } else if (auto* w = std::get_if<WheelEvent>(&e)) {
            s.wheel.x += w->delta.x;
            s.wheel.y += w->delta.y;
        } else if (auto* t = std::get_if<TextEvent>(&e)) {
            s.text += t->text;
        } else if (auto* c = std::get_if<CompositionEvent>(&e)) {
            s.composition = c->text;
            s.compositionCursor = c->cursor;
        } else if (auto* f = std::get_if<FocusEvent>(&e)) {
            s.focused = f->focused;
            if (!f->focused) {
                for (int i = 0; i < kKeyCodeCount; ++i) press(s, i, false);
            }
        }
    }
    s.delta = {s.mouse.x - s.lastMouse.x, s.mouse.y - s.lastMouse.y};
    if (touchesFed) s.touches = std::move(touches);
}

void Input::Reset() {
    {
        std::lock_guard lock(s_queueLock);
        s_queue.clear();
        s_pendingTouches.clear();
        s_touchesFed = false;
    }
    s_state = State{};
}

bool Input::GetKey(KeyCode key) { int i = index(key); return i >= 0 && s_state.held[i]; }
bool Input::GetKeyDown(KeyCode key) { int i = index(key); return i >= 0 && s_state.down[i]; }
bool Input::GetKeyUp(KeyCode key) { int i = index(key); return i >= 0 && s_state.up[i]; }
bool Input::anyKey() {
    for (bool b : s_state.held) if (b) return true;
    return false;
}
bool Input::anyKeyDown() {
    for (bool b : s_state.down) if (b) return true;
    return false;
}

static KeyCode mouseKey(int button) {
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

// LATER: named axes and buttons from data; until then the standard ones are fixed here.
float Input::GetAxisRaw(const std::string& name) {
    if (name == "Horizontal") {
        return (GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D) ? 1.0f : 0.0f) -
               (GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A) ? 1.0f : 0.0f);
    }
    if (name == "Vertical") {
        return (GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W) ? 1.0f : 0.0f) -
               (GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S) ? 1.0f : 0.0f);
    }
    if (name == "Mouse X") return s_state.delta.x * 0.01f;
    if (name == "Mouse Y") return s_state.delta.y * 0.01f;
    return 0;
}
float Input::GetAxis(const std::string& name) { return GetAxisRaw(name); }

static KeyCode buttonKey(const std::string& name, KeyCode* second) {
    *second = KeyCode::None;
    if (name == "Submit") { *second = KeyCode::KeypadEnter; return KeyCode::Return; }
    if (name == "Cancel") return KeyCode::Escape;
    return KeyCode::None;
}
bool Input::GetButton(const std::string& name) {
    KeyCode b; KeyCode a = buttonKey(name, &b);
    return GetKey(a) || GetKey(b);
}
bool Input::GetButtonDown(const std::string& name) {
    KeyCode b; KeyCode a = buttonKey(name, &b);
    return GetKeyDown(a) || GetKeyDown(b);
}
bool Input::GetButtonUp(const std::string& name) {
    KeyCode b; KeyCode a = buttonKey(name, &b);
    return GetKeyUp(a) || GetKeyUp(b);
}

const std::string& Input::inputString() { return s_state.text; }
const std::string& Input::compositionString() { return s_state.composition; }
Vector2 Input::compositionCursorPos() { return s_state.compositionCursorPos; }
void Input::set_compositionCursorPos(Vector2 value) { s_state.compositionCursorPos = value; }
IMECompositionMode Input::imeCompositionMode() { return s_state.imeMode; }
void Input::set_imeCompositionMode(IMECompositionMode mode) { s_state.imeMode = mode; }
int Input::compositionCursor() { return s_state.compositionCursor; }

bool Input::touchSupported() { return false; }
int Input::touchCount() { return static_cast<int>(s_state.touches.size()); }
Touch Input::GetTouch(int i) {
    return i >= 0 && i < touchCount() ? s_state.touches[static_cast<size_t>(i)] : Touch{};
}
bool Input::simulateMouseWithTouches() { return s_state.simulateMouse; }
void Input::set_simulateMouseWithTouches(bool value) { s_state.simulateMouse = value; }
bool Input::focused() { return s_state.focused; }

bool Cursor::visible() { return s_state.cursorVisible; }
void Cursor::set_visible(bool value) { s_state.cursorVisible = value; }
CursorLockMode Cursor::lockState() { return s_state.lock; }
void Cursor::set_lockState(CursorLockMode mode) { s_state.lock = mode; }

}  // namespace engine
