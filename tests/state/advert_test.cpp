// The advert bridge on a platform without its host: the items-anywhere rule each stage starts with,
// rewards that arrive as messages, the receiver's messages and the blink's one log line.
#include <gtest/gtest.h>

#include "../grid/grid_fixture.h"
#include "../input/input_fixture.h"
#include "engine/core/log.h"
#include "engine/io/prefs.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "state/AndroidAdLib.h"
#include "state/gameStateScript.h"

using namespace engine;

namespace {

using Access = gameStateScript::accessSetting;

// Holds the world that Open builds. The gameScript pointer Open returns belongs to that world, so
// it is good only until the next Open or the teardown.
class Advert : public InputTest {
protected:
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
        InputTest::TearDown();
    }
    gameScript* Open(bool third) {
        world = std::make_unique<World>();
        // The flag's name is put together from two pieces: third gives "isscene3": true, otherwise
        // "isscene4": true. The zone is tied to the game by the name "Room", and the bridge
        // object's name is the one messages are later sent to.
        const std::string scene = std::string(R"({"objects": [
          {"name": "Game", "components": [{"type": "Camera"}, {"type": "gameScript", "m_zones": [{"ref": "Room"}],
             "isscene)") + (third ? "3" : "4") +
                                  R"(": true}]},
          {"name": "Room", "components": [{"type": "zoneScript"}]},
          {"name": "AndroidCustomAPI", "components": [{"type": "AndroidCustomAPI"}]}]})";
        EXPECT_TRUE(world->LoadSceneFromJson(scene, "3_advert"));
        // One step runs before the game is handed out, so tests see the stage after its start and
        // not just after loading.
        world->Step(0.02f);
        return world->FindObjectOfType<gameScript>();
    }
    std::unique_ptr<World> world;
};

TEST_F(Advert, EachStageStartsWithItemsAnywhereAsItsOwnEndingSaid) {
    struct Case {
        bool third;  // the scene is the third stage, else the fourth (whose "endnum4" is absent)
        int endnum;  // "endnum3": 1, 0 or absent (-1)
        int stored;  // the option as the player left it
        int after;
    };
    // For the third stage the option ends as 1 only when "endnum3" is 1, whatever the player had
    // stored: {true, 1, 0, 1} turns it on, {true, -1, 1, 0} turns it off. The fourth stage ignores
    // "endnum3", so {false, 1, 1, 0} ends at 0.
    const std::vector<Case> cases = {{true, 1, 0, 1}, {true, 1, 1, 1},  {true, -1, 1, 0},
                                     {true, 0, 1, 0}, {false, 1, 1, 0}, {false, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.third) + " " + std::to_string(c.endnum) + " " + std::to_string(c.stored));
        // Preferences carry over from case to case; the third case would otherwise still find the
        // 1 written by the second.
        if (c.endnum < 0) PlayerPrefs::DeleteKey("endnum3");
        else
            PlayerPrefs::SetInt("endnum3", c.endnum);
        // Stored before the stage opens, because opening it overwrites the option.
        gameStateScript::SetAccessSetting(Access::itemsanywhere, c.stored);
        gameScript* game = Open(c.third);
        EXPECT_EQ(gameStateScript::GetAccessSetting(Access::itemsanywhere), c.after);
        EXPECT_EQ(game->m_itemsValidAnywhere, c.after == 1);
    }
}

TEST_F(Advert, RewardsArriveByMessageForTheKindAskedLast) {
    gameScript* game = Open(true);
    LogCapture log;
    AndroidAdLib* lib = AndroidAdLib::Instance();
    ASSERT_NE(lib, nullptr);
    world->Step(0.02f);
    EXPECT_FALSE(lib->hasHost());
    EXPECT_TRUE(log.Contains("安卓2.0sdk反射异常："));
    auto* held = world->CreateObject("held")->AddComponent<itemScript>();
    // The reward for this kind is granted to the item in the selection, so one has to be held
    // first.
    game->m_selection.item = held;
    // A different kind is asked for first, so that levelid afterwards shows the later request
    // replacing the earlier one.
    lib->AdShowReward("//广告设置地图载入", "LoadMapVideo");
    game->SetitemValidNow();
    EXPECT_EQ(lib->levelid, "SetitemValidVideo");
    Object* receiver = FindObject("AndroidCustomAPI");
    ASSERT_NE(receiver, nullptr);
    // With no host to call back, the test plays its part: the message names the handler as a
    // string, and the grant depends on the kind kept in levelid, not on the text sent.
    receiver->SendMessage("OnReward", std::string("done"));
    EXPECT_TRUE(held->openNowGuangGao);
    // Cleared so that the second reward has something visible to set; the kind is still remembered
    // from the request above.
    held->openNowGuangGao = false;
    receiver->SendMessage("OnReward", std::string("again"));
    EXPECT_TRUE(held->openNowGuangGao) << "a second reward without a request grants the last kind again";
    // The album's kind with no album present grants nothing.
    lib->AdShowReward("//广告设置地图载入", "LoadMapVideo");
    // Emptied first, so the checks that follow see only what these messages log.
    log.Clear();
    receiver->SendMessage("OnReward", std::string("x"));
    EXPECT_FALSE(log.Contains("获取地图载入激励成功!!!"));
    receiver->SendMessage("OnTestCall", std::string(""));
    EXPECT_TRUE(log.Contains("succes testing"));
    receiver->SendMessage("OnFailure", std::string("no fill"));
    EXPECT_TRUE(log.Contains("no fill"));
    // No expectation follows: the point is only that this message can be delivered without harm.
    receiver->SendMessage("OnRewardCall", std::string("y"));
}

