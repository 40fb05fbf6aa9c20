// Turns the UI navigation axes into repeated move events, for screens that do not move the UI
// module's selection: the first move at once, the next after the repeat delay, then a steady rate.
#pragma once

#include "engine/core/core.h"
#include "engine/math/vector.h"

class menuUINavSimulator : public engine::Component {
    ENGINE_COMPONENT(menuUINavSimulator)
public:
    engine::Event m_onMoveLeft, m_onMoveRight, m_onMoveUp, m_onMoveDown;
    float m_prevActionTime = 0;
    int m_consecutiveMoveCount = 0;
    engine::Vector2 m_lastMoveVector, m_lastAxis2d;
    float m_repeatDelay = 1;
    float m_inputActionsPerSecond = 10;

    // One frame with the axes (h, v) at unscaled time t.
    void Step(float h, float v, float t);

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
};
