// The appliance display: power, layout, the taps that set it and the blinking of each state.
#include "props/blinkScript.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "props/timeOfDayScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(blinkScript)

namespace {
// The 12-hour form of an hour: 0 is twelve, 13 to 23 are one to eleven.
int32_t TwelveHour(int32_t h) { return h >= 13 ? h - 12 : (h == 0 ? 12 : h); }
}  // namespace

// Warns once per display about short lists and changes nothing else; the code that uses the lists
// checks their bounds itself, so an incomplete display shows what it can.
void blinkScript::CheckData() {
    if (m_checked) return;
    m_checked = true;
    std::string missing;
    if (m_renderers.size() < 5) missing += " fewer than 5 renderers;";
    if (m_numbers.size() < 10 || m_numbersFlipped.size() < 10) missing += " fewer than 10 + 10 glyphs;";
    if (m_positions.size() < 2) missing += " fewer than 2 positions;";
    if (!missing.empty()) engine::Log::Warning(gameObject().name + " | display has" + missing, this);
}

// Hours are in 12-hour form with a leading zero: 15:07 gives 0, 3, 0, 7 and 0:30 gives 1, 2, 3, 0.
std::vector<int32_t> blinkScript::TimeDigits(int32_t _hour, int32_t _minute) {
    const int32_t c = TwelveHour(_hour);
    return {c / 10, c % 10, _minute / 10, _minute % 10};
}

void blinkScript::ShowAll(bool _shown) {
    for (auto& r : m_renderers)
        if (engine::SpriteRenderer* s = r.get()) s->set_enabled(_shown);
}

void blinkScript::ShowDot(bool _shown) {
    if (engine::SpriteRenderer* d = m_dot.get()) d->set_enabled(_shown);
}

void blinkScript::SetNumber(const std::vector<int32_t>& _numbers) {
    CheckData();
    const auto& glyphs = m_flipped ? m_numbersFlipped : m_numbers;
    for (size_t i = 0; i < 4 && i < _numbers.size(); ++i) {
        m_shown[i] = _numbers[i];
        engine::SpriteRenderer* r = i < m_renderers.size() ? m_renderers[i].get() : nullptr;
        const int32_t g = _numbers[i];
        // A digit without a glyph leaves the previous sprite in place.
        if (r && g >= 0 && static_cast<size_t>(g) < glyphs.size()) r->set_sprite(glyphs[static_cast<size_t>(g)]);
    }
}

// One tap. m_mode 0 is unset and blinking, 1 is being set, 2 is set; a set display refuses further
// taps by returning false. The picture depends on m_progress and the current time alone, so a
// caller can preset m_progress and reach any step with a single call.
bool blinkScript::Interact(bool _playSound) {
    if (m_mode > 1) return false;
    ShowAll(true);
    if (m_mode == 0) {
        m_mode = 1;
        m_timer = m_time;  // the next frame ends the blink at once
    }
    ++m_progress;
    const int32_t H = timeOfDayScript::hour(), M = timeOfDayScript::minute();
    const int32_t c = TwelveHour(H);
    const int32_t e = c / 10, d = c % 10, f = M / 10, g = M % 10;
    const int32_t p = m_progress;
    std::vector<int32_t> n;
    // At 15:47 the clock radio steps through 01:00, 03:00, 03:23 and 03:47: half the hour, the
    // hour, half the minutes, then all of it.
    if (m_style == blinkStyle::clockRadio) {
        if (p == 1) n = {0, c / 2, 0, 0};
        else if (p == 2)
            n = {e, d, 0, 0};
        else if (p == 3)
            n = {e, d, (M / 2) / 10, (M / 2) % 10};
        else
            n = {e, d, f, g};
        ShowDot(H > 12);
    } else {
        // Digits enter from the right as on a keypad: 10:47 shows 00:01, 00:10, 01:04 and then
        // 10:47.
        if (p == 1) n = {0, 0, 0, e};
        else if (p == 2)
            n = {0, 0, e, d};
        else if (p == 3)
            n = {0, e, d, f};
        else
            n = {e, d, f, g};
    }
    SetNumber(n);
    // Every tap from the last step on sets it: a restore replays a later tap than the player made.
    if (p >= tapsToSet()) m_mode = 2;
    // Restoring and level set-up pass false, so the event and the sticker are raised by a player's
    // tap only.
    if (_playSound && m_mode == 2) {
        stageServices::SpecialEvent(stageServices::specialEvents::alarmSet);
        if (m_style == blinkStyle::microwave) stageServices::AwardSticker(stageServices::stickers::sticker_microwave);
    }
    return true;
}

// The first value is the tap count. Interact adds one itself, hence the minus one: a stored 3
// becomes 2 and then 3. Zero means never tapped, and a display that is off ignores the values, so
// validity has to be set first.
void blinkScript::SetAttachmentValues(const std::vector<int32_t>& _values) {
    if (_values.empty() || _values[0] <= 0 || !m_display) return;
    m_progress = _values[0] - 1;
    Interact(false);
}

