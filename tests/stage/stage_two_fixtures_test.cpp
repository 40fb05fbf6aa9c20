// The studio's fixtures as the stage data makes them: the bathroom's toilet, clicked, flushes through
// its frames and counts one flush towards the toilet sticker within its refill time; the wall clock's
// hands follow the level clock on either wall; the router's lights blink while it stands validly; the
// lava lamp lights on a tap and starts warming.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "engine/render/animator.h"
#include "props/clockScript.h"
#include "props/displayPowerOnScript.h"
#include "props/environmentInteractScript.h"
#include "props/lampScript.h"
#include "props/timeOfDayScript.h"
#include "stage/gameScript.h"
#include "studio_scene.h"
#include "state/statsScript.h"

namespace {

// The four fixtures add nothing of their own to StudioScene; each gives one test its suite name
// and hands it the studio's world and game. The toilet is found in the loaded scene, while the
// clock, router and lamp are instantiated from the game's item templates and driven through their
// scripts without being put on a node. Time passes only where a test calls Step, so each outcome
// follows from the number and length of its steps.
class StageTwoToilet : public StudioScene {};
class StageTwoWallClock : public StudioScene {};
class StageTwoRouter : public StudioScene {};
class StageTwoLavaLamp : public StudioScene {};

// The stats hook takes a plain function, which cannot capture a local, so Watch reaches the
// running test's vector through this pointer. While it is null, events are dropped.
std::vector<statsTypes::specialEvents>* g_events = nullptr;
void Watch(statsTypes::specialEvents e) {
    if (g_events) g_events->push_back(e);
}

TEST_F(StageTwoToilet, FlushesOnAClickAndCountsOncePerRefill) {
    auto* toilet = world->FindObjectOfType<environmentInteractScript>(true);
    ASSERT_NE(toilet, nullptr);
    EXPECT_EQ(toilet->gameObject().tag, "interact");
    EXPECT_EQ(toilet->transform().parent()->gameObject().name, "Bathroom");
    ASSERT_EQ(toilet->m_animFrames.size(), 4u);
    EXPECT_EQ(toilet->m_toiletId, statsTypes::unlocks::toilet_studioapt);
    // Shown as the bathroom is: the toilet's own frames run while its room is.
    toilet->transform().parent()->gameObject().SetActive(true);

    std::vector<statsTypes::specialEvents> events;
    g_events = &events;
    // Set after the last ASSERT of the test, so an early return cannot leave the hook pointing at
    // a vector that is gone.
    statsScript::s_specialEventWatch = &Watch;
    toilet->gameObject().SendMessage("Use");
    EXPECT_TRUE(toilet->animating());
    auto* renderer = toilet->GetComponent<engine::SpriteRenderer>();
    bool moved = false;
    // At most 60 steps of 1/30 s, two seconds in all; a flush that never ended would leave the
    // loop here and fail the check on animating below.
    for (int i = 0; i < 60 && toilet->animating(); ++i) {
        world->Step(1 / 30.0f);
        // Gathered at each step because the flush comes back to frame 0: the picture at the end
        // alone could not tell a flush from no movement.
        moved = moved || renderer->sprite() != toilet->m_animFrames[0];
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(toilet->animating());
    EXPECT_EQ(renderer->sprite(), toilet->m_animFrames[0]);
    toilet->gameObject().SendMessage("Use");  // within the refill time: flushes, not counted
    EXPECT_TRUE(toilet->animating());
    // Comparing the whole list checks the count too: two uses, one event.
    EXPECT_EQ(events, std::vector<statsTypes::specialEvents>{statsTypes::specialEvents::toiletFlush});
    // Both are globals that outlive the test, while the events vector is local to it, so they are
    // cleared before it goes.
    statsScript::s_specialEventWatch = nullptr;
    g_events = nullptr;
}

TEST_F(StageTwoWallClock, TheHandsFollowTheLevelClockOnEitherWall) {
    itemScript* tpl = game->GetItemType("itemWallClock");
    ASSERT_NE(tpl, nullptr);
    auto* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
    auto* clock = item->GetComponentInChildren<clockScript>();
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(clock->m_frameSets.size(), 2u);
    timeOfDayScript* level = timeOfDayScript::instance();
    ASSERT_NE(level, nullptr);
    // The level clock is switched off so that the hour and minute are the ones written in the loop
    // below.
    level->set_enabled(false);
    struct Case {
        itemScript::itemState pose;
        size_t set;
        int32_t hour, minute, hourIndex, minuteIndex;
    };
    // At 9:41 the hour index is 8 and at 15:00 it is 2, each one less than the hour on a
    // twelve-hour face (15 - 12 - 1 = 2). Minute 0 takes the last picture, index 11, not the
    // first.
    const Case cases[] = {{itemScript::itemState::wallRight, 1, 9, 41, 8, 8},
                          {itemScript::itemState::wallLeft, 0, 15, 0, 2, 11}};
    for (const Case& c : cases) {
        clock->ChangeState(c.pose);
        level->m_currentHour = c.hour;
        level->m_currentMinute = c.minute;
        // The pose and the time are both set before this step, so the hands are compared only
        // after the scripts have run with them.
        world->Step(0.02f);
        EXPECT_EQ(clock->m_currentSet, static_cast<int32_t>(c.set));
        EXPECT_EQ(clock->m_handHours->sprite(), clock->m_frameSets[c.set].m_hours[static_cast<size_t>(c.hourIndex)]);
        EXPECT_EQ(clock->m_handMinutes->sprite(),
                  clock->m_frameSets[c.set].m_minutes[static_cast<size_t>(c.minuteIndex)]);
    }
}

TEST_F(StageTwoRouter, ItsLightsBlinkWhileItStandsValidly) {
    itemScript* tpl = game->GetItemType("itemRouter");
    ASSERT_NE(tpl, nullptr);
    auto* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
    auto* router = item->GetComponentInChildren<displayPowerOnScript>();
    ASSERT_NE(router, nullptr);
    ASSERT_EQ(router->m_lights.size(), 4u);
    engine::Animator* a = router->m_animator.get();
    ASSERT_NE(a, nullptr);
    // Validity is told to the script directly, in place of setting the router down on a node.
    router->ChangeValidity(true);
    EXPECT_EQ(a->currentState(), "router_on");
    auto* light = router->m_lights[0]->gameObject().GetComponent<engine::SpriteRenderer>();
    // The lowest alpha over 40 steps of 1/30 s, about 1.3 seconds, is kept, since a single reading
    // could fall in a bright moment of the blink.
    float lowest = 1;
    for (int i = 0; i < 40; ++i) {
        world->Step(1 / 30.0f);
        lowest = std::min(lowest, light->color().a);
    }
    EXPECT_LT(lowest, 0.5f);  // it blinked
    router->ChangeValidity(false);
    EXPECT_EQ(a->currentState(), "router_off");
    router->ChangeState(itemScript::itemState::flipped);
    // The flipped pose has its own light positions; the first light's x stands for the set.
    EXPECT_EQ(router->m_lights[0]->localPosition().x, router->m_posFlipped[0].x);
}

TEST_F(StageTwoLavaLamp, LightsOnATapAndStartsWarming) {
    itemScript* tpl = game->GetItemType("itemLavaLamp");
    ASSERT_NE(tpl, nullptr);
    auto* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
    auto* lamp = item->GetComponentInChildren<lampScript>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->m_type, lampScript::type::lavaLamp);
    // Each of the four lava layers needs as many lit frames as unlit ones, twelve of each, and a
    // renderer to show them.
    for (const auto* layer : {&lamp->m_lavaBase, &lamp->m_lavaTop, &lamp->m_lavaRising, &lamp->m_lavaFalling}) {
        EXPECT_EQ(layer->m_frames.size(), 12u);
        EXPECT_EQ(layer->m_framesLit.size(), 12u);
        EXPECT_NE(layer->m_renderer.get(), nullptr);
    }
    ASSERT_NE(lamp->m_lit, nullptr);
    // The lamp is made valid before the tap, as a lamp standing in its place would be.
    lamp->ChangeValidity(true);
    EXPECT_TRUE(lamp->PlacedInteract(false));
    EXPECT_TRUE(lamp->lit());
    // Six seconds in steps of 0.1 s: long enough for m_lerp to pass 0.9, yet the lava is still
    // expected to be warming.
    for (int i = 0; i < 60; ++i) world->Step(0.1f);
    EXPECT_EQ(lamp->m_lavaAnimState, lampScript::lavaAnimState::warming);
    EXPECT_TRUE(lamp->m_lavaBase.m_renderer->enabled());
    EXPECT_GT(lamp->m_lerp, 0.9f);
}

}  // namespace
