// The pack-state test stage (tools/make-pack-stage) authored headless by injected mouse moves and
// clicks, as a level designer works in the pack state: a plate stack marked unmovable and its middle
// plate unmarked, a shoe marked movable and given a start and back, and a bedroom cup packed into the
// kitchen's box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../grid/grid_fixture.h"
#include "../grid/pack_stage_fixture.h"
#include "stage_play_fixture.h"
#include "state/saveData.h"

namespace packauthoring {
namespace {

using namespace engine;
using packstage::Items;

class PackAuthoring : public StagePlayer {
protected:
    void SetUp() override {
        StagePlayer::SetUp();
        Log::SetPrintLevel(LogLevel::Warning);
        World::SetRenderPhase(nullptr);
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        world = std::make_unique<World>();
        // The game's own controls, then the test stage's templates.
        Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        inputHandler::CreatePersistent(*world);
        Assets::SetDataRoot(TARROWICK_TEST_DATA);
        ASSERT_TRUE(world->LoadSceneFromJson(gridtest::ReadTestFile("pack/stage.json"), "pack", "pack/stage.json"));
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->m_state, gameScript::gameState::pack);
        // The view eases to its zoom first: until then the point under the pointer drifts.
        Settle(3.0f);
        bedroom = game->m_zones[0].get();
        kitchen = game->m_zones[1].get();
    }
    void TearDown() override {
        StagePlayer::TearDown();
        Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    // A click with either mouse button where the hover test finds the thing.
    bool ClickOn(const Component& c, int button) {
        Vector2 p;
        if (!AimAt(c, gameScript::selectionType::none, p)) return false;
        MoveTo(p);
        backend.InjectMouseButton(button, true);
        Frame();
        backend.InjectMouseButton(button, false);
        Frame();
        return true;
    }
    void ChangeRoom() {
        game->ChangeZone(1);
        for (int f = 0; f < 600 && game->m_roomChange.active; ++f) Frame();
        ASSERT_FALSE(game->m_roomChange.active);
    }

    zoneScript* bedroom = nullptr;
    zoneScript* kitchen = nullptr;
};

TEST_F(PackAuthoring, MarksAndPacksByMouseGiveEveryItemItsPackCode) {
    LogCapture log;
    const std::vector<itemScript*> plates = Items(bedroom, "itemPlate");
    ASSERT_EQ(plates.size(), 3u);
    itemScript* shoe = Items(bedroom, "itemShoe").at(0);
    itemScript* looseCup = Items(bedroom, "itemCup").at(1);
    // Unmovable marking: the top plate marks the whole stack; the middle one's right click unmarks
    // it and the top, the bottom keeps its mark.
    game->m_selectCurrentUnpackMode = 1;
    ASSERT_TRUE(ClickOn(*plates[2], 0));
    for (itemScript* p : plates) EXPECT_EQ(bedroom->GetPackState(p), -2);
    ASSERT_TRUE(ClickOn(*plates[1], 1));
    // Movable marking: the shoe.
    game->m_selectCurrentUnpackMode = 2;
    ASSERT_TRUE(ClickOn(*shoe, 0));
    // Clicked again it is taken up to be given its start: put on a free node, the start holds it;
    // a right click gives the start and its node back.
    ASSERT_TRUE(ClickOn(*shoe, 0));
    ASSERT_EQ(game->m_editCurrentItem.get(), shoe);
    const int32_t start = 4 * 8 + 1;
    const Vector3 at = bedroom->GetGrid(start);
    Vector2 aim;
    ASSERT_TRUE(Seek({at.x, at.y}, start, 8, aim));
    Click({aim.x + game->m_selection.offset.x, aim.y + game->m_selection.offset.y});
    EXPECT_EQ(game->m_editCurrentItem.get(), nullptr);
    ASSERT_TRUE(shoe->packMovable());
    EXPECT_TRUE(bedroom->m_nodes[static_cast<size_t>(start)].m_used);
    ASSERT_TRUE(ClickOn(*shoe, 1));
    EXPECT_FALSE(shoe->packMovable());
    EXPECT_FALSE(bedroom->m_nodes[static_cast<size_t>(start)].m_used);
    // Box editing: the kitchen's box, then the bedroom's cup into it.
    game->m_selectCurrentUnpackMode = 0;
    ChangeRoom();
    boxScript* kitchenBox = kitchen->m_boxes[0].get();
    ASSERT_TRUE(ClickOn(*kitchenBox, 1));
    ASSERT_EQ(game->m_editCurrentBox.get(), kitchenBox);
    EXPECT_TRUE(kitchenBox->m_packEdit);
    ChangeRoom();
    ASSERT_TRUE(ClickOn(*looseCup, 0));
    EXPECT_EQ(looseCup->GetBox(), kitchenBox);
    EXPECT_EQ(kitchenBox->GetItemByIndex(kitchenBox->GetFullItemCount() - 1)->m_item.get(), looseCup);
    EXPECT_TRUE(kitchenBox->GetItemByIndex(kitchenBox->GetFullItemCount() - 1)->m_zonePacked);
    // Every item's code as the level data would store it.
    packstage::ExpectPackCodes(bedroom, kitchen, {0, -4}, {-2, -1, -1}, -3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines().front().message);
}

}  // namespace
}  // namespace packauthoring
