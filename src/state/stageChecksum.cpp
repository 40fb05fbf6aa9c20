/*
 * Writes a stage's rooms and items out as plain text and hashes the two texts. Compute prepares
 * the zones first, then ZoneDescription covers nodes and fixtures and ItemDescription covers item
 * types, placed items and boxes. Lists are written in their stored order, because a position in a
 * list is what has to stay the same. The layout of the text is hashed too, so even a changed space
 * or label gives a different checksum.
 */
#include "state/stageChecksum.h"

#include <sstream>

#include "grid/itemScript.h"
#include "grid/limitedHeightAreaScript.h"
#include "grid/shelfStandScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "grid/validAreaScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/environmentLampScript.h"
#include "props/televisionDisplayScript.h"
#include "stage/stageServices.h"
#include "state/sha256.h"

namespace stageChecksum {

namespace {

// An empty reference is written as "-" and not left out, so the entries after it keep their places
// in the text.
template <class T> std::string Name(const engine::Ref<T>& _ref) {
    return _ref ? _ref->gameObject().name : std::string("-");
}

template <class T>
void Fixtures(std::ostringstream& _out, const char* _kind, const std::vector<engine::Ref<T>>& _list) {
    // The count comes before the names, and a list with no entries still writes its line with 0.
    _out << _kind << ' ' << _list.size();
    for (const auto& f : _list) _out << " \"" << Name(f) << '"';
    _out << '\n';
}

}  // namespace

std::string ZoneDescription(const stageServices& _game) {
    std::ostringstream out;
    out << "zones " << _game.m_zones.size() << '\n';
    for (std::size_t z = 0; z < _game.m_zones.size(); ++z) {
        const zoneScript* zone = _game.m_zones[z].get();
        // A missing zone keeps its numbered line, so the zones after it are still described under
        // their own index.
        if (zone == nullptr) {
            out << "zone " << z << " none\n";
            continue;
        }
        out << "zone " << z << " \"" << zone->gameObject().name << "\" " << static_cast<int>(zone->m_type) << " nodes "
            << zone->m_nodes.size() << '\n';
        for (const auto& n : zone->m_nodes) {
            out << n.m_x << ' ' << n.m_y << ' ' << n.m_height << ' ' << n.m_size << ' ' << static_cast<int>(n.m_type)
                << ' ' << static_cast<int>(n.m_style) << ' ' << n.m_active << n.m_nonVisible << n.m_foreground
                << n.m_boxTop << ' ' << n.m_boxSize << " c";
            // The letters c and i mark where each list of indexes begins; without them, an index
            // moving from the end of one list to the start of the other would give the same text.
            for (int32_t c : n.m_connections) out << ' ' << c;
            out << " i";
            for (int32_t i : n.m_inverseNodes) out << ' ' << i;
            out << '\n';
        }
        out << "drawers " << zone->m_drawers.size();
        // The stack size is part of the text, so adding a drawer to an existing stack changes the
        // checksum even though the names stay the same. An empty reference counts 0.
        for (const auto& d : zone->m_drawers) out << " \"" << Name(d) << "\" " << (d ? d->m_drawerStack.size() : 0);
        out << '\n';
        Fixtures(out, "doors", zone->m_doors);
        Fixtures(out, "doorsFolding", zone->m_doorsFolding);
        Fixtures(out, "doorsSliding", zone->m_doorsSliding);
        Fixtures(out, "shelves", zone->m_shelves);
        Fixtures(out, "lamps", zone->m_lamps);
        Fixtures(out, "stickerAreas", zone->m_stickerUnlockAreas);
        Fixtures(out, "validAreas", zone->m_validAreas);
        Fixtures(out, "heightAreas", zone->m_limitedHeightAreas);
        out << "television \"" << Name(zone->m_television) << "\"\n";
    }
    return out.str();
}

std::string ItemDescription(const stageServices& _game) {
    std::ostringstream out;
    out << "itemTypes " << _game.m_itemTypes.size() << '\n';
    // Both the order of the types and the order of variants within a type count, so swapping two
    // variants changes the item text but not the zone text.
    for (const auto& t : _game.m_itemTypes) {
        if (!t) {
            out << "-\n";
            continue;
        }
        out << '"' << t->TypeName() << '"';
        for (const auto& v : t->m_variants) out << " \"" << v.name << '"';
        out << '\n';
    }
    for (std::size_t z = 0; z < _game.m_zones.size(); ++z) {
        const zoneScript* zone = _game.m_zones[z].get();
        // Skipped here without a line, but z still counts it, so later zones keep their number.
        if (zone == nullptr) continue;
        // The authored items in hierarchy order (inactive ones too), as the stage places them.
        const auto placed = zone->gameObject().GetComponentsInChildren<itemScript>(true);
        out << "zone " << z << " items " << placed.size() << '\n';
        for (const itemScript* i : placed)
            out << '"' << i->TypeName() << "\" " << i->m_currentVariant << ' ' << i->m_node << '\n';
        // What the boxes hold, as authored: a saved box counts its remaining slots into this list.
        for (const auto& d : zone->m_loadedItemData)
            if (d.boxIndex >= 0)
                out << "boxed \"" << d.name << "\" " << d.boxIndex << ' ' << d.boxState << ' ' << d.boxOrder << '\n';
        // Entries with a negative boxIndex are left out here, as in the loop before.
        for (const auto& d : zone->m_loadedZonePacked)
            if (d.boxIndex >= 0)
                out << "packed \"" << d.name << "\" " << d.boxIndex << ' ' << d.boxState << ' ' << d.boxOrder << '\n';
        const auto boxes = zone->gameObject().GetComponentsInChildren<boxScript>(true);
        out << "boxes " << boxes.size();
        for (const boxScript* b : boxes) out << " \"" << b->gameObject().name << '"';
        out << '\n';
    }
    return out.str();
}

// Init has to run on the zones before either description is made, since both take the stage as
// const and only read what the zones hold by then.
texts Compute(stageServices& _game) {
    for (auto& zone : _game.m_zones)
        if (zone) zone->Init(&_game);
    return {Sha256Hex(ZoneDescription(_game)), Sha256Hex(ItemDescription(_game))};
}

}  // namespace stageChecksum
