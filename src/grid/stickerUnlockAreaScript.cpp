/*
 * Awards a sticker when an item on the area's nodes meets the area's rule. Register has to run
 * first: it collects the nodes and splits the listed entries into names and variants. Check then
 * drops items on other nodes and applies the rule of m_type, through Matches for listed items and
 * MagnetRow for a row of magnets.
 */
#include "grid/stickerUnlockAreaScript.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "grid/itemScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(stickerUnlockAreaScript)

void stickerUnlockAreaScript::fields(engine::Fields& f) {
    f("m_stickerUnlock", m_stickerUnlock);
    f("m_type", m_type);
    f("m_areaType", m_areaType);
    f("m_items", m_items);
    f("m_useVariants", m_useVariants);
    f("m_includeWalls", m_includeWalls);
}

void stickerUnlockAreaScript::Register(zoneScript* zone) {
    m_nodes = placementArea::Nodes(zone, *this, m_areaType, m_includeWalls);
    // Kept only for the two rules that ask the zone about other items.
    if (m_type == unlockType::all || m_type == unlockType::magnet) m_zone = zone;
    m_itemVariants.assign(m_items.size(), 0);
    if (!m_useVariants) return;
    const stageServices* game = zone ? zone->game.get() : nullptr;
    for (size_t i = 0; i < m_items.size(); ++i) {
        std::string& entry = m_items[i];
        // An entry "cup|red" becomes the name "cup" and the variant "red"; without a bar the
        // variant is empty. The entry is overwritten with the bare name that Matches compares, so
        // a second run would no longer find the variant.
        const size_t bar = entry.find('|');
        const std::string name = entry.substr(0, bar);
        const std::string variant = bar == std::string::npos ? std::string() : entry.substr(bar + 1);
        const itemScript* type = game ? game->GetItemType("item" + name) : nullptr;
        if (!type) {
            engine::Log::Error(gameObject().name + " could not find item : item" + name, this);
            continue;
        }
        entry = name;
        m_itemVariants[i] = type->FindVariant(variant);
    }
}

bool stickerUnlockAreaScript::Matches(const itemScript* item, size_t entry) const {
    if (!item || placementArea::ListName(item) != m_items[entry]) return false;
    return !m_useVariants || item->m_currentVariant == m_itemVariants[entry];
}

void stickerUnlockAreaScript::Check(itemScript* item) {
    if (!item || std::find(m_nodes.begin(), m_nodes.end(), item->Node()) == m_nodes.end()) return;
    bool award = false;
    switch (m_type) {
        case unlockType::any:
            for (size_t i = 0; i < m_items.size() && !award; ++i) award = Matches(item, i);
            break;
        case unlockType::all: {
            const zoneScript* z = m_zone.get();
            if (!z) break;
            const std::vector<itemScript*> standing = z->GetItemsOnGrids(m_nodes, -1);
            std::vector<bool> taken(standing.size(), false);
            // Falls to false at the first entry left without an item. Taking the first match is
            // enough, since entries that match the same item ask for the same name and variant.
            award = true;
            // Each entry needs an item of its own: one item satisfies one entry.
            for (size_t e = 0; e < m_items.size() && award; ++e) {
                bool found = false;
                for (size_t k = 0; k < standing.size() && !found; ++k)
                    if (!taken[k] && Matches(standing[k], e)) taken[k] = found = true;
                award = found;
            }
            break;
        }
        case unlockType::eletrical: award = item->m_eletrical; break;
        case unlockType::magnet: award = MagnetRow(item); break;
    }
    // No earlier award is remembered here, so each Check that meets the rule calls this again.
    if (award) stageServices::AwardSticker(m_stickerUnlock, false);
}

bool stickerUnlockAreaScript::MagnetRow(itemScript* item) const {
    const zoneScript* z = m_zone.get();
    if (!z || !item->m_magnet) return false;
    std::vector<itemScript*> row{item};
    // A row longer than five never awards; the bound also keeps a looped grid from spinning.
    for (int dir : {-1, 1}) {
        int32_t node = item->Node();
        for (int guard = 0; guard < 6; ++guard) {
            itemScript* next = z->GetItemOnGrid(node, dir);
            if (!next || !next->m_magnet || std::find(row.begin(), row.end(), next) != row.end()) break;
            // Walking back inserts at the front, so the row stays in grid order and the positions
            // tested below hold wherever in the row the item lies.
            if (dir < 0) row.insert(row.begin(), next);
            else
                row.push_back(next);
            node = next->Node();
        }
    }
    // The second and fourth magnets must be signs, as in 1 + 2 = 3; the other three may be any
    // magnets.
    auto sign = [](const itemScript* m) { return m && (m->MatchVariant("Plus") || m->MatchVariant("Equals")); };
    return row.size() == 5 && sign(row[1]) && sign(row[3]);
}
