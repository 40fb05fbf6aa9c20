// The level clock: progress from the item counts, the hour it shows and when, its saved progress,
// pausing, lighting and tints, and game time without a clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/math/noise.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/postprocess.h"
#include "props/lightingVolumeTarget.h"
#include "props/timeOfDayScript.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// A lighting volume as the clock sees it.
class testVolume : public engine::Component, public lightingVolumeTarget {
    ENGINE_COMPONENT(testVolume)
public:
    void SetWeight(float w) override { weight = w; }
    float GetWeight() const override { return weight; }
    float weight = -1;  // never written
};

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override { world.reset(); }

    // A clock whose editor fields are set before it is created.
    timeOfDayScript* Make(float start, float end, int32_t full = 0, int32_t current = 0) {
        engine::Object* o = world->CreateObject("LevelClock");
        o->SetActive(false);
        auto* c = o->AddComponent<timeOfDayScript>();
        c->m_todStartTime = start;
        c->m_todEndTime = end;
        c->m_todItemFull = full;
        c->m_todItemCurrent = current;
        o->SetActive(true);
        return c;
    }
    void Run(float seconds, float dt = 0.25f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) world->Step(dt);
    }

    std::unique_ptr<engine::World> world;
};

struct ProgressCase {
    const char* name;
    float start, end;
    int32_t full, current;
    int32_t saved;         // progress in thousandths at the start
    float seconds;         // of frames of 0.25 s
    float progress;        // where it must be then
    int32_t hour, minute;  // read on the first frame
};

TEST_F(Clock, ProgressFollowsTheItemsWithinItsRatesAndGivesTheHour) {
    const float max4 = (1 / 3.6f) / 4, min4 = (1 / 7200.0f) / 4;
    const ProgressCase cases[] = {
        // Far behind its target: held at the highest rate, 1/3.6 game hours a second.
        {"the highest rate", 0, 4, 10, 10, 0, 1, max4, 0, 4},
        // Closer: half the gap a second, taken frame by frame.
        {"half the gap", 0, 4, 10, 1, 0, 1, 0.1f - 0.1f * 0.875f * 0.875f * 0.875f * 0.875f, 0, 3},
        // Caught up, or no items at all: it creeps on at the lowest rate.
        {"no items in the boxes", 0, 4, 0, 0, 0, 1, min4, 0, 0},
        {"creeping past the end", 0, 4, 10, 10, 1000, 1000, 1 + 1000 * min4, 4, 0},
        {"hours past midnight", 22, 26, 8, 7, 875, 1, 0.875f + min4, 1, 30},
        {"a stage that runs backwards takes one hour", 6, 5, 0, 0, 500, 1, 0.5f + 1 / 7200.0f, 6, 30},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LogCapture log;
        timeOfDayScript* clock = Make(c.start, c.end, c.full, c.current);
        EXPECT_EQ(log.Contains("timeOfDayScript : LevelClock : m_todEndTime", LogLevel::Error), c.end <= c.start);
        clock->SetSaveData(c.saved);
        world->Step(0.25f);
        EXPECT_EQ(clock->GetHour(), c.hour);
        EXPECT_EQ(clock->GetMinute(), c.minute);
        EXPECT_EQ(timeOfDayScript::hour(), c.hour);
        EXPECT_EQ(timeOfDayScript::minute(), c.minute);
        Run(c.seconds - 0.25f);
        EXPECT_NEAR(clock->m_todCurrent, c.progress, 1e-3f * c.progress);
        if (c.saved == 1000) {
            EXPECT_GT(clock->GetSaveData(), 1030);  // the progress is not capped
            EXPECT_FLOAT_EQ(clock->GameHour(), c.end);
            EXPECT_EQ(clock->GetHour(), 4);
        }
        TearDown();
    }
}

TEST_F(Clock, TheHourIsReadAtOnceThenEveryTenSeconds) {
    timeOfDayScript* clock = Make(8, 12);
    clock->SetSaveData(250);  // 9:00
    world->Step(0.25f);
    EXPECT_EQ(clock->GetHour(), 9);
    EXPECT_EQ(clock->GetMinute(), 0);
    clock->SetSaveData(500);  // 10:00
    Run(10);
    EXPECT_EQ(clock->GetHour(), 9);  // ten seconds are not over yet
    world->Step(0.25f);
    EXPECT_EQ(clock->GetHour(), 10);
    EXPECT_EQ(clock->GetMinute(), 0);
}

