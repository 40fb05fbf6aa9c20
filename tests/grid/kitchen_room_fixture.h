// Test rooms for picking, fitting, occupancy and node changes: the kitchen of tests/data/grid2
// (see tools/make-test-room for its layout) and small zones built in code.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"

namespace grid2 {

using nodeData = zoneScript::nodeData;
using nodeType = zoneScript::itemNode::nodeType;
using nodeStyle = zoneScript::itemNode::nodeStyle;
using audioSurface = zoneScript::itemNode::audioSurface;

inline std::string ReadTestFile(const std::string& relative) {
    std::ifstream in(std::string(TARROWICK_TEST_DATA) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline nodeData Node(int32_t x, int32_t y, int32_t height = 0, nodeType type = nodeType::zone1, int32_t size = 99) {
    return nodeData(x, y, height, size, type, audioSurface::tile, false, 0, 0, 0);
}

// World position of a pixel, as nodes have it.
inline engine::Vector2 PixelPos(int32_t x, int32_t y) {
    return {static_cast<float>(x + 1) * 0.01f, (static_cast<float>(y) + 0.5f) * 0.01f};
}

class Grid2Test : public ::testing::Test {
protected:
    // The data kitchen: floor 8 by 6 (index j * 8 + i), left wall 6 by 3, right wall 8 by 3.
    static constexpr int32_t kFloorX = 8, kFloorY = 6, kLeftK = 6, kRightK = 8;
    static int32_t F(int32_t i, int32_t j) { return j * kFloorX + i; }
    static int32_t L(int32_t k, int32_t r) { return kFloorX * kFloorY + r * kLeftK + k; }
    static int32_t R(int32_t k, int32_t r) { return kFloorX * kFloorY + 3 * kLeftK + r * kRightK + k; }

    void SetUp() override { world = std::make_unique<engine::World>(); }
    void TearDown() override { world.reset(); }

    zoneScript* LoadKitchen() {
        EXPECT_TRUE(world->LoadSceneFromJson(ReadTestFile("grid2/room.json"), "room", "grid2/room.json"));
        EXPECT_TRUE(world->loadErrors().empty());
        auto* game = world->FindObjectOfType<gameScript>();
        EXPECT_NE(game, nullptr);
        if (!game) return nullptr;
        zoneScript* z = game->m_zones[0].get();
        z->Init(game);
        return z;
    }

    // A zone of its own built from node lists, without a stage controller.
    zoneScript* MakeZone(std::vector<nodeData> floor, std::vector<nodeData> left = {},
                         std::vector<nodeData> right = {}) {
        engine::Object* o = world->CreateObject("TestZone");
        auto* z = o->AddComponent<zoneScript>();
        z->m_nodeDataHorizontal = std::move(floor);
        z->m_nodeDataVerticalLeft = std::move(left);
        z->m_nodeDataVerticalRight = std::move(right);
        z->BeginGrid();
        return z;
    }

    // An item standing in the zone at an anchor node, with a floor footprint.
    itemScript* AddItem(zoneScript* z, int32_t node, int32_t x = 1, int32_t y = 1, int32_t size = 1,
                        const std::string& name = "itemTest") {
        engine::Object* o = world->CreateObject(name);
        auto* item = o->AddComponent<itemScript>();
        item->m_node = node;
        item->m_xWidth = x;
        item->m_yWidth = y;
        item->m_size = size;
        z->m_items.emplace_back(item);
        return item;
    }

    std::unique_ptr<engine::World> world;
};

}  // namespace grid2
