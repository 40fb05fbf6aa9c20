// Turning the held item, interacting with a placed one and using the room's doors: what each records
// in the stage's history and when the stage is saved.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../props/door_fixture.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "grid/attachmentBaseScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "stage_one_fixture.h"
#include "state/gameStateScript.h"

namespace {

using sel = gameScript::selectionType;
using ha = gameScript::ha;
using Type = input_types::ControllerInputType;

// These tests fill a frameInput, a hover result and a selection by hand, run one step of the stage
// (TurnStep, ReadTouchTurn, InteractStep, UseStep) and compare the history it leaves as action and
// value pairs. StageTurn empties the history and resets the turn lesson before its tests, while
// StageUse aims the hover at a door of the shared door room. The two tests at the end load scenes
// of their own, so they also drop the world and the static item materials themselves, in that
// order.
std::vector<std::pair<uint8_t, int16_t>> Events(const gameScript& game) {
    std::vector<std::pair<uint8_t, int16_t>> out;
    for (const auto& e : game.m_history.events) out.emplace_back(e.action, e.value);
    return out;
}
// The cast matches the uint8_t an event stores, so the pair compares directly with what Events()
// returns.
std::pair<uint8_t, int16_t> Ev(ha action, int16_t value) { return {static_cast<uint8_t>(action), value}; }

// A plug-in that interacts a set number of times at once.
class twiceInteract : public attachmentBaseScript {
    ENGINE_COMPONENT(twiceInteract)
public:
    bool canPlacedInteract() override { return true; }
    // The comma operator counts the call first and then answers true, whatever the argument is.
    bool PlacedInteract(bool) override { return ++taps, true; }
    // The number of interactions Interact() makes at once. With 2 it records two events for one
    // press.
    int32_t PlacedInteractFull() override { return full; }
    int32_t full = 2;
    int taps = 0;
};
ENGINE_REGISTER_COMPONENT(twiceInteract)

class StageTurn : public StageOneTest {
protected:
    // The base set-up comes first because it makes the world and the game used here. The input
    // handler must exist before a test calls Device(), which dereferences its instance. Clearing
    // the history lets the tests compare the whole list with just what they caused.
    void SetUp() override {
        StageOneTest::SetUp();
        inputHandler::CreatePersistent(*world);
        game->m_history.events.clear();
        // This flag is static and outlives the stage, so it is reset here and again in TearDown().
        // Otherwise a lesson completed in one test would carry over into the next.
        gameStateScript::set_tutorialTurn(false);
        game->m_tutorialTurn = gameScript::tutorialState::none;
    }
    void TearDown() override {
        gameStateScript::set_tutorialTurn(false);
        StageOneTest::TearDown();
    }
    void Device(Type type) { inputHandler::Instance()->m_currentControllerInputType = type; }
    // A copy of the first template whose pose can turn (a flip type and unequal widths), or none.
    itemScript* Hold(bool turnable) {
        // Takes the first template whose ability to turn matches the request. A flipping item of 2
        // by 1 counts as turnable; one of 2 by 2 does not, and neither does a 2 by 1 item without
        // a flip type.
        for (const auto& t : game->m_itemTypes) {
            if (!t) continue;
            const bool turns = t->m_flipType != itemScript::flipType::none && t->m_xWidth != t->m_yWidth;
            if (turns != turnable) continue;
            // A copy is held so that turning it leaves the stage's template in its first state for
            // later searches.
            itemScript* item = engine::Instantiate(&t->gameObject())->GetComponent<itemScript>();
            // The selection is written directly instead of going through a lift, so holding the
            // item adds no event of its own.
            game->m_selection.item = item;
            game->m_selection.state = gameScript::selectionState::held;
            return item;
        }
        // No template matched and the selection is untouched; callers assert on the result before
        // using it.
        return nullptr;
    }
};

TEST_F(StageTurn, ATurnPressTurnsTheHeldItemAndRecordsItUnlessNothingChanged) {
    itemScript* still = nullptr;
    // Hold(false) would not do here: it also accepts an item that has a flip type but equal
    // widths. This search asks for no flip type and for no further state to advance to.
    for (const auto& t : game->m_itemTypes)
        if (t && t->m_flipType == itemScript::flipType::none && !t->CanAdvanceState()) {
            still = engine::Instantiate(&t->gameObject())->GetComponent<itemScript>();
            break;
        }
    ASSERT_NE(still, nullptr) << "the stage has an item that cannot turn";
    game->m_selection.item = still;
    game->m_selection.state = gameScript::selectionState::held;
    Device(Type::Keyboard);
    gameScript::frameInput in;
    in.turnPress = true;
    // The press alone must not count: with no change of state the step answers false, leaves
    // in.turned unset and records nothing.
    EXPECT_FALSE(game->TurnStep(in));
    EXPECT_FALSE(in.turned);
    EXPECT_TRUE(game->m_history.events.empty());
    EXPECT_NE(game->m_tutorialTurn, gameScript::tutorialState::complete) << "no turn, no lesson learnt";
}

TEST_F(StageTurn, TouchRecordsTheTurnWithoutCompletingTheTutorialAndTheKeyboardCompletesIt) {
    // Each row names a device and whether a turn made with it completes the turn lesson.
    const struct {
        Type device;
        bool completes;
    } cases[] = {{Type::Touch, false}, {Type::Keyboard, true}, {Type::Gamepad, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        // The rows share one stage, so the history and the lesson go back to their start before
        // each turn. Without this the Gamepad row would find the lesson already completed by the
        // Keyboard row.
        game->m_history.events.clear();
        game->m_tutorialTurn = gameScript::tutorialState::none;
        Device(c.device);
        itemScript* item = Hold(true);
        ASSERT_NE(item, nullptr);
        const auto before = item->m_state;
        game->m_touch.position = {123, 45};
        gameScript::frameInput in;
        in.turnPress = true;
        // Both flags start at the opposite of what the touch row expects, so the checks below
        // prove that TurnStep wrote them.
        in.cursorLive = false;
        in.overInterface = true;
        ASSERT_TRUE(game->TurnStep(in));
        EXPECT_NE(item->m_state, before);
        EXPECT_TRUE(in.turned);
        EXPECT_EQ(Events(*game), (std::vector{Ev(ha::itemRotate, 1)}));
        // Compares two truth values: the lesson must be complete exactly when the row says so,
        // which covers the touch row's false as well.
        EXPECT_EQ(game->m_tutorialTurn == gameScript::tutorialState::complete, c.completes);
        if (c.device == Type::Touch) {
            // The hover of the frame runs where the finger last was, as if over the room.
            EXPECT_TRUE(in.cursorLive);
            EXPECT_FALSE(in.overInterface);
            EXPECT_FLOAT_EQ(in.cursor.x, 123);
        }
        // The copy goes and the selection is emptied, so the next row does not start with a
        // destroyed item in hand.
        engine::Destroy(&item->gameObject());
        game->m_selection = {};
    }
}

TEST_F(StageTurn, TheTurnButtonLiftsASelectedItemAndTurnsItOnTheNextTouchReading) {
    Device(Type::Touch);
    itemScript* item = Hold(true);
    ASSERT_NE(item, nullptr);
    // The button press only leaves a request in m_touch.rotate. The next touch reading turns it
    // into turnPress and clears it, so one press gives one turn.
    game->Rotate();
    EXPECT_TRUE(game->m_touch.rotate);
    gameScript::frameInput in;
    game->ReadTouchTurn(in);
    EXPECT_TRUE(in.turnPress);
    EXPECT_FALSE(game->m_touch.rotate);
    // With nothing held the button does nothing.
    game->m_selection = {};
    game->Rotate();
    EXPECT_FALSE(game->m_touch.rotate);
}

TEST_F(StageTurn, InteractingTwiceAtOnceRecordsTwoEventsAndSavesOnceWithTheHandEmpty) {
    // A placed item of the room with a plug-in that interacts twice at once, selected by a touch.
    ASSERT_FALSE(room->m_items.empty());
    itemScript* item = nullptr;
    // There is no break, so the last active item of the room is the one used.
    for (const auto& i : room->m_items)
        if (i && i->gameObject().activeInHierarchy()) item = i.get();
    ASSERT_NE(item, nullptr);
    engine::Object* holder = world->CreateObject("plugin", &item->transform());
    auto* plugin = holder->AddComponent<twiceInteract>();
    // The attachment list is filled by hand, since the plug-in is added after the stage has
    // loaded.
    item->m_attachments.emplace_back(&holder->transform());
    // The room's index for the item is the value its interact events carry, so it must be valid
    // before it is narrowed to int16_t.
    const int32_t index = room->GetItemIndex(item);
    ASSERT_GE(index, 0);
    game->m_selection.item = item;
    game->m_selection.state = gameScript::selectionState::held;
    // The item counts as held while its lift is still pending. That pending lift is what lets
    // Interact() treat it as placed and release it from the selection.
    game->m_selection.delayedLift = true;

    game->Interact();
    EXPECT_EQ(Events(*game), (std::vector{Ev(ha::itemInteract, static_cast<int16_t>(index)),
                                          Ev(ha::itemInteract, static_cast<int16_t>(index))}));
    // One save covers both events; a save for each interaction would give 2.
    EXPECT_EQ(game->m_use.saves, 1);
    EXPECT_FALSE(game->m_use.savedHolding) << "a save asked with the item in hand writes nothing";
    EXPECT_EQ(game->m_selection.item.get(), nullptr) << "the item stays placed";
    EXPECT_FALSE(game->m_selection.delayedLift);
    EXPECT_TRUE(game->m_touch.interfacePress);
    // Without a delayed lift the button does nothing.
    game->Interact();
    EXPECT_EQ(game->m_history.events.size(), 2u);

    // With an empty hand the turn press over the placed item lets it interact once, and saves.
    game->m_history.events.clear();
    // Starting again from 0 makes the check below count this press alone.
    plugin->taps = 0;
    game->m_hover.result = {};
    game->m_hover.result.type = sel::item;
    game->m_hover.result.item = item;
    gameScript::frameInput in;
    in.turnPress = true;
    EXPECT_TRUE(game->InteractStep(in));
    // A turn press interacts once although PlacedInteractFull() still answers 2; the multiple
    // applies to the button path above.
    EXPECT_EQ(plugin->taps, 1);
    EXPECT_EQ(Events(*game), (std::vector{Ev(ha::itemInteract, static_cast<int16_t>(index))}));
    // The counter runs on from the first part: one save from the button and one from this press.
    EXPECT_EQ(game->m_use.saves, 2);
    // A lift press picks up instead.
    in.liftPress = true;
    EXPECT_FALSE(game->InteractStep(in));
}

// Extends the door room with a way to use its door `a` without a real pointer. The tests read two
// things apart: what UseStep answers and which doors ended up in the history.
class StageUse : public doortest::DoorRoom {
protected:
    // Points the hover at door `a` and runs a single step. With lift false the frame carries no
    // press at all, which gives the negative case; the result is UseStep's own answer.
    bool UseA(bool lift = true) {
        game->m_hover.result = {};
        game->m_hover.result.type = sel::usableDoorHinge;
        game->m_hover.result.target = &a->transform();
        gameScript::frameInput in;
        in.liftPress = lift;
        return game->UseStep(in);
    }
};

TEST_F(StageUse, ABouncingDoorRecordsNothing) {
    Put(N(3, 0), 2);
    // The answer is true although nothing is recorded, so it tells that the press found a fixture,
    // not that the history grew.
    EXPECT_TRUE(UseA());
    EXPECT_TRUE(a->bouncing());
    EXPECT_TRUE(game->m_history.events.empty());
}

TEST_F(StageUse, ADoorClosingTwoOthersRecordsEachMovedDoorOnceBlockersFirst) {
    // DoorB blocks DoorA; a third door blocks DoorB. Both blockers stand open.
    auto sprite = engine::LoadSprite("grid2/itemArt.png#main");
    ASSERT_NE(sprite, nullptr);
    engine::Object* o = world->CreateObject("DoorC", &zone->transform());
    o->AddComponent<engine::SpriteRenderer>();
    auto* c = o->AddComponent<doorScript>();
    c->m_animFrames.assign(2, sprite);
    // Index 7 is the value expected for this door in the history below.
    c->Register(zone, 7);
    c->SetSaveData(true);
    b->SetSaveData(true);
    // Completes the chain: `a` waits for `b`, and `b` for `c`. Using `a` must therefore close `c`,
    // then `b`, before `a` itself moves, giving the recorded order 7, `b`, `a`.
    b->m_doorBlocker = c;
    EXPECT_TRUE(UseA());
    EXPECT_EQ(Events(*game), (std::vector{Ev(ha::stageUse, 7), Ev(ha::stageUse, b->usableIndex()),
                                          Ev(ha::stageUse, a->usableIndex())}));
    EXPECT_EQ(game->m_use.saves, 0) << "a fixture's state reaches the save at the next save point";
}

TEST_F(StageUse, AUseWithAnItemInHandKeepsItAndOnlyAPressUses) {
    engine::Object* o = world->CreateObject("itemHeld");
    auto* held = o->AddComponent<itemScript>();
    game->m_selection.item = held;
    game->m_selection.state = gameScript::selectionState::held;
    // The frame without a press goes first, while the door is at rest, so that moving() can tell
    // the two calls apart. The single event at the end shows that this one recorded nothing.
    EXPECT_FALSE(UseA(false));
    EXPECT_FALSE(a->moving());
    EXPECT_TRUE(UseA());
    EXPECT_TRUE(a->moving());
    EXPECT_EQ(game->m_selection.item.get(), held);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::held);
    EXPECT_EQ(Events(*game), (std::vector{Ev(ha::stageUse, a->usableIndex())}));
}

TEST_F(StageUse, OnTouchATapUsesAndADoorShutOverTheShownNodeSendsTheHeldItemBackToTheFinger) {
    inputHandler::CreatePersistent(*world);
    inputHandler::Instance()->m_currentControllerInputType = Type::Touch;
    auto* held = world->CreateObject("itemHeld")->AddComponent<itemScript>();
    game->m_selection.item = held;
    game->m_selection.state = gameScript::selectionState::held;
    // The door starts open, which keeps the cupboard node active; the assertion below secures
    // that, or the later check for an inactive node would prove nothing.
    a->SetSaveData(true);
    ASSERT_TRUE(Active(kCupboard[0]));
    // The shown node and the finger's node are both set to the one the door is about to shut over.
    game->m_hover.lastNode = kCupboard[0];
    game->m_touch.node = kCupboard[0];
    game->m_hover.result = {};
    game->m_hover.result.type = sel::usableDoorHinge;
    game->m_hover.result.target = &a->transform();
    gameScript::frameInput in;
    in.tap = true;
    ASSERT_TRUE(game->UseStep(in));
    EXPECT_FALSE(Active(kCupboard[0])) << "the door shut over it";
    EXPECT_TRUE(game->m_touch.ignoreRestOfTouch);
    // -1 means no node: the touch lets go of the vanished one, while the selection keeps the item.
    EXPECT_EQ(game->m_touch.node, -1);
    EXPECT_EQ(game->m_selection.item.get(), held);
    EXPECT_EQ(Events(*game), (std::vector{Ev(ha::stageUse, a->usableIndex())}));
}

TEST_F(StageUse, FixturesStillToComeAnswerNothingAndRecordNothing) {
    const struct {
        sel type;
        const char* tag;
    } cases[] = {{sel::usableDoorSlide, "doorSlide"},
                 {sel::usableDoorFold, "doorFold"},
                 {sel::usableGeneric, "interact"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::Object* o = world->CreateObject(c.tag);
        o->tag = c.tag;
        game->m_hover.result = {};
        game->m_hover.result.type = c.type;
        game->m_hover.result.target = &o->transform();
        gameScript::frameInput in;
        in.turnPress = true;  // an empty hand's turn press uses only what answers "Use"
        // Of the three types just the generic one answers an empty hand's turn press; the sliding
        // and folding doors answer false.
        EXPECT_EQ(game->UseStep(in), c.type == sel::usableGeneric);
        in = {};
        in.liftPress = true;
        // A lift press is answered for all three types, yet the history stays empty.
        EXPECT_TRUE(game->UseStep(in));
        EXPECT_TRUE(game->m_history.events.empty());
    }
}

// A stage with a year and no counter to show it starts as a stage without a year intro (its room buttons
// shown, its first save made), warned once.
TEST(StageYear, AYearWithoutItsCounterWarnsOnceAndTheStageGoesOnWithoutIt) {
    // The capture starts before the scene loads, so warnings given while loading are counted too.
    engine::LogCapture log;
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [
        {"name": "Game", "components": [{"type": "Camera"}, {"type": "gameScript", "m_year": 2009,
            "m_zones": [{"ref": "A"}, {"ref": "B"}]}]},
        {"name": "A", "components": [{"type": "zoneScript"}]},
        {"name": "B", "active": false, "components": [{"type": "zoneScript"}]}]})",
                                         "2_year"));
    world->Step(0.02f);
    // The second step gives a warning that repeats with each step the chance to show up as a count
    // above 1.
    world->Step(0.02f);
    auto* game = world->FindObjectOfType<gameScript>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_year, 2009) << "the year itself is kept";
    EXPECT_EQ(game->m_musicState, "gameplay");
    int warnings = 0;
    // Matches on the field name in the message, so unrelated warnings do not change the count.
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Warning && line.message.find("m_dateNodeTemplate") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    // The materials are static and outlive the world, so they are cleared once the world that used
    // them is gone.
    world.reset();
    itemScript::s_materials.clear();
}

}  // namespace

