// The first stage as tools/make-stage writes it into data/: the scene loads through the scene
// loader, its zone builds its grid, every authored item record names a free place its item may
// take, and every template, material and sprite the stage controller names is there.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/io/files.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "grid/shelfStandScript.h"
#include "props/timeOfDayScript.h"
#include "engine/render/postprocess.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "stage_records_check.h"

using namespace engine;

namespace {

// Fields the data carries for code still being written in other branches (the stage controller's
// intro and advert fields, the zone's level records, the box template). The loader rejects a field
// its class does not list, so until that code lands these are the only errors a load may give.
// When a field lands its entry must go: the test fails while an entry is no longer rejected.
const std::vector<std::pair<std::string, std::string>> kPendingFields = {};

class StageOneData : public StageDataTest {
protected:
    void SetUp() override {
        Load("1_childRoom");
        zoneJson = ZoneJson("Bedroom");
    }
    nlohmann::json zoneJson;
};

TEST_F(StageOneData, LoadsWithOnlyThePendingFieldsRejected) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(warnings, 0);
    std::set<std::pair<std::string, std::string>> seen;
    for (const std::string& e : errors) {
        bool known = false;
        for (const auto& [component, field] : kPendingFields)
            if (e.find(": " + component + "." + field + ": unknown field") != std::string::npos) {
                seen.insert({component, field});
                known = true;
            }
        EXPECT_TRUE(known) << e;
    }
    for (const auto& p : kPendingFields)
        EXPECT_TRUE(seen.count(p)) << p.first << "." << p.second << " now loads: take it off the pending list";
}

TEST_F(StageOneData, TheControllerNamesEveryTemplateMaterialAndSpriteItUses) {
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->gameObject().name, "Game");
    EXPECT_NE(game->GetComponent<Camera>(), nullptr);
    EXPECT_NE(game->transform().Find("background"), nullptr);
    auto* overlay = game->GetComponent<cameraOverlayScript>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->enabled());
    EXPECT_NE(world->Find("DropItemSound"), nullptr);
    EXPECT_EQ(game->m_state, gameScript::gameState::play);
    ASSERT_EQ(game->m_zones.size(), 1u);
    EXPECT_TRUE(game->m_zones[0]);

    ASSERT_EQ(game->m_itemTypes.size(), 26u);
    EXPECT_EQ(game->m_itemTypesTime, std::vector<int32_t>(26, 0));
    for (const auto& t : game->m_itemTypes) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->gameObject().tag, "item") << t->gameObject().name;
        EXPECT_TRUE(t->m_renderer && t->m_renderer->sprite()) << t->gameObject().name;
        EXPECT_TRUE(t->m_rendererShadow) << t->gameObject().name;
        // Every pose the item's flip type allows has art in every variant.
        std::vector<itemScript::itemState> poses{itemScript::itemState::normal};
        if (t->m_flipType != itemScript::flipType::none) poses.push_back(itemScript::itemState::flipped);
        if (t->m_flipType == itemScript::flipType::FourWay) poses.push_back(itemScript::itemState::reverse);
        if (t->m_usesWall) poses.push_back(itemScript::itemState::wallLeft);
        for (const auto& v : t->m_variants) {
            EXPECT_TRUE(v.main && v.mainShadow) << t->gameObject().name << "|" << v.name;
            if (t->m_flipType != itemScript::flipType::none) {
                EXPECT_TRUE(v.flipped && v.flippedShadow);
            }
            if (t->m_flipType == itemScript::flipType::FourWay) {
                EXPECT_TRUE(v.reverse && v.reverseFlipped);
            }
            if (t->m_usesWall) {
                EXPECT_TRUE(v.wall && v.wallFlipped && v.wallShadow && v.wallFlippedShadow);
            }
        }
        for (auto p : poses) EXPECT_TRUE(t->PoseHasArt(p)) << t->gameObject().name;
    }
    ASSERT_EQ(game->m_boxTypes.size(), 2u);
    EXPECT_TRUE(game->m_boxTypes[1] && game->m_boxTypes[1]->gameObject().name == "BoxSmall");
    ASSERT_TRUE(game->m_boxTypes[0]);
    EXPECT_EQ(game->m_boxTypes[0]->gameObject().name, "Box");
    EXPECT_EQ(game->m_boxTypes[0]->gameObject().tag, "box");
    auto* poly = game->m_boxTypes[0]->GetComponent<PolygonCollider2D>();
    ASSERT_NE(poly, nullptr);
    EXPECT_GE(poly->pathCount(), 1);

    ASSERT_EQ(game->m_materials.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(game->m_materials[i]) << i;
        ASSERT_NE(game->m_materials[i]->shader(), nullptr) << i;
        const bool split = game->m_materials[i]->shader()->name() == "Sprites/DepthSplit";
        EXPECT_EQ(split, i == 1 || i == 3) << i;
    }
    EXPECT_TRUE(game->m_grid && game->m_gridVertical && game->m_join);
    ASSERT_EQ(game->m_pinboardPins.size(), 4u);
    ASSERT_EQ(game->m_fridgeMagnets.size(), 4u);
    for (const auto& p : game->m_pinboardPins) EXPECT_TRUE(p.sprite);
    for (const auto& p : game->m_fridgeMagnets) EXPECT_TRUE(p.sprite);
    EXPECT_TRUE(game->m_lineTemplate);
    EXPECT_TRUE(game->m_boxParticles);
    EXPECT_FALSE(game->m_fallbackAudioID.m_carpet.empty());
}

