// The gamepad rumble player: callers name a moment; every shape made for it runs over its length,
// all running shapes mix by the strongest level per motor, and the two motors of the controller
// in use follow each frame. Rumble only while the gamepad is the active family, a rumble-capable
// controller is known and the player has vibration on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"

struct vibrationData;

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

    // One running shape.
    struct vibrationEvent {
        int dataId = 0;    // index into the shapes
        float lerp = 0;    // progress 0..1
        float pan = 0.5f;  // always 0.5
        float rate = 0;    // 1 / length; 0 for a shape without length, which runs one frame
    };

    static inline vibrationScript* s_instance = nullptr;
    // The controller that rumbles (its id), -1 for none.
    int m_joystick = -1;
    std::shared_ptr<vibrationData> m_data;
    std::vector<vibrationEvent> m_events;

    // Starts every shape of the moment on the player; the pan is not used.
    static void Trigger(moment _moment, float _pan);
    // Stops, then takes the controller when it can rumble. Without a player the controller is kept
    // for the next one to start.
    static void SetJoystick(int _controllerId);
    static void Stop();

    void TriggerVibration(moment _moment);
    // The mix: once a frame and after each started shape.
    void EvaulateVibration();

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline int s_pendingJoystick = -1;
};

ENGINE_ENUM(vibrationScript::moment, none, zoneChangeLeft, zoneChangeRight, zoneChangeVertical, boxOpen, boxClear,
            stageClear, validationActivate, itemPlace, itemPlaceHeavy, slidingDoor, collision, testRumble, photoPlace,
            albumOpen, albumClose, albumPageLeft, albumPageRight, albumStackLift, albumStackReturn, stageClearAction,
            stageBeginAction)
