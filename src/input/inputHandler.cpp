/*
 * Turns raw device input into one active scheme, a virtual pointer and a stream of answers for the
 * game and the UI. Update sets the order: it clears the handled latch, polls the schemes, picks
 * the device family, then derives touch latch, cursor, button and navigation state, and casts the
 * pointer last. The static queries reach the instance through Instance() and read the scheme
 * chosen in that step. Cursor position, active family and handled latch live in the world's
 * runState, so they outlast an instance. The UI module reads the same results through the
 * BaseInput overrides at the end.
 */
#include "input/inputHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/io/prefs.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "input/inputUiBridge.h"
#include "input/uiCursor.h"
#include "input/uiDebug.h"
#include "input/vibrationScript.h"
#include "stage/stageServices.h"

using engine::Input;
namespace Log = engine::Log;
using engine::PlayerPrefs;
using engine::Vector2;
using Type = input_types::ControllerInputType;

ENGINE_REGISTER_COMPONENT(inputHandler)

namespace {

// Navigation actions are recognised by value, 0 to 4, so they must stay the first five entries of
// InputAction. Reordering that enum would change which queries a text field blocks.
bool isNavigation(InputAction a) { return static_cast<int>(a) >= 0 && static_cast<int>(a) <= 4; }

// Seven significant digits without trailing zeros: 20 prints as "20" and the default speed as
// "18.11111".
std::string formatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace

// ---- instance and lifecycle -----------------------------------------------------------------------------

inputHandler* inputHandler::Instance() {
    if (inputHandler* h = state().m_instance.get()) return h;
    // During shutdown a miss is expected, so it neither searches the world nor logs an error.
    if (state().m_isApplicationQuitting) return nullptr;
    // A miss is searched again at most once a frame: queries come many times a frame.
    if (state().lastSearchFrame == engine::Time::frameCount && state().missingLogged) return nullptr;
    state().lastSearchFrame = engine::Time::frameCount;
    if (inputHandler* h = engine::FindObjectOfType<inputHandler>()) {
        state().m_instance = h;
        state().missingLogged = false;
        return h;
    }
    if (!state().missingLogged) {
        state().missingLogged = true;
        Log::Error("Could not find inputHandler instance!");
    }
    return nullptr;
}

// Scales the pointer speed to the screen width, with 1920 as the reference. At 3840 pixels the
// ratio is 2, so a stick crosses the screen in the same time as at 1920. The height has no
// influence.
void inputHandler::SetResolution(int _width, int /*_height*/) {
    if (inputHandler* h = Instance()) h->m_resolutionWidthRatio = static_cast<float>(_width) / 1920.0f;
}

inputHandler* inputHandler::CreatePersistent(engine::World& _world) {
    engine::Object* o = _world.CreateObject("InputHandler");
    _world.DontDestroyOnLoad(o);
    return o->AddComponent<inputHandler>();
}

// The gamepad, touch and switch schemes are not listed here; Awake creates those that are still
// unset.
void inputHandler::fields(engine::Fields& f) {
    f("m_keyboardControlScheme", m_keyboardControlScheme);
    f("InputActionIconTemplate", InputActionIconTemplate);
    f("m_minJoystickSpeed", m_minJoystickSpeed);
    f("m_maxJoystickSpeed", m_maxJoystickSpeed);
    f("m_joystickSensitivityTickLength", m_joystickSensitivityTickLength);
    f("m_defaultJoystickSensitivity", m_defaultJoystickSensitivity);
    f("m_uiJoystickAxialDeadZone", m_uiJoystickAxialDeadZone);
    f("m_joystickCurve", m_joystickCurve);
}

void inputHandler::Awake() {
    // The first handler to wake keeps the role; a later one does not displace it while it lives.
    if (!state().m_instance.get()) state().m_instance = this;
    state().missingLogged = false;
    // Only a root object is marked persistent here; a handler placed under a parent depends on
    // that parent's lifetime.
    if (!gameObject().transform().parent()) gameObject().world()->DontDestroyOnLoad(&gameObject());
    // The handler must run ahead of other components, or their queries would see last frame's
    // polls and a handled latch not yet cleared.
    gameObject().world()->RunFirst(this);
    if (!m_keyboardControlScheme) {
        controlScheme_kbm::RegisterLoader();
        m_keyboardControlScheme = engine::Assets::Load<controlScheme_kbm>("input/controlScheme_kbm.json");
        // A failed load falls back to a default-constructed scheme. Start, Update and the binding
        // queries dereference these pointers without a check, so Awake must leave none of the
        // keyboard, gamepad and touch schemes null.
        if (!m_keyboardControlScheme) m_keyboardControlScheme = std::make_shared<controlScheme_kbm>();
    }
    if (!m_gamepadControlScheme) {
        controlScheme_gamepad::RegisterLoader();
        m_gamepadControlScheme = engine::Assets::Load<controlScheme_gamepad>("input/controlScheme_gamepad.json");
        if (!m_gamepadControlScheme) m_gamepadControlScheme = std::make_shared<controlScheme_gamepad>();
    }
    if (!m_standaloneTouchScreen) m_standaloneTouchScreen = std::make_shared<touchScheme_native>();
    if (!m_switchControlScheme) m_switchControlScheme = std::make_shared<controlScheme_switch>();
}

void inputHandler::Start() {
    Input::set_simulateMouseWithTouches(false);
    // The setters store a preference only when the value differs from the field, and they work
    // before any scheme is active. A stored -1 equals the initial field value and returns
    // silently, which the fallback below also catches.
    set_CurrentJoystickSensitivity(PlayerPrefs::GetInt("inputHandler.js", m_defaultJoystickSensitivity));
    // A stored step out of range was refused above; the default applies instead of leaving -1.
    if (m_currentJoystickSensitivity < 0) set_CurrentJoystickSensitivity(m_defaultJoystickSensitivity);
    set_AreAnalogSticksReversed(PlayerPrefs::GetInt("inputHandler.asr", 0) != 0);
    set_IsVibrationEnabled(PlayerPrefs::GetInt("inputHandler.vi", 1) != 0);
    m_keyboardControlScheme->Init();
    m_gamepadControlScheme->Init();
    m_standaloneTouchScreen->Init();
    SetResolution(engine::Screen::width(), engine::Screen::height());
    CenterCursor();
    // This lookup comes before SwitchDevices, which asks the found object to refresh its selection
    // when the first family is activated.
    m_cachedUiSceneControllerInputHandler = engine::FindObjectOfType<uiSceneControllerInputHandler>();
    RefreshInputOverride();
    SwitchDevices();
}

void inputHandler::Update() {
    // The latch is cleared before anything can ask for a press, so each frame offers one press to
    // the non-ignoring queries.
    state().m_inputHandledFlag = false;
    m_keyboardControlScheme->Poll();
    m_gamepadControlScheme->Poll();
    m_standaloneTouchScreen->Poll();
    // Switching needs the fresh polls above, and everything below uses the scheme it selects.
    // Polling and switching go on during a rebind; the steps after the check do not.
    SwitchDevices();
    if (IsListeningForRebind()) {
        // LATER: the rebind step.
        return;
    }
    if (m_currentTouchScheme) {
        m_currentTouchScheme->Update();
        updateMenuTouchLatch();
    }
    if (m_currentControlScheme) {
        m_currentControlScheme->Update();
        // Accepting while a text field is active drops the UI selection.
        if (m_activatedInputField.get() && m_currentControlScheme->IsInputActionPressed(InputAction::Menu_Accept))
            inputUiBridge::SetSelectedGameObject(nullptr);
        // Order matters from here on: the cursor is moved first, so the cast at the end of the
        // frame tests this frame's position and not the previous one.
        moveVirtualCursor();
        updatePointerButton();
        updateNavAxes();
    }
    castPointer();
    // LATER: the post-rebind mouse lock is released once the left button is up.
}

void inputHandler::OnSceneLoaded() {
    // The cached object belongs to a scene while this component survives loads, so it is looked up
    // again, and the new scene's UI module gets this handler as its source.
    m_cachedUiSceneControllerInputHandler = engine::FindObjectOfType<uiSceneControllerInputHandler>();
    RefreshInputOverride();
}

void inputHandler::OnApplicationQuit() { state().m_isApplicationQuitting = true; }

void inputHandler::OnDestroy() {
    // Only the registered handler clears the shared state; destroying a surplus one must not
    // unregister the live one. Once cleared, Instance() is free to search for a successor.
    if (state().m_instance.get() != this) return;
    state().m_instance = nullptr;
    state().frame.device = Type::Unknown;
}

void inputHandler::RefreshInputOverride() {
    // The scene's module, inactive ones included: a menu enabled later still reads through us.
    if (auto* module = engine::FindObjectOfType<engine::ui::UIInputModule>(true)) module->set_inputOverride(this);
}

// ---- device switch ---------------------------------------------------------------------------------------

void inputHandler::SwitchDevices() {
    // The device family is frozen while a text field is being edited.
    if (m_activatedInputField.get()) return;
    // OnInputFieldExited sets this flag. One call is skipped, so the input that ended the editing
    // does not also switch devices.
    if (m_inputFieldSubmitFlag) {
        m_inputFieldSubmitFlag = false;
        return;
    }
    Type candidate = m_currentControllerInputType;
    // With no scheme yet, as on the call from Start, the keyboard is the candidate. It differs
    // from the initial Unknown, so some family is activated even when nothing is touched.
    if (!m_currentControlScheme && !m_currentTouchScheme) candidate = Type::Keyboard;

    const bool touch = m_standaloneTouchScreen->TouchCount() > 0;
    const bool keyboard = m_keyboardControlScheme->AnyKeyOrButtonPressed() || m_keyboardControlScheme->AnyAxisMoved();
    const bool gamepad = m_gamepadControlScheme->AnyKeyOrButtonPressed() || m_gamepadControlScheme->AnyAxisMoved();

    const int slot = m_gamepadControlScheme->CurrentActiveGamepadSlot();
    const bool slotChanged = slot != m_curActiveGamepadSlot;
    if (slotChanged) m_curActiveGamepadSlot = slot;

    // Fixed priority when several devices act in one frame: touch, then keyboard, then gamepad. If
    // a key and a stick are both used, the result is Keyboard. With no activity the current family
    // stays.
    const Type next = touch ? Type::Touch : keyboard ? Type::Keyboard : gamepad ? Type::Gamepad : candidate;
    // A changed gamepad slot passes even when the family is the same, so going from slot 0 to slot
    // 1 deactivates and reactivates the scheme and notifies the listeners again.
    if (!slotChanged && next == m_currentControllerInputType) return;

    char line[96];
    std::snprintf(line, sizeof line, "Switched from %s to %s",
                  std::string(input_types::ControllerInputTypeName(m_currentControllerInputType)).c_str(),
                  std::string(input_types::ControllerInputTypeName(next)).c_str());
    uiDebug::Log(this, line);

    m_currentControllerInputType = next;
    state().frame.device = next;
    // Both pointers can be set, and one may belong to a scheme that was already deactivated, hence
    // the IsActive test. Deactivation comes before the new OnActivate, so a scheme that replaces
    // itself ends up active.
    if (m_currentControlScheme && m_currentControlScheme->IsActive()) m_currentControlScheme->OnDeactivate();
    if (m_currentTouchScheme && m_currentTouchScheme->IsActive()) m_currentTouchScheme->OnDeactivate();
    switch (next) {
        case Type::Keyboard:
            m_currentControlScheme = m_keyboardControlScheme.get();
            m_currentControlScheme->OnActivate();
            break;
        case Type::Gamepad:
            m_currentControlScheme = m_gamepadControlScheme.get();
            m_currentControlScheme->OnActivate();
            break;
        case Type::Touch:
            m_currentTouchScheme = m_standaloneTouchScreen.get();
            m_currentTouchScheme->OnActivate();
            break;
        case Type::Unknown:
            m_currentControlScheme = nullptr;
            m_currentTouchScheme = nullptr;
            return;
    }
    // The selection refresh and the event come after the new scheme is active and frame.device is
    // set, so listeners that query the handler see the new family.
    if (auto* ui = m_cachedUiSceneControllerInputHandler.get()) ui->RefreshUISelection();
    OnControllerInputTypeChanged.Invoke();
    // A gamepad moves the pointer by steps from where it stands, so it needs a visible start. A
    // mouse that left the window at x = -5 would otherwise leave it out of sight; a position
    // inside the screen is kept.
    if (next == Type::Gamepad) {
        const auto w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        const Vector2 c = state().frame.cursor;
        if (c.x < 0 || c.x > w || c.y < 0 || c.y > h) CenterCursor();
    }
}

// ---- device family and action queries -------------------------------------------------------------------

Type inputHandler::CurrentControllerInputType() {
    inputHandler* h = Instance();
    return h ? h->m_currentControllerInputType : Type::Unknown;
}

// This refuses only Unknown; it does not test whether such a device is connected.
bool inputHandler::IsControllerInputTypeAvailable(Type _type) { return _type != Type::Unknown; }

controlScheme* inputHandler::scheme() {
    inputHandler* h = Instance();
    if (!h || IsListeningForRebind()) return nullptr;
    return h->m_currentControlScheme;
}

namespace {
// Navigation answers false while a text field takes the keys.
bool navigationBlocked(InputAction a) { return isNavigation(a) && inputHandler::ActiveInputField(); }
}  // namespace

bool inputHandler::IsDown(InputAction a) {
    controlScheme* s = scheme();
    return s && !navigationBlocked(a) && s->IsInputActionDown(a);
}

// The latch covers all actions together: once one non-ignoring query finds a press, a later one
// for a different action is also answered false in that frame. An ignoring query neither reads nor
// sets the latch. A query that finds nothing leaves it open for the next caller.
bool inputHandler::IsPressed(InputAction a, bool _ignoreInputHandled) {
    controlScheme* s = scheme();
    if (!s || navigationBlocked(a)) return false;
    if (_ignoreInputHandled) return s->IsInputActionPressed(a);
    if (state().m_inputHandledFlag) return false;
    state().m_inputHandledFlag = s->IsInputActionPressed(a);
    return state().m_inputHandledFlag;
}

bool inputHandler::IsReleased(InputAction a) {
    controlScheme* s = scheme();
    return s && !navigationBlocked(a) && s->IsInputActionReleased(a);
}

Vector2 inputHandler::GetAxis2D(InputAction a) {
    controlScheme* s = scheme();
    return s && !navigationBlocked(a) ? s->GetAxis2D(a) : Vector2{};
}

Vector2 inputHandler::GetAxis2DRaw(InputAction a) {
    controlScheme* s = scheme();
    return s && !navigationBlocked(a) ? s->GetAxis2DRaw(a) : Vector2{};
}

bool inputHandler::IsAnyKeyOrButtonDown() {
    controlScheme* s = scheme();
    return s && s->AnyKeyOrButtonDown();
}

bool inputHandler::IsAnyKeyOrButtonPressed() {
    controlScheme* s = scheme();
    return s && s->AnyKeyOrButtonPressed();
}

bool inputHandler::HasAnyAxisMoved() {
    controlScheme* s = scheme();
    return s && s->AnyAxisMoved();
}

// ---- settings ---------------------------------------------------------------------------------------------

int inputHandler::JoystickSensitivityTickLength() {
    inputHandler* h = Instance();
    // The fallbacks here and below, 10 and 8, repeat the member initialisers in the header; keep
    // them in step.
    return h ? h->m_joystickSensitivityTickLength : 10;
}

int inputHandler::DefaultJoystickSensitivity() {
    inputHandler* h = Instance();
    return h ? h->m_defaultJoystickSensitivity : 8;
}

int inputHandler::CurrentJoystickSensitivity() {
    inputHandler* h = Instance();
    // The value -1 means that no step has been applied or that there is no handler.
    return h ? h->m_currentJoystickSensitivity : -1;
}

void inputHandler::set_CurrentJoystickSensitivity(int v) {
    if (inputHandler* h = Instance()) h->applySensitivity(v);
}

// Turns a step into a pointer speed. Valid steps run from 0 to the tick length minus 1, and the
// two ends map to the minimum and maximum speed. With the defaults, step 8 of 10 gives 3 + 17 *
// 8/9, about 18.1. A value out of range leaves the field, the preference and the speed untouched.
void inputHandler::applySensitivity(int v) {
    if (v == m_currentJoystickSensitivity) return;
    if (v < 0 || v >= m_joystickSensitivityTickLength) {
        Log::Error("Trying to set currentJoystickSensitivityTick outside or range!", this);
        return;
    }
    m_currentJoystickSensitivity = v;
    PlayerPrefs::SetInt("inputHandler.js", v);
    stageServices::PrefSaveDirty();
    // A tick length of 1 would divide by zero below. The step is already stored at this point, but
    // the old speed stays.
    if (m_joystickSensitivityTickLength <= 1) {
        Log::Error("joystickSensitivityTickLength invalid!", this);
        return;
    }
    m_joystickSpeed = engine::Lerp(m_minJoystickSpeed, m_maxJoystickSpeed,
                                   static_cast<float>(v) / static_cast<float>(m_joystickSensitivityTickLength - 1));
    Log::Info("m_joystickSpeed set to " + formatFloat(m_joystickSpeed), this);
}

float inputHandler::CurrentJoystickSpeed() {
    inputHandler* h = Instance();
    return h ? h->m_joystickSpeed * h->m_resolutionWidthRatio : 1.0f;
}

float inputHandler::CurrentUIJoystickAxialDeadZone() {
    inputHandler* h = Instance();
    return h ? h->m_uiJoystickAxialDeadZone : 0.0f;
}

bool inputHandler::AreAnalogSticksReversed() {
    inputHandler* h = Instance();
    return h && h->m_areAnalogSticksReversed;
}

void inputHandler::set_AreAnalogSticksReversed(bool v) {
    inputHandler* h = Instance();
    if (!h || v == h->m_areAnalogSticksReversed) return;
    h->m_areAnalogSticksReversed = v;
    // The scheme refreshes its sticks after the field has changed, so it can read the new value.
    // Start calls this setter before a scheme exists, hence the null test.
    if (h->m_currentControlScheme) h->m_currentControlScheme->RefreshAnalogSticks();
    PlayerPrefs::SetInt("inputHandler.asr", v ? 1 : 0);
    stageServices::PrefSaveDirty();
}

bool inputHandler::IsVibrationEnabled() {
    inputHandler* h = Instance();
    return h && h->m_isVibrationEnabled;
}

void inputHandler::set_IsVibrationEnabled(bool v) {
    inputHandler* h = Instance();
    if (!h || v == h->m_isVibrationEnabled) return;
    h->m_isVibrationEnabled = v;
    PlayerPrefs::SetInt("inputHandler.vi", v ? 1 : 0);
    stageServices::PrefSaveDirty();
    // Turning the setting off also ends a vibration in progress, because the gate in SendVibration
    // stops only new requests.
    if (!v) vibrationScript::Stop();
}

// ---- bindings, texts and icons ------------------------------------------------------------------------------

void inputHandler::RevertToDefaultBindings(bool _currentSchemeOnly) {
    if (_currentSchemeOnly) {
        if (m_currentControlScheme) m_currentControlScheme->RevertToDefault();
        return;
    }
    m_keyboardControlScheme->RevertToDefault();
    m_gamepadControlScheme->RevertToDefault();
}

void inputHandler::RevertCurrentBindings() {
    // Reloads the active scheme's bindings through its Load, the counterpart of the Save below.
    if (m_currentControlScheme) m_currentControlScheme->Load();
}

void inputHandler::SaveCurrentBindings() {
    if (m_currentControlScheme) m_currentControlScheme->Save();
}

controlScheme::SpriteArray inputHandler::QueryInputActionIcons(InputAction a, int slot) {
    return m_currentControlScheme ? m_currentControlScheme->GetIcons(a, slot, false) : nullptr;
}

controlScheme::SpriteArray inputHandler::QueryInputActionIconTutorial(InputAction a) {
    // The tutorial variant differs by the final argument of GetIcons and uses layout slot 0.
    return m_currentControlScheme ? m_currentControlScheme->GetIcons(a, 0, true) : nullptr;
}

controlScheme::SpriteArray inputHandler::QueryInputActionIconsForDeviceType(Type t, InputAction a, int slot) {
    if (t == Type::Gamepad) return m_gamepadControlScheme->GetIcons(a, slot, false);
    if (t == Type::Keyboard) return m_keyboardControlScheme->GetIcons(a, slot, false);
    return nullptr;
}

std::string inputHandler::QueryInputActionString(InputAction a, int slot) {
    // Without an active scheme the text is the visible marker "<null>", whereas the per-device
    // query below returns an empty string for families other than keyboard and gamepad.
    return m_currentControlScheme ? m_currentControlScheme->GetBindingString(a, slot) : "<null>";
}

std::string inputHandler::QueryInputActionStringForDeviceType(Type t, InputAction a, int slot) {
    if (t == Type::Gamepad) return m_gamepadControlScheme->GetBindingString(a, slot);
    if (t == Type::Keyboard) return m_keyboardControlScheme->GetBindingString(a, slot);
    return "";
}

// ---- rebinding ---------------------------------------------------------------------------------------------

void inputHandler::BeginRebind(InputAction, int, std::vector<InputAction>) {
    // LATER: start listening for the new key or button.
}

void inputHandler::EndRebind() {
    // LATER: stop listening and cancel both schemes' rebinds.
}

// Reads the stored instance directly and not through Instance(), so asking never starts a search
// or logs a miss. The frame to be ignored counts as listening too.
bool inputHandler::IsListeningForRebind() {
    inputHandler* h = state().m_instance.get();
    return h && (h->m_listeningForRebind || h->m_rebindFrameIgnore);
}

// ---- text fields -----------------------------------------------------------------------------------------------

void inputHandler::OnInputFieldEntered(engine::Component* _field) {
    if (!_field) return;
    engine::Component* active = m_activatedInputField.get();
    // The old field is deselected while it is still the recorded one. If it reports its exit
    // during this call, OnInputFieldExited accepts the report; after the assignment below it would
    // be ignored.
    if (active && active != _field) inputUiBridge::SetSelectedGameObject(nullptr);
    m_activatedInputField = _field;
    // The object is selected only when it is not selected already, which avoids a needless second
    // selection.
    if (inputUiBridge::currentSelectedGameObject() != &_field->gameObject())
        inputUiBridge::SetSelectedGameObject(&_field->gameObject());
}

void inputHandler::OnInputFieldExited(engine::Component* _field) {
    // A late exit from a field that has already been replaced must not clear its successor.
    if (!_field || m_activatedInputField.get() != _field) return;
    m_activatedInputField = nullptr;
    // The selection is left alone while the event system is in the middle of changing it; a nested
    // change would interfere with the one under way.
    if (!inputUiBridge::alreadySelecting()) inputUiBridge::SetSelectedGameObject(nullptr);
    m_inputFieldSubmitFlag = true;
}

engine::Component* inputHandler::ActiveInputField() {
    inputHandler* h = state().m_instance.get();
    return h ? h->m_activatedInputField.get() : nullptr;
}

// ---- vibration and console operations ----------------------------------------------------------------------

void inputHandler::SendVibration(int motor, float level, float duration) {
    inputHandler* h = Instance();
    if (h && h->m_currentControlScheme && h->m_isVibrationEnabled)
        h->m_currentControlScheme->SendVibration(motor, level, duration);
}

void inputHandler::SetVibration(engine::Vector4 left, engine::Vector4 right) {
    inputHandler* h = Instance();
    // The active scheme serves only as a condition here; the values go to the switch scheme.
    if (h && h->m_currentControlScheme && h->m_isVibrationEnabled && h->m_switchControlScheme)
        h->m_switchControlScheme->SetVibration(left, right);
}

void inputHandler::StopVibration() {
    inputHandler* h = Instance();
    // Stopping ignores the vibration setting, so motors can still be silenced after it was turned
    // off.
    if (h && h->m_currentControlScheme) h->m_currentControlScheme->StopVibration();
}

void inputHandler::ReinitialiseGamepad() {
    m_gamepadControlScheme->Init();
    m_gamepadControlScheme->OnActivate();
}

// ---- the virtual pointer -----------------------------------------------------------------------------------------

void inputHandler::CenterCursor() {
    state().frame.cursor = {static_cast<float>(engine::Screen::width()) / 2.0f,
                            static_cast<float>(engine::Screen::height()) / 2.0f};
    // The on-screen cursor, if one is registered, must be moved along with the stored position, or
    // the two would disagree.
    if (uiCursor* c = m_cursor.get()) c->SetCursorPosition(state().frame.cursor.x, state().frame.cursor.y);
}

void inputHandler::RegisterCursor(uiCursor* _cursor) { m_cursor = _cursor; }

bool inputHandler::MouseEventsActive() {
    inputHandler* h = Instance();
    if (!h) return true;
    uiCursor* c = h->m_cursor.get();
    // Mouse events count as active when no handler or no cursor is registered; only a registered
    // cursor can turn them off.
    return !c || c->AreMouseEventsActive();
}

bool inputHandler::IsPointerDown() {
    inputHandler* h = Instance();
    if (!h) return false;
    // A latched finger counts as a held pointer, whatever the action bindings say.
    if (h->m_touchAsMenuCursorFingerId != -1) return true;
    return IsDown(InputAction::Gameplay_LiftAndPlace);
}

bool inputHandler::IsPointerPressed() {
    inputHandler* h = Instance();
    if (!h) return false;
    if (h->m_touchAsMenuCursorPhase == engine::TouchPhase::Began) return true;
    // Passing true keeps this query from taking the frame's press away from other callers.
    return IsPressed(InputAction::Gameplay_LiftAndPlace, true);
}

bool inputHandler::IsPointerReleased() {
    inputHandler* h = Instance();
    if (!h) return false;
    if (h->m_touchAsMenuCursorPhase == engine::TouchPhase::Ended) return true;
    return IsReleased(InputAction::Gameplay_LiftAndPlace);
}

bool inputHandler::IsPointerOverObject() {
    inputHandler* h = Instance();
    if (!h) return false;
    // Outside touch the UI is asked with pointer id -1, on touch with id 0. On touch the object
    // found by castPointer is a second chance when the UI reports nothing.
    if (h->m_currentControllerInputType != Type::Touch) return inputUiBridge::IsPointerOverGameObject(-1);
    if (inputUiBridge::IsPointerOverGameObject(0)) return true;
    return h->m_cachedPointerEventData && h->m_cachedPointerEventData->pointerEnter;
}

engine::PointerEventData* inputHandler::CachedPointerEvenData() {
    inputHandler* h = Instance();
    return h ? h->m_cachedPointerEventData.get() : nullptr;
}

engine::TouchPhase inputHandler::TouchAsMenuCursorPhase() {
    inputHandler* h = Instance();
    // Canceled doubles as the value for no touch, as in updateMenuTouchLatch.
    return h ? h->m_touchAsMenuCursorPhase : engine::TouchPhase::Canceled;
}

int inputHandler::TouchCount() {
    inputHandler* h = Instance();
    if (!h) return 0;
    return h->m_currentTouchScheme ? h->m_currentTouchScheme->TouchCount() : Input::touchCount();
}

std::vector<engine::Touch> inputHandler::Touches() {
    inputHandler* h = Instance();
    return h && h->m_currentTouchScheme ? h->m_currentTouchScheme->Touches() : std::vector<engine::Touch>{};
}

engine::Touch inputHandler::GetTouchAtIdx(int i) {
    if (inputHandler* h = Instance()) return h->GetTouch(i);
    // Without a handler the result is a touch with finger id -1, the value that also marks an
    // empty latch.
    engine::Touch t;
    t.fingerId = -1;
    return t;
}

bool inputHandler::IsTouchDown(int i) {
    inputHandler* h = Instance();
    return h && h->m_currentTouchScheme && h->m_currentTouchScheme->IsTouchDown(i);
}

void inputHandler::SetMotionControl() {
    // The first call turns tilt control on in the right mode. Later calls find it on and only
    // recentre the pointer.
    if (state().TiltControl == tiltMode::none) {
        state().TiltControl = tiltMode::right;
        return;
    }
    if (inputHandler* h = Instance()) h->CenterCursor();
}

void inputHandler::updateMenuTouchLatch() {
    if (m_currentTouchScheme->TouchCount() <= 0) {
        m_touchAsMenuCursorPhase = engine::TouchPhase::Canceled;
        m_touchAsMenuCursorFingerId = -1;
        return;
    }
    const engine::Touch t = m_currentTouchScheme->GetTouch(0);
    // The id is taken from the first touch and kept until the touch count falls to zero; only the
    // phase is refreshed each frame.
    if (m_touchAsMenuCursorFingerId == -1) m_touchAsMenuCursorFingerId = t.fingerId;
    m_touchAsMenuCursorPhase = t.phase;
}

void inputHandler::moveVirtualCursor() {
    runState& run = state();
    frameValues& frame = run.frame;
    // Outside the gamepad the pointer simply follows the mouse position, and the delta is reported
    // as zero.
    if (m_currentControllerInputType != Type::Gamepad) {
        frame.cursor = Input::mousePosition();
        frame.delta = {};
        return;
    }
    // A cursor that has mouse events turned off keeps its position.
    if (!MouseEventsActive()) return;
    Vector2 d = run.TiltControl != tiltMode::none
                    ? m_currentControlScheme->GetAxisTilt(run.TiltControl)
                    : m_currentControlScheme->GetAxis2DRaw(InputAction::Gameplay_CursorMove);
    frame.delta = d;
    // Leaving here for a centred stick also protects the division by the length below, which would
    // be zero.
    if (d.x == 0 && d.y == 0) return;
    if (run.TiltControl == tiltMode::none) {
        // Quadratic response: half deflection moves at a quarter of full speed.
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // The length is capped at 1 so that diagonals gain no speed: (1, 1) has length 1.41 and
        // becomes about (0.71, 0.71), which is again length 1.
        const float m = std::min(len, 1.0f);
        d = {m * m * d.x / len, m * m * d.y / len};
    }
    // The speed is in pixels per sixtieth of a second, so the factor makes movement independent of
    // the frame rate. At speed 7.5 and width 1920, a 1/60 s frame moves 7.5 pixels at full
    // deflection and a 1/30 s frame 15.
    const float k = CurrentJoystickSpeed() * engine::Time::deltaTime * 60.0f;
    d = {d.x * k, d.y * k};
    frame.delta = d;
    // The position stops at the screen edges, while frame.delta keeps the full step computed
    // above.
    frame.cursor = {std::clamp(frame.cursor.x + d.x, 0.0f, static_cast<float>(engine::Screen::width())),
                    std::clamp(frame.cursor.y + d.y, 0.0f, static_cast<float>(engine::Screen::height()))};
}

void inputHandler::updatePointerButton() {
    auto* ui = m_cachedUiSceneControllerInputHandler.get();
    // Without a scene handler, click simulation is on.
    m_simulateMouseUpForGamepad = ui ? ui->canSimulateMouseUpForGamepad : true;
    // Must precede the new value: uiMouseButton finds the down and up edges by comparing these two
    // fields.
    m_wasCursorDown = m_isCursorDown;
    // A press released before the frame (a quick tap) still gives its down frame, so the UI sees the click.
    const bool a = IsDown(InputAction::Gameplay_LiftAndPlace) || IsPressed(InputAction::Gameplay_LiftAndPlace, true);
    if (m_simulateMouseUpForGamepad && m_currentControllerInputType == Type::Gamepad) {
        // Each hold gives one frame of button down, then up: a click.
        if (a && m_gamepadButtonCursorDownFlag) {
            // For a button held three frames, the first sets the cursor down and the flag, and the
            // second and third land here and report it up. The UI thus sees down in frame one and
            // up in frame two.
            m_isCursorDown = false;
        } else {
            // Reached on the first frame of a hold and whenever the button is up; the latter
            // clears the flag and arms the next click.
            m_isCursorDown = a;
            m_gamepadButtonCursorDownFlag = a;
        }
        return;
    }
    m_isCursorDown = a;
    // Without click simulation the state follows the button, so a hold can drag. Clearing the flag
    // keeps an old hold from swallowing the first down frame when simulation returns.
    m_gamepadButtonCursorDownFlag = false;
}

void inputHandler::updateNavAxes() {
    m_uiNavAxis = {m_currentControlScheme->GetHorizontalAxis(), m_currentControlScheme->GetVerticalAxis()};
    const float dz = m_uiJoystickAxialDeadZone;
    // The dead zone is round and compared in squares, which saves a root. With 0.1 the limit is
    // 0.01: (0.06, 0.06) gives 0.0072 and becomes zero, while (0.1, 0.05) gives 0.0125 and passes
    // unscaled.
    if (m_uiNavAxis.x * m_uiNavAxis.x + m_uiNavAxis.y * m_uiNavAxis.y <= dz * dz) m_uiNavAxis = {};
}

void inputHandler::castPointer() {
    // Created once and reused, so the pointer handed out by CachedPointerEvenData stays the same
    // for the handler's life once it exists.
    if (!m_cachedPointerEventData) m_cachedPointerEventData = std::make_unique<engine::PointerEventData>();
    engine::PointerEventData& e = *m_cachedPointerEventData;
    if (m_currentControllerInputType != Type::Touch) {
        // On touch with no finger down neither branch applies, and the last touched position is
        // cast again.
        e.position = state().frame.cursor;
    } else if (touchCount() > 0) {
        e.position = GetTouch(0).position;
    }
    inputUiBridge::RaycastAll(e, m_raycastResultCache);
    // Reset before the search so that an empty result does not leave last frame's object. The
    // first hit that has an object wins, in the order RaycastAll delivers them.
    e.pointerEnter = nullptr;
    for (const engine::ui::RaycastResult& r : m_raycastResultCache)
        if (r.gameObject) {
            e.pointerEnter = r.gameObject;
            break;
        }
    m_raycastResultCache.clear();
}

// ---- the UI input source ------------------------------------------------------------------------------------------

std::string inputHandler::compositionString() { return Input::compositionString(); }
engine::IMECompositionMode inputHandler::imeCompositionMode() { return Input::imeCompositionMode(); }
void inputHandler::set_imeCompositionMode(engine::IMECompositionMode m) { Input::set_imeCompositionMode(m); }
Vector2 inputHandler::compositionCursorPos() { return Input::compositionCursorPos(); }
void inputHandler::set_compositionCursorPos(Vector2 p) { Input::set_compositionCursorPos(p); }
// The answer follows the active family, not the connected hardware.
bool inputHandler::mousePresent() { return m_currentControllerInputType != Type::Touch; }

bool inputHandler::uiMouseButton(int button, MouseQuery q) const {
    // While a rebind listens, the UI must not react to the button that is being captured.
    if (IsListeningForRebind() || m_postRebindMouseLock) return false;
    // Only the left button is virtual. Other buttons, and every button before a scheme is active,
    // are read from the hardware.
    if (button != 0 || !m_currentControlScheme) {
        switch (q) {
            case MouseQuery::Down: return Input::GetMouseButtonDown(button);
            case MouseQuery::Up: return Input::GetMouseButtonUp(button);
            case MouseQuery::Held: return Input::GetMouseButton(button);
        }
    }
    if (!MouseEventsActive()) return false;
    switch (q) {
        // Down and Up are edges between last frame's and this frame's state, each true for one
        // frame; Held is the state itself.
        case MouseQuery::Down: return m_isCursorDown && !m_wasCursorDown;
        case MouseQuery::Up: return !m_isCursorDown && m_wasCursorDown;
        case MouseQuery::Held: return m_isCursorDown;
    }
    return false;
}

bool inputHandler::GetMouseButtonDown(int b) { return uiMouseButton(b, MouseQuery::Down); }
bool inputHandler::GetMouseButtonUp(int b) { return uiMouseButton(b, MouseQuery::Up); }
bool inputHandler::GetMouseButton(int b) { return uiMouseButton(b, MouseQuery::Held); }
// The UI gets the virtual pointer, so it works the same with a mouse and a gamepad.
Vector2 inputHandler::mousePosition() { return state().frame.cursor; }

Vector2 inputHandler::mouseScrollDelta() {
    const Vector2 d = Input::mouseScrollDelta();
    return {-d.x, d.y};
}

bool inputHandler::touchSupported() { return Input::touchSupported(); }

int inputHandler::touchCount() {
    // Before a touch scheme has been chosen, the platform's own touches are reported, here and in
    // GetTouch.
    return m_currentTouchScheme ? m_currentTouchScheme->TouchCount() : Input::touchCount();
}

engine::Touch inputHandler::GetTouch(int i) {
    return m_currentTouchScheme ? m_currentTouchScheme->GetTouch(i) : Input::GetTouch(i);
}

float inputHandler::GetAxisRaw(const std::string& name) {
    // Both navigation axes come from updateNavAxes, with the dead zone already applied; other axis
    // names go to the platform.
    if (name == "Horizontal") return m_uiNavAxis.x;
    if (name == "Vertical") return m_uiNavAxis.y;
    return Input::GetAxisRaw(name);
}

bool inputHandler::GetButtonDown(const std::string& name) {
    // A press already taken by a game query or by OnUIElementPressed must not submit or cancel in
    // the UI as well. This method only reads the latch and does not set it.
    if (IsListeningForRebind() || state().m_inputHandledFlag) return false;
    if (!m_currentControlScheme) return Input::GetButtonDown(name);
    // Submit and Cancel go through the active scheme, so they follow the device in use instead of
    // the platform's own button names.
    if (name == "Submit") return m_currentControlScheme->IsSubmitButtonPressed();
    if (name == "Cancel") return m_currentControlScheme->IsCancelButtonPressed();
    return Input::GetButtonDown(name);
}
