/*
 * Shows the level clock's time on an item with hand sprites from the frame set of its pose. Update
 * stores a changed hour and minute, ChangeState picks the set for a new pose, and both then draw
 * through SetTime. SetTime works from the stored time, so a pose change needs no new reading of
 * the clock.
 */
#include "props/clockScript.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"
#include "props/timeOfDayScript.h"

ENGINE_REGISTER_COMPONENT(clockScript)

namespace {
// In C++ -1 % 12 is -1, so 12 is added before the second % to give 11.
int32_t Wrap12(int32_t v) { return ((v % 12) + 12) % 12; }

void Show(engine::SpriteRenderer* r, const std::vector<std::shared_ptr<engine::Sprite>>& sprites, int32_t index,
          bool flip) {
    // An empty list must leave here, or the clamp would get an upper bound of -1. A list shorter
    // than twelve holds its last sprite for later indexes.
    if (!r || sprites.empty()) return;
    r->set_sprite(sprites[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(sprites.size()) - 1))]);
    r->set_flipX(flip);
}
}  // namespace

void clockScript::handFrames::fields(engine::Fields& f) {
    f("m_state", m_state);
    f("m_hours", m_hours);
    f("m_minutes", m_minutes);
    f("m_misc", m_misc);
    f("m_flip", m_flip);
}

// Hour 0 and minute 0 are twelve on the dial: the indexes wrap into 0..11 rather than going below.
int32_t clockScript::HourIndex(int32_t _hour, int32_t _minute) { return Wrap12(_minute < 56 ? _hour - 1 : _hour); }

// Rounds up to the next five minutes: 1 to 5 give 0, 6 gives 1, and 56 gives 11, the twelve.
// HourIndex also moves on at 56, so 3:56 is drawn as four o'clock.
int32_t clockScript::MinuteIndex(int32_t _minute) { return Wrap12((_minute + 4) / 5 - 1); }

const clockScript::handFrames* clockScript::CurrentSet() {
    const bool usable = m_currentSet >= 0 && static_cast<size_t>(m_currentSet) < m_frameSets.size() &&
                        !m_frameSets[static_cast<size_t>(m_currentSet)].m_hours.empty() &&
                        !m_frameSets[static_cast<size_t>(m_currentSet)].m_minutes.empty();
    if (usable) return &m_frameSets[static_cast<size_t>(m_currentSet)];
    if (!m_warned) {
        m_warned = true;
        engine::Log::Warning(gameObject().name + " | clock frame set " + std::to_string(m_currentSet) +
                                 " is missing or has no hand sprites",
                             this);
    }
    return nullptr;
}

void clockScript::SetTime() {
    const handFrames* set = CurrentSet();
    if (!set) return;
    Show(m_handHours.get(), set->m_hours, HourIndex(m_hour, m_minute), set->m_flip);
    Show(m_handMinutes.get(), set->m_minutes, MinuteIndex(m_minute), set->m_flip);
    for (size_t i = 0; i < m_misc.size(); ++i) {
        engine::SpriteRenderer* r = m_misc[i].get();
        if (!r) continue;
        // A layer the set has no sprite for keeps its picture but still takes the flip.
        if (i < set->m_misc.size()) r->set_sprite(set->m_misc[i]);
        r->set_flipX(set->m_flip);
    }
}

void clockScript::SetArt() {
    const itemScript* it = item();
    if (!it) return;
    const int32_t order = it->sortingLayer();
    const engine::Color color = it->GetSpriteColor();
    auto apply = [&](engine::SpriteRenderer* r) {
        if (!r) return;
        r->set_sortingOrder(order);
        r->set_color(color);
    };
    apply(m_handHours.get());
    apply(m_handMinutes.get());
    for (auto& r : m_misc) apply(r.get());
}

void clockScript::ChangePlaced(bool _value) {
    (void)_value;
    SetArt();
}

void clockScript::ChangeState(itemScript::itemState _state) {
    for (auto& r : m_misc)
        if (engine::SpriteRenderer* s = r.get()) s->set_flipX(_state == itemScript::itemState::flipped);
    // When SetTime draws, the set's m_flip replaces the flip just given to m_misc. With no
    // matching set the hands keep the former one.
    for (size_t i = 0; i < m_frameSets.size(); ++i)
        if (m_frameSets[i].m_state == _state) {
            m_currentSet = static_cast<int32_t>(i);
            SetTime();
        }
}

void clockScript::Update() {
    const int32_t h = timeOfDayScript::hour(), m = timeOfDayScript::minute();
    if (h == m_hour && m == m_minute) return;
    m_hour = h;
    m_minute = m;
    SetTime();
}

void clockScript::fields(engine::Fields& f) {
    f("m_handHours", m_handHours);
    f("m_handMinutes", m_handMinutes);
    f("m_misc", m_misc);
    f("m_frameSets", m_frameSets);
}