TEST_F(Clock, HourAndMinuteComeFromTheSpanToTheMillisecond) {
    struct Case {
        float gameHour;
        int32_t hour, minute;
    } cases[] = {{0, 0, 0},  {6.5f, 6, 30},      {0.99999994f, 1, 0}, {23.999998f, 23, 59},
                 {24, 0, 0}, {12.9999f, 12, 59}, {25.25f, 1, 15},     {48, 0, 0}};
    for (const Case& c : cases) {
        int32_t h = -1, m = -1;
        timeOfDayScript::HourMinute(c.gameHour, h, m);
        EXPECT_EQ(h, c.hour) << c.gameHour;
        EXPECT_EQ(m, c.minute) << c.gameHour;
    }
}

TEST_F(Clock, TheSavedProgressIsKeptToTheThousandth) {
    timeOfDayScript* clock = Make(0, 0.5f, 10, 4);
    for (int32_t saved : {0, 1, 437, 999, 1000, 1234, 3017}) {
        clock->SetSaveData(saved);
        EXPECT_EQ(clock->GetSaveData(), saved);
    }
    // Halves go to the even thousandth.
    clock->m_todCurrent = 0.0625f;
    EXPECT_EQ(clock->GetSaveData(), 62);
    clock->m_todCurrent = 0.1875f;
    EXPECT_EQ(clock->GetSaveData(), 188);
    // A restored stage moves on from its progress towards the target of its items.
    clock->SetSaveData(100);
    Run(1);
    EXPECT_NEAR(clock->m_todCurrent, 0.4f - 0.3f * 0.875f * 0.875f * 0.875f * 0.875f, 1e-4f);
}

TEST_F(Clock, APausedClockStandsStill) {
    timeOfDayScript* clock = Make(0, 4, 10, 10);
    clock->set_enabled(false);
    Run(2);
    EXPECT_EQ(clock->m_todCurrent, 0);
    EXPECT_EQ(clock->m_realTime, 0);
    clock->set_enabled(true);
    Run(1);
    EXPECT_GT(clock->m_todCurrent, 0);
}

TEST_F(Clock, LightingWeightsAndTintsFollowTheHour) {
    engine::Object* volumes[3];
    for (int i = 0; i < 3; ++i) volumes[i] = world->CreateObject("Lighting" + std::to_string(i));
    volumes[0]->AddComponent<testVolume>();
    volumes[1]->AddComponent<testVolume>();
    auto* engineVolume = volumes[2]->AddComponent<engine::PostProcessVolume>();  // the scene's real kind
    engineVolume->set_weight(0);
    engine::Object* beam0 = world->CreateObject("Beam0");
    engine::Object* beam1 = world->CreateObject("Beam1");
    engine::Object* wall = world->CreateObject("Wall");
    auto* r0 = beam0->AddComponent<engine::SpriteRenderer>();
    auto* r1 = beam1->AddComponent<engine::SpriteRenderer>();
    auto* rw = wall->AddComponent<engine::SpriteRenderer>();

    timeOfDayScript* clock = Make(0, 4);
    clock->m_points = {{volumes[0], 0}, {volumes[1], 1}, {volumes[2], 3}};
    const engine::Color c{0.5f, 0.25f, 1, 0.8f};
    timeOfDayScript::tintTrack plain, beams;
    plain.m_tint = engine::Gradient({{c, 0}}, {{c.a, 0}});
    plain.m_sprites = {rw};
    beams = plain;
    beams.m_sprites = {r0, r1};
    beams.m_perlin = true;
    beams.m_perlinScale = 0.5f;
    beams.m_perlinSpeed = 2;
    beams.m_perlinSpread = 3;
    clock->m_tints = {plain, beams};
    clock->m_activity = engine::AnimationCurve::Linear(0, 0, 1, 2);
    clock->SetSaveData(500);                          // 2:00
    clock->m_intervalMin = clock->m_intervalMax = 0;  // hold the progress still for the check

    world->Step(0.25f);
    auto weight = [&](int i) { return volumes[i]->GetComponent<testVolume>()->weight; };
    EXPECT_EQ(weight(0), -1);  // the first volume is the scene's own
    EXPECT_FLOAT_EQ(weight(1), 1);
    EXPECT_FLOAT_EQ(engineVolume->weight(), 0.5f);
    EXPECT_EQ(rw->color(), c);
    for (int j = 0; j < 2; ++j) {
        const float n = engine::PerlinNoise(engine::Time::time * 2, 3.0f * static_cast<float>(j));
        const engine::Color got = (j ? r1 : r0)->color();
        EXPECT_FLOAT_EQ(got.a, c.a - (1 - n * n) * 0.5f) << j;
        EXPECT_FLOAT_EQ(got.r, c.r);
    }
    EXPECT_FLOAT_EQ(timeOfDayScript::activity(), 1);

    clock->HideSunbeams();
    EXPECT_FALSE(beam0->activeSelf());
    EXPECT_FALSE(beam1->activeSelf());
    EXPECT_TRUE(wall->activeSelf());
}