namespace {

// The two-floor test stage of tests/data/floors (tools/make-floors-stage) loads clean and starts with
// every room built: the ground floor's two rooms and the upper one, which lies higher on its plan.
TEST(FloorsStage, ThreeRoomsOnTwoFloorsLoadAndStart) {
    // The data root is shared by the whole test program, so the last line of the test sets it back
    // to the normal data folder.
    engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(world->LoadSceneFromJson(gridtest::ReadTestFile("floors/stage.json"), "3_floors", "floors/stage.json"));
    // front() is evaluated only when the assertion fails, and then the list has at least one
    // entry.
    ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
    world->Step(0.02f);
    auto* game = world->FindObjectOfType<gameScript>();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_zones.size(), 3u);
    // Both tables follow the order of m_zones: room 1 is the upper one with 12 nodes, rooms 0 and
    // 2 share the ground floor.
    const int32_t floors[] = {0, 1, 0};
    const int32_t nodes[] = {30, 12, 20};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        zoneScript* z = game->m_zones[k].get();
        EXPECT_EQ(z->m_floorplanFloor, floors[k]);
        EXPECT_EQ(z->nodeCount(), nodes[k]);
        EXPECT_EQ(z->gameObject().activeSelf(), k == 0) << "only the first room is shown";
        EXPECT_EQ(z->game.get(), game);
    }
    // The upper room must have a larger y than each of the ground-floor rooms, hence two
    // comparisons.
    EXPECT_GT(game->m_zones[1]->m_floorplanPosition.y, game->m_zones[0]->m_floorplanPosition.y);
    EXPECT_GT(game->m_zones[1]->m_floorplanPosition.y, game->m_zones[2]->m_floorplanPosition.y);
    world.reset();
    itemScript::s_materials.clear();
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
}

}  // namespace