TEST_F(StageOneData, EveryRecordNamesAFreePlaceOfASurfaceItsItemMayTake) {
    ASSERT_NE(game, nullptr);
    zoneScript* zone = game->m_zones[0].get();
    ASSERT_NE(zone, nullptr);
    zone->Init(game);
    // Floor 14 x 12, bed 24, bedside table 4, desk 12, two bookcase levels of 6, the dresser's top of
    // 3, the wardrobe's shelf and top of 3 each; walls 12 x 6 and 14 x 6; then the dresser's three
    // drawers of 3 inside nodes, the wardrobe's two of 3 and the two coat hooks.
    EXPECT_EQ(zone->nodeCount(), 168 + 24 + 4 + 12 + 12 + 3 + 6 + 72 + 84 + 9 + 6 + 2);

    auto nodeAt = [&](const nlohmann::json& r) { return RecordNode(zone, r); };
    // The boxes stand on the open floor first: nothing authored may lie under them.
    const auto& boxes = zoneJson["m_loadedBoxData"];
    // Two on the floor, the small one on the second's lid.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1]["state"], 1);
    EXPECT_EQ(boxes[2]["name"], "BoxSmall");
    EXPECT_EQ(boxes[2]["stackPosition"], 1);
    EXPECT_EQ(nodeAt(boxes[2]), nodeAt(boxes[1]));
    for (const auto& b : boxes) {
        ASSERT_TRUE(game->GetBoxType(b["name"].get<std::string>())) << b.dump();
        const int32_t node = nodeAt(b);
        ASSERT_GE(node, 0) << b.dump();
        if (b["stackPosition"] != 0) continue;
        const bool turned = b["state"] == 1;
        EXPECT_FALSE(zone->GetGridUsed(node, turned ? 5 : 6, turned ? 6 : 5)) << b.dump();
        EXPECT_TRUE(zone->CheckGridSize(node, turned ? 5 : 6, turned ? 6 : 5, 5)) << b.dump();
        ASSERT_TRUE(zone->SetGrid(node, turned ? 5 : 6, turned ? 6 : 5, true, 5));
    }

    const auto& records = zoneJson["m_loadedItemData"];
    ASSERT_EQ(records.size(), 35u);
    const int32_t boxed = CheckRecordsTakeTheirPlaces(game, zone, records);
    EXPECT_EQ(boxed, 32);
}

}  // namespace

