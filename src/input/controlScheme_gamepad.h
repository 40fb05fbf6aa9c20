// The gamepad scheme. LATER: controllers, device profiles and "/bindings_gamepad.sav"; until then it
// sees no controller: every query is false or zero and the active slot stays 0.
#pragma once

#include <cstdint>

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

    // id + 1 of the last active controller; 0 = none yet. The handler reactivates the scheme when
    // it changes.
    int m_currentActiveGamepadSlot = 0;
    virtual int CurrentActiveGamepadSlot() const { return m_currentActiveGamepadSlot; }

    void OnActivate() override {
        controlScheme::OnActivate();
        Load();
    }
};
