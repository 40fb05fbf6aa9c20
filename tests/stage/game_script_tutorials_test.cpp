// The stage's hints, its sticker queue and the photo-mode button's pulse.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "ui/uiCompleteScript.h"
#include "ui/uiSmallStarSpawner.h"

using namespace engine;

namespace {

// A sticker announcement that runs until the test ends it.
class fakeUnlock : public stageStickerUnlock {
    ENGINE_COMPONENT(fakeUnlock)
public:
    std::vector<std::string> shown;
    bool running = false;
    // The fake keeps no link to the game script; the test steers it through running and reads
    // shown.
    void Init(gameScript*) override {}
    void UnlockSticker(std::shared_ptr<Sprite> s) override {
        shown.push_back(s->name);
        running = true;
    }
    bool sequenceActive() const override { return running; }
};

// Builds a fresh three-room stage for each test and puts a turnable item in the hand. The tests
// then call the step methods with their own delta times, so timings do not depend on a frame loop.
class StageHints : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, which matters because the tests
        // dereference objects that this scene wires up. The order of m_zones also counts: the
        // kitchen is room 0 and the bathroom room 1.
        ASSERT_TRUE(world.LoadSceneFromJson(R"({"objects": [
          {"name": "Game", "components": [{"type": "Camera"}, {"type": "gameScript",
             "m_zones": [{"ref": "Kitchen"}, {"ref": "Bath"}, {"ref": "Bed"}], "m_zoneChangeButton": {"ref": "Buttons"},
             "m_tutorialTurnArt": {"ref": "Hint"}, "m_tutorialTurnParts": [{"ref": "Hint/Keys"}, {"ref": "Hint/Icon"}],
             "m_photomodeButton": {"ref": "Photo", "component": "Button"}, "m_completeButton": {"ref": "Star"}}]},
          {"name": "Buttons", "components": [{"type": "uiZoneChangeButtons"}]},
          {"name": "Hint", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}],
           "children": [{"name": "Keys", "components": [{"type": "Image"}]}, {"name": "Icon", "components": [{"type": "Image"}]}]},
          {"name": "Photo", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [100, 50]},
             {"type": "Image"}, {"type": "Button"}]},
          {"name": "Star", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"},
             {"type": "uiCompleteScript", "m_starSpawner": {"ref": "Spawner", "component": "uiSmallStarSpawner"}}]},
          {"name": "Spawner", "components": [{"type": "RectTransform", "anchoredPosition": [10, 20]},
             {"type": "uiSmallStarSpawner"}]},
          {"name": "Kitchen", "components": [{"type": "zoneScript", "m_type": "kitchen"}]},
          {"name": "Bath", "active": false, "components": [{"type": "zoneScript", "m_type": "bathroom"}]},
          {"name": "Bed", "active": false, "components": [{"type": "zoneScript", "m_type": "bedroom"}]}]})",
                                            "2_hints"));
        game = world.FindObjectOfType<gameScript>();
        // Runs before the item exists and before the turn hint is reset below, so whatever the
        // first frame does to the hint's state is overwritten.
        world.Step(0.02f);
        Object* o = world.CreateObject("held");
        item = o->AddComponent<itemScript>();
        // Two-way flipping and unequal widths of 2 and 1 together meet the conditions for the turn
        // hint; the refusal cases break them one at a time.
        item->m_flipType = itemScript::flipType::twoWay;
        item->m_xWidth = 2;
        item->m_yWidth = 1;
        game->m_selection.item = item;
        game->m_tutorialTurn = gameScript::tutorialState::none;
    }
    // The materials sit in a static member that outlives the fixture, so they are cleared to keep
    // one test's entries from reaching the next.
    void TearDown() override { itemScript::s_materials.clear(); }
    World world;
    gameScript* game = nullptr;
    itemScript* item = nullptr;
};

