// The studio flat as tools/make-stage writes it into data/: it loads without a rejected field or a
// warning, its three rooms build their grids, every authored record names a free place its item may
// take in its own room (behind a cupboard door opened first), and the HUD is wired to the controller.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/io/files.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "grid/limitedHeightAreaScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/computerDesktopScript.h"
#include "props/environmentCarsScript.h"
#include "props/environmentSplitScript.h"
#include "props/doorScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "stage_records_check.h"

using namespace engine;

namespace {

class StudioData : public StageDataTest {
protected:
    void SetUp() override { Load("2_studioApt"); }
};

TEST_F(StudioData, LoadsCleanWithThreeRoomsAndTheHud) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(warnings, 0);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_year, 2009);
    ASSERT_EQ(game->m_zones.size(), 3u);
    const std::vector<std::pair<std::string, zoneScript::zoneType>> rooms = {{"Bedroom", zoneScript::zoneType::bedroom},
                                                                             {"Bathroom",
                                                                              zoneScript::zoneType::bathroom},
                                                                             {"Kitchenette",
                                                                              zoneScript::zoneType::kitchen}};
    for (size_t i = 0; i < rooms.size(); ++i) {
        ASSERT_TRUE(game->m_zones[i]);
        EXPECT_EQ(game->m_zones[i]->gameObject().name, rooms[i].first);
        EXPECT_EQ(game->m_zones[i]->m_type, rooms[i].second);
        EXPECT_EQ(game->m_zones[i]->gameObject().activeSelf(), i == 0);
    }
    ASSERT_EQ(game->m_boxTypes.size(), 3u);
    EXPECT_EQ(game->m_boxTypes[0]->gameObject().name, "Box");
    EXPECT_EQ(game->m_boxTypes[1]->gameObject().name, "BoxSmall");
    EXPECT_EQ(game->m_boxTypes[2]->gameObject().name, "BoxLong");
    for (const auto& t : game->m_itemTypes) {
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->m_renderer && t->m_renderer->sprite()) << t->gameObject().name;
    }

    // The HUD: two room buttons under the room-change element, both disabled during a change; two
    // zoom buttons; the animator with the dip and the fade up.
    ASSERT_TRUE(game->m_canvas);
    ASSERT_TRUE(game->m_zoneChangeButton);
    ASSERT_EQ(game->m_zoneChangeDisable.size(), 2u);
    for (const auto& b : game->m_zoneChangeDisable) {
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->transform().IsChildOf(&game->m_zoneChangeButton->transform()));
        ASSERT_EQ(b->onClick.persistent.size(), 1u);
        EXPECT_EQ(b->onClick.persistent[0].method, "ChangeZone");
    }
    ASSERT_EQ(game->m_buttonsZoom.size(), 2u);
    EXPECT_EQ(game->m_buttonsZoom[0]->onClick.persistent.at(0).method, "ZoomIn");
    EXPECT_EQ(game->m_buttonsZoom[1]->onClick.persistent.at(0).method, "ZoomOut");
    auto* animator = game->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasState("post_fadedip"));
    EXPECT_TRUE(animator->HasState("post_fadeupFast"));
    EXPECT_GT(game->m_zoneChangeAnim.length(), 0.0f);

    // The dip: the full-screen black is clear, opaque at the middle of a 2/3 s change, clear again.
    Transform* fadeAt = game->m_canvas->transform().Find("Fade");
    ASSERT_NE(fadeAt, nullptr);
    const ui::Graphic* fade = fadeAt->gameObject().GetComponent<ui::Image>();
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->raycastTarget()) << "the black never takes the HUD's clicks";
    world->Step(0.02f);
    EXPECT_FLOAT_EQ(fade->color().a, 0.0f);
    animator->Play("post_fadedip");
    for (int i = 0; i < 20; ++i) world->Step(1 / 60.0f);
    EXPECT_NEAR(fade->color().a, 1.0f, 0.1f);
    for (int i = 0; i < 25; ++i) world->Step(1 / 60.0f);
    EXPECT_NEAR(fade->color().a, 0.0f, 0.01f);
}

