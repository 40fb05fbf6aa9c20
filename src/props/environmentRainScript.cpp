/*
 * Keeps a fixed pool of drop objects and lets a varying share of them fall through a box in small
 * timed steps. Awake builds the pool, OnEnable scatters the wanted number over the box, and Update
 * moves them and sends those that pass the bottom back to the top. m_activeTarget is the number
 * wanted and m_activeCurrent the number shown; Update brings the second towards the first as drops
 * land or hidden ones start. Awake has to come first, as the other two work on its pool.
 */
#include "props/environmentRainScript.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "props/timeOfDayScript.h"

ENGINE_REGISTER_COMPONENT(environmentRainScript)

void environmentRainScript::box::fields(engine::Fields& f) {
    f("center", center);
    f("size", size);
}

void environmentRainScript::Awake() {
    // Twenty drops per square unit: a box of 2 by 1.5 gives 60. The absolute value keeps a
    // negative size from giving a negative count.
    const int32_t n = static_cast<int32_t>(std::fabs(m_bounds.size.x * m_bounds.size.y) * 20);
    engine::World* world = gameObject().world();
    for (int32_t i = 0; i < n; ++i) {
        engine::Object* drop = world->CreateObject("drop", &transform());
        auto* r = drop->AddComponent<engine::SpriteRenderer>();
        r->set_sprite(m_sprite);
        r->set_maskInteraction(engine::SpriteMaskInteraction::VisibleInsideMask);
        r->set_flipX(m_flipped);
        r->set_color({1, 1, 1, 0.5f});
        m_drops.emplace_back(&drop->transform());
        // Pushed together with the drop, because Update uses one index for both lists.
        m_dropSpeed.push_back(engine::Random::Range(0, 2));
    }
}

void environmentRainScript::GetTarget() {
    const float a = timeOfDayScript::activity();
    // m_percent starts at -1, so the first activity of 0 or more counts as new and sets the
    // target.
    if (engine::Approximately(a, m_percent)) return;
    m_percent = a;
    // Rounded down: activity 0.5 with 25 drops asks for 12.
    m_activeTarget = static_cast<int32_t>(std::floor(a * static_cast<float>(m_drops.size())));
}

engine::Vector3 environmentRainScript::RandomPoint() const {
    const engine::Vector3 lo = m_bounds.center - m_bounds.size * 0.5f, hi = m_bounds.center + m_bounds.size * 0.5f;
    return itemScript::Snap({engine::Random::Range(lo.x, hi.x), engine::Random::Range(lo.y, hi.y), m_bounds.center.z});
}

void environmentRainScript::OnEnable() {
    GetTarget();
    m_activeCurrent = m_activeTarget;
    for (size_t i = 0; i < m_drops.size(); ++i) {
        engine::Transform* t = m_drops[i].get();
        if (!t) continue;
        const bool on = static_cast<int32_t>(i) < m_activeCurrent;
        // Starting points lie all over the box, so the rain looks as if it had been falling for a
        // while.
        if (on) t->set_localPosition(RandomPoint());
        t->gameObject().SetActive(on);
    }
}

void environmentRainScript::Update() {
    m_timer -= engine::Time::deltaTime;
    if (m_timer > 0) return;
    GetTarget();
    // Adding the step instead of resetting the timer carries the overshoot into the next wait:
    // from -0.01 it goes to 0.0233.
    m_timer += c_stepTime;
    if (m_activeTarget == 0 && m_activeCurrent == 0) return;
    const engine::Vector3 lo = m_bounds.center - m_bounds.size * 0.5f, hi = m_bounds.center + m_bounds.size * 0.5f;
    const float dx = m_flipped ? -0.01f : 0.01f;
    for (size_t i = 0; i < m_drops.size(); ++i) {
        engine::Transform* t = m_drops[i].get();
        if (!t) continue;
        const bool active = t->gameObject().activeSelf();
        if (!active && m_activeCurrent >= m_activeTarget) continue;
        engine::Vector3 p = t->localPosition();
        if (active) {
            const float times = m_dropSpeed[i] == 1 ? 2.0f : 1.0f;
            p.x += dx * times;
            p.y -= 0.1f * times;
        }
        if (active && p.y >= lo.y) {
            t->set_localPosition(p);
            continue;
        }
        // A surplus drop is hidden when it lands, not in mid-air, so the rain thins out gradually.
        if (m_activeCurrent > m_activeTarget) {
            t->gameObject().SetActive(false);
            --m_activeCurrent;
            continue;
        }
        m_dropSpeed[i] = engine::Random::Range(0, 2);
        const bool changing = m_activeCurrent != m_activeTarget;
        p.x = engine::Random::Range(lo.x, hi.x);
        // While the count is changing, the start height is spread out so that new drops don't fall
        // as one row: a box from -1 to 1 gives heights from 0 to 2. Otherwise the drop starts at
        // the top edge.
        p.y = hi.y + (changing ? engine::Random::Range(lo.y, hi.y) : 0.0f);
        if (!active) {
            t->gameObject().SetActive(true);
            ++m_activeCurrent;
        }
        t->set_localPosition(itemScript::Snap(p));
    }
}

void environmentRainScript::fields(engine::Fields& f) {
    f("m_bounds", m_bounds);
    f("m_sprite", m_sprite);
    f("m_flipped", m_flipped);
}
