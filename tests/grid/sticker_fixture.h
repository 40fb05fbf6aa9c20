// A kitchen with the sticker service for tests of sticker areas.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "grid/stickerUnlockAreaScript.h"
#include "kitchen_room_fixture.h"
#include "state/saveData.h"
#include "state/statsScript.h"

namespace grid2 {

// Every test gets fresh save data, a newly loaded kitchen and a statsScript that knows three
// stickers. Area and Magnet then build the props in zone z, and Awarded reads the outcome from the
// service's pending list.
class StickerAreaTest : public Grid2Test {
protected:
    using S = statsScript::stickers;
    void SetUp() override {
        Grid2Test::SetUp();
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        z = LoadKitchen();  // loading replaces the scene: the service comes after it
        ASSERT_NE(z, nullptr);
        stats = world->CreateObject("GameState")->AddComponent<statsScript>();
        stats->MapStickers({"sticker_brain", "sticker_blocks", "sticker_music"});
    }
    // A flood-fill area standing on a floor node.
    stickerUnlockAreaScript* Area(stickerUnlockAreaScript::unlockType type, std::vector<std::string> items) {
        engine::Object* o = world->CreateObject("area", &z->transform());
        const auto& p = z->m_nodes[static_cast<size_t>(F(3, 3))].m_position;
        o->transform().set_position({p.x, p.y, 0});
        auto* a = o->AddComponent<stickerUnlockAreaScript>();
        a->m_type = type;
        a->m_items = std::move(items);
        a->m_stickerUnlock = S::sticker_blocks;
        // Register runs once the type, list and sticker are set; a test that changes a field
        // afterwards, such as m_useVariants, calls Register again.
        a->Register(z);
        return a;
    }
    itemScript* Magnet(int32_t node, const std::string& variant) {
        itemScript* m = AddItem(z, node, 1, 1, 1, "itemMagnet");
        m->m_magnet = true;
        m->m_variants = {itemScript::artVariant(""), itemScript::artVariant("Plus"), itemScript::artVariant("Equals")};
        // Any name other than Plus or Equals falls to variant 0, the one with the empty name.
        m->m_currentVariant = variant == "Plus" ? 1 : variant == "Equals" ? 2 : 0;
        return m;
    }
    // Looks only for sticker_blocks, the sticker Area hands out. The list keeps earlier awards, so
    // a test with several cases clears it between them.
    bool Awarded() const {
        const auto& q = stats->m_pendingAchievements;
        return std::find(q.begin(), q.end(), S::sticker_blocks) != q.end();
    }
    statsScript* stats = nullptr;
    zoneScript* z = nullptr;
};

}  // namespace grid2
