// The gamepad rumble player. LATER: rumble shapes per moment, mixing and the motors; until then
// every operation does nothing, so callers can raise their moments already.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class vibrationScript : public engine::Component {
    ENGINE_COMPONENT(vibrationScript)
public:
    // The shared vocabulary of rumble moments.
    enum class moment : std::int32_t {
        none = 0,
        zoneChangeLeft = 1,
        zoneChangeRight = 2,
        zoneChangeVertical = 3,
        boxOpen = 4,
        boxClear = 5,
        stageClear = 6,
        validationActivate = 7,
        itemPlace = 8,
        itemPlaceHeavy = 9,
        slidingDoor = 10,
        collision = 11,
        testRumble = 12,
        photoPlace = 13,
        albumOpen = 14,
        albumClose = 15,
        albumPageLeft = 16,
        albumPageRight = 17,
        albumStackLift = 18,
        albumStackReturn = 19,
        stageClearAction = 20,
        stageBeginAction = 21,
    };

    static inline vibrationScript* s_instance = nullptr;

    static void Trigger(moment /*_moment*/, float /*_pan*/) {}
    // The controller that should rumble (its id); the player stops first.
    static void SetJoystick(int /*_controllerId*/) { Stop(); }
    static void Stop() {}
};

ENGINE_ENUM(vibrationScript::moment, none, zoneChangeLeft, zoneChangeRight, zoneChangeVertical, boxOpen, boxClear,
            stageClear, validationActivate, itemPlace, itemPlaceHeavy, slidingDoor, collision, testRumble, photoPlace,
            albumOpen, albumClose, albumPageLeft, albumPageRight, albumStackLift, albumStackReturn, stageClearAction,
            stageBeginAction)
