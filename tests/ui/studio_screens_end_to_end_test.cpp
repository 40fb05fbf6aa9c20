// The studio's screens played headless: the year intro, rooms changed by the HUD's button and by the
// floor plan, the pause notepad and back, the star.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "stage/dateAnimateScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "ui/floorplanScript.h"
#include "ui/gameUIScript.h"
#include "ui/uiCompleteScript.h"
#include "stage_scene_rig.h"

using namespace engine;
using Page = gameUIScript::ScreenIndex;

namespace {

class StudioScreens : public StageSceneRig {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Open("2_studioApt", true);
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
    }
    gameScript* game = nullptr;
};

TEST_F(StudioScreens, IntroRoomsPauseAndStar) {
    // The year counter runs first: the room lifted, every entry held.
    ASSERT_TRUE(game->IsDateNodeActive());
    auto* digits = world->FindObjectOfType<dateAnimateScript>(true);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->m_year, (std::array<int32_t, 4>{2, 0, 0, 9}));
    EXPECT_LT(game->zone()->transform().localPosition().y, -8.9f);
    host->ShowOptions();
    Frames(60);
    EXPECT_EQ(host->m_screen, Page::Gameplay);
    Frames(5 * 60);
    EXPECT_FALSE(game->IsDateNodeActive());
    EXPECT_EQ(game->zone()->transform().localPosition().y, 0.0f);

    // The HUD's right button and the plan change rooms.
    Click("Game/HUD/Gameplay/ZoneChange/Right");
    Frames(90);
    EXPECT_EQ(game->zoneIndex(), 1);
    Click("Game/HUD/Gameplay/ZoneChange/Floorplan");
    Frames(30);
    EXPECT_EQ(host->m_screen, Page::Flooplan);
    auto* plan = world->FindObjectOfType<floorplanScript>(true);
    ASSERT_EQ(plan->m_zoneButtons.size(), 3u);
    plan->m_zoneButtons[2]->onClick.Invoke();
    EXPECT_EQ(plan->m_changeDirection, 1) << "the kitchenette lies to the right on the plan";
    Frames(90);
    EXPECT_EQ(game->zoneIndex(), 2);
    EXPECT_EQ(host->m_screen, Page::Gameplay);
    EXPECT_TRUE(game->gameActive());

    // The pause notepad opens and its Resume returns to play one fixed step later.
    Click("Game/HUD/Gameplay/Pause");
    Frames(30);
    EXPECT_EQ(host->m_screen, Page::MenuOptions);
    EXPECT_FALSE(game->gameActive());
    EXPECT_FALSE(FindObject("Game/HUD/Gameplay")) << "the HUD is put away while the notepad shows";
    Click("Game/HUD/MenuOptions/Root/Notepad/Page0/Menu0/Entry0");
    Frames(30);
    EXPECT_EQ(host->m_screen, Page::Gameplay);
    EXPECT_TRUE(game->gameActive());

    // The star grows in and holds, clickable.
    auto* star = world->FindObjectOfType<uiCompleteScript>(true);
    ASSERT_NE(star, nullptr);
    game->completeStar()->Active(gameScript::gameEndMode::allItemsValid);
    Frames(60);
    EXPECT_EQ(star->m_state, uiCompleteScript::uiCompleteState::hold);
    EXPECT_TRUE(star->GetComponent<ui::Button>()->interactable());
}

}  // namespace