TEST_F(StageHints, TheTurnHintWaitsFadesInAndRefusesWhatCannotTurn) {
    const struct {
        const char* name;
        int x, y;
        itemScript::flipType flip;
    } refusals[] = {{"a square item", 2, 2, itemScript::flipType::twoWay},
                    {"no flip type", 2, 1, itemScript::flipType::none}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        item->m_xWidth = r.x;
        item->m_yWidth = r.y;
        item->m_flipType = r.flip;
        game->TutorialTurnCheck();
        EXPECT_EQ(game->m_tutorialTurn, gameScript::tutorialState::none);
    }
    item->m_xWidth = 2;
    item->m_yWidth = 1;
    item->m_flipType = itemScript::flipType::twoWay;
    game->TutorialTurnCheck();
    ASSERT_EQ(game->m_tutorialTurn, gameScript::tutorialState::showing);
    Object* art = game->m_tutorialTurnArt.get();
    EXPECT_TRUE(art->activeSelf());
    // Fetches the image's colour anew at each call, so the same lambda serves before and after
    // every step.
    auto alpha = [&] { return art->GetComponent<ui::Image>()->color().a; };
    float t = 0;
    // Thirty steps of 0.05 make up the 1.5 s. The small tolerance keeps float rounding from adding
    // a thirty-first, which would already be part of the fade.
    for (; t < 1.5f - 1e-4f; t += 0.05f) {
        game->TurnTutorialStep({40, 30}, 0.05f);
        game->TurnTutorialLate();
        EXPECT_EQ(alpha(), 0.0f) << "transparent for 1.5 s, at " << t;
    }
    // Five steps of 0.05 cover the whole fade of 0.25 s, so alpha rises by 4 a second.
    for (int i = 0; i < 5; ++i) {
        game->TurnTutorialStep({40, 30}, 0.05f);
        game->TurnTutorialLate();
    }
    EXPECT_NEAR(alpha(), 1.0f, 1e-5f) << "shown 0.25 s later";
    EXPECT_NEAR(game->m_tutorialTurnParts[0]->GetComponent<ui::Image>()->color().a, 1.0f, 1e-5f)
        << "its parts take the colour";
    EXPECT_EQ(art->GetComponent<ui::RectTransform>()->anchoredPosition(), (Vector2{40, 30}));
    // Turned with the keys: complete, fading out at 1.5 a second in its reddish colour.
    game->TutorialTurnComplete();
    // From full alpha, 0.5 s at 1.5 a second takes off 0.75 and leaves 0.25.
    game->TurnTutorialStep({40, 30}, 0.5f);
    game->TurnTutorialLate();
    EXPECT_NEAR(alpha(), 0.25f, 1e-4f);
    EXPECT_EQ(art->GetComponent<ui::Image>()->color().g, 0.75f);
    // Another 0.75 would take alpha below zero, so the hint is over. The art is switched off by
    // this step itself, without the late call.
    game->TurnTutorialStep({40, 30}, 0.5f);
    EXPECT_FALSE(art->activeSelf());
}

TEST_F(StageHints, TheRoomHintPulsesTowardsTheItemsRoomsOnlyWhileBoxesRemain) {
    // Gives the item a place in the bathroom, which makes room 1 the target of the hint.
    item->m_zonesBathroom = static_cast<zoneScript::zoneBathroom>(1);
    auto* buttons = game->m_zoneChangeButton.get();
    game->TutorialZoneChangeCheck();
    EXPECT_EQ(game->m_tutorialZoneChange, gameScript::tutorialState::none) << "the kitchen holds no box";
    Object* boxObject = world.CreateObject("box");
    auto* box = boxObject->AddComponent<boxScript>();
    // The box is both marked active and listed in the current room before the check is repeated;
    // nothing else changes between the refusal and the hint.
    box->m_active = true;
    game->m_zones[0]->m_boxes.emplace_back(box);
    game->TutorialZoneChangeCheck();
    ASSERT_EQ(game->m_tutorialZoneChange, gameScript::tutorialState::showing);
    // The bathroom is room 1: the right button pulses.
    EXPECT_FALSE(buttons->m_pulseLeft);
    EXPECT_TRUE(buttons->m_pulseRight);
    EXPECT_TRUE(buttons->m_pulseRightArrow);
    // Hiding must clear the button's pulse along with the state, or the button would go on pulsing
    // with no hint behind it.
    game->TutorialZoneChangeHide();
    EXPECT_FALSE(buttons->m_pulseRight);
    EXPECT_EQ(game->m_tutorialZoneChange, gameScript::tutorialState::none);
}

