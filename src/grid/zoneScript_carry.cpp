// The zone's side of the carry-over into the seventh stage: the authored items leave the grid into
// one shared match list, then come back at the remapped nodes of the saved sixth stage, near their
// own place, and finally anywhere.
#include <algorithm>
#include <string>

#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zonePlacement.h"
#include "grid/zoneRemapScript.h"
#include "grid/zoneScript.h"
#include "props/drawerScript.h"
#include "stage/stageServices.h"

using itemState = itemScript::itemState;
using nodeStyle = zoneScript::itemNode::nodeStyle;
using nodeType = zoneScript::itemNode::nodeType;
using positionAction = itemScript::positionAction;

namespace {

// Sets the zone's file-open flag for one pass.
struct FileOpen {
    // The flag goes up on construction and comes down in the destructor, so every return path of a
    // pass clears it. The destructor writes plain false instead of an earlier value, so two of
    // these on one zone must not overlap: the inner one would end the outer one's flag too.
    explicit FileOpen(zoneScript& z) : zone(z) { zone.m_fileOpen = true; }
    ~FileOpen() { zone.m_fileOpen = false; }
    zoneScript& zone;
};

// Takes the raw integer because saved records carry their state that way; both orientations of the
// combined state count.
bool IsCombinedState(int32_t state) {
    return state == static_cast<int32_t>(itemState::combined) ||
           state == static_cast<int32_t>(itemState::combinedFlipped);
}

positionAction Placed(bool valid) { return valid ? positionAction::placedValid : positionAction::placedInvalid; }

void Show(itemScript* item, bool value) { item->gameObject().SetActive(value); }

// Candidate nodes nearest first; equal distances keep node order so that every run places alike.
template <class Accept>
std::vector<zoneScript::searchNode> Candidates(const zoneScript& z, engine::Vector2 from, Accept&& accept) {
    // The result is a snapshot of node indexes. Callers read the nodes again through the index,
    // and they stop at the first candidate that works, so the order of this list decides where an
    // item lands.
    std::vector<zoneScript::searchNode> out;
    for (int32_t i = 0; i < z.nodeCount(); ++i) {
        const zoneScript::itemNode& n = z.m_nodes[static_cast<size_t>(i)];
        // Box-top nodes are dropped before the caller's own test, so neither fit has to exclude
        // them itself.
        if (n.m_boxTop || !accept(i, n)) continue;
        // The squared distance is enough for ordering and saves a root: an offset of 3 and 4 is
        // stored as 25, and it still sorts before an offset of 0 and 6, stored as 36.
        const float dx = n.m_position.x - from.x, dy = n.m_position.y - from.y;
        out.push_back({i, dx * dx + dy * dy});
    }
    std::stable_sort(out.begin(), out.end(), [](const zoneScript::searchNode& a, const zoneScript::searchNode& b) {
        return a.CompareTo(b) < 0;
    });
    return out;
}

// Tries each entry in list order; one that fits is shown and leaves the list.
template <class Fit> void FitEach(std::vector<zoneScript::matchItem>& list, Fit&& fit) {
    // The index moves on only when an entry stays. If the second of three entries fits, it is
    // erased at index 1, the third slides into index 1 and is tried next, so none is skipped.
    for (size_t k = 0; k < list.size();) {
        zoneScript::matchItem& entry = list[k];
        // An entry whose item reference is empty is never handed to the fit and simply stays in
        // the list.
        if (entry.item && fit(entry)) {
            Show(entry.item.get(), true);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
}

}  // namespace

// ---- DisconnectItems --------------------------------------------------------------------------------

void zoneScript::DisconnectItems(std::vector<matchItem>& _matchList, const std::vector<std::string>& _ignoreList,
                                 int32_t _zone) {
    // Only a zone with a remap component gives up its items; any other zone keeps its grid as it
    // is and adds nothing to the list.
    if (!GetComponent<zoneRemapScript>()) return;
    FileOpen open(*this);
    // The pointers are copied first because RemoveItem at the end of each round takes items out of
    // the zone while this loop is still running.
    std::vector<itemScript*> items;
    for (const auto& r : m_items)
        if (r) items.push_back(r.get());
    // Walks from the last item to the first. The test comes before the decrement, so an empty list
    // runs no round and the unsigned index is never used after wrapping.
    for (size_t k = items.size(); k-- > 0;) {
        itemScript* item = items[k];
        // Read once, before any detaching call, because the same node is needed afterwards to free
        // the cells, find the drawer and record the place.
        const int32_t node = item->Node();
        // 1. On a box top.
        if (GetStyle(node) == itemScript::nodeStyle::box) continue;
        // 2.
        const std::string key = item->TypeName() + item->GetVariantString();
        // The key is the type name with the variant string straight after it, no separator between
        // them, so the ignore list has to be written the same way. A listed item stays on the grid
        // and gets no entry.
        if (std::find(_ignoreList.begin(), _ignoreList.end(), key) != _ignoreList.end()) continue;
        // 3. Off its place; what it leaves becomes free again (or is marked afresh for what stays below).
        const itemNode* n = node >= 0 && node < nodeCount() ? &m_nodes[static_cast<size_t>(node)] : nullptr;
        // The kind of link decides the undo, and the first test that holds wins. Only an item
        // without any of these links reaches the branch that frees its own footprint.
        if (item->Stacked()) {
            int32_t x = 1, y = 1;
            item->GetStackDimentions(x, y);
            // Something still stands below, so the cells stay marked as used, now with the height
            // that Uncombine or Unstack hands back. Clearing them would let another item be placed
            // into the base.
            const int32_t height = item->isOnCombine() ? item->Uncombine() : item->Unstack();
            SetGrid(node, x, y, true, height);
        } else if (item->isOnHanger()) {
            SetGrid(node, 1, 1, true, item->Unhanger());
        } else if (item->isOnHook() || item->isOnHolder()) {
            item->Unhook();
            SetGrid(node, 1, 1, false, item->size());
        } else if (item->Shelved()) {
            // A shelved item is released through its shelf link alone; no grid cells are changed
            // for it here.
            item->Unshelf();
        } else if (n) {
            // The area to free follows the node's style. On a bar it is one cell by the bar width,
            // and swapped on a flipped bar: a width of 3 clears 1 by 3, or 3 by 1 when flipped.
            if (n->wall()) SetGrid(node, item->m_xWall, item->m_yWall, false, 0);
            else if (n->m_style == nodeStyle::bar)
                SetGrid(node, 1, item->m_barWidth, false, 0);
            else if (n->m_style == nodeStyle::barFlipped)
                SetGrid(node, item->m_barWidth, 1, false, 0);
            else if (n->m_style == nodeStyle::rack || n->m_style == nodeStyle::rackFlipped)
                SetGrid(node, 1, 1, false, item->size());
            else
                SetGrid(node, item->xWidth(), item->yWidth(), false, 0);
        }
        // A drawer keeps its own record of what it holds, apart from the zone's list, so the item
        // has to be taken out of both.
        if (n)
            if (drawerScript* drawer = zonePlacement::DrawerOf(GetParent(node), *this)) drawer->RemoveItem(item);
        // This place is what MatchRemaining searches from later, unless MatchItems overwrites it.
        // An item without a usable node gets the origin, flat style and no type.
        const engine::Vector2 at = n ? engine::Vector2{n->m_position.x, n->m_position.y} : engine::Vector2{0, 0};
        _matchList.emplace_back(item, _zone, at, n ? n->m_style : nodeStyle::flat, n ? n->m_type : nodeType::none);
        RemoveItem(item);
        // Hidden while it waits in the list; whichever pass places it turns it on again.
        Show(item, false);
    }
}

// ---- MatchItems -----------------------------------------------------------------------------------

void zoneScript::MatchItems(std::vector<matchItem>& _matchList, const std::vector<MatchReplace>& _replaceArray,
                            const std::vector<saveDataItem>& _saveItems, int32_t _zone) {
    const zoneRemapScript* remap = GetComponent<zoneRemapScript>();
    if (!remap) return;
    FileOpen open(*this);
    for (const saveDataItem& record : _saveItems) {
        // 1.
        std::string type = record.type ? *record.type : std::string();
        int32_t variant = record.variant;
        // The first row that fits both name and variant wins and the search ends there, so
        // replacements don't chain: with rows A to B and B to C, a saved A becomes B.
        for (const MatchReplace& row : _replaceArray)
            if (row.m_sourceName == type && row.m_sourceVariant == variant) {
                type = row.m_replaceName;
                variant = row.m_replaceVariant;
                break;
            }
        // 2.
        auto entry = std::find_if(_matchList.begin(), _matchList.end(),
                                  [&](const matchItem& m) { return m.item && m.item->MatchItem(type, variant); });
        // A saved record with no counterpart in the list is passed over; nothing is created for
        // it.
        if (entry == _matchList.end()) continue;
        itemScript* item = entry->item.get();
        // 3.
        item->SetState(record.state, record.flatState);
        // The variant used here is the one after replacement, not the one in the saved record.
        if (item->m_usesHolder) item->SetVariant(variant);
        // 4.
        nodeStyle style = nodeStyle::flat;
        nodeType nType = nodeType::none;
        // The saved state is already set at this point, so the footprint handed over is the one
        // for that state. Style and type start as flat and none and are passed in to receive those
        // of the remapped place.
        const engine::Vector2 target = remap->GetNode(record.grid, style, nType, item->xValidate(), item->yValidate());
        // 5, 6.
        if (FitItem(item, record, target, nType, style)) {
            // The saved extras go on only after a successful fit, so an item that stays in the
            // list doesn't carry them into the later passes.
            if (!record.movable) RestoreFixed(item);
            if (record.attachmentStates && !record.attachmentStates->empty() && !item->IsComputer())
                item->SetAttachmentStates(*record.attachmentStates);
            Show(item, true);
            // The iterator is still good here because nothing has added to or removed from the
            // list since the search; the erase must remain the last use of it.
            _matchList.erase(entry);
            continue;
        }
        // 7. A combined item goes into the first other listed base of its family.
        if (item->m_usesCombine && IsCombinedState(record.state)) {
            // The base must be a different listed item of the same combine type that doesn't
            // itself use combining. It is still waiting in the list and has no node yet.
            auto base = std::find_if(_matchList.begin(), _matchList.end(), [&](const matchItem& m) {
                return m.item && m.item.get() != item && m.item->m_combineType == item->m_combineType &&
                       !m.item->m_usesCombine;
            });
            if (base != _matchList.end()) {
                itemScript* b = base->item.get();
                // Node -1 marks that the item hangs on its base and not on a grid cell, so no
                // cells are marked and AddItem is left out.
                item->Position(b->CombinePosition(item->combineDepth()), positionAction::placedValid, false, b, -1, 0,
                               0, b->m_artPivot.get(), b->CombineStyle(), 0);
                item->Combine(b);
                Show(item, true);
                // The pair is remembered because the base's final zone isn't known yet;
                // MatchFinish uses it to put the item into the zone where the base ended up.
                m_carryCombined.emplace_back(item, b);
                // Only the combined item leaves the list. Its base keeps its entry and can still
                // be placed by a later record or pass.
                _matchList.erase(entry);
                continue;
            }
        }
        // 8. Left for this zone's MatchRemaining.
        entry->zone = _zone;
        // Overwrites the place stored by DisconnectItems, so the search in MatchRemaining starts
        // from the remapped saved node. The zone written with it matters as much: MatchRemaining
        // handles only entries bearing its own zone number.
        entry->position = target;
        entry->style = style;
        entry->type = nType;
    }
}

// ---- MatchRemaining -------------------------------------------------------------------------------

void zoneScript::MatchRemaining(std::vector<matchItem>& _matchList, const std::vector<MatchReplace>& _mimicArray,
                                const std::vector<saveDataItem>& _saveItems, int32_t _zone, bool _valid) {
    // The component may be absent here. The mimic lookup is then skipped, and entries are tried at
    // their stored place.
    const zoneRemapScript* remap = GetComponent<zoneRemapScript>();
    FileOpen open(*this);
    // 1. A mimicked saved node, else the entry's own place.
    FitEach(_matchList, [&](const matchItem& entry) {
        itemScript* item = entry.item.get();
        if (entry.zone != _zone) return false;
        const saveDataItem* mimic = nullptr;
        if (remap) {
            const std::string name = item->TypeName();
            // The table is read the other way round from MatchItems: the replace columns are
            // compared with the item and the source columns with the saved records. Only the first
            // row for the item counts, even when no saved record answers to it.
            for (const MatchReplace& row : _mimicArray) {
                if (row.m_replaceName != name || row.m_replaceVariant != item->GetVariant()) continue;
                for (const saveDataItem& r : _saveItems)
                    if (r.type && *r.type == row.m_sourceName && r.variant == row.m_sourceVariant) {
                        mimic = &r;
                        break;
                    }
                break;
            }
        }
        engine::Vector2 target = entry.position;
        nodeStyle style = entry.style;
        nodeType nType = entry.type;
        if (mimic) {
            // The state has to be set before GetNode and FitItem, since both work with the
            // footprint of the current state.
            item->SetState(mimic->state, mimic->flatState);
            target = remap->GetNode(mimic->grid, style, nType, item->xValidate(), item->yValidate());
        }
        // An empty record is passed because this item has no saved record of its own; the mimicked
        // one lends only its state and place.
        return FitItem(item, saveDataItem{}, target, nType, style);
    });
    // 2. Anywhere near, only where the item is valid (or, for a stage not finished valid, invalid).
    const validType rule = _valid ? validType::valid : validType::invalid;
    FitEach(_matchList, [&](const matchItem& entry) {
        return entry.zone == _zone && FitItem(entry.item.get(), entry.position, rule);
    });
}

// ---- MatchWildcard and MatchFinish ---------------------------------------------------------------------

void zoneScript::MatchWildcard(std::vector<matchItem>& _matchList) {
    FileOpen open(*this);
    // The zone number isn't checked here, so a zone may take in entries that began in another one.
    // The zone that runs this first gets the first choice, searching outward from the origin.
    FitEach(_matchList, [&](const matchItem& entry) { return FitItem(entry.item.get(), {0, 0}, validType::any); });
    for (const auto& r : m_shelves)
        if (shelfStandScript* s = r.get()) {
            // The shelves are settled after this zone's last fit, because the earlier passes may
            // have taken items off them or put items on them.
            s->RemoveGaps();
            s->SetGrid();
            s->SetCollisionIfUnmovable();
        }
}

void zoneScript::MatchFinish(std::vector<matchItem>& _matchList, const std::vector<engine::Ref<zoneScript>>& _zones) {
    // Zone numbers in entries are positions in the zone array. A negative or too large number
    // gives null: with two zones, 0 and 1 resolve while -1 and 2 don't.
    auto zoneAt = [&](int32_t i) -> zoneScript* {
        return i >= 0 && i < static_cast<int32_t>(_zones.size()) ? _zones[static_cast<size_t>(i)].get() : nullptr;
    };
    // Where each unplaced item waits: its entry zone's limbo.
    auto entryZone = [&](const itemScript* item) -> zoneScript* {
        // A linear search is enough to tell whether a base is still unplaced: placed items have
        // been erased from the list, so a hit means it is waiting.
        for (const matchItem& m : _matchList)
            if (m.item.get() == item) return zoneAt(m.zone);
        return nullptr;
    };
    for (const auto& zr : _zones) {
        zoneScript* z = zr.get();
        if (!z) continue;
        // These pairs are settled before the leftovers, and their items are no longer in the list,
        // so each is given its zone here and isn't met again in the loop below.
        for (const auto& [itemRef, baseRef] : z->m_carryCombined) {
            itemScript* item = itemRef.get();
            itemScript* base = baseRef.get();
            if (!item) continue;
            zoneScript* home = nullptr;
            for (const auto& other : _zones)
                if (other && base && other->ItemInZone(base)) home = other.get();
            // The base was placed, so the item joins that zone's list and stays visible; it was
            // already shown when it was combined.
            if (home) {
                home->AddItem(item);
                continue;
            }
            // The base waits unplaced: the item goes where the base goes, else stays with this zone.
            zoneScript* limbo = base ? entryZone(base) : nullptr;
            // Covers both a missing base and a base whose entry has no usable zone, so the item
            // isn't lost from every list.
            if (!limbo) limbo = z;
            limbo->m_itemsLimbo.emplace_back(item);
            Show(item, false);
        }
        // Emptied so that a second call wouldn't add the same items again.
        z->m_carryCombined.clear();
    }
    for (const matchItem& m : _matchList) {
        zoneScript* z = zoneAt(m.zone);
        // Entries without an item or without a usable zone number are skipped. The list itself is
        // left as it was.
        if (!z || !m.item) continue;
        z->m_itemsLimbo.emplace_back(m.item.get());
        Show(m.item.get(), false);
    }
}

zoneTypes::matchItem::matchItem(itemScript* _item, int32_t _zone, engine::Vector2 _position, itemNode::nodeStyle _style,
                                itemNode::nodeType _type)
    : item(_item), zone(_zone), position(_position), style(_style), type(_type) {}


// The strings are the names given to the visitor along with the members, so renaming a member and
// changing its string are separate decisions.
void zoneTypes::MatchReplace::fields(engine::Fields& f) {
    f("m_sourceName", m_sourceName);
    f("m_sourceVariant", m_sourceVariant);
    f("m_replaceName", m_replaceName);
    f("m_replaceVariant", m_replaceVariant);
}


// ---- the two fits -------------------------------------------------------------------------------------

bool zoneScript::FitItem(itemScript* _item, const saveDataItem& _saveItem, engine::Vector2 _startingPos, nodeType _type,
                         nodeStyle _style) {
    // 1.
    const int32_t xv = _item->xValidate(), yv = _item->yValidate();
    // Both answers come from the item's state, which the caller sets beforehand, and tell what
    // kind of support it needs: a hanger, or a base to combine with.
    const bool hung = _item->isOnHanger();
    const bool combined = _item->isOnCombine();
    // 2, 3.
    const auto candidates = Candidates(*this, _startingPos, [&](int32_t i, const itemNode& n) {
        // The style must agree exactly, while the type may also be overflow, which gets a further
        // check below.
        if ((n.m_type != _type && n.m_type != nodeType::overflow) || n.m_style != _style) return false;
        // Hung and combined items need something already there to attach to, so free nodes are no
        // use to them.
        if ((hung || combined) && !n.m_used) return false;
        // An overflow node stands in for the wanted type only if the whole footprint fits there
        // and the type found over that footprint is the wanted one. Combined items skip this since
        // they rest on a base and not on the cells.
        if (!combined && n.m_type == nodeType::overflow && (!CheckGridSize(i, xv, yv) || CheckType(i, xv, yv) != _type))
            return false;
        return true;
    });
    // 4.
    for (const searchNode& c : candidates) {
        const int32_t node = c.index;
        const itemNode& n = m_nodes[static_cast<size_t>(node)];
        int32_t placed = -1;
        // Shelves are handled before the used test and return on their own. The item joins both
        // the zone and the shelf, and no grid cells are marked for it.
        if (_item->isOnShelf()) {
            shelfStandScript* shelf = FindShelf(node);
            if (!shelf || !shelf->CheckFit(_item, false)) continue;
            const auto style = static_cast<itemScript::nodeStyle>(shelf->NodeStyle());
            const bool valid = IsItemValid(_item, _item, node, style);
            _item->Position({0, 0, 0}, Placed(valid), false, nullptr, node, 0, GetGridForeground(node, xv, yv),
                            GetParent(node), style, GetBoxSize(node));
            AddItem(_item);
            shelf->AddItem(_item);
            return true;
        }
        if (n.m_used) {
            itemScript* base = FindItem(node);
            // Work goes on with the topmost item of the pile, not with the one found at the node,
            // so the new item lands on top.
            itemScript* top = base ? base->TopStack() : nullptr;
            if (top) {
                const int32_t at = top->Node();
                // Stacking is tried first and needs both the item check and enough room above.
                // Combining is considered only if stacking fails, the item is in a combined state,
                // and the grid size at the top item is at least its combine size.
                const bool stack = top->StackCheck(_item, false) && top->StackValid(GetGridSize(top), _item);
                const bool combine = !stack && combined && top->CombineCheck(_item) &&
                                     GetGridSize(top) >= _item->m_sizeCombine;
                if (!stack && !combine) continue;
                const itemScript::nodeStyle style = stack ? GetStyle(at) : top->CombineStyle();
                const engine::Vector3 position = stack ? top->StackPosition(_item)
                                                       : top->CombinePosition(_item->combineDepth());
                // Some items take over the validity of what they stand on; the others are judged
                // at the top item's node.
                const bool valid = _item->m_stackInheritValid ? top->isValid() : IsItemValid(_item, top, at, style);
                _item->Position(position, Placed(valid), false, top, at, top->m_maskId,
                                GetGridForeground(at, top->xValidate(), top->yValidate()), top->m_artPivot.get(), style,
                                GetBoxSize(at));
                if (stack) _item->Stack(top);
                else
                    _item->Combine(top);
                // The top item's node may differ from the candidate, for instance when a wide base
                // covers several cells, and the marking below has to use the node that was really
                // used.
                placed = at;
            } else if (hung) {
                itemScript* hanger = FindHanger(node);
                // Apart from being free and on a rack, the hanger must be of the same type, and
                // the item's hanging size may equal but not exceed the grid size at the hanger's
                // node.
                if (!hanger || !hanger->HangerCheck() || !hanger->isOnRack() ||
                    hanger->m_hangerType != _item->m_hangerType || _item->m_sizeHanger > GetGridSize(hanger->Node()))
                    continue;
                const int32_t at = hanger->Node();
                const itemScript::nodeStyle style = hanger->HangerStyle();
                const bool valid = IsItemValid(_item, _item, at, style);
                _item->Position(hanger->HangerPosition(_item), Placed(valid), false, nullptr, at, 0,
                                GetGridForeground(at, xv, yv), hanger->m_artPivot.get(), style, GetBoxSize(at));
                _item->Hanger(hanger);
                placed = at;
            } else {
                continue;
            }
        } else {
            if (hung) {
                engine::Log::Warning("item " + _item->gameObject().name + " wants a hanger but there's no item here",
                                     this);
                continue;
            }
            if (combined || !CheckGridSize(node, xv, yv, _item->sizeValidate()) || !CanItemUseNode(node, _item))
                continue;
            engine::Transform* parent = GetParent(node);
            const drawerScript* drawer = zonePlacement::DrawerOf(parent, *this);
            // Inside a drawer the position is shifted by the drawer's offset; elsewhere the shift
            // is zero.
            const engine::Vector3 offset = drawer ? drawer->GetOffset() : engine::Vector3{0, 0, 0};
            const itemScript::nodeStyle style = GetStyle(node);
            const bool valid = IsItemValid(_item, _item, node, style);
            zonePlacement::AddSavedPins(*this, _item, node, _saveItem);
            _item->Position(offset + GetGrid(node), Placed(valid), false, nullptr, node, GetMaskLevel(node, xv, yv),
                            GetGridForeground(node, xv, yv), parent, style, GetBoxSize(node));
            // Only a hook or holder node links; nothing rests below a free-node placement.
            zonePlacement::Link(*this, _item, _item->m_state, node, {});
            placed = node;
        }
        // 5.
        AddItem(_item);
        // Shared by stacked, combined, hung and free placements: each has set its node by now, and
        // candidates that failed went on with the loop before getting here.
        SetGrid(placed, xv, yv, true, _item->sizeValidate());
        _item->Activate(GetGridActive(placed, xv, yv));
        return true;
    }
    // 6.
    return false;
}

// The looser fit: it ignores saved style and type, puts the item into its placeable state and
// looks only at free flat nodes, trying a turned footprint as well.
bool zoneScript::FitItem(itemScript* _item, engine::Vector2 _startingPos, validType _valid) {
    // 1.
    _item->SetState(_item->GetPlaceableState());
    int32_t xv = _item->xValidate(), yv = _item->yValidate();
    const int32_t size = _item->sizeValidate();
    // 2.
    const auto candidates = Candidates(*this, _startingPos, [&](int32_t, const itemNode& n) {
        // This quick test only looks at the single node; whether the whole footprint fits is left
        // to FitGrid.
        return !n.m_used && n.m_style == nodeStyle::flat && n.size() >= size;
    });
    // 3, 4.
    int32_t anchor = -1;
    bool turned = false, valid = false;
    for (const searchNode& c : candidates) {
        // The result is the anchor node, which need not be the candidate itself; a negative value
        // means no fit.
        int32_t at = FitGrid(c.index, xv, yv, size);
        bool turn = false;
        // A square footprint looks the same when turned, so the second try is made only for
        // unequal sides: a 2 by 1 item is tried as 1 by 2.
        if (at < 0 && xv != yv) {
            at = FitGrid(c.index, yv, xv, size);
            turn = at >= 0;
        }
        if (at < 0) continue;
        // The type is checked over the orientation that fitted, so the sides are swapped here too
        // although the item hasn't been turned yet.
        const bool ok = _item->Validate(m_type, turn ? CheckType(at, yv, xv) : CheckType(at, xv, yv));
        if (_valid == validType::any || (_valid == validType::valid && ok) || (_valid == validType::invalid && !ok)) {
            anchor = at;
            turned = turn;
            valid = ok;
            break;
        }
    }
    // On failure the item has no position or grid mark from this call, but it does keep the
    // placeable state set at the start.
    if (anchor < 0) return false;
    // 5.
    if (turned) {
        // The turn is carried out only once a place is certain. The footprint must then be read
        // again, because the position, mask, marking and activation below all use it.
        _item->AdvanceState(1);
        xv = _item->XValidate(itemScript::nodeStyle::flat);
        yv = _item->YValidate(itemScript::nodeStyle::flat);
    }
    // 6.
    engine::Transform* parent = GetParent(anchor);
    const drawerScript* drawer = zonePlacement::DrawerOf(parent, *this);
    const engine::Vector3 offset = drawer ? drawer->GetOffset() : engine::Vector3{0, 0, 0};
    _item->Position(offset + GetGrid(anchor), Placed(valid), false, nullptr, anchor, GetMaskLevel(anchor, xv, yv),
                    GetGridForeground(anchor, xv, yv), parent, itemScript::nodeStyle::flat, GetBoxSize(anchor));
    // Marks the cells with the footprint after any turn, so that the next item's search sees them
    // as used.
    SetGrid(anchor, xv, yv, true, size);
    _item->Activate(GetGridActive(anchor, xv, yv));
    AddItem(_item);
    return true;
}
