// The motion every door shares: a lerp that chases its target (0 closed, 1 open), a bounce that
// plays instead of a blocked move, and the points at which the open and close sounds fall due.
#pragma once

#include "engine/core/core.h"
#include "engine/math/mathf.h"

struct doorMotion {
    float m_lerp = 0;
    float m_lerpTarget = 0;
    bool m_moving = false;
    bool m_bounce = false;
    float m_bounceLerp = 0;
    float m_audioOpen = 1;
    float m_audioClose = 0;
    bool m_audioOpenPlayed = false;
    bool m_audioClosePlayed = false;

    bool isOpen() const { return m_lerpTarget > 0.5f; }
    bool moving() const { return m_moving; }
    bool bouncing() const { return m_bounce; }

    // One frame of the move by _step: the sound point passed on the way, the move ended on arrival.
    void StepMove(float _step) {
        m_lerp = engine::MoveTowards(m_lerp, m_lerpTarget, _step);
        const bool opening = m_lerpTarget > 0.5f;
        if (opening && m_lerp >= m_audioOpen) m_audioOpenPlayed = true;
        if (!opening && m_lerp <= m_audioClose) m_audioClosePlayed = true;
        if (m_lerp == m_lerpTarget) m_moving = false;
    }
    // One frame of the bounce by _step: true on the frame in which it first reaches the hit (0.25);
    // on other frames the open sound falls due at its point and the bounce ends at 1.
    bool StepBounce(float _step) {
        const float before = m_bounceLerp;
        m_bounceLerp = engine::MoveTowards(m_bounceLerp, 1.0f, _step);
        if (before < 0.25f && m_bounceLerp >= 0.25f) {
            m_audioOpenPlayed = false;
            return true;
        }
        if (m_bounceLerp >= m_audioOpen) m_audioOpenPlayed = true;
        if (m_bounceLerp >= 1.0f) m_bounce = false;
        return false;
    }
    // A rest state: no move, no bounce.
    void Rest(bool _open) {
        m_moving = false;
        m_bounce = false;
        m_lerp = m_lerpTarget = _open ? 1.0f : 0.0f;
    }
    void motionFields(engine::Fields& f) {
        f("m_audioOpen", m_audioOpen);
        f("m_audioClose", m_audioClose);
    }
};
