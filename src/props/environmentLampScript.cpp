// The zone lamp: switching, the glow's fade, the pull cord, and its replay and restore.
#include "props/environmentLampScript.h"

#include <cmath>

#include "engine/core/bindings.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"
#include "props/glowSprite.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(environmentLampScript)

void environmentLampScript::CheckRates() {
    // Looping over pointers lets the replacement land in the members themselves. NaN fails the > 0
    // test and is replaced as well.
    for (float* rate : {&m_glowOnRate, &m_glowOffRate}) {
        if (*rate > 0 && std::isfinite(*rate)) continue;
        engine::Log::Warning(gameObject().name + " | glow rate " + std::to_string(*rate) + " is not above 0, using 1",
                             this);
        *rate = 1;
    }
}

void environmentLampScript::Register(zoneScript* zone, int32_t usableIndex) {
    (void)zone;
    // The same index goes out through HistorySave and is matched again in PlaybackUse, so it ties
    // a recorded use to this lamp.
    m_usableIndex = usableIndex;
    CheckRates();
    if (!m_audioPosition) m_audioPosition = &gameObject();
    engine::Transform& audio = m_audioPosition->transform();
    const engine::Vector3 p = audio.position();
    audio.set_position({p.x, p.y, 0});
    m_game = stageServices::Find();
    // The lamp's picture is on the parent object. Its present sprite is kept as the unlit picture,
    // so it has to be read before ShowPictures can put m_lit in its place.
    if (engine::Transform* parent = transform().parent())
        m_renderer = parent->gameObject().GetComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* r = m_renderer.get()) m_base = r->sprite();
    if (engine::Transform* pull = m_lampPull.get()) {
        // The cord's rest position. Update adds each offset to this value and not to the current
        // position, so repeated pulls don't add up to a drift.
        m_lampPullPosition = pull->localPosition();
        m_lampPullRenderer = pull->gameObject().GetComponent<engine::SpriteRenderer>();
        if (engine::SpriteRenderer* r = m_lampPullRenderer.get()) m_lampPullBase = r->sprite();
    }
}

void environmentLampScript::Use() {
    SetLamp(m_active ? 0 : 1);
    if (stageServices* game = m_game.get()) game->HistorySave(m_usableIndex);
    // Restarts the pull in Update, even if one is still running. PlaybackUse leaves this value
    // alone, so a replayed use doesn't move the cord.
    m_lampPullLerp = 0;
}

void environmentLampScript::ShowPictures() {
    if (engine::SpriteRenderer* r = m_renderer.get()) r->set_sprite(m_active ? m_lit : m_base);
    if (engine::SpriteRenderer* r = m_lampPullRenderer.get()) r->set_sprite(m_active ? m_lampPullLit : m_lampPullBase);
}

void environmentLampScript::SetLamp(int32_t value) {
    m_active = value != 0;
    // Codes 0 and 1 leave the glow level as it is, and Update fades on from there: a lamp switched
    // off at 0.4 on its way up fades from 0.4 to 0.
    if (value == 2) m_lerp = 1;
    ShowPictures();
    SetColor();
}

void environmentLampScript::SetColor() { ApplyGlow(m_glow.get(), m_glowColor, m_glowSize, m_lerp); }

void environmentLampScript::SetSaveData(bool _value) {
    if (_value) {
        SetLamp(2);
        return;
    }
    // SetLamp(0) would leave the old glow to fade out over the next frames, so the level is
    // cleared directly.
    m_active = false;
    m_lerp = 0;
    ShowPictures();
    SetColor();
}

bool environmentLampScript::PlaybackUse(int32_t _index, bool _animate) {
    // False tells the caller that the use belongs to another index and that nothing was changed
    // here.
    if (_index != m_usableIndex) return false;
    if (_animate) {
        SetLamp(m_active ? 0 : 1);
        return true;
    }
    // A jump: the glow starts full, so one switched off this way fades out from there.
    m_active = !m_active;
    m_lerp = 1;
    ShowPictures();
    SetColor();
    return true;
}

void environmentLampScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (m_active && m_lerp < 1) {
        // The rate is in levels per second: at 2 a full fade takes half a second. Once the level
        // reaches its end neither branch runs, and the glow is no longer rewritten.
        m_lerp = engine::MoveTowards(m_lerp, 1, m_glowOnRate * dt);
        SetColor();
    } else if (!m_active && m_lerp > 0) {
        m_lerp = engine::MoveTowards(m_lerp, 0, m_glowOffRate * dt);
        SetColor();
    }
    if (m_lampPullLerp < 1) {
        // The pull takes half a second, whatever the curve.
        m_lampPullLerp = engine::MoveTowards(m_lampPullLerp, 1, 2 * dt);
        // Whole pixels only, and written only when the cord moves a pixel.
        const int32_t offset = engine::RoundToInt(m_lampPullCurve.Evaluate(m_lampPullLerp) * 6);
        // With the default curve the lowest value, -1 at 0.3, comes 0.15 seconds after the click
        // and gives offset -6, which is 0.06 units down. The curve's end value of 0 brings the
        // cord back to rest.
        if (offset != m_pullOffset) {
            m_pullOffset = offset;
            if (engine::Transform* pull = m_lampPull.get())
                pull->set_localPosition(m_lampPullPosition + engine::Vector3{0, static_cast<float>(offset) * 0.01f, 0});
        }
    }
}

void environmentLampScript::fields(engine::Fields& f) {
    f("m_audioOn", m_audioOn);
    f("m_audioOff", m_audioOff);
    f("m_lit", m_lit);
    f("m_lampPull", m_lampPull);
    f("m_lampPullLit", m_lampPullLit);
    f("m_lampPullCurve", m_lampPullCurve);
    f("m_glow", m_glow);
    f("m_glowSize", m_glowSize);
    f("m_glowColor", m_glowColor);
    f("m_glowOnRate", m_glowOnRate);
    f("m_glowOffRate", m_glowOffRate);
    f("m_audioPosition", m_audioPosition);
}

void environmentLampScript::bindings(engine::Bindings& b) { b.method("Use", &environmentLampScript::Use); }
