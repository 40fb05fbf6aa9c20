// The pack-state test stage of tests/data/pack (see tools/make-pack-stage) loaded in the pack
// state: a bedroom with two boxes, a stack of three plates, a shoe, a movable book with its start and
// a toy packed in the kitchen's box; the kitchen with a box and a fixed plate.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage_fixture.h"

namespace packstage {

// The zone's items of a type, in list order.
inline std::vector<itemScript*> Items(const zoneScript* z, const std::string& type) {
    std::vector<itemScript*> out;
    for (const auto& r : z->m_items)
        if (r && r->TypeName() == type) out.push_back(r.get());
    return out;
}

// Every item's pack code as the level data gives it: the bedroom's two cups, three plates (bottom
// first) and shoe as given; its book movable and its toy in the kitchen's box; the kitchen's cup in
// its box and its plate unmovable.
inline void ExpectPackCodes(const zoneScript* bedroom, const zoneScript* kitchen, std::vector<int32_t> cups,
                            std::vector<int32_t> plates, int32_t shoe) {
    struct Want {
        const zoneScript* zone;
        const char* type;
        size_t nth;
        int32_t code;
    };
    const Want wants[] = {
        {bedroom, "itemCup", 0, cups[0]},     {bedroom, "itemCup", 1, cups[1]},
        {bedroom, "itemPlate", 0, plates[0]}, {bedroom, "itemPlate", 1, plates[1]},
        {bedroom, "itemPlate", 2, plates[2]}, {bedroom, "itemShoe", 0, shoe},
        {bedroom, "itemBook", 0, -3},         {bedroom, "itemToy", 0, -4},
        {kitchen, "itemCup", 0, 0},           {kitchen, "itemPlate", 0, -2},
    };
    for (const Want& w : wants) {
        const std::vector<itemScript*> items = Items(w.zone, w.type);
        ASSERT_GT(items.size(), w.nth) << w.type;
        EXPECT_EQ(w.zone->GetPackState(items[w.nth]), w.code) << w.type << " " << w.nth;
    }
}

class PackStage : public stagetest::StageTest {
protected:
    std::string Scene() const override { return "pack/stage.json"; }
    void SetUp() override {
        StageTest::SetUp();
        LoadAll(stagetest::gameState::pack);
        plates = Items(bedroom, "itemPlate");
        ASSERT_EQ(plates.size(), 3u);
        // Bottom, middle, top as the stack links them.
        ASSERT_EQ(plates[1]->m_stackParent.get(), plates[0]);
        ASSERT_EQ(plates[2]->m_stackParent.get(), plates[1]);
        shoe = Items(bedroom, "itemShoe").at(0);
        book = Items(bedroom, "itemBook").at(0);
    }
    bool Used(int32_t node) const { return bedroom->m_nodes[static_cast<size_t>(node)].m_used; }
    bool Has(const std::vector<engine::Ref<itemScript>>& list, const itemScript* it) const {
        for (const auto& r : list)
            if (r.get() == it) return true;
        return false;
    }
    std::vector<itemScript*> plates;
    itemScript* shoe = nullptr;
    itemScript* book = nullptr;
};

}  // namespace packstage