// Either way the setting is lost: the display goes back to an unset 12:00, blinking when valid and
// dark when not.
void blinkScript::ChangeValidity(bool _valid) {
    m_display = _valid;
    m_blink = _valid;
    m_mode = 0;
    m_progress = 0;
    if (!_valid) ShowDot(false);
    SetNumber({1, 2, 0, 0});
    ShowAll(_valid);
    if (_valid) m_timer = 0;
}

void blinkScript::Layout(bool _flipped) {
    CheckData();
    // The digits sit on a slight slope, one height each; flipping negates it, so the first digit
    // moves from -0.03 to 0.03.
    static constexpr float ys[4] = {-0.03f, -0.01f, 0.02f, 0.04f};
    const float sign = _flipped ? -1.0f : 1.0f;
    for (size_t i = 0; i < 4 && i < m_renderers.size(); ++i)
        if (engine::SpriteRenderer* r = m_renderers[i].get()) {
            engine::Vector3 p = r->transform().localPosition();
            p.y = ys[i] * sign;
            r->transform().set_localPosition(p);
        }
    if (engine::SpriteRenderer* d = m_dot.get()) {
        engine::Vector3 p = d->transform().localPosition();
        p.y = -0.04f * sign;
        d->transform().set_localPosition(p);
    }
    if (m_renderers.size() > c_colon)
        if (engine::SpriteRenderer* colon = m_renderers[c_colon].get())
            colon->transform().set_localPosition({0, _flipped ? -0.01f : 0.0f, 0});
    const size_t slot = _flipped ? 1 : 0;
    if (slot < m_positions.size()) transform().set_localPosition(m_positions[slot]);
    m_flipped = _flipped;
}

void blinkScript::ChangeState(itemScript::itemState _state) {
    // The second != acts as an exclusive or: with m_invert set, the normal state gets the flipped
    // layout and the other states the upright one.
    Layout((_state != itemScript::itemState::normal) != m_invert);
}

bool blinkScript::PlacedInteract(bool _instant) {
    (void)_instant;
    return m_display && Interact(true);
}

// Completes the setting in one go and returns how many taps that stood for. With tapsToSet() at 4
// and one tap made it returns 3, and the single Interact moves m_progress from 3 to 4.
int32_t blinkScript::PlacedInteractFull() {
    if (!m_display) return 0;
    const int32_t last = tapsToSet();
    const int32_t n = std::max(0, last - m_progress);
    m_progress = last - 1;
    Interact(true);
    return n;
}

void blinkScript::Start() {
    if (m_started) return;
    m_started = true;
    CheckData();
    // Going on would blank the display that SetAttachmentValues has just filled.
    if (m_progress > 0) return;  // restored before its first frame
    ShowAll(false);
    ShowDot(false);
    if (m_startFlipped) ChangeState(itemScript::itemState::flipped);
    if (m_startSet) {
        // Placed by the level at the start: it shows the time as if set long ago.
        m_display = true;
        // Any step past the third shows the full time. Interact must run before m_mode becomes 2,
        // because it refuses a set display.
        m_progress = 10;
        Interact(false);
        m_mode = 2;
    }
}

void blinkScript::Update() {
    if (!m_display) return;
    m_timer += engine::Time::deltaTime;
    if (m_timer <= m_time) return;
    // Subtracting instead of zeroing keeps the remainder, so the blink rate does not drift: with a
    // period of 0.5, a timer of 0.52 carries 0.02 over.
    m_timer -= m_time;
    switch (m_mode) {
        case 1:
            // While being set, the digits stay lit, which also ends a blink caught in its dark
            // half.
            m_blink = true;
            ShowAll(true);
            break;
        case 2: {
            // Once set, only the colon blinks; the digits are rewritten at each toggle to follow
            // the clock.
            m_blink = !m_blink;
            if (m_renderers.size() > c_colon)
                if (engine::SpriteRenderer* colon = m_renderers[c_colon].get()) colon->set_enabled(m_blink);
            const int32_t H = timeOfDayScript::hour();
            SetNumber(TimeDigits(H, timeOfDayScript::minute()));
            if (m_style == blinkStyle::clockRadio) ShowDot(H > 12);
            break;
        }
        default:
            m_blink = !m_blink;
            ShowAll(m_blink);
            break;
    }
}

void blinkScript::fields(engine::Fields& f) {
    // Tap progress and mode are not listed here; progress comes back through SetAttachmentValues.
    f("m_style", m_style);
    f("m_renderers", m_renderers);
    f("m_dot", m_dot);
    f("m_numbers", m_numbers);
    f("m_numbersFlipped", m_numbersFlipped);
    f("m_positions", m_positions);
    f("m_invert", m_invert);
    f("m_startFlipped", m_startFlipped);
    f("m_time", m_time);
    f("m_audioBeep", m_audioBeep);
    f("m_audioBeepComplete", m_audioBeepComplete);
}