TEST_F(Advert, TheBannerSaysWhatTheRoomNeedsWhenThatChanges) {
    gameScript* game = Open(true);
    Object* banner = world->CreateObject("Banner");
    auto* back = banner->AddComponent<ui::Image>();
    Object* text = world->CreateObject("Text", &banner->transform());
    auto* label = text->AddComponent<ui::Text>();
    game->WarnText = text;
    game->WarnImage = banner;
    auto* item = world->CreateObject("mug")->AddComponent<itemScript>();
    // The banner judges the room by its zone's item list, so the mug has to be entered there by
    // hand.
    game->zone()->m_items.emplace_back(item);
    item->m_invalid = true;
    game->WarnBannerStep();
    EXPECT_EQ(label->text(), "请把闪烁的物品放到合适的位置!");
    EXPECT_EQ(back->color(), (Color{1, 132 / 255.0f, 132 / 255.0f, 1}));
    // White serves as a marker: a second step with nothing changed would paint over it if the
    // colour were written every time.
    back->set_color(Color::white());
    game->WarnBannerStep();
    EXPECT_EQ(back->color(), Color::white()) << "written only on a change";
    item->m_invalid = false;
    game->WarnBannerStep();
    EXPECT_EQ(label->text(), "此区域的物品已完成，请前往其它房间查看");
}

TEST_F(Advert, TheButtonBesideAnInvalidHeldItemTakesTheFreeSideAndStaysOnScreen) {
    Graphics::SetSize(800, 400);
    gameScript* game = Open(true);
    game->transform().set_localPosition({0, 0, -10});
    // Half the height is 2 units, so 4 units fill 400 pixels. The width then spans 8 units, with x
    // from -400 to 400 on the canvas and the origin in the middle.
    game->GetComponent<Camera>()->set_orthographicSize(2);  // 100 pixels a unit
    auto* overlay = game->gameObject().AddComponent<cameraOverlayScript>();
    game->m_validationOverlay = overlay;
    Object* canvas = world->CreateObject("HUD");
    canvas->AddComponent<ui::RectTransform>();
    game->m_canvas = canvas->AddComponent<ui::Canvas>();
    Object* button = world->CreateObject("Advert", &canvas->transform());
    auto* rect = button->AddComponent<ui::RectTransform>();
    rect->set_sizeDelta({40, 20});
    // Starts hidden, so finding it active after the step shows that the step switched it on.
    button->SetActive(false);
    game->m_placeAnywhereButton = button;
    Object* heldObject = world->CreateObject("held");
    heldObject->AddComponent<BoxCollider2D>()->set_size({0.4f, 0.2f});
    auto* held = heldObject->AddComponent<itemScript>();
    game->m_selection.item = held;
    struct Case {
        Vector2 at;  // the item's place in the world
        bool invalid;
        Vector2 pivot, position;
    };
    // The item's half width is 20 pixels and the gap 6. At x = -1 the button's left edge lands at
    // -100 + 20 + 6 = -74. At 3.6 it would reach 360 + 26 + 40 = 426, past the edge at 400, so it
    // flips: pivot 1 puts its right edge at 334. At y = 5 the centre is held at 200 - 10 - 2 =
    // 188.
    const std::vector<Case> cases = {
        {{-1, 0}, true, {0, 0.5f}, {-100 + 20 + 6, 0}},   // room on the right
        {{3.6f, 0}, true, {1, 0.5f}, {360 - 20 - 6, 0}},  // too near the right edge: on the left
        {{0, 5}, true, {0, 0.5f}, {26, 188}},             // kept 2 pixels inside the top
        {{-1, -1}, false, {0, 0.5f}, {26, 188}},          // valid: left where and as it was
    };
    // The order of the cases matters: the last one expects the pivot and position the third left
    // behind, since a valid item does not move the button.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        heldObject->transform().set_position({c.at.x, c.at.y, 0});
        held->m_invalid = c.invalid;
        game->AdvertButtonStep();
        EXPECT_TRUE(button->activeSelf());
        EXPECT_EQ(rect->pivot(), c.pivot);
        EXPECT_NEAR(rect->anchoredPosition().x, c.position.x, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition().y, c.position.y, 1e-3f);
    }
    // The item is still held; the disabled overlay alone is enough to hide the button.
    overlay->set_enabled(false);
    game->AdvertButtonStep();
    EXPECT_FALSE(button->activeSelf()) << "hidden while the stage is not validated";
}

class AdvertBlink : public gridtest::RoomFixture {};

TEST_F(AdvertBlink, AnInvalidItemSaysSoOnceABlink) {
    itemScript* bowl = NewItem("itemBowl");
    auto* overlay = game->gameObject().AddComponent<cameraOverlayScript>();
    game->m_validationOverlay = overlay;
    bowl->m_invalid = true;
    LogCapture log;
    auto count = [&] {
        int n = 0;
        // Counts lines holding this fragment, so other messages logged during the steps do not
        // disturb the result.
        for (const auto& line : log.lines()) n += line.message.find("无效的") != std::string::npos ? 1 : 0;
        return n;
    };
    // 30 steps of 0.05 make 1.5 seconds in which the item stays invalid, yet one line is expected.
    for (int i = 0; i < 30; ++i) world->Step(0.05f);
    EXPECT_EQ(count(), 1);
    // One step as a valid item is what lets the message come again; setting the flag back without
    // that step between would leave no change for the item to notice.
    bowl->m_invalid = false;
    world->Step(0.05f);
    bowl->m_invalid = true;
    world->Step(0.05f);
    EXPECT_EQ(count(), 2);
}

}  // namespace
