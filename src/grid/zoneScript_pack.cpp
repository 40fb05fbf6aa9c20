// Pack marks of a room: which items stand fixed from the start (unmovable) and which start
// somewhere else and must be moved (movable, each with its start ghost), kept consistent with the
// stacks they stand in, and the authoring view's show flags over items and boxes.
#include <algorithm>

#include "engine/core/log.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/stageServices.h"

using gameState = stageServices::gameState;
using packShow = gameTypes::packShow;

namespace {
// Stacks come from data: a cyclic one must not hang the walk.
constexpr int kStackGuard = 4096;

template <class T> bool Holds(const std::vector<engine::Ref<T>>& _list, const T* _value) {
    for (const auto& r : _list)
        if (r.get() == _value) return true;
    return false;
}
template <class T> bool Drop(std::vector<engine::Ref<T>>& _list, const T* _value) {
    return std::erase_if(_list, [_value](const engine::Ref<T>& r) { return r.get() == _value; }) > 0;
}

// The pack state as the marking operations see it: whether it is on, whether a saved stage is being
// opened, and a show flag.
struct PackView {
    bool pack = false, fileOpen = false;
    const stageServices* game = nullptr;
    bool Shown(packShow _flag) const { return !game || game->GetUnpackShow(static_cast<int>(_flag)); }
};
PackView PackViewOf(const zoneScript* _zone) {
    PackView v;
    const stageServices* g = _zone->game ? _zone->game.get() : stageServices::Find();
    if (!g || g->m_state != gameState::pack) return v;
    v.pack = true;
    v.fileOpen = _zone->m_fileOpen;
    v.game = g;
    return v;
}

bool RestsOnBoxed(const itemScript* _item) {
    int guard = 0;
    for (const itemScript* p = _item->m_stackParent.get(); p && guard < kStackGuard;
         p = p->m_stackParent.get(), ++guard)
        if (p->inBox()) return true;
    return false;
}
}  // namespace

// ---- marking ----------------------------------------------------------------------------------------

namespace {
// Marks the item and the items below it, down to the first that already carries the mark. An
// unmovable mark takes the items below out of the movable list; a movable one stops at an
// unmovable item, which stays so (unmovable below movable is a valid stack).
bool AddPackMark(zoneScript& _zone, itemScript* _item, bool _unmovable) {
    std::vector<engine::Ref<itemScript>>& list = _unmovable ? _zone.m_itemsUnmovable : _zone.m_itemsMovable;
    if (!_item || Holds(list, _item)) return false;
    if (RestsOnBoxed(_item)) return false;
    list.emplace_back(_item);
    const PackView view = PackViewOf(&_zone);
    const bool shown = view.Shown(_unmovable ? packShow::unmovable : packShow::movable);
    const int32_t look = _unmovable ? 2 : 3;
    int guard = 0;
    for (itemScript* p = _item->m_stackParent.get();
         p && !Holds(list, p) && (_unmovable || !Holds(_zone.m_itemsUnmovable, p)) && guard < kStackGuard;
         p = p->m_stackParent.get(), ++guard) {
        if (_unmovable) Drop(_zone.m_itemsMovable, p);
        list.emplace_back(p);
        if (!view.pack) continue;
        p->PackingMode(look);
        if (!view.fileOpen && !shown) p->PackingModeShow(false);
    }
    if (!view.pack) return true;
    _item->PackingMode(look);
    if (view.fileOpen) return true;
    _zone.ValidatePack();
    if (!shown) _item->PackingModeShow(false);
    return true;
}
}  // namespace

bool zoneScript::AddItemUnmovable(itemScript* _item) { return AddPackMark(*this, _item, true); }

bool zoneScript::AddItemMovable(itemScript* _item) { return AddPackMark(*this, _item, false); }

bool zoneScript::RemovePackMark(std::vector<engine::Ref<itemScript>>& _list, itemScript* _item) {
    if (!_item || !Drop(_list, _item)) return false;
    const PackView view = PackViewOf(this);
    if (!view.pack) return true;
    _item->PackingMode(0);
    if (view.fileOpen) return true;
    // The items above lose their marks here when the stack no longer carries them.
    ValidatePack();
    _item->PackingModeShow(view.Shown(packShow::unboxed));
    return true;
}

