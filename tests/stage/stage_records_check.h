// What both stage data tests share: a stage scene loaded as the game loads it, with the warnings and
// rejected fields of the load, and its file as JSON. And the check both make of a room's authored records: each names a node exactly,
// stacked records sit on their base's node (a garment on its hanger's), and every base record's item may take its node, which is
// free and tall enough (and then taken, so a later record may not overlap it); a movable item's start
// place is a free flat node.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/io/files.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorSlidingScript.h"
#include "stage/gameScript.h"
#include "title/gameLoaderScript.h"

class StageDataTest : public ::testing::Test {
protected:
    void Load(const std::string& sceneName) {
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        itemScript::InitMaterials({});
        world = std::make_unique<engine::World>();
        // The stage's own data alone: no game-state service from its loader (its start-up warns of a
        // missing main save in this scratch home).
        gameLoaderScript::state().s_init = true;
        {
            engine::LogCapture cap;
            loaded = world->LoadScene(sceneName);
            warnings = cap.Count(engine::LogLevel::Warning);
        }
        errors = world->loadErrors();
        game = world->FindObjectOfType<gameScript>();
        scene = nlohmann::json::parse(ReadData("scenes/" + sceneName + ".json"));
    }
    void TearDown() override {
        world.reset();
        itemScript::s_materials.clear();
    }
    static std::string ReadData(const std::string& relative) {
        const auto bytes = engine::files::ReadAll(std::string(TARROWICK_SOURCE_DIR) + "/data/" + relative);
        return std::string(bytes.begin(), bytes.end());
    }
    // The zone component of the named room object.
    nlohmann::json ZoneJson(const std::string& name) const {
        for (const auto& o : scene["objects"])
            if (o["name"] == name) return o["components"][0];
        return {};
    }

    std::unique_ptr<engine::World> world;
    bool loaded = false;
    int warnings = 0;
    std::vector<std::string> errors;
    gameScript* game = nullptr;
    nlohmann::json scene;
};

// The node a record or box record names, checked to lie on it.
inline int32_t RecordNode(const zoneScript* zone, const nlohmann::json& r) {
    const engine::Vector2 at(r["x"].get<float>(), r["y"].get<float>());
    const int32_t node = zone->GetClosestGrid(at);
    if (node >= 0) {
        const engine::Vector3 p = zone->GetGrid(node);
        EXPECT_LT(std::fabs(p.x - at.x) + std::fabs(p.y - at.y), 0.001f) << r.dump();
    }
    return node;
}

// Every sliding and folding door of the room stands open, as their records' places need (a sliding
// door shows its places while it stands open, whatever the door on the other track does).
inline void OpenClosets(zoneScript* zone) {
    for (doorSlidingScript* door : zone->GetComponentsInChildren<doorSlidingScript>(true)) door->SetSaveData(true);
    for (doorFoldingScript* door : zone->GetComponentsInChildren<doorFoldingScript>(true)) door->SetSaveData(true);
}

// Answers how many of the records are packed in a box.
inline int32_t CheckRecordsTakeTheirPlaces(gameScript* game, zoneScript* zone, const nlohmann::json& records) {
    int32_t baseNode = -1, boxed = 0;
    for (const auto& r : records) {
        SCOPED_TRACE(r.dump());
        const std::string key = r["name"];
        const size_t bar = key.find('|');
        itemScript* tpl = game->GetItemType(key.substr(0, bar));
        EXPECT_NE(tpl, nullptr);
        if (!tpl) continue;
        int32_t variant = bar == std::string::npos ? 0 : -1;
        for (size_t i = 0; variant < 0 && i < tpl->m_variants.size(); ++i)
            if (tpl->m_variants[i].name == key.substr(bar + 1)) variant = static_cast<int32_t>(i);
        EXPECT_GE(variant, 0);
        const int32_t node = RecordNode(zone, r);
        EXPECT_GE(node, 0);
        if (variant < 0 || node < 0) continue;
        if (r["boxIndex"].get<int>() >= 0) ++boxed;
        const std::string state = r["state"].get<std::string>();
        if (r["stackCount"].get<int>() != 0 || state == "hanger" || state == "hangerFlipped") {
            EXPECT_EQ(node, baseNode) << "a stacked record sits on its base's node, a garment on its hanger's";
            continue;
        }
        baseNode = node;
        itemScript* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        item->SetVariant(variant);
        itemScript::itemState pose{};
        EXPECT_TRUE(engine::EnumFromName(r["state"].get<std::string>(), pose));
        item->SetState(pose);
        EXPECT_TRUE(zone->GetGridActive(node));
        EXPECT_TRUE(zone->IsItemValid(item, item, node, zone->GetStyle(node)));
        EXPECT_TRUE(zone->CheckGridSize(node, item->xValidate(), item->yValidate(), item->sizeValidate()));
        EXPECT_FALSE(zone->GetGridUsed(node, item->xValidate(), item->yValidate()));
        EXPECT_TRUE(zone->SetGrid(node, item->xValidate(), item->yValidate(), true, item->sizeValidate()));
        if (r["moveState"].get<int>() != -1) {
            const auto& m = r["move"];
            const int32_t start = zone->GetClosestGrid(engine::Vector2(m[0].get<float>(), m[1].get<float>()));
            EXPECT_GE(start, 0);
            if (start < 0) continue;
            EXPECT_EQ(zone->GetStyle(start), itemScript::nodeStyle::flat);
            EXPECT_FALSE(zone->GetGridUsed(start, item->xWidth(), item->yWidth()));
        }
    }
    return boxed;
}
