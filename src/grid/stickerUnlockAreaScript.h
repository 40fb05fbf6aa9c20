// An area of a room that awards a sticker when an item placed on one of its nodes meets its rule:
// a given item, a set of items together, any electrical item, or a row of magnets forming a sum.
#pragma once

#include <string>
#include <vector>

#include "grid/placementArea.h"
#include "grid/zoneScript.h"
#include "stage/stageServices.h"

class stickerUnlockAreaScript : public engine::Component {
    ENGINE_COMPONENT(stickerUnlockAreaScript)
public:
    enum class unlockType : int32_t { any = 0, all = 1, eletrical = 2, magnet = 3 };
    using areaType = placementArea::areaType;

    // Called once by the zone's set-up: collects the covered nodes and resolves the listed variants.
    void Register(zoneScript* zone);
    // Called by the zone for every item it adds: awards the sticker when the item is on the area and
    // the rule is met.
    void Check(itemScript* item);
    zoneScript* zone() const { return m_zone.get(); }

    void fields(engine::Fields& f) override;

    stageServices::stickers m_stickerUnlock = stageServices::stickers::none;
    unlockType m_type = unlockType::any;
    areaType m_areaType = areaType::floodfill;
    // Item names without the "item" prefix; with m_useVariants written "name|variant" until Register.
    std::vector<std::string> m_items;
    std::vector<int32_t> m_itemVariants;
    bool m_useVariants = false;
    bool m_includeWalls = false;
    std::vector<int32_t> m_nodes;
    engine::Ref<zoneScript> m_zone;

private:
    bool Matches(const itemScript* item, size_t entry) const;
    bool MagnetRow(itemScript* item) const;
};

ENGINE_ENUM(stickerUnlockAreaScript::unlockType, any, all, eletrical, magnet)
