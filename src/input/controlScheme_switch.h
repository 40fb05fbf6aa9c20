// The console scheme: data only. It replaces none of the base operations, so every query answers
// false or zero; only the handler's inert console vibration operations reach it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "input/controlScheme.h"

class controlScheme_switch : public controlScheme {
public:
    enum class GamepadInput : std::int32_t {
        Empty = 0,
        A,
        B,
        X,
        Y,
        StickL,
        StickR,
        L,
        R,
        ZL,
        ZR,
        Plus,
        Minus,
        Left,
        Up,
        Right,
        Down,
        StickLLeft,
        StickLUp,
        StickLRight,
        StickLDown,
        StickRLeft,
        StickRUp,
        StickRRight,
        StickRDown,
        LeftSL,
        LeftSR,
        RightSL,
        RightSR,
        Axis_LeftJoystick,
        Axis_RightJoystick,
        MAX,
    };
    struct InputInfo {
        GamepadInput button = GamepadInput::Empty;
        std::shared_ptr<engine::Sprite> icon;
        std::shared_ptr<engine::Sprite> iconTutorial;
    };
    std::vector<InputInfo> inputManifest;
    std::vector<SerializedBinding> defaultBindings;
};