bool zoneScript::RemovePackMark(std::vector<engine::Ref<itemScript>>& _list, int32_t _index,
                                std::string_view _operation) {
    if (_index < 0 || _index >= static_cast<int32_t>(_list.size())) {
        engine::Log::Warning(gameObject().name + " : " + std::string(_operation) + " index " + std::to_string(_index) +
                                 " is not in the list of " + std::to_string(_list.size()) + "; nothing changes",
                             this);
        return false;
    }
    itemScript* item = _list[static_cast<size_t>(_index)].get();
    if (!item) {
        // A destroyed item's entry only leaves the list.
        _list.erase(_list.begin() + _index);
        return true;
    }
    return RemovePackMark(_list, item);
}

bool zoneScript::RemoveItemUnmovable(itemScript* _item) { return RemovePackMark(m_itemsUnmovable, _item); }

bool zoneScript::RemoveItemUnmovable(int32_t _index) {
    return RemovePackMark(m_itemsUnmovable, _index, "RemoveItemUnmovable");
}

bool zoneScript::RemoveItemMovable(itemScript* _item) { return RemovePackMark(m_itemsMovable, _item); }

bool zoneScript::RemoveItemMovable(int32_t _index) {
    return RemovePackMark(m_itemsMovable, _index, "RemoveItemMovable");
}

void zoneScript::SaveItems(bool _auto) {
    (void)_auto;
    ValidatePack();
}

// ---- the stacking rule --------------------------------------------------------------------------------

