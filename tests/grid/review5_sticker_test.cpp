// Sticker areas that match variants: a listed variant the template does not know, or an entry
// without a variant, stands for the template's first variant, as level data reads them.
#include <algorithm>

#include "grid/stickerUnlockAreaScript.h"
#include "grid2_fixture.h"
#include "state/saveData.h"
#include "state/statsScript.h"

namespace grid2 {
namespace {

// Sets up a kitchen zone with the save and stats objects needed to observe a sticker award.
// Template adds an item type to the game; the test then places an area on a node, registers it
// with the zone, puts an item down and calls Check, and Awarded looks for the result in the
// pending queue of the stats. The save pointers are static, so TearDown resets them and no save
// carries over into a later test.
class Review5StickerTest : public Grid2Test {
protected:
    using S = statsScript::stickers;
    void SetUp() override {
        Grid2Test::SetUp();
        saveData::m_main = std::make_shared<saveData::saveDataMain>();
        saveData::m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::m_index = 0;
        z = LoadKitchen();
        ASSERT_NE(z, nullptr);
        stats = world->CreateObject("GameState")->AddComponent<statsScript>();
        stats->MapStickers({"sticker_brain", "sticker_blocks"});
    }
    void TearDown() override {
        saveData::m_main.reset();
        saveData::m_data.reset();
        saveData::m_index = -1;
        Grid2Test::TearDown();
    }
    // Has to run before a case names the type, because the test dereferences what GetItemType
    // returns to copy its variants.
    void Template(const std::string& name, std::vector<std::string> variants) {
        auto* t = world->CreateObject(name)->AddComponent<itemScript>();
        for (auto& v : variants) t->m_variants.emplace_back(v);
        z->game->m_itemTypes.emplace_back(t);
    }
    bool Awarded() const {
        const auto& q = stats->m_pendingAchievements;
        return std::find(q.begin(), q.end(), S::sticker_blocks) != q.end();
    }
    zoneScript* z = nullptr;
    statsScript* stats = nullptr;
};

TEST_F(Review5StickerTest, UnknownOrMissingVariantNamesMeanTheFirstVariant) {
    Template("itemCup", {"Red", "Blue"});
    Template("itemPlate", {});
    struct Case {
        std::string entry, item;
        int32_t variant;
        bool awards;
    } cases[] = {
        {"Cup|Blue", "itemCup", 1, true},
        {"Cup|Blue", "itemCup", 0, false},
        {"Cup|Green", "itemCup", 0, true},  // not a variant of the cup: its first one
        {"Cup", "itemCup", 0, true},
        {"Plate", "itemPlate", 0, true},    // a template without variants
    };
    for (const Case& c : cases) {
        // The cases share one stats object, so the queue is emptied first; otherwise the award of
        // the first case would still be found in the second, which expects none.
        stats->m_pendingAchievements.clear();
        saveData::m_main = std::make_shared<saveData::saveDataMain>();
        engine::Object* o = world->CreateObject("area", &z->transform());
        const auto& p = z->m_nodes[static_cast<size_t>(F(3, 3))].m_position;
        o->transform().set_position({p.x, p.y, 0});
        auto* area = o->AddComponent<stickerUnlockAreaScript>();
        area->m_items = {c.entry};
        area->m_useVariants = true;
        area->m_stickerUnlock = S::sticker_blocks;
        area->Register(z);
        itemScript* item = AddItem(z, F(2, 2), 1, 1, 1, c.item);
        item->m_variants = z->game->GetItemType(c.item)->m_variants;
        // An index into the list copied just above: with Red and Blue, 1 is Blue, so the entry
        // Cup|Blue matches at 1 and not at 0.
        item->m_currentVariant = c.variant;
        area->Check(item);
        EXPECT_EQ(Awarded(), c.awards) << c.entry << " on " << c.item << " variant " << c.variant;
    }
}

}  // namespace
}  // namespace grid2
