// An area's award reaches the stage: placing a listed item through the room queues the sticker's
// unlock sequence on the stage controller.
#include "sticker_fixture.h"
#include "stage/gameScript.h"

namespace grid2 {
namespace {

TEST_F(StickerAreaTest, AnAnyAreaAwardsThroughTheRoomAndQueuesOnTheStage) {
    stickerUnlockAreaScript* area = Area(stickerUnlockAreaScript::unlockType::any, {"Cup"});
    z->m_stickerUnlockAreas.emplace_back(area);
    gameScript* stage = gameScript::Find();
    ASSERT_NE(stage, nullptr);

    auto place = [&](const std::string& name) {
        auto* item = world->CreateObject(name)->AddComponent<itemScript>();
        item->m_node = F(2, 2);
        z->AddItem(item);
    };
    place("itemBowl");
    EXPECT_TRUE(stage->m_stickerUnlockList.empty());
    place("itemCup(Clone)");
    EXPECT_TRUE(Awarded());
    EXPECT_EQ(stage->m_stickerUnlockList.size(), 1u);
    EXPECT_EQ(stage->GetLastStickerUnlock(), 0);
    place("itemCup(Clone)");  // already unlocked: nothing more is queued
    EXPECT_EQ(stage->m_stickerUnlockList.size(), 1u);
}

}  // namespace
}  // namespace grid2
