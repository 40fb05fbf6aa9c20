/*
 * Reads the two navigation axes from the input handler every frame and passes them to Step, which
 * raises at most one of four direction events per call. Step works from the previous axes, the
 * last move's direction and time, and a count of moves in a row.
 */
#include "input/menuUINavSimulator.h"

#include <cmath>

#include "engine/ui/event_system.h"
#include "input/inputHandler.h"

ENGINE_REGISTER_COMPONENT(menuUINavSimulator)

void menuUINavSimulator::fields(engine::Fields& f) {
    f("m_onMoveLeft", m_onMoveLeft);
    f("m_onMoveRight", m_onMoveRight);
    f("m_onMoveUp", m_onMoveUp);
    f("m_onMoveDown", m_onMoveDown);
    f("m_repeatDelay", m_repeatDelay);
    f("m_inputActionsPerSecond", m_inputActionsPerSecond);
}

void menuUINavSimulator::Start() {
    // The UI module's timings replace the component's own, which stay in force when no module is
    // found.
    if (auto* module = engine::FindObjectOfType<engine::ui::UIInputModule>()) {
        m_repeatDelay = module->repeatDelay();
        m_inputActionsPerSecond = module->inputActionsPerSecond();
    }
}

void menuUINavSimulator::Update() {
    inputHandler* h = inputHandler::Instance();
    if (!h) return;
    Step(h->GetAxisRaw("Horizontal"), h->GetAxisRaw("Vertical"), engine::Time::unscaledTime);
}

void menuUINavSimulator::Step(float h, float v, float t) {
    constexpr float eps = 1e-6f;
    if (std::fabs(h) < eps && std::fabs(v) < eps) {
        m_consecutiveMoveCount = 0;
        m_lastAxis2d = {h, v};
        return;
    }
    const bool pressed = (std::fabs(h) >= 0.6f && std::fabs(m_lastAxis2d.x) < 0.6f) ||
                         (std::fabs(v) >= 0.6f && std::fabs(m_lastAxis2d.y) < 0.6f);
    const bool reversed = h * m_lastMoveVector.x + v * m_lastMoveVector.y <= 0;
    // With a delay of 1 and 10 actions per second, a direction held from t = 0 moves at 0, just
    // after 1, then about every 0.1. A reversal or quarter turn (dot product not above 0) skips
    // the long delay.
    const float wait = !reversed && m_consecutiveMoveCount == 1 ? m_repeatDelay : 1.0f / m_inputActionsPerSecond;
    if (pressed || t > m_prevActionTime + wait) {
        const engine::Event* dir = nullptr;
        // 0.36 is 0.6 squared, compared with the squared length, so a diagonal of (0.5, 0.5) still
        // counts. Equal axes go vertical.
        if (h * h + v * v >= 0.36f) {
            if (std::fabs(h) > std::fabs(v)) dir = h > 0 ? &m_onMoveRight : &m_onMoveLeft;
            else
                dir = v > 0 ? &m_onMoveUp : &m_onMoveDown;
        }
        if (!dir) {
            m_consecutiveMoveCount = 0;
        } else {
            dir->Invoke();
            m_consecutiveMoveCount = reversed ? 1 : m_consecutiveMoveCount + 1;
            m_prevActionTime = t;
            m_lastMoveVector = {h, v};
        }
    }
    m_lastAxis2d = {h, v};
}