// An item taken out of a box sends the clock after its new target for seconds. The lighting then
// moves in steps of a 1/128 of weight, each at most a colour level: every written weight changes
// the whole post-processed picture, so one written every frame would redraw the stage 60 times a
// second while it catches up. A weight standing off by less than a step is written within a second,
// so the slow creep still moves the lighting; the first frame and a jumped progress are exact.
TEST_F(Clock, LightingCatchesUpInStepsNotEveryFrame) {
    engine::Object* volumes[2];
    for (int i = 0; i < 2; ++i) volumes[i] = world->CreateObject("Lighting" + std::to_string(i));
    auto* noon = volumes[1]->AddComponent<testVolume>();
    timeOfDayScript* clock = Make(8, 18, 10, 0);
    clock->m_points = {{volumes[0], 8}, {volumes[1], 12}};
    auto exact = [&] { return engine::InverseLerp(8.0f, 12.0f, clock->GameHour()); };
    world->Step(1 / 60.0f);
    EXPECT_FLOAT_EQ(noon->weight, exact());  // the first frame at once

    clock->IncreaseItem();  // an hour of game time to catch up
    int writes = 0;
    float last = noon->weight, largest = 0;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        world->Step(1 / 60.0f);
        if (noon->weight == last) continue;
        ++writes;
        largest = std::max(largest, std::abs(noon->weight - last));
        last = noon->weight;
    }
    EXPECT_GT(exact(), 0.2f);  // most of the way to its target, a quarter of the way to noon
    EXPECT_LE(writes, 40) << "of 360 frames";
    EXPECT_LT(largest, 1 / 128.0f + 0.002f);  // a step and at most one frame's move
    EXPECT_NEAR(noon->weight, exact(), 1 / 128.0f);
    // Moving by less than a step a second, the weight is still written within the second.
    const float before = noon->weight;
    Run(1.05f, 1 / 60.0f);
    EXPECT_NE(noon->weight, before);
    EXPECT_NEAR(noon->weight, exact(), 1 / 128.0f);

    clock->SetSaveData(1000);  // a restored stage jumps to the evening
    world->Step(1 / 60.0f);
    EXPECT_FLOAT_EQ(noon->weight, 1);
}

TEST_F(Clock, WithoutALiveClockGameTimeIsTheDevicesAndActivityIsZero) {
    auto localNow = [] {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return tm;
    };
    for (bool made : {false, true}) {
        SCOPED_TRACE(made ? "a destroyed clock" : "no clock");
        if (made) {
            timeOfDayScript* clock = Make(0, 100);
            clock->SetSaveData(123);
            clock->m_activity = engine::AnimationCurve::Constant(0, 1, 0.7f);
            world->Step(0.25f);
            ASSERT_EQ(timeOfDayScript::instance(), clock);
            EXPECT_FLOAT_EQ(timeOfDayScript::activity(), 0.7f);
            engine::Destroy(&clock->gameObject());
            world->Step(0.25f);
        }
        EXPECT_EQ(timeOfDayScript::instance(), nullptr);
        const std::tm before = localNow();
        const int32_t h = timeOfDayScript::hour(), m = timeOfDayScript::minute();
        const std::tm after = localNow();
        EXPECT_TRUE(h == before.tm_hour || h == after.tm_hour);
        EXPECT_TRUE(m == before.tm_min || m == after.tm_min);
        EXPECT_EQ(timeOfDayScript::activity(), 0);
    }
}

}  // namespace
