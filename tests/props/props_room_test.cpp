// The props room of tests/data/props (see tools/make-props-room), loaded from its data: every device,
// prop and ambient component reads its fields, and they play together in one room.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "../grid/grid_fixture.h"
#include "engine/core/core.h"
#include "engine/math/random.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/audioInteractScript.h"
#include "props/computerConsoleScript.h"
#include "props/computerDesktopScript.h"
#include "props/computerDisplayScript.h"
#include "props/environmentCarsScript.h"
#include "props/environmentCarsTimerScript.h"
#include "props/environmentRainScript.h"
#include "props/environmentSplitScript.h"
#include "props/parallaxScript.h"
#include "props/puzzleScript.h"
#include "props/radioToggleScript.h"
#include "props/shakeScript.h"
#include "props/simpleSfkScript.h"
#include "props/televisionDisplayScript.h"
#include "props/timeOfDayScript.h"
#include "props/whiteboardScript.h"
#include "stage/gameScript.h"

namespace {

// Loads the whole props room for each test, sets up its zone and finds props by their object path,
// then acts on them through the zone and item calls that play uses. Item finds the object that is
// added, removed or clicked, while Plugin finds the component on its child that holds the device
// state, so a test often acts on one and reads the other. Effects that need a frame show after
// world->Step. Rain and traffic also need a level clock, which Activity creates.
class PropsRoom : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        // A fixed seed gives whatever draws from the engine's random numbers the same sequence in
        // each test.
        engine::Random::Seed(7);
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadSceneFromJson(gridtest::ReadTestFile("props/room.json"), "props", "props/room.json"));
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        zone = game->m_zones[0].get();
        zone->Init(game);
        // Read after Init, and checked here because the tests use tv without a check of their own.
        tv = zone->m_television.get();
        ASSERT_NE(tv, nullptr);
    }
    void TearDown() override {
        world.reset();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    // Looks under the Bedroom object and returns null when the name or the component is missing.
    itemScript* Item(const std::string& name) const {
        engine::Object* o = world->Find("Bedroom/" + name);
        return o ? o->GetComponent<itemScript>() : nullptr;
    }
    // The behaviour of an item sits on a child named Plugin, not on the item's own object, hence
    // the longer path.
    template <class T> T* Plugin(const std::string& name) const {
        engine::Object* o = world->Find("Bedroom/" + name + "/Plugin");
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Takes the full path from the root, for scenery such as the window that is not an item.
    template <class T> T* At(const std::string& path) const {
        engine::Object* o = world->Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // A level clock held at one activity.
    void Activity(float a) {
        // The curve runs from (0, a) to (1, a), so it gives a at whatever time it is read, and the
        // disabled clock does not advance. Each call adds another clock, so call it once in a
        // test.
        engine::Object* c = world->CreateObject("LevelClock");
        auto* clock = c->AddComponent<timeOfDayScript>();
        clock->set_enabled(false);
        clock->m_activity = engine::AnimationCurve::Linear(0, a, 1, a);
    }

    // Owns the scene; the three raw pointers below are borrowed from it.
    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* zone = nullptr;
    televisionDisplayScript* tv = nullptr;
};

TEST_F(PropsRoom, EveryComponentReadsItsFields) {
    auto* desk = Plugin<computerDesktopScript>("itemTower");
    ASSERT_NE(desk, nullptr);
    // The size is asserted first, because indexing an empty vector in the next lines would be
    // undefined.
    ASSERT_EQ(desk->m_parts.size(), 1u);
    EXPECT_EQ(desk->m_parts[0].m_itemsRequired, (std::vector<std::string>{"itemMonitor", "itemTower", "itemKeyboard"}));
    EXPECT_EQ(desk->m_parts[0].m_itemsStartup, std::vector<std::string>{"itemMouse"});
    auto* console = Plugin<computerConsoleScript>("itemGameConsole");
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->m_itemControllerVariant, (std::vector<std::string>{"Blue", "Red"}));
    auto* screen = Plugin<computerDisplayScript>("itemMonitor");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->m_animator.get(), nullptr);
    EXPECT_FLOAT_EQ(screen->m_timeCap, 0.5f);
    EXPECT_EQ(screen->m_displayFlicker.size(), 1u);
    auto* deck = Plugin<radioToggleScript>("itemTapeDeck");
    ASSERT_NE(deck, nullptr);
    ASSERT_EQ(deck->m_activeArt.size(), 2u);
    EXPECT_EQ(deck->m_activeArt[1].m_state, itemScript::itemState::flipped);
    EXPECT_EQ(deck->m_activeArt[1].m_anim.size(), 4u);
    EXPECT_EQ(Plugin<puzzleScript>("itemPuzzleCube")->m_frames.size(), 6u);
    auto* board = Plugin<whiteboardScript>("itemWhiteboard");
    ASSERT_EQ(board->m_drawings.size(), 2u);
    EXPECT_EQ(board->m_drawings[1].eraseFlipped.size(), 6u);
    EXPECT_FLOAT_EQ(Plugin<shakeScript>("itemSnowGlobe")->m_thresholdShift, 20.0f);
    EXPECT_EQ(Plugin<simpleSfkScript>("itemPiggyBank")->m_audio, "Play_coins");
    EXPECT_EQ(Plugin<audioInteractScript>("itemSqueakyDuck")->m_audio, "Play_squeak");
    EXPECT_EQ(At<environmentRainScript>("Bedroom/Window/Rain")->dropCount(), 9);
    auto* street = At<environmentCarsTimerScript>("Bedroom/Window/Street");
    ASSERT_EQ(street->m_carScripts.size(), 2u);
    EXPECT_EQ(street->m_carScripts[1]->m_direction, zoneTypes::direction::xAxisNeg);
    EXPECT_EQ(street->m_carScripts[0]->m_cars.size(), 10u);
    world->Step(0.02f);  // started: the counter is cut into its slices
    EXPECT_EQ(At<environmentSplitScript>("Bedroom/Counter")->m_renderers.size(), 10u);
    EXPECT_EQ(At<parallaxScript>("Bedroom/Window/Skyline")->m_factor, (engine::Vector2{0.3f, 0.1f}));
}

