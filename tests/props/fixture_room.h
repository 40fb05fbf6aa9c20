// The fixture room of tests/data/fixtures (see tools/make-fixture-room): a 6 by 4 kitchen floor with
// the three-drawer "Dresser", its floor and in-front areas, the hinged door in front of it and the
// one whose cap lies in its floor area, and the room's lamp, toilet and television.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../grid/grid_fixture.h"

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/doorScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "props/environmentInteractScript.h"
#include "props/environmentLampScript.h"
#include "props/televisionDisplayScript.h"
#include "stage/gameScript.h"

namespace fixturetest {

using gridtest::ReadTestFile;

class FixtureRoom : public ::testing::Test {
protected:
    // Node (i, j) of the floor.
    static int32_t N(int32_t i, int32_t j) { return j * 6 + i; }
    static constexpr int32_t kFloorNodes = 24;

    void SetUp() override {
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadSceneFromJson(ReadTestFile("fixtures/room.json"), "fixtures", "fixtures/room.json"));
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        zone = game->m_zones[0].get();
        zone->Init(game);
        ASSERT_EQ(zone->m_drawers.size(), 1u);
        stack = zone->m_drawers[0].get();
        ASSERT_EQ(stack->m_drawerStack.size(), 3u);
        for (size_t k = 0; k < 3; ++k) d[k] = stack->m_drawerStack[k].get();
        ASSERT_EQ(zone->m_doors.size(), 2u);
        front = zone->m_doors[0].get();
        under = zone->m_doors[1].get();
        ASSERT_EQ(zone->m_lamps.size(), 1u);
        lamp = zone->m_lamps[0].get();
        toilet = world->FindObjectOfType<environmentInteractScript>();
        ASSERT_NE(toilet, nullptr);
        tv = zone->m_television.get();
        ASSERT_NE(tv, nullptr);
    }
    void TearDown() override {
        world.reset();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }

    // An item of the room standing on a node, marked on the grid with its size.
    itemScript* Put(int32_t node, int32_t size) {
        engine::Object* o = world->CreateObject("itemTest" + std::to_string(++m_items));
        auto* item = o->AddComponent<itemScript>();
        item->m_node = node;
        item->m_xWidth = 1;
        item->m_yWidth = 1;
        item->m_size = size;
        zone->m_items.emplace_back(item);
        zone->SetGrid(node, 1, 1, true, size);
        return item;
    }

    bool Busy() const {
        for (const drawerScript* x : d)
            if (x->moving() || x->bouncing() || x->jolting()) return true;
        return front->moving() || front->bouncing() || under->moving() || under->bouncing();
    }
    // Frames until nothing of the stack or its doors moves.
    void Settle() {
        for (int i = 0; i < 200 && Busy(); ++i) world->Step(0.02f);
    }

    int32_t Clearance(int32_t node) const { return zone->m_nodes[static_cast<size_t>(node)].size(); }
    int32_t Inside(int32_t k) const { return d[k]->m_nodes[0]->index(); }
    bool Active(int32_t node) const { return zone->GetGridActive(node); }

    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* zone = nullptr;
    drawerManagerScript* stack = nullptr;
    drawerScript* d[3] = {};
    doorScript* front = nullptr;
    doorScript* under = nullptr;
    environmentLampScript* lamp = nullptr;
    environmentInteractScript* toilet = nullptr;
    televisionDisplayScript* tv = nullptr;

private:
    int m_items = 0;
};

}  // namespace fixturetest
