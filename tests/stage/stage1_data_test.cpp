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
#include "props/timeOfDayScript.h"
#include "engine/render/postprocess.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "title/gameLoaderScript.h"

using namespace engine;

namespace {

// Fields the data carries for code still being written in other branches (the stage controller's
// intro and advert fields, the zone's level records, the box template). The loader rejects a field
// its class does not list, so until that code lands these are the only errors a load may give.
// When a field lands its entry must go: the test fails while an entry is no longer rejected.
const std::vector<std::pair<std::string, std::string>> kPendingFields = {};

std::string ReadData(const std::string& relative) {
    const auto bytes = files::ReadAll(std::string(TARROWICK_SOURCE_DIR) + "/data/" + relative);
    return std::string(bytes.begin(), bytes.end());
}

class StageOneData : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        itemScript::InitMaterials({});
        world = std::make_unique<World>();
        // The stage's own data alone: no game-state service from its loader (its start-up warns of a
        // missing main save in this scratch home).
        gameLoaderScript::state().s_init = true;
        {
            LogCapture cap;
            loaded = world->LoadScene("1_childRoom");
            warnings = cap.Count(LogLevel::Warning);
        }
        errors = world->loadErrors();
        game = world->FindObjectOfType<gameScript>();
        scene = nlohmann::json::parse(ReadData("scenes/1_childRoom.json"));
        for (const auto& o : scene["objects"])
            if (o["name"] == "Bedroom") zoneJson = o["components"][0];
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
    }

    std::unique_ptr<World> world;
    bool loaded = false;
    int warnings = 0;
    std::vector<std::string> errors;
    gameScript* game = nullptr;
    nlohmann::json scene, zoneJson;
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

    ASSERT_EQ(game->m_itemTypes.size(), 9u);
    EXPECT_EQ(game->m_itemTypesTime, std::vector<int32_t>(9, 0));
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
    ASSERT_EQ(game->m_boxTypes.size(), 1u);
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

int32_t VariantIndex(const itemScript* t, const std::string& name) {
    for (size_t i = 0; i < t->m_variants.size(); ++i)
        if (t->m_variants[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

TEST_F(StageOneData, EveryRecordNamesAFreePlaceOfASurfaceItsItemMayTake) {
    ASSERT_NE(game, nullptr);
    zoneScript* zone = game->m_zones[0].get();
    ASSERT_NE(zone, nullptr);
    zone->Init(game);
    // Floor 14 x 12, bed 24, bedside table 4, desk 12, two bookcase levels of 6; walls 12 x 6 and 14 x 6.
    EXPECT_EQ(zone->nodeCount(), 168 + 24 + 4 + 12 + 12 + 72 + 84);

    auto nodeAt = [&](const nlohmann::json& r) {
        const Vector2 at(r["x"].get<float>(), r["y"].get<float>());
        const int32_t node = zone->GetClosestGrid(at);
        if (node >= 0) {
            const Vector3 p = zone->GetGrid(node);
            EXPECT_LT(std::fabs(p.x - at.x) + std::fabs(p.y - at.y), 0.001f) << r.dump();
        }
        return node;
    };
    // The boxes stand on the open floor first: nothing authored may lie under them.
    const auto& boxes = zoneJson["m_loadedBoxData"];
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1]["state"], 1);
    for (const auto& b : boxes) {
        ASSERT_TRUE(game->GetBoxType(b["name"].get<std::string>())) << b.dump();
        const int32_t node = nodeAt(b);
        ASSERT_GE(node, 0) << b.dump();
        const bool turned = b["state"] == 1;
        EXPECT_FALSE(zone->GetGridUsed(node, turned ? 5 : 6, turned ? 6 : 5)) << b.dump();
        EXPECT_TRUE(zone->CheckGridSize(node, turned ? 5 : 6, turned ? 6 : 5, 5)) << b.dump();
        ASSERT_TRUE(zone->SetGrid(node, turned ? 5 : 6, turned ? 6 : 5, true, 5));
    }

    const auto& records = zoneJson["m_loadedItemData"];
    ASSERT_EQ(records.size(), 13u);
    int32_t baseNode = -1, boxed = 0;
    for (const auto& r : records) {
        SCOPED_TRACE(r.dump());
        const std::string key = r["name"];
        const size_t bar = key.find('|');
        itemScript* tpl = game->GetItemType(key.substr(0, bar));
        ASSERT_NE(tpl, nullptr);
        const int32_t variant = bar == std::string::npos ? 0 : VariantIndex(tpl, key.substr(bar + 1));
        ASSERT_GE(variant, 0);
        const int32_t node = nodeAt(r);
        ASSERT_GE(node, 0);
        if (r["boxIndex"].get<int>() >= 0) ++boxed;
        if (r["stackCount"].get<int>() != 0) {
            EXPECT_EQ(node, baseNode) << "a stacked record sits on its base's node";
            continue;
        }
        baseNode = node;
        itemScript* item = Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        item->SetVariant(variant);
        itemScript::itemState pose{};
        ASSERT_TRUE(EnumFromName(r["state"].get<std::string>(), pose));
        item->SetState(pose);
        const auto style = zone->GetStyle(node);
        EXPECT_TRUE(zone->IsItemValid(item, item, node, style));
        EXPECT_TRUE(zone->CheckGridSize(node, item->xValidate(), item->yValidate(), item->sizeValidate()));
        EXPECT_FALSE(zone->GetGridUsed(node, item->xValidate(), item->yValidate()));
        EXPECT_TRUE(zone->SetGrid(node, item->xValidate(), item->yValidate(), true, item->sizeValidate()));
        if (r["moveState"].get<int>() != -1) {
            const auto& m = r["move"];
            const int32_t start = zone->GetClosestGrid(Vector2(m[0].get<float>(), m[1].get<float>()));
            ASSERT_GE(start, 0);
            EXPECT_EQ(zone->GetStyle(start), itemScript::nodeStyle::flat);
            EXPECT_FALSE(zone->GetGridUsed(start, item->xWidth(), item->yWidth()));
        }
    }
    EXPECT_EQ(boxed, 10);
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
