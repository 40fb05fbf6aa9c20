// Every stage of rooms as tools/make-stage writes it into data/, as one table: each loads without a
// rejected field or a warning, names its rooms of the kinds it was written with, its year and its
// completion sticker, every box record names a box template on a node of its room, and every authored
// record names a free place its item may take in its own room (behind cupboard doors opened first).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/sprite_renderer.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/doorScript.h"
#include "stage/gameScript.h"
#include "stage_records_check.h"

using namespace engine;

namespace {

struct StageCase {
    const char* scene;
    int32_t year;
    std::vector<zoneScript::zoneType> rooms;
    statsScript::stickers sticker;
    int32_t minBoxed;  // records packed in boxes, at least
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.scene; }

using zt = zoneScript::zoneType;
const std::vector<StageCase> kStages = {
    {"2_studioApt", 2009, {zt::bedroom, zt::bathroom, zt::kitchen}, statsScript::stickers::sticker_independence, 20},
    {"3_shareHouse",
     2011,
     {zt::livingroom, zt::kitchen, zt::bathroom, zt::bedroom, zt::diningroom},
     statsScript::stickers::sticker_graduation,
     50},
    {"4_boyfriendApt", 2013, {zt::livingroom, zt::bedroom, zt::bathroom, zt::kitchen}, statsScript::stickers::none, 25},
    {"5_parentHouse", 2014, {zt::bedroom, zt::bathroom}, statsScript::stickers::sticker_returningHome, 10},
    {"6_soloApt",
     2016,
     {zt::livingroom, zt::bathroom, zt::bedroom, zt::office, zt::kitchen},
     statsScript::stickers::none,
     30},
    {"7_partnerApt",
     2018,
     {zt::livingroom, zt::bathroom, zt::bedroom, zt::office, zt::kitchen},
     statsScript::stickers::sticker_love,
     8},
    {"8_house",
     2020,
     {zt::foyer, zt::bathroom, zt::closet, zt::bedroom, zt::nursery, zt::toilet, zt::office, zt::diningroom,
      zt::kitchen, zt::livingroom},
     statsScript::stickers::sticker_house,
     50},
};

class StagesData : public StageDataTest, public ::testing::WithParamInterface<StageCase> {
protected:
    void SetUp() override { Load(GetParam().scene); }
};

TEST_P(StagesData, LoadsCleanAndEveryRecordTakesItsPlace) {
    const StageCase& c = GetParam();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(warnings, 0);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_year, c.year);
    EXPECT_EQ(game->m_stickerOnComplete, c.sticker);
    ASSERT_EQ(game->m_zones.size(), c.rooms.size());
    for (const auto& t : game->m_itemTypes) {
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->m_renderer && t->m_renderer->sprite()) << t->gameObject().name;
    }
    int32_t boxed = 0;
    for (size_t z = 0; z < c.rooms.size(); ++z) {
        zoneScript* zone = game->m_zones[z].get();
        ASSERT_NE(zone, nullptr);
        SCOPED_TRACE(zone->gameObject().name);
        EXPECT_EQ(zone->m_type, c.rooms[z]);
        EXPECT_EQ(zone->gameObject().activeSelf(), z == 0) << "only the first room is shown at start";
        zone->gameObject().SetActive(true);
        zone->Init(game);
        std::vector<int32_t> used;
        for (doorScript* door : zone->GetComponentsInChildren<doorScript>(true)) EXPECT_GE(door->Use(used), 0);
        OpenClosets(zone);
        const nlohmann::json zj = ZoneJson(zone->gameObject().name);
        for (const auto& b : zj["m_loadedBoxData"]) {
            EXPECT_TRUE(game->GetBoxType(b["name"].get<std::string>())) << b.dump();
            EXPECT_GE(RecordNode(zone, b), 0) << b.dump();
        }
        boxed += CheckRecordsTakeTheirPlaces(game, zone, zj["m_loadedItemData"]);
    }
    EXPECT_GE(boxed, c.minBoxed);
}

INSTANTIATE_TEST_SUITE_P(EveryStageOfRooms, StagesData, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<StageCase>& i) {
                             std::string n = i.param.scene;
                             return n.substr(n.find('_') + 1);
                         });

}  // namespace
