// The floor plan on the two-floor test stage: its set-up, what each opening configures, a floor slide
// reversed half way, the leaving direction of a room move and the icon size.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/core.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "ui/floorplanScript.h"
#include "ui/gameUIScript.h"

using namespace engine;

namespace {

// The floor plan is tested on a stage read from the test data, with its screen put together by
// hand instead of loaded. SetUp loads the stage, runs a frame, then builds the plan's objects
// while they are hidden and fills in the script's fields; Open then shows the plan, and that is
// when it sets itself up from those fields. The tests call the script's methods, step the world by
// known times and compare positions, flags and scales. Reading a stage file that can't be opened
// gives an empty string.
std::string ReadStage() {
    std::ifstream in(std::string(TARROWICK_TEST_DATA) + "/floors/stage.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Floorplan : public ::testing::Test {
protected:
    // The order matters: the stage comes first because the host needs its gameScript, and the plan
    // comes last because it needs the host.
    void SetUp() override {
        ASSERT_TRUE(world.LoadSceneFromJson(ReadStage(), "3_floors", "floors/stage.json"));
        world.Step(0.02f);
        game = world.FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        Object* ui = world.CreateObject("UI");
        ui->AddComponent<ui::RectTransform>();
        ui->AddComponent<ui::Canvas>();
        host = ui->AddComponent<gameUIScript>();
        host->m_game = game;
        // The plan's screen, hidden until opened, as the stage tool builds it.
        planObject = world.CreateObject("Plan", &ui->transform());
        planObject->AddComponent<ui::RectTransform>();
        planObject->AddComponent<ui::CanvasGroup>();
        // Hidden before the script is added, so the plan doesn't open while its references are
        // still empty.
        planObject->SetActive(false);
        plan = planObject->AddComponent<floorplanScript>();
        plan->m_uiScript = host;
        // Makes a named child with a RectTransform and returns that, so callers can go on to its
        // object or its transform.
        auto rect = [&](const std::string& name, Transform* parent) {
            Object* o = world.CreateObject(name, parent);
            return o->AddComponent<ui::RectTransform>();
        };
        plan->m_root = rect("Root", &planObject->transform());
        // The loop index is the floor number. m_floor, m_floorplanFill and m_floorplan run in
        // parallel, so entry f of each must belong to the same floor.
        for (int f = 0; f < 2; ++f) {
            ui::RectTransform* floor = rect("Floor" + std::to_string(f), &plan->m_root->transform());
            floor->gameObject().AddComponent<ui::CanvasGroup>();
            plan->m_floor.emplace_back(floor);
            plan->m_floorplanFill.emplace_back(
                rect("Fill", &floor->transform())->gameObject().AddComponent<ui::Image>());
            plan->m_floorplan.emplace_back(rect("Walls", &floor->transform())->gameObject().AddComponent<ui::Image>());
        }
        Object* holder = &rect("FloorButtons", &plan->m_root->transform())->gameObject();
        // Starts hidden, so finding it shown after Open proves that the plan turned it on for a
        // stage with more than one floor.
        holder->SetActive(false);
        plan->m_floorButtonsRoot = holder;
        // The order is fixed: entry 0 goes up and entry 1 goes down, and the tests pick the
        // buttons by these indexes.
        for (const char* n : {"Up", "Down"}) {
            Object* b = &rect(n, &holder->transform())->gameObject();
            b->AddComponent<ui::Image>();
            plan->m_floorButtons.emplace_back(b->AddComponent<ui::Button>());
        }
        Object* tpl = &rect("ZoneButton", &plan->m_root->transform())->gameObject();
        tpl->AddComponent<ui::Image>();
        tpl->AddComponent<ui::Button>();
        tpl->SetActive(false);
        plan->m_zoneButtonTemplate = tpl;
        Object* hit = &rect("Hitbox", &plan->m_root->transform())->gameObject();
        hit->SetActive(false);
        plan->m_hitboxTemplate = hit;
        plan->m_highlights.emplace_back(rect("Highlight", &plan->m_root->transform()));
        for (int i = 0; i < 11; ++i) plan->m_zoneIcons.push_back(std::make_shared<Sprite>());
    }
    // The materials are static and would outlast this test's world, so they are cleared for the
    // next one.
    void TearDown() override { itemScript::s_materials.clear(); }
    // Hiding first makes every call a fresh opening, even when the plan is already shown.
    void Open() {
        planObject->SetActive(false);
        planObject->SetActive(true);
    }
    // The world owns everything the pointers below refer to; none of them is to be deleted here.
    World world;
    gameScript* game = nullptr;
    gameUIScript* host = nullptr;
    Object* planObject = nullptr;
    floorplanScript* plan = nullptr;
};

TEST_F(Floorplan, SetUpAndEachOpening) {
    Open();
    // One button per zone, in zone order: 0 is the bedroom, where the game stands, and 1 the
    // bathroom upstairs.
    ASSERT_EQ(plan->m_zoneButtons.size(), 3u);
    EXPECT_TRUE(plan->m_multiFloor);
    EXPECT_TRUE(plan->m_floorButtonsRoot->activeSelf());
    // The bathroom's button sits on the upper floor's plan at (x, -y).
    EXPECT_EQ(plan->m_zoneButtons[1]->transform().parent(), &plan->m_floorplan[1]->transform());
    EXPECT_TRUE(plan->m_zoneButtons[1]->gameObject().activeSelf()) << "out of a hidden template, shown";
    // Zone positions count y downwards and the UI counts it upwards, so a zone at (0, 30) lands at
    // (0, -30).
    EXPECT_EQ(plan->m_zoneButtons[1]->GetComponent<ui::RectTransform>()->anchoredPosition(), (Vector2{0, -30}));
    EXPECT_EQ(plan->m_floorplanFill[0]->transform().childCount(), 1) << "one hit area";
    // Configured for the bedroom on floor 0: only its floor shown, its highlight under it.
    EXPECT_EQ(plan->m_currentFloor, 0);
    EXPECT_TRUE(plan->m_floor[0]->gameObject().activeSelf());
    EXPECT_FALSE(plan->m_floor[1]->gameObject().activeSelf());
    EXPECT_EQ(plan->m_highlights[0]->transform().parent(), &plan->m_floor[0]->transform());
    EXPECT_EQ(plan->m_highlights[0]->anchoredPosition(), (Vector2{-60, 20}));
    // From floor 0 there is a floor above but none below, so Up can be pressed and Down can't.
    EXPECT_TRUE(plan->m_floorButtons[0]->interactable());
    EXPECT_FALSE(plan->m_floorButtons[1]->interactable());
    const Color c = game->zone()->m_color;
    // The sums aren't clamped: a red of 0.5 gives 0.9, and an alpha of 1 gives 2.
    EXPECT_EQ(plan->m_zoneButtons[0]->colors().normalColor, (Color{c.r + 0.4f, c.g + 0.4f, c.b + 0.4f, c.a + 1}));
    EXPECT_TRUE(host->m_ignoreNextMenuChange) << "the current room is selected without a sound";
}

// A step of 0.1 s moves the slide by 0.3. Turning back at 0.3 mirrors the progress to 1 - 0.3 =
// 0.7, so the floors carry on from where they are and the next 0.1 s finishes the slide. Had it
// begun again from 0, it would only be at 0.3 and m_floorChange would still be set.
TEST_F(Floorplan, AFloorSlideReversesFromWhereItIs) {
    Open();
    plan->ChangeFloor(1);
    EXPECT_EQ(plan->m_floor[1]->anchoredPosition().y, 600.0f) << "the upper floor comes down from above";
    world.Step(0.1f);  // p = 0.3
    plan->ChangeFloor(-1);
    EXPECT_NEAR(plan->m_floorLerp, 0.7f, 1e-5f);
    world.Step(0.1f);  // p = 1: the slide ends on floor 0
    EXPECT_EQ(plan->m_currentFloor, 0);
    EXPECT_FALSE(plan->m_floorChange);
    EXPECT_EQ(plan->m_floor[0]->anchoredPosition().y, 0.0f);
    // The floor that was on its way in is hidden again once the slide back is over.
    EXPECT_FALSE(plan->m_floor[1]->gameObject().activeSelf());
}

TEST_F(Floorplan, RoomMovesLeaveTheirWayAndIconsFollowTheSizeSetting) {
    // The pixel size and the icon setting are both in place before Open, so the opening sees them.
    game->m_camera.pixelSize = 2;
    gameStateScript::SetAccessSetting(gameStateScript::accessSetting::iconsize, 1);
    Open();
    EXPECT_EQ(plan->m_zoneButtons[0]->transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
    // Only y carries the size here, and its minus sign turns the picture over, so one arrow image
    // serves both ways.
    EXPECT_EQ(plan->m_floorButtons[1]->transform().localScale(), (Vector3{1, -1.5f, 1})) << "the second is upside down";
    // The setting is static rather than part of this world, so it is put back.
    gameStateScript::SetAccessSetting(gameStateScript::accessSetting::iconsize, 0);
    plan->ChangeZoneTo(0);  // the current room: refused, closed without delay
    EXPECT_EQ(plan->m_changeDirection, 0);
    EXPECT_EQ(host->m_screenSwitchDelayNext, 0.0f);
    plan->ChangeZoneTo(1);  // the bathroom is upstairs
    EXPECT_EQ(plan->m_changeDirection, -2);
    EXPECT_EQ(host->m_screenSwitchDelayNext, 2.0f);
    // Lerp is called directly with the half-way point: half of a full travel of 600 is 300,
    // downwards for a move upstairs.
    plan->Lerp(0.5f);
    EXPECT_EQ(plan->m_root->anchoredPosition(), (Vector2{0, -300})) << "going up the plan leaves downwards";
}

}  // namespace