TEST_F(PropsRoom, TheDesktopAndTheConsoleBootFromTheirParts) {
    // Brings in the parts of both devices except the mouse, which is among the desktop's startup
    // items and not its required ones.
    for (const char* name : {"itemMonitor", "itemTower", "itemKeyboard", "itemGameConsole", "itemGameController"})
        zone->AddItem(Item(name));
    auto* desk = Plugin<computerDesktopScript>("itemTower");
    EXPECT_FALSE(desk->CanStart());  // the mouse is missing
    zone->AddItem(Item("itemMouse"));
    ASSERT_TRUE(Item("itemTower")->CanInteract());
    EXPECT_TRUE(Item("itemTower")->Interact(false));
    // The tower was clicked, yet the display on the keyboard is active: starting the desktop
    // reaches its other parts.
    EXPECT_TRUE(Plugin<computerDisplayScript>("itemKeyboard")->m_active);
    EXPECT_EQ(Plugin<computerDisplayScript>("itemMonitor")->m_animator->currentState(), "screen_on");
    // Taking away one required part is enough to switch the running desktop off.
    zone->RemoveItem(Item("itemKeyboard"));
    EXPECT_FALSE(desk->m_active);

    // The console with its Blue controller: the television shows its game.
    auto* console = Plugin<computerConsoleScript>("itemGameConsole");
    ASSERT_TRUE(console->CanStart());
    EXPECT_TRUE(Item("itemGameConsole")->Interact(false));
    EXPECT_EQ(tv->activeConsole(), console);
    // A running console hangs its plug-in under the stage's audio wheel, outside its own item.
    // Clearing the items must therefore bring it back or remove it, which the child count of 0
    // checks below.
    engine::Transform* wheel = game->m_audioWheel.get();
    EXPECT_EQ(console->transform().parent(), wheel);
    // The room reloads with the console on: nothing stays under the wheel and the television goes dark.
    zone->ClearItems();
    // One frame lets deferred destruction and the television's own update happen before the
    // checks.
    world->Step(0.02f);
    EXPECT_EQ(wheel->childCount(), 0);
    EXPECT_EQ(tv->activeConsole(), nullptr);
    EXPECT_EQ(tv->m_animator->currentState(), "screen_off");
}

TEST_F(PropsRoom, TheDeckPlaysAndTheCubeReachesItsLastFrame) {
    itemScript* deck = Item("itemTapeDeck");
    EXPECT_TRUE(deck->Interact(false));
    // The first click makes this deck the stage's music player and the second clears it again; the
    // third, below, leaves it playing for the clearing.
    EXPECT_EQ(game->m_musicPlayer.get(), Plugin<radioToggleScript>("itemTapeDeck"));
    EXPECT_TRUE(deck->Interact(false));
    EXPECT_EQ(game->m_musicPlayer.get(), nullptr);
    // Playing when its room is cleared, it stops the stage's music.
    EXPECT_TRUE(deck->Interact(false));
    // Put into the list directly, without AddItem, so that ClearItems covers the deck.
    zone->m_items.emplace_back(deck);
    zone->ClearItems();
    EXPECT_EQ(game->m_musicPlayer.get(), nullptr);
    // The music object must not stay attached to a deck that is being cleared, or it would be
    // destroyed along with it.
    EXPECT_EQ(game->m_musicPlayerGO->transform().parent(), nullptr);
    itemScript* cube = Item("itemPuzzleCube");
    // Five steps take the cube from frame 0 to 5, the last of its six. There the direction turns,
    // so m_increasing is false, and the attachment state reads 6.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(cube->HoverInteract());
    auto* p = Plugin<puzzleScript>("itemPuzzleCube");
    EXPECT_EQ(p->m_frameCurrent, 5);
    EXPECT_FALSE(p->m_increasing);
    EXPECT_EQ(cube->GetAttachmentStates(), std::vector<int32_t>{6});
}

TEST_F(PropsRoom, RainAndTrafficFollowTheClock) {
    Activity(1.0f);
    auto* rain = At<environmentRainScript>("Bedroom/Window/Rain");
    auto* street = At<environmentCarsTimerScript>("Bedroom/Window/Street");
    EXPECT_EQ(rain->m_activeCurrent, 0);  // enabled before the clock came
    // 30 steps of 0.0333 s are about one second, enough at full activity to bring out all 9 drops
    // and the 10 cars of each lane.
    for (int i = 0; i < 30; ++i) world->Step(0.0333f);
    EXPECT_EQ(rain->m_activeCurrent, 9);
    for (auto& lane : street->m_carScripts) EXPECT_EQ(lane->m_activeCurrent, 10);
    // The room hidden and shown again rebuilds both at once.
    engine::Object* window = world->Find("Bedroom/Window");
    // Hiding and showing runs the disable and enable paths. No step follows, so the 9 drops must
    // be back from enabling alone and not from a gradual build-up.
    window->SetActive(false);
    window->SetActive(true);
    EXPECT_EQ(rain->m_activeCurrent, 9);
}

}  // namespace
