// The fixture room's lamp, toilet and television: switching and fading, the cord, restores and
// replays, flushes against the refill time, and consoles coming and going on the screen.
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "fixture_room.h"
#include "props/computerConsoleScript.h"
#include "state/statsScript.h"

namespace fixturetest {
namespace {

using engine::LogCapture;
using engine::SpriteRenderer;

SpriteRenderer* Glow(environmentLampScript* l) { return l->m_glow.get(); }

TEST_F(FixtureRoom, ALampSwitchesByClickAndItsGlowFadesAtItsRates) {
    EXPECT_EQ(lamp->usableIndex(), 5);
    EXPECT_EQ(&lamp->m_renderer->transform(), lamp->transform().parent());  // the lamp picture
    EXPECT_NEAR(lamp->m_audioPosition->transform().position().z, 0.0f, 1e-6f);
    const auto unlit = lamp->m_base;
    ASSERT_NE(unlit, nullptr);

    lamp->gameObject().SendMessage("Use");
    EXPECT_TRUE(lamp->isOn());
    EXPECT_EQ(lamp->m_renderer->sprite(), lamp->m_lit);
    EXPECT_EQ(lamp->m_lampPullRenderer->sprite(), lamp->m_lampPullLit);
    ASSERT_FALSE(game->m_history.events.empty());
    EXPECT_EQ(game->m_history.events.back().action, static_cast<uint8_t>(gameTypes::ha::stageUse));
    EXPECT_EQ(game->m_history.events.back().value, 5);
    EXPECT_FALSE(Glow(lamp)->enabled());  // no glow before the first frame

    // On at 2 per second: half-way after a quarter of a second, colour and size at that level.
    for (int i = 0; i < 5; ++i) world->Step(0.05f);
    EXPECT_NEAR(lamp->m_lerp, 0.5f, 1e-4f);
    EXPECT_TRUE(Glow(lamp)->enabled());
    EXPECT_NEAR(Glow(lamp)->color().a, 0.5f, 1e-3f);
    EXPECT_NEAR(Glow(lamp)->transform().localScale().x, 0.75f, 1e-3f);
    for (int i = 0; i < 10; ++i) world->Step(0.05f);
    EXPECT_FLOAT_EQ(lamp->m_lerp, 1.0f);

    // Off at 0.5 per second.
    lamp->gameObject().SendMessage("Use");
    EXPECT_FALSE(lamp->isOn());
    EXPECT_EQ(lamp->m_renderer->sprite(), unlit);
    for (int i = 0; i < 10; ++i) world->Step(0.1f);
    EXPECT_NEAR(lamp->m_lerp, 0.5f, 1e-4f);
    for (int i = 0; i < 10; ++i) world->Step(0.1f);
    EXPECT_FLOAT_EQ(lamp->m_lerp, 0.0f);
    EXPECT_FALSE(Glow(lamp)->enabled());
}

TEST_F(FixtureRoom, TheCordIsPulledInWholePixelsAndComesBackToRest) {
    const engine::Vector3 rest = lamp->m_lampPull->localPosition();
    lamp->Use();
    // The curve dips to -1 (six pixels) a quarter into the half-second pull.
    world->Step(0.125f);
    EXPECT_NEAR(lamp->m_lampPull->localPosition().y, rest.y - 0.06f, 1e-5f);
    world->Step(0.03f);
    const float y = lamp->m_lampPull->localPosition().y - rest.y;
    EXPECT_NEAR(y * 100, std::round(y * 100), 1e-3f);  // whole pixels only
    for (int i = 0; i < 20; ++i) world->Step(0.05f);
    EXPECT_EQ(lamp->m_lampPull->localPosition(), rest);
    EXPECT_FLOAT_EQ(lamp->m_lampPullLerp, 1.0f);
}

// A lamp's state after a restore flag or a replay, from a lamp that is off or lit.
struct LampCase {
    const char* name;
    bool litBefore;
    int form;  // 0 restore false, 1 restore true, 2 replay animated, 3 replay jump
    bool on;
    float glow;       // right after
    float glowLater;  // after a second
};

TEST_F(FixtureRoom, RestoresAndReplaysLeaveTheLampAsTheyShould) {
    const LampCase cases[] = {
        {"a fresh lamp restored off is unchanged", false, 0, false, 0, 0},
        {"a lit lamp rewound off goes dark at once", true, 0, false, 0, 0},
        {"restored on: lit at full at once", false, 1, true, 1, 1},
        {"an animated replay fades in", false, 2, true, 0, 1},
        {"an animated replay fades out", true, 2, false, 1, 0.5f},
        {"a jump replay switches on at full", false, 3, true, 1, 1},
        {"a jump replay switching off fades from full", true, 3, false, 1, 0.5f},
    };
    for (const LampCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.litBefore) lamp->SetSaveData(true);
        const size_t events = game->m_history.events.size();
        switch (c.form) {
            case 0: lamp->SetSaveData(false); break;
            case 1: lamp->SetSaveData(true); break;
            default: EXPECT_FALSE(lamp->PlaybackUse(4, c.form == 2)); EXPECT_TRUE(lamp->PlaybackUse(5, c.form == 2));
        }
        EXPECT_EQ(lamp->isOn(), c.on);
        EXPECT_EQ(lamp->m_renderer->sprite(), c.on ? lamp->m_lit : lamp->m_base);
        EXPECT_FLOAT_EQ(lamp->m_lerp, c.glow);
        EXPECT_EQ(Glow(lamp)->enabled(), c.glow > 0);
        EXPECT_EQ(game->m_history.events.size(), events);  // replays and restores record nothing
        EXPECT_FLOAT_EQ(lamp->m_lampPullLerp, 1.0f);       // nor pull the cord
        for (int i = 0; i < 10; ++i) world->Step(0.1f);
        EXPECT_NEAR(lamp->m_lerp, c.glowLater, 1e-4f);
        TearDown();
    }
}

std::vector<statsTypes::specialEvents>* g_events = nullptr;
void Watch(statsTypes::specialEvents e) {
    if (g_events) g_events->push_back(e);
}

TEST_F(FixtureRoom, TheToiletFlushesOnClicksAndCountsOnlyOutsideItsRefillTime) {
    std::vector<statsTypes::specialEvents> events;
    g_events = &events;
    statsScript::s_specialEventWatch = &Watch;
    struct Click {
        float at;
        bool flushes;
        bool counts;
    };
    // The flush lasts half a second at speed 2; the refill four seconds.
    const Click clicks[] = {{0, true, true},     {0.2f, false, false}, {0.6f, true, false},
                            {3.9f, true, false}, {4.5f, true, true},   {4.7f, false, false}};
    float now = 0;
    size_t counted = 0;
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.at);
        while (now + 1e-4f < c.at) {
            world->Step(0.05f);
            now += 0.05f;
        }
        const bool wasFlushing = toilet->animating();
        const float progress = toilet->m_lerp;
        toilet->gameObject().SendMessage("Use");
        if (c.flushes) {
            EXPECT_FALSE(wasFlushing);
            EXPECT_TRUE(toilet->animating());
            EXPECT_FLOAT_EQ(toilet->m_lerp, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(toilet->m_lerp, progress);  // a click while flushing changes nothing
        }
        if (c.counts) ++counted;
        EXPECT_EQ(events.size(), counted);
    }
    for (auto e : events) EXPECT_EQ(e, statsTypes::specialEvents::toiletFlush);
    statsScript::s_specialEventWatch = nullptr;
    g_events = nullptr;

