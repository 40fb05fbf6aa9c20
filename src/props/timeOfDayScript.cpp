// The level clock: creation, the per-frame progress, lighting, tints and hour, the saved progress
// and the static game-time queries.
#include "props/timeOfDayScript.h"

#include <cmath>
#include <ctime>

#include "engine/math/mathf.h"
#include "engine/math/noise.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/postprocess.h"
#include "props/lightingVolumeTarget.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(timeOfDayScript)

namespace {
// The device's local time, for game time without a clock.
std::tm LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The point's object carries a post-processing volume (or another component that blends by a weight).
void WriteWeight(engine::Object* volume, float weight) {
    if (!volume) return;
    if (auto* v = volume->GetComponent<engine::PostProcessVolume>()) v->set_weight(weight);
    if (lightingVolumeTarget* target = lightingVolumeTarget::Of(*volume)) target->SetWeight(weight);
}
}  // namespace

// ---- game time for everyone ----------------------------------------------------------------------

int32_t timeOfDayScript::hour() {
    if (const timeOfDayScript* clock = s_instance.get()) return clock->m_currentHour;
    return LocalTime().tm_hour;
}

int32_t timeOfDayScript::minute() {
    if (const timeOfDayScript* clock = s_instance.get()) return clock->m_currentMinute;
    return LocalTime().tm_min;
}

float timeOfDayScript::activity() {
    const timeOfDayScript* clock = s_instance.get();
    return clock ? clock->GetActivity() : 0.0f;
}

// ---- creation and the frame ----------------------------------------------------------------------

void timeOfDayScript::Awake() {
    s_instance = this;
    m_span = m_todEndTime - m_todStartTime;
    if (!(m_span > 0) || !std::isfinite(m_span)) {
        // The progress rates divide by the span: run one game hour instead.
        engine::Log::Error("timeOfDayScript : " + gameObject().name + " : m_todEndTime " +
                               std::to_string(m_todEndTime) + " is not above m_todStartTime " +
                               std::to_string(m_todStartTime) + ", using a span of 1 hour",
                           this);
        m_span = 1;
    }
    // Game time always moves between 1/7200 and 1/3.6 game hours per second.
    m_intervalMin = (1.0f / 7200.0f) / m_span;
    m_intervalMax = (1.0f / 3.6f) / m_span;
    if (stageServices* game = stageServices::Find()) m_audioGO = &game->gameObject();
}

float timeOfDayScript::GameHour() const { return m_todStartTime + m_span * engine::Clamp01(m_todCurrent); }

void timeOfDayScript::HourMinute(float gameHour, int32_t& hour, int32_t& minute) {
    const double ms = std::nearbyint(static_cast<double>(gameHour) * 3600000.0);
    const double totalMinutes = std::floor(ms / 60000.0);
    const double totalHours = std::floor(ms / 3600000.0);
    hour = static_cast<int32_t>(totalHours - 24.0 * std::floor(totalHours / 24.0));
    minute = static_cast<int32_t>(totalMinutes - 60.0 * std::floor(totalMinutes / 60.0));
}

void timeOfDayScript::Update() {
    const float dt = engine::Time::deltaTime;
    const float target = m_todItemFull == 0 ? 0.0f
                                            : engine::InverseLerp(0.0f, static_cast<float>(m_todItemFull),
                                                                  static_cast<float>(m_todItemCurrent));
    // The lower bound is positive: the clock creeps on after catching up, also past 1.
    const float rate = engine::Clamp((target - m_todCurrent) * 0.5f, m_intervalMin, m_intervalMax);
    m_todCurrent += rate * dt;
    const float h = GameHour();
    m_realTime += dt / 3600.0f;
    Lighting(h);
    Tints();
    m_syncTimer -= dt;
    if (m_syncTimer < 0) {
        m_syncTimer = c_syncInterval;
        HourMinute(GameHour(), m_currentHour, m_currentMinute);
    }
}

void timeOfDayScript::Lighting(float h) {
    // The first volume's weight is the scene's own.
    if (m_written.size() + 1 != m_points.size()) m_written.assign(m_points.empty() ? 0 : m_points.size() - 1, {});
    const float dt = engine::Time::deltaTime;
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        const timeOfDayPoint& p = m_points[i + 1];
        const timeOfDayPoint& q = m_points[i];
        const float weight = h >= p.m_time ? 1.0f : h < q.m_time ? 0.0f : engine::InverseLerp(q.m_time, p.m_time, h);
        // The first frame, a step, an end (full or none) and a weight standing off long enough are
        // written; in between the lighting holds, and with it the picture.
        written& w = m_written[i];
        if (weight == w.weight) {
            w.off = 0;
            continue;
        }
        w.off += dt;
        const bool end = weight == 0 || weight == 1;
        if (w.weight >= 0 && !end && std::abs(weight - w.weight) < c_lightingStep && w.off < c_lightingHold) continue;
        w = {weight, 0};
        WriteWeight(p.m_layer.get(), weight);
    }
}

void timeOfDayScript::Tints() {
    for (const tintTrack& track : m_tints) {
        const engine::Color c = track.m_tint.Evaluate(m_todCurrent);
        for (size_t j = 0; j < track.m_sprites.size(); ++j) {
            engine::SpriteRenderer* sprite = track.m_sprites[j].get();
            if (!sprite) continue;
            float a = c.a;
            if (track.m_perlin) {
                const float n = engine::PerlinNoise(engine::Time::time * track.m_perlinSpeed,
                                                    track.m_perlinSpread * static_cast<float>(j));
                a = c.a - (1 - n * n) * track.m_perlinScale;
            }
            sprite->set_color({c.r, c.g, c.b, a});
        }
    }
}

// ---- small operations ------------------------------------------------------------------------------

void timeOfDayScript::HideSunbeams() {
    for (const tintTrack& track : m_tints) {
        if (!track.m_perlin) continue;
        for (const auto& sprite : track.m_sprites)
            if (engine::SpriteRenderer* s = sprite.get()) s->gameObject().SetActive(false);
    }
}

int32_t timeOfDayScript::GetSaveData() const { return engine::RoundToInt(m_todCurrent * 1000.0f); }

void timeOfDayScript::SetSaveData(int32_t value) { m_todCurrent = static_cast<float>(value) / 1000.0f; }

void timeOfDayScript::Reset() {
    m_todItemCurrent = 0;
    m_todCurrent = 0;
}

// ---- editor fields ---------------------------------------------------------------------------------

void timeOfDayScript::timeOfDayPoint::fields(engine::Fields& f) {
    f("m_layer", m_layer);
    f("m_time", m_time);
}

void timeOfDayScript::tintTrack::fields(engine::Fields& f) {
    f("m_sprites", m_sprites);
    f("m_tint", m_tint);
    f("m_perlin", m_perlin);
    f("m_perlinScale", m_perlinScale);
    f("m_perlinSpeed", m_perlinSpeed);
    f("m_perlinSpread", m_perlinSpread);
}

void timeOfDayScript::fields(engine::Fields& f) {
    f("m_points", m_points);
    f("m_tints", m_tints);
    f("m_todStartTime", m_todStartTime);
    f("m_todEndTime", m_todEndTime);
    f("m_activity", m_activity);
    f("m_showDebug", m_showDebug);
    f("m_audioId", m_audioId);
}
