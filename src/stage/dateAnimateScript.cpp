/*
 * Plays a year as four digits flipping one after the other. SetDate splits the year, places the
 * renderers and switches the counter on; from then on Update turns elapsed time into a frame count
 * and the count into a digit and a sprite. Counts 0 to 40 change nothing, 41 to 100 flip the
 * digits, and the next one switches the counter off.
 */
#include "stage/dateAnimateScript.h"

#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"

ENGINE_REGISTER_COMPONENT(dateAnimateScript)

void dateAnimateScript::Number::fields(engine::Fields& f) { f("frame", frame); }

void dateAnimateScript::Awake() {
    // A warning is enough, since SetDate and Update check the list sizes again before they index.
    if (m_numbers.size() < 10 || m_renderers.size() < 4)
        engine::Log::Warning("dateAnimateScript : " + std::to_string(m_numbers.size()) +
                                 " digit flip-books of 10 and " + std::to_string(m_renderers.size()) +
                                 " digit renderers of 4; the missing ones show nothing",
                             this);
}

void dateAnimateScript::SetDate(int32_t year, const std::vector<float>& yearPos, float rootPos) {
    // 1997 gives 1, 19 - 10 = 9, 199 - 190 = 9 and 7. For 12345 the first entry is 12, which has
    // no flip-book.
    m_year = {year / 1000, year / 100 - (year / 1000) * 10, year / 10 - (year / 100) * 10, year % 10};
    if (year < 0 || year > 9999)
        engine::Log::Warning("dateAnimateScript : the year " + std::to_string(year) +
                                 " has a digit outside 0..9; that digit shows nothing",
                             this);
    m_active = true;
    // The shortest list decides how many digits are moved; y and z stay as they are.
    const size_t n = std::min({size_t{4}, yearPos.size(), m_renderers.size()});
    for (size_t i = 0; i < n; ++i)
        if (engine::SpriteRenderer* r = m_renderers[i].get()) {
            engine::Vector3 p = r->transform().localPosition();
            p.x = yearPos[i];
            r->transform().set_localPosition(p);
        }
    engine::Vector3 p = transform().localPosition();
    p.x = rootPos;
    transform().set_localPosition(p);
}

void dateAnimateScript::Update() {
    if (!m_active) return;
    // Draws once per count, however many updates fall within one interval.
    if (m_newFrame) {
        if (m_frame > 100) {
            m_active = false;
        } else if (m_frame >= 41) {
            // Count 41 is digit 0, sprite 0; count 56 is step 15, so digit 1, sprite 0; count 100
            // is step 59, so digit 3, sprite 14.
            const int32_t step = m_frame - 41;
            const auto digit = static_cast<size_t>(step / c_flipFrames);
            const auto sprite = static_cast<size_t>(step % c_flipFrames);
            const int32_t value = digit < m_year.size() ? m_year[digit] : -1;
            engine::SpriteRenderer* r = digit < m_renderers.size() ? m_renderers[digit].get() : nullptr;
            if (r && value >= 0 && static_cast<size_t>(value) < m_numbers.size()) {
                const auto& book = m_numbers[static_cast<size_t>(value)].frame;
                if (sprite < book.size()) r->set_sprite(book[sprite]);
            }
        }
        m_newFrame = false;
    }
    m_timer += engine::Time::deltaTime;
    if (m_timer >= m_frameInterval) {
        // The surplus is kept, so the average pace holds. A long update still advances one count,
        // so no sprite is skipped.
        m_timer -= m_frameInterval;
        ++m_frame;
        m_newFrame = true;
    }
}

void dateAnimateScript::fields(engine::Fields& f) {
    f("m_renderers", m_renderers);
    f("m_numbers", m_numbers);
    f("m_frameInterval", m_frameInterval);
}