TEST_F(StageHints, StickersQueueOneAfterAnotherOnceThePhotoButtonShows) {
    // Added before StickerUnlockInit, so that the script has an announcer to hand its queued
    // stickers to.
    auto* unlock = game->gameObject().AddComponent<fakeUnlock>();
    game->StickerUnlockInit();
    auto sprite = [](const char* n) {
        auto s = std::make_shared<Sprite>();
        s->name = n;
        return s;
    };
    game->UnlockSticker(sprite("first"), 3);
    game->UnlockSticker(sprite("second"), 4);
    // Even a full second must not use up the queue while the button is hidden; both stickers have
    // to be there later.
    game->StickerQueueStep(1.0f);
    EXPECT_TRUE(unlock->shown.empty()) << "the photo-mode button is not shown yet";
    game->EnablePhotomode();
    game->StickerQueueStep(0.25f);
    EXPECT_EQ(unlock->shown, (std::vector<std::string>{"first"}));
    game->StickerQueueStep(0.25f);
    EXPECT_EQ(unlock->shown.size(), 1u) << "the second waits for the first sequence";
    // Ends the first announcement by hand. The next step, however short, may then start the
    // second.
    unlock->running = false;
    game->StickerQueueStep(0.02f);
    EXPECT_EQ(unlock->shown, (std::vector<std::string>{"first", "second"}));
    // Reading the number also clears it: the first call returns 4, from the sticker queued last,
    // and the second returns -1.
    EXPECT_EQ(game->GetLastStickerUnlock(), 4);
    EXPECT_EQ(game->GetLastStickerUnlock(), -1);
}

TEST_F(StageHints, ThePhotoButtonFadesInWithABurstBesideIt) {
    game->m_photoModeAppearEffect.colorKeys = {{Color{1, 1, 1, 1}, 0}, {Color{1, 1, 1, 1}, 1}};
    // Alpha runs evenly from 0 to 1 over the effect, so it equals the elapsed share of the 2 s:
    // 0.5 after the first second.
    game->m_photoModeAppearEffect.alphaKeys = {{0, 0}, {1, 1}};
    game->PulsePhotomode();
    EXPECT_TRUE(game->photomodeActive());
    auto* image = game->m_photomodeButton->GetComponent<ui::Image>();
    // The button is active but transparent straight after the call, so it does not flash at full
    // strength before the fade.
    EXPECT_EQ(image->color().a, 0.0f);
    auto* spawner = world.FindObjectOfType<uiSmallStarSpawner>();
    // Asserted because the next line reads element 0.
    ASSERT_EQ(spawner->m_smallStars.size(), 26u);
    // The star is placed relative to the spawner: the button's position minus the spawner's, plus
    // an offset of (19, -17.5), which gives (109, 12.5).
    EXPECT_EQ(spawner->m_smallStars[0].m_position, (Vector2{100 - 10 + 19, 50 - 20 - 17.5f}));
    game->PhotoModeAppearStep(1.0f);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-5f);
    game->PhotoModeAppearStep(1.0f);
    EXPECT_FALSE(game->m_photoModeAppear) << "over after 2 s";
    game->HidePhotoMode();
    EXPECT_FALSE(game->photomodeActive());
}

}  // namespace
