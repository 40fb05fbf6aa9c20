// Asks for a shake sound when the player shakes a held item: a sharp turn of the cursor's movement
// (or a start or stop) with a strong enough jolt, sampled at most thirty times a second.
#pragma once

#include <string>

#include "grid/attachmentBaseScript.h"

class shakeScript : public attachmentBaseScript {
    ENGINE_COMPONENT(shakeScript)
public:
    static constexpr float c_sampleTime = 0.03333f;

    bool shakable() override { return true; }
    void NewPosition(engine::Vector2 _position) override;
    void Start() override;

    void fields(engine::Fields& f) override;

    std::string m_audio;
    float m_thresholdAngle = 45;
    float m_thresholdShift = 10;
    float m_maximumShift = 150;
    engine::Ref<itemScript> m_target;
    engine::Vector2 m_lastPosition{0, 0};
    engine::Vector2 m_lastVeloicty{0, 0};
    float m_lastTime = 0;
    // How many shake sounds were asked for (nothing plays them).
    int32_t m_shakes = 0;
};
