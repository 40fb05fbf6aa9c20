// The stage controller's side of the carry-over into the seventh stage, on the fixture pair of
// tests/data/carry (see tools/make-carry-test): the sixth stage is saved in the album as a player
// left it, then the seventh stage's controller carries it over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../grid/grid_fixture.h"
#include "../grid/stage_fixture.h"
#include "engine/core/log.h"
#include "stage/gameScript.h"
#include "state/checksumData.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {

class StageCarry : public stagetest::StageTest {
protected:
    std::string Scene() const override { return "carry/6_carryTest.json"; }
    void SetUp() override {
        StageTest::SetUp();
        if (HasFatalFailure()) return;
        LoadAll(gameScript::gameState::play);
        sixth = std::make_shared<std::vector<saveDataZone>>();
        for (auto& z : game->m_zones) sixth->push_back(z->GetSaveData());
        world.reset();
        seventh = std::make_unique<engine::World>();
        ASSERT_TRUE(seventh->LoadSceneFromJson(gridtest::ReadTestFile("carry/7_carryTest.json"), "stage",
                                               "carry/7_carryTest.json"));
        // The album lives with the world the game runs in.
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        game = seventh->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        for (auto& z : game->m_zones) {
            z->Init(game);
            z->LoadItems();
        }
        game->m_currentZone = 2;
    }
    void TearDown() override {
        seventh.reset();
        StageTest::TearDown();
    }
    // The album's record of the sixth stage (index 5) with an end state; 0 leaves it unplayed.
    void Saved(int32_t state, const std::string& checksum = "") {
        saveData::saveDataStage& s = (*saveData::store().m_data->stages)[5];
        s = saveData::saveDataStage();
        s.state = state;
        if (state > 0) s.zones = sixth;
        if (!checksum.empty()) s.checksumZone = std::make_shared<std::string>(checksum);
    }
    // The game's checksums say the sixth stage's rooms are "rooms".
    void Checksums() {
        engine::Object* o = seventh->CreateObject("GameState");
        auto* gs = o->AddComponent<gameStateScript>();
        gs->set_enabled(false);
        auto data = std::make_shared<checksumData>();
        data->m_checksumZone = std::vector<std::string>(8, "rooms");
        data->m_checksumItem = std::vector<std::string>(8, "items");
        gs->m_checksums = data;
    }
    itemScript* Find(int zone, const std::string& key) const {
        for (const auto& r : game->m_zones[static_cast<size_t>(zone)]->m_items)
            if (r && r->ItemKey() == key) return r.get();
        return nullptr;
    }
    std::string Records() const {
        std::string out;
        for (const auto& z : game->m_zones) out += std::to_string(z->GetSaveData().items->size()) + ",";
        return out;
    }

    std::shared_ptr<std::vector<saveDataZone>> sixth;
    std::unique_ptr<engine::World> seventh;
};

TEST_F(StageCarry, AFinishedSixthStageFurnishesTheSeventh) {
    // Finished with every item valid, then with the dark star: only the former keeps its ignore list.
    const struct {
        int32_t state;
        int32_t whiteboardNode;
    } cases[] = {{2, 32 + 4 + 3}, {3, 32 + 4 + 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        SetUp();
        Saved(c.state);
        engine::LogCapture log;
        game->MatchItemsToStage(5);
        EXPECT_EQ(Find(0, "itemWhiteboard") ? Find(0, "itemWhiteboard")->Node() : -1, c.whiteboardNode);
        EXPECT_TRUE(log.Contains("MatchItemsToStage has not matched", engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains("MatchItemsToStage could not match 1 items!", engine::LogLevel::Error)) << "the rug";
        EXPECT_TRUE(log.Contains("itemRug", engine::LogLevel::Info));
        // Room 0 is current and the only one shown; the history starts from the carried rooms.
        EXPECT_EQ(game->m_currentZone, 0);
        for (size_t i = 0; i < game->m_zones.size(); ++i)
            EXPECT_EQ(game->m_zones[i]->gameObject().activeSelf(), i == 0) << i;
        ASSERT_EQ(game->m_history.zones.size(), game->m_zones.size());
        for (size_t i = 0; i < game->m_zones.size(); ++i) {
            const saveDataZone now = game->m_zones[i]->GetSaveData();
            ASSERT_TRUE(game->m_history.zones[i].items && now.items);
            EXPECT_EQ(game->m_history.zones[i].items->size(), now.items->size()) << i;
            for (size_t k = 0; k < now.items->size(); ++k)
                EXPECT_EQ((*game->m_history.zones[i].items)[k].grid, (*now.items)[k].grid) << i << "/" << k;
        }
    }
}

TEST_F(StageCarry, WithoutAUsableSixthStageTheAuthoredArrangementStays) {
    const struct {
        const char* what;
        int32_t state;
        bool badChecksum;
        const char* warning;
    } cases[] = {
        {"never played", 0, false, "save file not found or stage 5 not complete"},
        {"not finished", 1, false, "save file not found or stage 5 not complete"},
        {"bad checksum", 2, true, "stage 5 has a bad zone checksum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string before = Records();
        const int32_t whiteboard = Find(0, "itemWhiteboard")->Node();
        Saved(c.state, c.badChecksum ? "other rooms" : "");
        if (c.badChecksum) Checksums();
        engine::LogCapture log;
        game->MatchItemsToStage(5);
        EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning));
        // The checksum comparison names its mismatch too.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.badChecksum ? 2 : 1);
        EXPECT_EQ(Records(), before);
        EXPECT_EQ(Find(0, "itemWhiteboard")->Node(), whiteboard);
        EXPECT_TRUE(game->m_history.zones.empty()) << "the replay starts from the authored rooms";
        EXPECT_EQ(game->m_currentZone, 2) << "nothing was visited";
    }
}

TEST_F(StageCarry, TheSeventhStagesFreshStartCarriesTheSixthOver) {
    Saved(2);
    // The seventh stage opened as a scene of its own: its start builds the rooms, then carries over.
    auto fresh = std::make_unique<engine::World>();
    ASSERT_TRUE(fresh->LoadSceneFromJson(gridtest::ReadTestFile("carry/7_carryTest.json"), "7_carryTest",
                                         "carry/7_carryTest.json"));
    saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
    saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
    saveData::store().m_index = 0;
    (*saveData::store().m_data->stages)[5] = saveData::saveDataStage();
    (*saveData::store().m_data->stages)[5].state = 2;
    (*saveData::store().m_data->stages)[5].zones = sixth;
    engine::LogCapture log;
    fresh->Step(0.02f);
    gameScript* started = fresh->FindObjectOfType<gameScript>();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->currentStage(), 6);
    EXPECT_TRUE(log.Contains("MatchItemsToStage could not match 1 items!", engine::LogLevel::Error));
    EXPECT_EQ(started->m_currentZone, 0);
    EXPECT_EQ(started->m_history.zones.size(), started->m_zones.size());
    fresh.reset();
}

TEST_F(StageCarry, ACarriedRecordWithFewerRoomsLeavesTheRestToTheWildcard) {
    sixth->resize(1);
    Saved(2);
    game->MatchItemsToStage(5);
    // The bedroom has no saved items: its listed items land anywhere rather than on saved nodes.
    EXPECT_NE(Find(1, "itemBook"), nullptr);
    EXPECT_EQ(game->m_currentZone, 0);
}

}  // namespace
