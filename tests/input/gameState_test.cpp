// Named string states: notify on a change only, in registration order, over a copy of the list.
#include "input/GameState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {

std::vector<std::string> g_calls;

struct Recorder {
    std::string tag;
    void Changed(const std::string& name) {
        g_calls.push_back(tag + ":" + name + "=" + GameState::Get(name).value_or("null"));
    }
};

void Free(const std::string& name) { g_calls.push_back("free:" + name); }

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    engine::World world;  // the board belongs to it: each test starts with an empty one
};

TEST_F(GameStateTest, OnlyAChangeNotifies) {
    Recorder r{"r"};
    GameState::AddListener("photoMode", {&r, &Recorder::Changed});
    GameState::Set("photoMode", "normal");
    GameState::Set("photoMode", "normal");  // equal text: no change
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:photoMode=normal"}));

    GameState::Remove("photoMode");  // forgets without telling
    EXPECT_EQ(GameState::Get("photoMode"), std::nullopt);
    GameState::Set("photoMode", "normal");  // a change again
    EXPECT_EQ(g_calls.size(), 2u);

    GameState::Set("album", std::nullopt);  // absent already reads as no value
    GameState::AddListener("album", {&r, &Recorder::Changed});
    GameState::Set("album", std::nullopt);
    GameState::Set("album", "");  // an empty text is a value
    EXPECT_EQ(g_calls.back(), "r:album=");
    EXPECT_EQ(g_calls.size(), 3u);
    GameState::Set("photo", "no_new_stage");  // nobody listens: stored all the same
    EXPECT_EQ(GameState::Get("photo"), "no_new_stage");
}

TEST_F(GameStateTest, ListenersAreToldInOrderAndRemovedOneOccurrenceAtATime) {
    Recorder a{"a"}, b{"b"};
    GameState::AddListener("album", {&a, &Recorder::Changed});
    GameState::AddListener("album", GameState::OnStateChanged(&Free));
    GameState::AddListener("album", {&b, &Recorder::Changed});
    GameState::AddListener("album", {&a, &Recorder::Changed});  // twice: called twice
    GameState::Set("album", "entered");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a:album=entered", "free:album", "b:album=entered", "a:album=entered"}));

    // Equal means the same function on the same object.
    Recorder a2{"a"};
    GameState::RemoveListener("album", {&a2, &Recorder::Changed});
    EXPECT_EQ(GameState::ListenerCount("album"), 4u);
    GameState::RemoveListener("album", {&a, &Recorder::Changed});
    GameState::RemoveListener("album", GameState::OnStateChanged(&Free));
    g_calls.clear();
    GameState::Set("album", "existing_name");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:album=existing_name", "a:album=existing_name"}));

    GameState::RemoveListener("album", {&a, &Recorder::Changed});
    GameState::RemoveListener("album", {&b, &Recorder::Changed});
    EXPECT_EQ(GameState::ListenerCount("album"), 0u);
    GameState::AddListener("album", {&b, &Recorder::Changed});
    GameState::Remove("album", true);  // value and listeners both go
    EXPECT_EQ(GameState::ListenerCount("album"), 0u);
    EXPECT_EQ(GameState::Get("album"), std::nullopt);
}

// A prompt that stops listening when told, and adds a newcomer while being told.
struct OneShot {
    int told = 0;
    Recorder* newcomer = nullptr;
    void Changed(const std::string& name) {
        ++told;
        GameState::RemoveListener(name, {this, &OneShot::Changed});
        if (newcomer) GameState::AddListener(name, {newcomer, &Recorder::Changed});
    }
};

TEST_F(GameStateTest, AListenerMayRemoveItselfWhileBeingTold) {
    Recorder after{"after"}, late{"late"};
    OneShot once{0, &late};
    GameState::AddListener("photoMode", {&once, &OneShot::Changed});
    GameState::AddListener("photoMode", {&after, &Recorder::Changed});
    GameState::Set("photoMode", "hiddenHud");
    EXPECT_EQ(once.told, 1);
    // The one behind it is still told this round; the newcomer only from the next.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after:photoMode=hiddenHud"}));
    GameState::Set("photoMode", "disabled");
    EXPECT_EQ(once.told, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after:photoMode=hiddenHud", "after:photoMode=disabled",
                                                 "late:photoMode=disabled"}));
}

// A second world (a capture or checksum world beside play) has its own save data, service flags,
// named states and cursor, and the first finds its own again once the second is gone.
TEST(WorldState, TwoWorldsShareNoSavesFlagsStatesOrCursor) {
    engine::World play;
    saveData::store().m_index = 3;
    saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
    gameStateScript::SetLoadStage();
    GameState::Set("album", "entered");
    inputHandler::set_CursorPosition({40, 30});
    {
        engine::World capture;
        EXPECT_FALSE(saveData::SaveActive());
        EXPECT_EQ(saveData::store().m_main, nullptr);
        EXPECT_FALSE(gameStateScript::IsLoadStage());
        EXPECT_EQ(GameState::Get("album"), std::nullopt);
        EXPECT_EQ(inputHandler::CursorPosition(), engine::Vector2(0, 0));
        inputHandler::set_CursorPosition({5, 5});
        saveData::store().m_index = 1;
    }
    EXPECT_EQ(saveData::store().m_index, 3);
    EXPECT_NE(saveData::store().m_main, nullptr);
    EXPECT_TRUE(gameStateScript::IsLoadStage());
    EXPECT_EQ(GameState::Get("album"), std::optional<std::string>("entered"));
    EXPECT_EQ(inputHandler::CursorPosition(), engine::Vector2(40, 30));
}

}  // namespace
