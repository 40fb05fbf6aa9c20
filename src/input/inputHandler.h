// The game's one persistent input component. Once each frame, before every other Update (the
// world's early slot), it clears the handled latch, polls the schemes, decides which device
// family is active, moves the virtual pointer and casts it into the UI. Every action query of the
// game is answered from here, from the active scheme; the statics look the instance up themselves
// and answer false, zero or none without one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "input/controlScheme.h"
#include "input/controlScheme_gamepad.h"
#include "input/controlScheme_kbm.h"
#include "input/controlScheme_switch.h"
#include "input/inputTypes.h"
#include "input/touchScheme.h"
#include "input/uiInputActionIcon.h"
#include "input/uiSceneControllerInputHandler.h"

class uiCursor;

// It is also the UI event system's input source: the 16 answers below replace the default source
// (RefreshInputOverride installs them at start and after every scene load).
class inputHandler : public engine::Component, public engine::ui::BaseInput {
    ENGINE_COMPONENT(inputHandler)
public:
    using ControllerInputType = input_types::ControllerInputType;
    using tiltMode = input_types::tiltMode;

    // ---- editor references (shared scheme objects, not owned by any scene) -------------------------
    std::shared_ptr<controlScheme_kbm> m_keyboardControlScheme;
    std::shared_ptr<controlScheme_gamepad> m_gamepadControlScheme;
    std::shared_ptr<touchScheme_native> m_standaloneTouchScreen;
    std::shared_ptr<controlScheme_switch> m_switchControlScheme;
    engine::Ref<uiInputActionIcon> InputActionIconTemplate;

    // ---- state -------------------------------------------------------------------------------------
    ControllerInputType m_currentControllerInputType = ControllerInputType::Unknown;
    controlScheme* m_currentControlScheme = nullptr;
    touchScheme* m_currentTouchScheme = nullptr;
    int m_curActiveGamepadSlot = 0;
    engine::Ref<uiSceneControllerInputHandler> m_cachedUiSceneControllerInputHandler;
    engine::Ref<uiCursor> m_cursor;
    engine::Ref<engine::Component> m_activatedInputField;  // the UI text field being edited
    bool m_inputFieldSubmitFlag = false;
    float m_joystickSpeed = 7.5f;
    float m_resolutionWidthRatio = 1;
    float m_minJoystickSpeed = 3, m_maxJoystickSpeed = 20;
    int m_joystickSensitivityTickLength = 10;
    int m_defaultJoystickSensitivity = 8;
    int m_currentJoystickSensitivity = -1;  // so the first assignment at start always applies
    bool m_areAnalogSticksReversed = false;
    bool m_isVibrationEnabled = false;
    engine::AnimationCurve m_joystickCurve;  // editor data; not used

    // Rebinding: the first frame is skipped, capture waits for Menu_Accept to be up, holding
    // Menu_Back cancels.
    bool m_listeningForRebind = false, m_rebindFrameIgnore = false, m_menuAcceptLock = false;
    bool m_postRebindMouseLock = false;
    float m_rebindHoldCancelDuration = 1.5f, m_rebindHoldCancelTimer = 0;

    // The virtual pointer.
    bool m_isCursorDown = false, m_wasCursorDown = false;
    bool m_gamepadButtonCursorDownFlag = false;  // this hold has had its down frame
    bool m_simulateMouseUpForGamepad = false;    // this frame a gamepad hold acts as a click
    std::unique_ptr<engine::PointerEventData> m_cachedPointerEventData;
    std::vector<engine::ui::RaycastResult> m_raycastResultCache;
    engine::TouchPhase m_touchAsMenuCursorPhase = engine::TouchPhase::Canceled;
    int m_touchAsMenuCursorFingerId = -1;
    engine::Vector2 m_uiNavAxis;
    float m_uiJoystickAxialDeadZone = 0.1f;

    // ---- what the handler produces once each frame, for the game to read -------------------------
    struct frameValues {
        engine::Vector2 cursor;  // the virtual pointer, screen pixels, origin bottom-left
        engine::Vector2 delta;   // its movement this frame
        ControllerInputType device = ControllerInputType::Unknown;  // the active family
    };

    // ---- state that outlives an instance: one per world, so a fresh world starts fresh ----------
    struct runState : engine::WorldService {
        frameValues frame;
        engine::Ref<inputHandler> m_instance;
        bool m_isApplicationQuitting = false;
        bool m_inputHandledFlag = false;
        bool m_debugLoggingEnabled = false;
        tiltMode TiltControl = tiltMode::none;
        bool missingLogged = false;  // "Could not find..." said since the last instance went away
        int lastSearchFrame = -1;
    };
    static runState& state() { return engine::World::currentService<runState>(); }
    static const frameValues& Frame() { return state().frame; }
    static engine::Vector2 CursorPosition() { return state().frame.cursor; }
    static void set_CursorPosition(engine::Vector2 _position) { state().frame.cursor = _position; }
    static engine::Vector2 CursorDelta() { return state().frame.delta; }

    // The events exist from the start, so listeners may join before any handler does.
    static inline input_types::Signal OnControllerInputTypeChanged;
    static inline input_types::Signal OnInputRebindCaptured, OnInputRebindComplete;

    // ---- instance and lifecycle ---------------------------------------------------------------------
    // The handler; searched for at most once a frame while none is known. "Could not find
    // inputHandler instance!" is logged once until an instance appears, not by every query.
    static inputHandler* Instance();
    static void SetResolution(int _width, int _height);
    // A persistent object carrying a handler with the keyboard scheme asset, for a game whose scenes
    // do not bring one.
    static inputHandler* CreatePersistent(engine::World& _world);

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;  // the frame step
    void OnSceneLoaded() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // ---- device family ------------------------------------------------------------------------------
    static ControllerInputType CurrentControllerInputType();
    static bool IsControllerInputTypeAvailable(ControllerInputType _type);