TEST_F(StudioData, EveryRecordNamesAFreePlaceOfASurfaceItsItemMayTake) {
    ASSERT_NE(game, nullptr);
    int32_t boxed = 0, zonePacked = 0;
    for (const auto& ref : game->m_zones) {
        zoneScript* zone = ref.get();
        ASSERT_NE(zone, nullptr);
        SCOPED_TRACE(zone->gameObject().name);
        zone->gameObject().SetActive(true);
        zone->Init(game);
        // Cupboard insides are places once their doors stand open.
        std::vector<int32_t> used;
        for (doorScript* door : zone->GetComponentsInChildren<doorScript>(true)) {
            EXPECT_GE(door->Use(used), 0) << door->gameObject().name;
            EXPECT_TRUE(door->isOpen());
        }
        // And the closet's rail once its sliding doors stand open.
        OpenClosets(zone);
        const nlohmann::json zj = ZoneJson(zone->gameObject().name);

        for (const auto& b : zj["m_loadedBoxData"]) {
            const boxScript* tpl = game->GetBoxType(b["name"].get<std::string>());
            ASSERT_TRUE(tpl) << b.dump();
            ASSERT_GE(RecordNode(zone, b), 0) << b.dump();
        }
        zonePacked += static_cast<int32_t>(zj["m_loadedZonePacked"].size());
        boxed += CheckRecordsTakeTheirPlaces(game, zone, zj["m_loadedItemData"]);
    }
    EXPECT_EQ(zonePacked, 3);
    // The fridge's sticker area covers its five by three magnetic wall nodes and nothing else.
    auto* area = game->m_zones[2]->GetComponentInChildren<stickerUnlockAreaScript>(true);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_type, stickerUnlockAreaScript::unlockType::magnet);
    EXPECT_EQ(area->m_nodes.size(), 15u);
    for (int32_t n : area->m_nodes)
        EXPECT_EQ(game->m_zones[2]->m_nodes[static_cast<size_t>(n)].m_type, zoneScript::itemNode::nodeType::zone2);
    EXPECT_GE(boxed, 20);
}

// The studio's fixtures as places: the sill takes the herb pot but not the taller mug tree, the roll
// holder and the towel bar add nodes their items hang on, the desktop's parts are stage templates,
// and the kitchen window shows two lanes, one each way, beside a counter cut a slice a column.
TEST_F(StudioData, FixturesMakeTheirPlacesAndRefuseWhatDoesNotBelong) {
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_zones.size(), 3u);
    for (const auto& ref : game->m_zones) {
        ref->gameObject().SetActive(true);
        ref->Init(game);
    }
    auto make = [&](const char* type) {
        itemScript* tpl = game->GetItemType(type);
        EXPECT_NE(tpl, nullptr) << type;
        if (!tpl) return static_cast<itemScript*>(nullptr);
        itemScript* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        item->SetVariant(0);
        item->SetState(itemScript::itemState::normal);
        item->SumTotalSize(nullptr);  // as a put-down does: its height alone, on nothing
        return item;
    };
    auto valid = [](zoneScript* zone, itemScript* item, int32_t node) {
        return zone->IsItemValid(item, item, node, zone->GetStyle(node));
    };

    zoneScript* kitchen = game->m_zones[2].get();
    ASSERT_EQ(kitchen->m_limitedHeightAreas.size(), 1u);
    const auto& sill = kitchen->m_limitedHeightAreas[0]->m_nodes;
    ASSERT_EQ(sill.size(), 2u);
    itemScript* herbs = make("itemHerbPot");
    itemScript* tree = make("itemMugTree");
    ASSERT_TRUE(herbs && tree);
    for (int32_t n : sill) {
        EXPECT_EQ(kitchen->m_nodes[static_cast<size_t>(n)].m_type, zoneScript::itemNode::nodeType::zone10);
        EXPECT_TRUE(valid(kitchen, herbs, n)) << "a low pot belongs on the sill";
        EXPECT_FALSE(valid(kitchen, tree, n)) << "the mug tree is too tall for the sill";
    }

    zoneScript* bathroom = game->m_zones[1].get();
    itemScript* roll = make("itemToiletRoll");
    itemScript* towel = make("itemTowel");
    ASSERT_TRUE(roll && towel);
    using style = itemScript::nodeStyle;
    int32_t holders = 0, bars = 0;
    for (int32_t n = 0; n < bathroom->nodeCount(); ++n) {
        const style s = bathroom->GetStyle(n);
        if (s == style::holder || s == style::holderFlipped) {
            ++holders;
            EXPECT_TRUE(valid(bathroom, roll, n)) << "a roll hangs on the holder";
            EXPECT_FALSE(valid(bathroom, towel, n));
        } else if (s == style::bar || s == style::barFlipped) {
            ++bars;
            EXPECT_FALSE(valid(bathroom, roll, n));
        }
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(bars, 2);

    itemScript* tower = game->GetItemType("itemComputerCase");
    ASSERT_NE(tower, nullptr);
    auto* desktop = tower->GetComponentInChildren<computerDesktopScript>(true);
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->m_parts.size(), 1u);
    EXPECT_EQ(desktop->m_parts[0].m_stage, game->m_currentStage);
    for (const auto* names : {&desktop->m_parts[0].m_itemsRequired, &desktop->m_parts[0].m_itemsStartup})
        for (const std::string& name : *names) EXPECT_NE(game->GetItemType(name), nullptr) << name;

    const auto lanes = kitchen->GetComponentsInChildren<environmentCarsScript>(true);
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_NE(lanes[0]->m_direction, lanes[1]->m_direction);
    auto* counter = kitchen->GetComponentInChildren<environmentSplitScript>(true);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->m_segments, 4);
}

}  // namespace
