// The studio's bathroom toilet as the stage data makes it: clicked, it flushes through its frames and
// counts one flush towards the toilet sticker within its refill time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "props/environmentInteractScript.h"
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

}  // namespace
