// The door room of tests/data/doors (see tools/make-test-room): a 6 by 3 kitchen floor, a two-node
// cupboard behind the four-frame door "DoorA" and its blocking door "DoorB".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../grid/grid_fixture.h"

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/doorScript.h"
#include "stage/gameScript.h"

namespace doortest {

using gridtest::ReadTestFile;

class DoorRoom : public ::testing::Test {
protected:
    // Node (i, j) of the floor.
    static int32_t N(int32_t i, int32_t j) { return j * 6 + i; }
    static constexpr int32_t kCupboard[2] = {4, 5};  // behind DoorA
    static constexpr int32_t kOpenArea = 0;          // under the open DoorA, usable while it is shut

    void SetUp() override {
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        engine::RegisterMaterialLoader();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadSceneFromJson(ReadTestFile("doors/room.json"), "doors", "doors/room.json"));
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        zone = game->m_zones[0].get();
        zone->Init(game);
        ASSERT_EQ(zone->m_doors.size(), 2u);
        a = zone->m_doors[0].get();
        b = zone->m_doors[1].get();
    }
    void TearDown() override {
        world.reset();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }

    // An item of the room standing on a node, marked on the grid with its size.
    itemScript* Put(int32_t node, int32_t size, int32_t xWidth = 1) {
        engine::Object* o = world->CreateObject("itemTest" + std::to_string(++m_items));
        auto* item = o->AddComponent<itemScript>();
        item->m_node = node;
        item->m_xWidth = xWidth;
        item->m_yWidth = 1;
        item->m_size = size;
        zone->m_items.emplace_back(item);
        zone->SetGrid(node, xWidth, 1, true, size);
        return item;
    }

    // Frames until nothing of either door moves (a swing takes 0.2 s).
    void Settle() {
        for (int i = 0; i < 40 && (a->moving() || a->bouncing() || b->moving() || b->bouncing()); ++i)
            world->Step(0.02f);
    }

    int32_t Clearance(int32_t node) const { return zone->m_nodes[static_cast<size_t>(node)].size(); }
    bool Active(int32_t node) const { return zone->GetGridActive(node); }
    std::vector<engine::Vector2> Outline(doorScript* d) const {
        return d->GetComponent<engine::PolygonCollider2D>()->points();
    }

    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* zone = nullptr;
    doorScript* a = nullptr;
    doorScript* b = nullptr;

private:
    int m_items = 0;
};

}  // namespace doortest