void zoneScript::ValidatePack() {
    const PackView view = PackViewOf(this);
    const bool unboxedShown = view.pack && view.Shown(packShow::unboxed);
    // Level 2: everything below is unmovable; 1: everything below is marked; 0: a break below.
    const auto unmark = [&](std::vector<engine::Ref<itemScript>>& _list, itemScript* _item) {
        Drop(_list, _item);
        if (!view.pack) return;
        _item->PackingMode(0);
        _item->PackingModeShow(unboxedShown);
    };
    // Sorted copies to look in: every item is met once, in one stack, so they need no updating.
    const auto sorted = [](const std::vector<engine::Ref<itemScript>>& _list) {
        std::vector<const itemScript*> out;
        out.reserve(_list.size());
        for (const auto& r : _list) out.push_back(r.get());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<const itemScript*> unmovable = sorted(m_itemsUnmovable), movable = sorted(m_itemsMovable);
    const auto in = [](const std::vector<const itemScript*>& _set, const itemScript* _item) {
        return std::binary_search(_set.begin(), _set.end(), _item);
    };
    for (const auto& r : m_items) {
        itemScript* bottom = r.get();
        if (!bottom || !bottom->stackBase()) continue;
        int level = 2, guard = 0;
        for (itemScript* it = bottom; it && guard < kStackGuard; it = it->m_stackChild.get(), ++guard) {
            if (in(unmovable, it)) {
                if (level != 2) {
                    unmark(m_itemsUnmovable, it);
                    level = 0;
                }
            } else if (in(movable, it)) {
                if (level >= 1) {
                    level = 1;
                } else {
                    unmark(m_itemsMovable, it);
                }
            } else {
                level = 0;
            }
        }
    }
}

// ---- start ghosts of movable items ----------------------------------------------------------------------

void zoneScript::SetPackMovableItems(bool _value) {
    // A copy: a dropped start does not change the list, but the ghost calls may reach the zone.
    const std::vector<engine::Ref<itemScript>> movable = m_itemsMovable;
    for (const auto& r : movable) {
        itemScript* it = r.get();
        if (!it || !it->packMovable()) continue;
        it->PackMovableLine(_value);
        if (!_value) continue;  // the start keeps its footprint while hidden
        const engine::Vector3 at = it->packMovablePosition();
        const int32_t node = GetClosestGridNoCheck(engine::Vector2{at.x, at.y}, true);
        if (node < 0 || engine::Vector3::Distance(GetGrid(node), at) > 0.01f) {
            it->PackMovableRemove();
            continue;
        }
        if (m_nodes[static_cast<size_t>(node)].m_used) continue;
        if (!SetGrid(node, it->packMovableX(), it->packMovableY(), true, it->packMovableSize()))
            engine::Log::Warning(it->gameObject().name + " failed SetGrid in SetPackMovableItems", this);
    }
}

void zoneScript::UpdatePackMovableLines() {
    for (const auto& r : m_itemsMovable)
        if (itemScript* it = r.get()) it->PackMovableUpdate();
}

// ---- display --------------------------------------------------------------------------------------------

void zoneScript::SetItemShow() {
    const stageServices* g = game ? game.get() : stageServices::Find();
    bool show[5] = {true, true, true, true, true};
    if (g)
        for (int k = 0; k < 5; ++k) show[k] = g->GetUnpackShow(k);
    for (const auto& r : m_items) {
        itemScript* it = r.get();
        if (!it) continue;
        if (it->inBox()) it->PackingModeShow(show[static_cast<int>(packShow::boxed)]);
        else if (!Holds(m_itemsUnmovable, it) && !Holds(m_itemsMovable, it))
            it->PackingModeShow(show[static_cast<int>(packShow::unboxed)]);
    }
    for (const auto& r : m_itemsUnmovable)
        if (itemScript* it = r.get()) it->PackingModeShow(show[static_cast<int>(packShow::unmovable)]);
    for (const auto& r : m_itemsMovable)
        if (itemScript* it = r.get()) it->PackingModeShow(show[static_cast<int>(packShow::movable)]);
    for (const auto& b : m_boxes)
        if (boxScript* box = b.get()) box->PackingModeShow(show[static_cast<int>(packShow::boxes)]);
}

void zoneScript::HideBoxPackingLines() {
    for (const auto& b : m_boxes)
        if (boxScript* box = b.get()) box->RemoveLines();
}

void zoneScript::SetUnpackMode(int32_t _mode) {
    // 1.
    for (const auto& r : m_itemsUnmovable)
        if (itemScript* it = r.get()) it->PackingMode(_mode == 1 ? 2 : 4);
    for (const auto& r : m_itemsMovable)
        if (itemScript* it = r.get()) it->PackingMode(_mode == 2 ? 3 : 4);
    // 2.
    for (const auto& b : m_boxes) {
        boxScript* box = b.get();
        if (!box) continue;
        box->Collision(_mode != 1);
        if (box->CreateNodes(this, _mode == 2)) m_gridDirty = true;
    }
    // 3.
    RemoveMarkedNodes();
    // 4.
    SetPackMovableItems(_mode == 2 && gameObject().activeInHierarchy());
}

void zoneScript::SetUnmovable() {
    for (const auto& r : m_itemsUnmovable) {
        itemScript* it = r.get();
        if (!it) continue;
        if (!it->isValid()) ++m_validItems;
        it->set_unmovable(true);
    }
    for (const auto& s : m_shelves)
        if (s) s->SetCollisionIfUnmovable();
}

// ---- authoring reports ----------------------------------------------------------------------------------

std::array<int32_t, 3> zoneScript::GetPackingCounts() const {
    int32_t boxed = 0;
    for (const auto& r : m_items)
        if (r && r->inBox()) ++boxed;
    return {boxed, static_cast<int32_t>(m_itemsUnmovable.size()), static_cast<int32_t>(m_itemsMovable.size())};
}

namespace {
std::vector<std::string> Names(const std::vector<engine::Ref<itemScript>>& _list) {
    std::vector<std::string> out;
    out.reserve(_list.size());
    for (const auto& r : _list) out.push_back(r ? r->ItemKey() : std::string());
    return out;
}
}  // namespace

std::vector<std::string> zoneScript::GetUnmovableNames() const { return Names(m_itemsUnmovable); }

std::vector<std::string> zoneScript::GetMovableNames() const { return Names(m_itemsMovable); }

int32_t zoneScript::GetPackState(const itemScript* _item) const {
    if (!_item) return -1;
    if (Holds(m_itemsUnmovable, _item)) return -2;
    if (Holds(m_itemsMovable, _item)) return -3;
    if (const boxScript* box = _item->GetBox()) return BoxInZone(box) ? GetBoxIndex(box) : -4;
    // Assigned to another room's box by the level data but not linked to a slot there yet.
    const zoneScript* other = _item->GetBoxZone();
    return other && other != this ? -4 : -1;
}
