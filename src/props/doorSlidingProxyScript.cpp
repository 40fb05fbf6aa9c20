/*
 * Shifts a panel by how far two neighbouring doors lie past their ranges, reading their whole-step
 * positions in each LateUpdate and copying the mask state of the left door.
 */
#include "props/doorSlidingProxyScript.h"

#include <algorithm>

#include "engine/render/sprite_mask.h"
#include "props/doorSlidingScript.h"

ENGINE_REGISTER_COMPONENT(doorSlidingProxyScript)

int32_t doorSlidingProxyScript::Use() {
    doorSlidingScript* left = m_doorLeft.get();
    return left ? left->Use(false) : -1;
}

void doorSlidingProxyScript::Start() {
    // Shifts are measured from here, so it must be taken before the panel first moves.
    m_basePosition = transform().localPosition();
    m_started = true;
}

void doorSlidingProxyScript::LateUpdate() {
    if (!m_started) Start();
    const engine::Vector2 step = doorSlidingScript::DirectionStep(m_direction);
    const doorSlidingScript* right = m_doorRight.get();
    const doorSlidingScript* left = m_doorLeft.get();
    // Only a shortfall on the right and an excess on the left count: with both ranges 10, doors at
    // 4 and 13 give -6 and 3, so the panel sits at -3 steps. A missing door adds 0.
    const int32_t a = right ? std::min(0, right->doorPosition() - m_doorRangeRight) : 0;
    const int32_t b = left ? std::max(0, left->doorPosition() - m_doorRangeLeft) : 0;
    const float s = static_cast<float>(a + b);
    const engine::Vector3 p{m_basePosition.x + step.x * s, m_basePosition.y + step.y * s, m_basePosition.z};
    // Writing the position marks the transform changed, which redraws the panel: only on a change.
    if (transform().localPosition() != p) transform().set_localPosition(p);
    if (engine::SpriteMask* mask = m_spriteMask.get()) {
        const bool on = left && left->maskOn();
        if (mask->enabled() != on) mask->set_enabled(on);
    }
}

void doorSlidingProxyScript::fields(engine::Fields& f) {
    f("m_direction", m_direction);
    f("m_doorRight", m_doorRight);
    f("m_doorLeft", m_doorLeft);
    f("m_doorRangeRight", m_doorRangeRight);
    f("m_doorRangeLeft", m_doorRangeLeft);
    f("m_spriteMask", m_spriteMask);
}
