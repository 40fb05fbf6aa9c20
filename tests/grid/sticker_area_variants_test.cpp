// Sticker areas that match variants: a listed variant the template does not know, or an entry
// without a variant, stands for the template's first variant, as level data reads them.
#include "sticker_fixture.h"

namespace grid2 {
namespace {

class StickerAreaVariants : public StickerAreaTest {
protected:
    void Template(const std::string& name, std::vector<std::string> variants) {
        auto* t = world->CreateObject(name)->AddComponent<itemScript>();
        for (auto& v : variants) t->m_variants.emplace_back(v);
        z->game->m_itemTypes.emplace_back(t);
    }
};

TEST_F(StickerAreaVariants, UnknownOrMissingVariantNamesMeanTheFirstVariant) {
    Template("itemCup", {"Red", "Blue"});
    Template("itemPlate", {});
    struct Case {
        std::string entry, item;
        int32_t variant;
        bool awards;
    } cases[] = {
        {"Cup|Blue", "itemCup", 1, true},  {"Cup|Blue", "itemCup", 0, false},
        {"Cup|Green", "itemCup", 0, true},                                   // not a variant of the cup: its first one
        {"Cup", "itemCup", 0, true},       {"Plate", "itemPlate", 0, true},  // a template without variants
    };
    for (const Case& c : cases) {
        stats->m_pendingAchievements.clear();
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        stickerUnlockAreaScript* area = Area(stickerUnlockAreaScript::unlockType::any, {c.entry});
        area->m_useVariants = true;
        area->Register(z);
        itemScript* item = AddItem(z, F(2, 2), 1, 1, 1, c.item);
        item->m_variants = z->game->GetItemType(c.item)->m_variants;
        item->m_currentVariant = c.variant;
        area->Check(item);
        EXPECT_EQ(Awarded(), c.awards) << c.entry << " on " << c.item << " variant " << c.variant;
    }
}

}  // namespace
}  // namespace grid2