    // ---- action queries ------------------------------------------------------------------------------
    static bool IsDown(InputAction _action);
    // The first non-ignoring question in a frame that finds a press takes it; later ones answer false.
    static bool IsPressed(InputAction _action, bool _ignoreInputHandled);
    static bool IsReleased(InputAction _action);
    static engine::Vector2 GetAxis2D(InputAction _action);
    static engine::Vector2 GetAxis2DRaw(InputAction _action);
    static bool IsAnyKeyOrButtonDown();
    static bool IsAnyKeyOrButtonPressed();
    static bool HasAnyAxisMoved();

    // ---- settings -------------------------------------------------------------------------------------
    static int JoystickSensitivityTickLength();
    static int DefaultJoystickSensitivity();
    static int CurrentJoystickSensitivity();
    static void set_CurrentJoystickSensitivity(int _value);
    static float CurrentJoystickSpeed();
    static float CurrentUIJoystickAxialDeadZone();
    static bool AreAnalogSticksReversed();
    static void set_AreAnalogSticksReversed(bool _value);
    static bool IsVibrationEnabled();
    static void set_IsVibrationEnabled(bool _value);

    // ---- bindings, texts and icons -------------------------------------------------------------------
    void RevertToDefaultBindings(bool _currentSchemeOnly);
    void RevertCurrentBindings();
    void SaveCurrentBindings();
    controlScheme::SpriteArray QueryInputActionIcons(InputAction _action, int _layoutSlot);
    controlScheme::SpriteArray QueryInputActionIconTutorial(InputAction _action);
    controlScheme::SpriteArray QueryInputActionIconsForDeviceType(ControllerInputType _type, InputAction _action,
                                                                  int _layoutSlot);
    std::string QueryInputActionString(InputAction _action, int _layoutSlot);
    std::string QueryInputActionStringForDeviceType(ControllerInputType _type, InputAction _action, int _layoutSlot);
    bool ForceShowInputActionIcons() { return false; }

    // ---- rebinding: both schemes capture the next released key or button ---------------------------
    void BeginRebind(InputAction _inputAction, int _layoutSlot, std::vector<InputAction> _conflictResolutionList);
    void EndRebind();
    static bool IsListeningForRebind();

    // ---- text fields ------------------------------------------------------------------------------------
    void OnInputFieldEntered(engine::Component* _field);
    void OnInputFieldExited(engine::Component* _field);
    static engine::Component* ActiveInputField();

    // ---- vibration and console operations ----------------------------------------------------------------
    static void SendVibration(int _motorIndex, float _motorLevel, float _duration);
    static void SetVibration(engine::Vector4 _left, engine::Vector4 _right);
    static void StopVibration();
    static void ShowControllerApplet(bool /*_vertical*/) {}
    static bool JoyconLeft() { return false; }
    void ReinitialiseGamepad();

    static void ToggleDebugLogging() { state().m_debugLoggingEnabled = !state().m_debugLoggingEnabled; }
    // A navigation element was submitted or left-clicked: the frame's press is taken.
    static void OnUIElementPressed(engine::Component* /*_element*/) { state().m_inputHandledFlag = true; }

    // ---- the virtual pointer ----------------------------------------------------------------------------
    void CenterCursor();
    void RegisterCursor(uiCursor* _cursor);
    static bool MouseEventsActive();
    static bool IsPointerDown();
    static bool IsPointerPressed();
    static bool IsPointerReleased();
    static bool IsPointerOverObject();
    static engine::PointerEventData* CachedPointerEvenData();
    static engine::TouchPhase TouchAsMenuCursorPhase();
    static int TouchCount();
    static std::vector<engine::Touch> Touches();
    static engine::Touch GetTouchAtIdx(int _index);
    static bool IsTouchDown(int _index);
    static void SetMotionControl();

    // Finds the scene's UI input module and makes this handler its input source.
    void RefreshInputOverride();

    // ---- the UI input source: 16 operations in slot order --------------------------------------------------
    std::string compositionString() override;
    engine::IMECompositionMode imeCompositionMode() override;
    void set_imeCompositionMode(engine::IMECompositionMode _mode) override;
    engine::Vector2 compositionCursorPos() override;
    void set_compositionCursorPos(engine::Vector2 _pos) override;
    bool mousePresent() override;
    bool GetMouseButtonDown(int _button) override;
    bool GetMouseButtonUp(int _button) override;
    bool GetMouseButton(int _button) override;
    engine::Vector2 mousePosition() override;
    engine::Vector2 mouseScrollDelta() override;
    bool touchSupported() override;
    int touchCount() override;
    engine::Touch GetTouch(int _index) override;
    float GetAxisRaw(const std::string& _axisName) override;
    bool GetButtonDown(const std::string& _buttonName) override;

    // The device switch (once per frame and once at start).
    void SwitchDevices();

private:
    enum class MouseQuery { Down, Up, Held };
    bool uiMouseButton(int button, MouseQuery q) const;
    void applySensitivity(int value);
    void moveVirtualCursor();
    void updatePointerButton();
    void updateNavAxes();
    void updateMenuTouchLatch();
    void castPointer();
    void rebindStep();
    static controlScheme* scheme();  // the current scheme outside a rebind, else null
};
