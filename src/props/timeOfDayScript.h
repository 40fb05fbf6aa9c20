// The level clock: game time runs from a start hour to an end hour as the player takes packed items
// out of the boxes, eased so that it never jumps and never stands still. Its progress weights the
// stage's lighting volumes, tints scenery sprites (flickering sun beams among them) and gives the
// game hour and minute (wall clocks, displays) and an activity level (rain, traffic).
//
// The stage controller feeds it: the item counters, pausing (the component is switched off), the
// saved progress and the replay's progress.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/gradient.h"

namespace engine {
class SpriteRenderer;
}

class timeOfDayScript : public engine::Component {
    ENGINE_COMPONENT(timeOfDayScript)
public:
    // A lighting volume that reaches full weight at a game hour.
    struct timeOfDayPoint {
        engine::Ref<engine::Object> m_layer;  // carries the volume (lightingVolumeTarget)
        float m_time = 0;
        void fields(engine::Fields& f);
    };
    // Sprites tinted by a gradient over the progress; with m_perlin their alpha flickers.
    struct tintTrack {
        std::vector<engine::Ref<engine::SpriteRenderer>> m_sprites;
        engine::Gradient m_tint;
        bool m_perlin = false;
        float m_perlinScale = 0;
        float m_perlinSpeed = 1;
        float m_perlinSpread = 0;
        void fields(engine::Fields& f);
    };

    static constexpr float c_syncInterval = 10;  // seconds between refreshes of hour and minute
    // The lighting is written in steps of this much weight (at most a colour level of the stage's
    // lighting each): every written weight changes the whole post-processed picture, and the clock
    // catching up after an item moves the weights a little every frame for seconds.
    static constexpr float c_lightingStep = 1.0f / 128.0f;
    // A weight off by less than a step is written after this many seconds, so the creep still moves
    // the lighting.
    static constexpr float c_lightingHold = 1;

    // ---- game time for everyone: without a live clock the device's local time, activity 0 --------
    static int32_t hour();
    static int32_t minute();
    static float activity();
    // The clock created last, null once it is destroyed.
    static timeOfDayScript* instance() { return s_instance.get(); }

    float GetActivity() const { return m_activity.Evaluate(m_todCurrent); }
    int32_t GetHour() const { return m_currentHour; }
    int32_t GetMinute() const { return m_currentMinute; }
    void IncreaseItem() { ++m_todItemCurrent; }
    void SetItemFull(int32_t itemCount) { m_todItemFull = itemCount; }
    void SetItemCurrent(int32_t itemCurrent) { m_todItemCurrent = itemCurrent; }
    void MaxItem() { m_todItemCurrent = m_todItemFull; }
    void HideSunbeams();
    // The progress in thousandths, halves to even.
    int32_t GetSaveData() const;
    void SetSaveData(int32_t value);
    // The editor's reset: counters and progress back to the start.
    void Reset();
    // Game hours from the start hour to the end hour (1 when the data gives no forward span).
    float span() const { return m_span; }
    // The game hour of the current progress, held at the end hour past 1.
    float GameHour() const;
    // Hour (0..23) and minute of a game hour, taken to the nearest millisecond.
    static void HourMinute(float gameHour, int32_t& hour, int32_t& minute);

    void Awake() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    // ---- fields ------------------------------------------------------------------------------
    std::vector<timeOfDayPoint> m_points;
    std::vector<tintTrack> m_tints;
    float m_todStartTime = 0;
    float m_todEndTime = 4;
    engine::AnimationCurve m_activity;
    int32_t m_todItemFull = 0;
    int32_t m_todItemCurrent = 0;
    float m_todCurrent = 0;
    float m_intervalMin = 0;
    float m_intervalMax = 1;
    float m_syncTimer = 0;
    int32_t m_currentHour = 0;
    int32_t m_currentMinute = 0;
    float m_realTime = 0;
    bool m_showDebug = false;
    uint32_t m_audioId = 0;
    engine::Ref<engine::Object> m_audioGO;

private:
    void Lighting(float gameHour);
    void Tints();

    float m_span = 4;
    // Per point past the first: the weight last written (below 0 before the first) and the seconds
    // it has stood off the clock's own.
    struct written {
        float weight = -1;
        float off = 0;
    };
    std::vector<written> m_written;
    static inline engine::Ref<timeOfDayScript> s_instance;
};
