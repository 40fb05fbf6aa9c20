// The gamepad scheme: reads the last active controller through the input-mapping facility as 30
// positional inputs, binds every action to them, picks a device profile (icons per input) by the
// controller's name, keeps the stick roles and the derived trigger binding consistent, and keeps
// the player's bindings in "/bindings_gamepad.sav". A shared asset
// (data/input/controlScheme_gamepad.json) loaded through the asset cache.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/controlScheme.h"

class controlScheme_gamepad : public controlScheme {
public:
    // Positional inputs; member names are stored in the gamepad binding file.
    enum class GamepadInput : std::int32_t {
        None = 0,
        LeftStick,
        RightStick,
        ActionBottomRow1,
        ActionBottomRow2,
        ActionBottomRow3,
        ActionTopRow1,
        ActionTopRow2,
        ActionTopRow3,
        LeftShoulder1,
        LeftShoulder2,
        RightShoulder1,
        RightShoulder2,
        Center1,
        Center2,
        Center3,
        LeftStickButton,
        RightStickButton,
        DPadUp,
        DPadRight,
        DPadDown,
        DPadLeft,
        LeftStickUp,
        LeftStickRight,
        LeftStickDown,
        LeftStickLeft,
        RightStickUp,
        RightStickRight,
        RightStickDown,
        RightStickLeft,
        MAX,
    };
    using MappedInput = MappedInputOf<GamepadInput>;
    static constexpr int c_inputCount = static_cast<int>(GamepadInput::MAX);

    // One manifest entry per input.
    struct InputInfo {
        std::string m_name;  // the input's member name, set by Init
        std::shared_ptr<engine::Sprite> m_icon, m_iconTutorial;
    };
    struct DeviceProfile {
        std::string m_name = "New Device Profile";
        std::vector<std::string> m_idTags;  // applies to a controller whose name contains one (case-sensitive)
        std::vector<std::shared_ptr<InputInfo>> m_inputManifest = std::vector<std::shared_ptr<InputInfo>>(
            static_cast<size_t>(c_inputCount));
        bool m_idTagsDropDown = false, m_inputManifestDropDown = false;
        DeviceProfile() {
            for (auto& e : m_inputManifest) e = std::make_shared<InputInfo>();
        }
        // The editor's copy: " (Clone)" named, lists copied, manifest entries shared.
        static DeviceProfile Clone(const DeviceProfile& _other);
    };

    // ---- editor data ------------------------------------------------------------------------------
    std::vector<std::shared_ptr<DeviceProfile>> m_deviceProfiles;
    std::string m_defaultFallbackName;
    std::vector<SerializedBinding> m_defaultBindings = std::vector<SerializedBinding>(48);
    std::array<int, c_inputCount> m_gamepadInputActionIds{};
    int m_actionIdLeftStickX = 0, m_actionIdLeftStickY = 0, m_actionIdRightStickX = 0, m_actionIdRightStickY = 0;
    bool m_startWithXInputOn = false, m_allowXInputToggling = false;

    // ---- state ------------------------------------------------------------------------------------
    std::shared_ptr<DeviceProfile> m_defaultFallback, m_currentDeviceProfile;
    std::map<InputAction, MappedInput> m_currentBindings;
    std::array<bool, c_inputCount> m_curGamepadButtonState{}, m_prevGamepadButtonState{};
    engine::Vector2 m_leftJoystick, m_rightJoystick, m_leftJoystickRaw, m_rightJoystickRaw;
    // id + 1 of the last active controller; 0 = none yet. The handler reactivates the scheme when
    // it changes.
    int m_currentActiveGamepadSlot = 0;
    bool m_menuAcceptLock = false;

    virtual int CurrentActiveGamepadSlot() const { return m_currentActiveGamepadSlot; }
    static std::string BindingsFilePath();

    // ---- the scheme operations --------------------------------------------------------------------
    void Init() override;
    void OnActivate() override;
    void Load() override;
    void Save() override;
    void RevertToDefault() override;
    void BeginRebind(InputAction _inputAction, int _layoutSlot,
                     std::vector<InputAction> _conflictResolutionList) override;
    void UpdateRebind() override;
    void RefreshAnalogSticks() override;
    void Poll() override;
    void Update() override;
    bool IsInputActionDown(InputAction _action) override;
    bool IsInputActionPressed(InputAction _action) override;
    bool IsInputActionReleased(InputAction _action) override;
    engine::Vector2 GetAxis2D(InputAction _action) override;
    engine::Vector2 GetAxis2DRaw(InputAction _action) override;
    float GetHorizontalAxis() override;
    float GetVerticalAxis() override;
    bool IsSubmitButtonPressed() override;
    bool IsCancelButtonPressed() override;
    bool AnyKeyOrButtonDown() override;
    bool AnyKeyOrButtonPressed() override;
    bool AnyAxisMoved() override;
    SpriteArray GetIcons(InputAction _action, int _layoutSlot, bool _tutorial) override;
    std::string GetBindingString(InputAction _action, int _layoutSlot) override;
    void SendVibration(int _motorIndex, float _motorLevel, float _duration) override;

    // After a captured rebind: the zone changes also take the trigger beside their shoulder button
    // while no gameplay action has that trigger as its primary.
    void RefreshDerivedTriggers();

    static std::string_view InputName(GamepadInput _input);
    // False for a name that is no input.
    static bool InputFromName(std::string_view _name, GamepadInput& _out);

    // The scheme from its asset text; problems are warnings and leave the field at its default.
    static std::shared_ptr<controlScheme_gamepad> FromJson(const std::string& _text, const std::string& _file);
    static void RegisterLoader();

private:
    void readFile(const std::string& path);
    bool state(GamepadInput i, bool current) const;
    bool test(InputAction action, ActionTest t) const;
    engine::Vector2 stick(GamepadInput i, bool raw) const;
    engine::Vector2 axis(InputAction action, bool raw) const;
};
