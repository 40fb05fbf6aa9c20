// The studio's fixtures as the stage data makes them: the bathroom's toilet, clicked, flushes through
// its frames and counts one flush towards the toilet sticker within its refill time; the wall clock's
// hands follow the level clock on either wall.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "props/clockScript.h"
#include "props/environmentInteractScript.h"
#include "props/timeOfDayScript.h"
#include "stage/gameScript.h"
#include "state/statsScript.h"

namespace {

std::vector<statsTypes::specialEvents>* g_events = nullptr;
void Watch(statsTypes::specialEvents e) {
    if (g_events) g_events->push_back(e);
}

TEST(StageTwoToilet, FlushesOnAClickAndCountsOncePerRefill) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(world->LoadScene("2_studioApt"));
    world->Step(0.02f);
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
    statsScript::s_specialEventWatch = &Watch;
    toilet->gameObject().SendMessage("Use");
    EXPECT_TRUE(toilet->animating());
    auto* renderer = toilet->GetComponent<engine::SpriteRenderer>();
    bool moved = false;
    for (int i = 0; i < 60 && toilet->animating(); ++i) {
        world->Step(1 / 30.0f);
        moved = moved || renderer->sprite() != toilet->m_animFrames[0];
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(toilet->animating());
    EXPECT_EQ(renderer->sprite(), toilet->m_animFrames[0]);
    toilet->gameObject().SendMessage("Use");  // within the refill time: flushes, not counted
    EXPECT_TRUE(toilet->animating());
    EXPECT_EQ(events, std::vector<statsTypes::specialEvents>{statsTypes::specialEvents::toiletFlush});
    statsScript::s_specialEventWatch = nullptr;
    g_events = nullptr;
    world.reset();
    itemScript::s_materials.clear();
    engine::Log::SetPrintLevel(engine::LogLevel::Info);
}

TEST(StageTwoWallClock, TheHandsFollowTheLevelClockOnEitherWall) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(world->LoadScene("2_studioApt"));
    world->Step(0.02f);
    auto* game = world->FindObjectOfType<gameScript>();
    ASSERT_NE(game, nullptr);
    itemScript* tpl = game->GetItemType("itemWallClock");
    ASSERT_NE(tpl, nullptr);
    auto* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
    auto* clock = item->GetComponentInChildren<clockScript>();
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(clock->m_frameSets.size(), 2u);
    timeOfDayScript* level = timeOfDayScript::instance();
    ASSERT_NE(level, nullptr);
    level->set_enabled(false);
    struct Case {
        itemScript::itemState pose;
        size_t set;
        int32_t hour, minute, hourIndex, minuteIndex;
    };
    const Case cases[] = {{itemScript::itemState::wallRight, 1, 9, 41, 8, 8},
                          {itemScript::itemState::wallLeft, 0, 15, 0, 2, 11}};
    for (const Case& c : cases) {
        clock->ChangeState(c.pose);
        level->m_currentHour = c.hour;
        level->m_currentMinute = c.minute;
        world->Step(0.02f);
        EXPECT_EQ(clock->m_currentSet, static_cast<int32_t>(c.set));
        EXPECT_EQ(clock->m_handHours->sprite(), clock->m_frameSets[c.set].m_hours[static_cast<size_t>(c.hourIndex)]);
        EXPECT_EQ(clock->m_handMinutes->sprite(),
                  clock->m_frameSets[c.set].m_minutes[static_cast<size_t>(c.minuteIndex)]);
    }
    world.reset();
    itemScript::s_materials.clear();
    engine::Log::SetPrintLevel(engine::LogLevel::Info);
}

}  // namespace
