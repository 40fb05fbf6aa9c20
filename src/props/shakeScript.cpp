/*
 * Compares the velocity of each accepted sample with the one before and asks for a sound when both
 * the turn and the jolt pass their thresholds. Position, velocity and time are stored together at
 * the end as the base for the next sample.
 */
#include "props/shakeScript.h"

#include <algorithm>
#include <cmath>

#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(shakeScript)

void shakeScript::Start() { m_target = item(); }

void shakeScript::NewPosition(engine::Vector2 _position) {
    const float now = engine::Time::time;
    const float dt = now - m_lastTime;
    // Calls that come too soon store nothing, so the next difference covers the whole time since
    // the last sample. This also keeps dt above zero for the divisions below.
    if (dt <= c_sampleTime) return;
    const engine::Vector2 v = (_position - m_lastPosition) / dt;
    const engine::Vector2 last = m_lastVeloicty;
    const float vv = v.x * v.x + v.y * v.y, ll = last.x * last.x + last.y * last.y;
    if (vv > 0.001f || ll > 0.001f) {
        // A velocity near zero has no direction to measure an angle from, so a start or stop
        // counts as a turn outright.
        bool turn = vv < 0.001f || ll < 0.001f;
        if (!turn) {
            const float lengths = std::sqrt(vv) * std::sqrt(ll);
            // Rounding can push the cosine just past 1, where acos would give NaN, hence the
            // clamp.
            float angle = 0;
            if (lengths >= 1e-15f)
                angle = std::acos(std::clamp((v.x * last.x + v.y * last.y) / lengths, -1.0f, 1.0f)) * 57.29578f;
            turn = angle > m_thresholdAngle;
        }
        const engine::Vector2 d = v - last;
        // Change of velocity per second: from (1, 0) to (0, 1) in 0.05 s is 1.414 / 0.05, about
        // 28.
        float jolt = std::sqrt(d.x * d.x + d.y * d.y) / dt;
        const int32_t device = stageServices::ControllerInputType();
        if (device == 2 || device == 3) jolt *= 3;
        if (turn && jolt > m_thresholdShift && !m_audio.empty()) {
            ++m_shakes;
            itemScript* it = m_target.get();
            if (stageServices* game = stageServices::Find()) game->playAudio(m_audio, "", it ? it->audioGO() : nullptr);
        }
    }
    m_lastPosition = _position;
    m_lastVeloicty = v;
    m_lastTime = now;
}

void shakeScript::fields(engine::Fields& f) {
    f("m_audio", m_audio);
    f("m_thresholdAngle", m_thresholdAngle);
    f("m_thresholdShift", m_thresholdShift);
    f("m_maximumShift", m_maximumShift);
}