    // Frames follow the curve over the four pictures and end on the rest picture.
    SetUp();
    toilet->Use();
    // Progress 0.25, 0.5 and 0.75 give frames 0.75, 1.5 and 2.25: 1, 2 (halves to even) and 2.
    world->Step(0.125f);
    EXPECT_EQ(toilet->frame(), 1);
    world->Step(0.125f);
    EXPECT_EQ(toilet->frame(), 2);
    world->Step(0.125f);
    EXPECT_EQ(toilet->frame(), 2);
    world->Step(0.125f);
    EXPECT_EQ(toilet->frame(), 0);
    EXPECT_FALSE(toilet->animating());
}

// A console whose forced switch-off clears the television, as the real one does.
class testConsole : public computerConsoleScript {
    ENGINE_COMPONENT(testConsole)
public:
    void SetAll(int32_t value) override {
        calls.push_back(value);
        if (value < 0)
            if (televisionDisplayScript* t = m_television.get()) t->Display(nullptr, false);
    }
    std::vector<int32_t> calls;
};

TEST_F(FixtureRoom, TheTelevisionShowsOneConsoleAtATime) {
    auto console = [&](const char* name, int32_t id) {
        auto* c = world->CreateObject(name)->AddComponent<testConsole>();
        c->m_television = tv;
        c->m_televisionId = id;
        return c;
    };
    testConsole* a = console("ConsoleA", 0);
    testConsole* b = console("ConsoleB", 1);
    engine::Animator* screen = tv->m_animator.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->keepAnimatorStateOnDisable());
    ASSERT_FALSE(zone->m_keepAlive.empty());
    EXPECT_EQ(zone->m_keepAlive.back().transform.get(), &tv->transform());

    tv->Display(a, false);
    EXPECT_EQ(tv->activeConsole(), a);
    EXPECT_EQ(screen->currentState(), "tv_game0");
    EXPECT_FLOAT_EQ(screen->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    // A second console forces the first off; the fast form jumps to the end.
    tv->Display(b, true);
    EXPECT_EQ(a->calls, std::vector<int32_t>{-2});
    EXPECT_EQ(tv->activeConsole(), b);
    EXPECT_EQ(screen->currentState(), "tv_game1");
    EXPECT_FLOAT_EQ(screen->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
    // The same one again: off first, then shown again.
    tv->Display(b, false);
    EXPECT_EQ(b->calls, std::vector<int32_t>{-2});
    EXPECT_EQ(tv->activeConsole(), b);
    EXPECT_EQ(screen->currentState(), "tv_game1");
    tv->Display(nullptr, false);
    EXPECT_EQ(tv->activeConsole(), nullptr);
    EXPECT_EQ(screen->currentState(), "tv_off");
}

TEST_F(FixtureRoom, TheScreenFlickersOnlyWhileAGameIsShownAndGoesOffWhenTheConsoleIsGone) {
    auto* c = world->CreateObject("Console")->AddComponent<testConsole>();
    c->m_television = tv;
    SpriteRenderer* flicker = tv->m_displayFlicker[0].get();
    world->Step(0.1f);
    EXPECT_FLOAT_EQ(flicker->color().a, 1.0f);  // off: untouched
    // Dip 0.9 at 2 radians per second: 0.9 + 0.1 * (sin(2t) / 2 + 1/2).
    EXPECT_NEAR(tv->FlickerAlpha(0), 0.95f, 1e-6f);
    EXPECT_NEAR(tv->FlickerAlpha(3.14159265f / 4), 1.0f, 1e-6f);
    EXPECT_NEAR(tv->FlickerAlpha(3 * 3.14159265f / 4), 0.9f, 1e-6f);
    tv->Display(c, false);
    world->Step(0.1f);
    EXPECT_NEAR(flicker->color().a, tv->FlickerAlpha(engine::Time::time), 1e-6f);
    EXPECT_FLOAT_EQ(flicker->color().r, 1.0f);  // the colour is kept

    // A reload destroys the console without switching it off: the screen goes off by itself.
    engine::DestroyImmediate(&c->gameObject());
    world->Step(0.1f);
    EXPECT_EQ(tv->activeConsole(), nullptr);
    EXPECT_EQ(tv->m_animator->currentState(), "tv_off");

    LogCapture log;
    tv->gameObject().SendMessage("PlaySound", engine::Arg(std::string("Play_TV_Static")));
    EXPECT_TRUE(log.Contains("the television display has no sound object"));
}

}  // namespace
}  // namespace fixturetest