namespace {

// The level clock lights the room: the morning volume is the scene's own, noon takes over by 12 and
// evening by 17 of the clock's 8 to 18; the window's sun beam takes the tint of the hour, its alpha
// flickering below it.
TEST_F(StageOneData, TheLevelClockLightsTheRoomByTheTimeOfDay) {
    ASSERT_TRUE(loaded);
    timeOfDayScript* clock = world->FindObjectOfType<timeOfDayScript>();
    ASSERT_NE(clock, nullptr);
    PostProcessVolume* morning = PostProcessVolume::Find("Morning");
    PostProcessVolume* noon = PostProcessVolume::Find("Noon");
    PostProcessVolume* evening = PostProcessVolume::Find("Evening");
    ASSERT_TRUE(morning && noon && evening);
    ASSERT_TRUE(morning->sharedProfile() && noon->sharedProfile() && evening->sharedProfile());
    Object* beam = world->Find("SunBeam");
    ASSERT_NE(beam, nullptr);
    auto* beamSprite = beam->GetComponent<SpriteRenderer>();
    ASSERT_NE(beamSprite, nullptr);
    const timeOfDayScript::tintTrack& track = clock->m_tints.at(0);
    struct Case {
        int32_t progress;  // thousandths
        float noon, evening;
    };
    const Case cases[] = {{0, 0, 0}, {200, 0.5f, 0}, {400, 1, 0}, {700, 1, 0.6f}, {1000, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        clock->SetItemFull(1000);
        clock->SetItemCurrent(c.progress);
        clock->SetSaveData(c.progress);
        clock->Update();
        EXPECT_NEAR(noon->weight(), c.noon, 0.01f);
        EXPECT_NEAR(evening->weight(), c.evening, 0.01f);
        EXPECT_EQ(morning->weight(), 1.0f);
        const Color tint = track.m_tint.Evaluate(c.progress / 1000.0f);
        EXPECT_NEAR(beamSprite->color().r, tint.r, 0.01f);
        EXPECT_NEAR(beamSprite->color().b, tint.b, 0.01f);
        EXPECT_LE(beamSprite->color().a, tint.a + 0.001f);
        EXPECT_GE(beamSprite->color().a, tint.a - track.m_perlinScale - 0.001f);
    }
}

}  // namespace

// The bookcase's shelf stand takes books standing side by side on the shelf level, six pixels each,
// until its row is full.
TEST_F(StageOneData, TheBookcaseStandTakesBooksStandingUntilItsRowIsFull) {
    ASSERT_NE(game, nullptr);
    zoneScript* zone = game->m_zones[0].get();
    zone->Init(game);
    ASSERT_EQ(zone->m_shelves.size(), 1u);
    shelfStandScript* stand = zone->m_shelves[0].get();
    ASSERT_GE(stand->index(), 0);
    EXPECT_EQ(zone->m_nodes[static_cast<size_t>(stand->index())].m_height, 3);
    EXPECT_GE(stand->shelfSize(), 2);
    EXPECT_EQ(stand->NodeStyle(), itemScript::nodeStyle::standing);
    engine::Object* tpl = world->LoadTemplate("templates/itemBook.json");
    ASSERT_NE(tpl, nullptr);
    const int32_t room = (stand->shelfSizePixel() - stand->m_pixelStart) / 6;
    ASSERT_GE(room, 4) << "the four books fit";
    for (int32_t k = 0; k < room; ++k) {
        itemScript* book = engine::Instantiate(tpl)->GetComponent<itemScript>();
        ASSERT_TRUE(book->isStandable());
        ASSERT_TRUE(stand->CheckFit(book, true)) << k;
        stand->AddItem(book, k - 1);
    }
    stand->ResetPosition();
    EXPECT_EQ(stand->getPixelSize(), stand->m_pixelStart + room * 6);
    engine::Object* more = engine::Instantiate(tpl);
    EXPECT_FALSE(stand->CheckFit(more->GetComponent<itemScript>(), true)) << "the row is full";
    // Held, a book gives the stand its standing shape to be hit by.
    stand->SetPolyPoints(more->GetComponent<itemScript>());
    EXPECT_FALSE(stand->GetComponent<engine::PolygonCollider2D>()->points().empty());
}
