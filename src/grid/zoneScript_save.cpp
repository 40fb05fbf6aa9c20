// A zone's state in a stage save: one record per item and per box and the open or on flags of its
// fixtures, and the restore that rebuilds the zone from such a record on top of its authored boxes.
#include <algorithm>
#include <string>

#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zonePlacement.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "props/environmentLampScript.h"
#include "stage/stageServices.h"

using itemState = itemScript::itemState;
using nodeStyle = itemScript::nodeStyle;

namespace {

// Doors of all three kinds share this. A missing one is written as closed, since the array has no
// value for absent.
template <class T> saveArray<bool> OpenFlags(const std::vector<engine::Ref<T>>& _fixtures) {
    std::vector<bool> out;
    out.reserve(_fixtures.size());
    // A missing fixture keeps its slot, so the indexes after it still match on restore.
    for (const auto& f : _fixtures) out.push_back(f ? f->isOpen() : false);
    return MakeSaveArray(std::move(out));
}

// Hands saved flags to the fixtures of the same index; what either side lacks stays as it is.
template <class T, class V>
void SetFlags(const std::vector<engine::Ref<T>>& _fixtures, const saveArray<V>& _saved, auto&& _set) {
    // A record without this array leaves the fixtures as LoadItems set them up.
    if (!_saved) return;
    // The shorter side sets the range, so a save made with more or fewer fixtures than the zone
    // has now still restores those they share.
    const size_t n = std::min(_saved->size(), _fixtures.size());
    for (size_t i = 0; i < n; ++i)
        if (T* f = _fixtures[i].get()) _set(f, (*_saved)[i]);
}

}  // namespace

// Takes the values by value and moves them in, so the entry holds its own copy until the replay at
// the end of the restore.
zoneScript::attachmentStates::attachmentStates(itemScript* _script, std::vector<int32_t> _data)
    : script(_script), data(std::move(_data)) {}

// ---- GetSaveData ----------------------------------------------------------------------------------

saveDataZone zoneScript::GetSaveData() const {
    std::vector<saveDataItem> items;
    for (const auto& r : m_items) {
        itemScript* item = r.get();
        if (!item) continue;
        // Being unmovable is read from the zone's list, not from the item. Such an item gets false
        // here, and RestoreItem enters records that are not movable in that list again.
        const bool fixed = std::any_of(m_itemsUnmovable.begin(), m_itemsUnmovable.end(),
                                       [item](const engine::Ref<itemScript>& u) { return u.get() == item; });
        items.push_back(item->GetSaveData(!fixed));
    }
    std::vector<saveDataBox> boxes;
    // The filler record with -1 and 0 holds the place of a missing box, so the boxes after it keep
    // their index.
    for (const auto& b : m_boxes) boxes.push_back(b ? b->GetSaveData() : saveDataBox(-1, 0));
    std::vector<saveDataZone::saveDataDrawerManager> drawers;
    for (const auto& d : m_drawers) drawers.emplace_back(MakeSaveArray(d ? d->GetSaveData() : std::vector<bool>{}));
    std::vector<bool> lamps;
    for (const auto& l : m_lamps) lamps.push_back(l ? l->GetSaveData() : false);
    return saveDataZone(MakeSaveArray(std::move(items)), MakeSaveArray(std::move(boxes)), OpenFlags(m_doors),
                        OpenFlags(m_doorsSliding), OpenFlags(m_doorsFolding), MakeSaveArray(std::move(drawers)),
                        MakeSaveArray(std::move(lamps)));
}

// An index out of range and a missing box both count as empty.
int32_t zoneScript::GetBoxContentCount(int32_t _index) const {
    if (_index < 0 || _index >= static_cast<int32_t>(m_boxes.size())) return 0;
    const boxScript* box = m_boxes[static_cast<size_t>(_index)].get();
    return box ? box->GetFullItemCount() : 0;
}

// ---- SetSaveData ----------------------------------------------------------------------------------

void zoneScript::SetSaveData(const saveDataZone& _saveDataZone) {
    // 1. Authored zones sit at their local origin, so this moves nothing in a built stage.
    transform().set_localPosition({0, 0, 0});
    // 2. The authored boxes and their contents, no authored item in the room.
    LoadItems(false, true);
    // 3.
    m_levelLoad = true;
    // 4. Boxes, last to first.
    if (const auto& boxes = _saveDataZone.boxes) {
        const size_t n = std::min(boxes->size(), m_boxes.size());
        // The test comes before the decrement, so the unsigned index runs n - 1 down to 0 and
        // never wraps; with n = 0 the body doesn't run.
        for (size_t i = n; i-- > 0;)
            if (boxScript* box = m_boxes[i].get()) box->SetSaveData((*boxes)[i], this);
    }
    // 5. Items, in record order: a stacked item's base comes before it.
    std::vector<attachmentStates> deferred;
    if (_saveDataZone.items)
        for (const saveDataItem& d : *_saveDataZone.items) RestoreItem(d, deferred);
    // 6. Plug-ins hear their values once the whole room stands.
    for (const attachmentStates& a : deferred)
        if (itemScript* item = a.script.get()) item->SetAttachmentStates(a.data);
    // 7.
    for (const auto& r : m_shelves)
        if (shelfStandScript* s = r.get()) {
            // RestoreItem puts shelf items in at their saved order, and a refused record leaves
            // its index unfilled, so gaps can be closed only when all items are in. RestoreItem
            // also skips the zone's SetGrid for these items; the shelf's own SetGrid follows here.
            s->RemoveGaps();
            s->SetGrid();
            s->SetCollisionIfUnmovable();
        }
    // 8. Fixtures; the doors also set the activity of the items behind them.
    SetFlags(m_doors, _saveDataZone.doorHinge, [](doorScript* d, bool v) { d->SetSaveData(v); });
    SetFlags(m_doorsSliding, _saveDataZone.doorSlide, [](doorSlidingScript* d, bool v) { d->SetSaveData(v); });
    SetFlags(m_doorsFolding, _saveDataZone.doorFold, [](doorFoldingScript* d, bool v) { d->SetSaveData(v); });
    SetFlags(m_drawers, _saveDataZone.drawerManager,
             [](drawerManagerScript* d, const saveDataZone::saveDataDrawerManager& v) {
                 // A manager record without an array is passed on as an empty list, so the call is
                 // still made.
                 d->SetSaveData(v.drawer ? *v.drawer : std::vector<bool>{});
             });
    SetFlags(m_lamps, _saveDataZone.environmentMisc, [](environmentLampScript* l, bool v) { l->SetSaveData(v); });
    // 9.
    m_levelLoad = false;
}

// Rebuilds one item. The index, the stack base, the template and the node's style are all tested
// before anything is instantiated, so a refused record leaves only a warning behind. What the item
// rests on is looked up among items already restored, which is why the record order matters.
void zoneScript::RestoreItem(const saveDataItem& _data, std::vector<attachmentStates>& _deferred) {
    const std::string type = _data.type ? *_data.type : std::string();
    const int32_t node = _data.grid;
    // 1.
    if (node < 0 || node >= nodeCount()) {
        engine::Log::Warning("item " + type + " has an invalid grid index", this);
        return;
    }
    const itemState pose = static_cast<itemState>(_data.state);
    // 2. Carrier, drawer, shelf stand, stack base, hanger.
    engine::Transform* parent = GetParent(node);
    engine::Vector3 offset{0, 0, 0};
    // Asks about the node's parent, so only an item that lies in a drawer takes on that drawer's
    // offset and, further down, its activity.
    const drawerScript* drawer = zonePlacement::DrawerOf(parent, *this);
    if (drawer) offset = drawer->GetOffset();
    // Only the two standing poses can belong to a shelf stand, so other poses skip the search.
    shelfStandScript* shelf = (pose == itemState::standing || pose == itemState::standingFlipped) ? FindShelf(node)
                                                                                                  : nullptr;
    // stackOrder has two meanings: on a shelf it is the index within the row, elsewhere any value
    // but 0 says that the item lies on another. The shelf must therefore be looked up first, or a
    // shelf item would be refused for lack of a base.
    itemScript* base = (_data.stackOrder != 0 && !shelf) ? FindTopStack(node) : nullptr;
    itemScript* hanger = (pose == itemState::hanger || pose == itemState::hangerFlipped) ? FindHanger(node) : nullptr;
    // 3.
    if (_data.stackOrder != 0 && !shelf && !base) {
        engine::Log::Warning("item " + type +
                                 " has no stack parent | stack order : " + std::to_string(_data.stackOrder),
                             this);
        return;
    }
    // 4. Old type names are found through the catalogue.
    stageServices* g = game ? game.get() : stageServices::Find();
    itemScript* tpl = g ? g->GetItemType(type) : nullptr;
    // The template is tested in place of the copy, so an item that doesn't suit this node is never
    // created.
    if (!tpl || !CanItemUseNode(node, tpl)) {
        engine::Log::Warning("item " + type + " not found in stage item list", this);
        return;
    }
    // 5.
    engine::Object* copy = engine::Instantiate(&tpl->gameObject(), &transform());
    itemScript* item = copy ? copy->GetComponent<itemScript>() : nullptr;
    if (!item) return;
    item->SetVariant(_data.variant);
    item->SetState(_data.state, _data.flatState);
    // 6. A stacked item takes the base's mask id here (the authored load takes its front order).
    int32_t maskLevel = 0;
    // Shelf items and those on nodes that are not flat keep level 0.
    if (!shelf && GetIsFlatSurface(node))
        maskLevel = base ? base->m_maskId : GetMaskLevel(node, item->xWidth(), item->yWidth());
    // 7.
    const zonePlacement::Support support{shelf, base, hanger};
    const zonePlacement::Place place = zonePlacement::Frame(*this, item, pose, node, parent, offset, support);
    // 8.
    itemScript* judged = base ? base : item;
    // A stacked item either takes over the base's present answer or is tested anew at this node,
    // with the base passed as the one to judge.
    const bool valid = base && item->m_stackInheritValid ? base->isValid()
                                                         : IsItemValid(item, judged, node, place.style);
    // 9.
    zonePlacement::AddSavedPins(*this, item, node, _data);
    // 10.
    const int32_t foreground = GetGridForeground(node, judged->xValidate(), judged->yValidate());
    item->Position(place.position,
                   valid ? itemScript::positionAction::placedValid : itemScript::positionAction::placedInvalid, false,
                   base, node, maskLevel, foreground, place.parent, place.style, GetBoxSize(node));
    // 11.
    zonePlacement::Link(*this, item, pose, node, support);
    // 12, 13. An item failing the size check is reported but kept in the zone's lists, so the next
    // save writes it again as it was read; only its footprint stays unmarked.
    const int32_t xv = item->xValidate(), yv = item->yValidate();
    // This overload looks at the shape only, so nodes already in use don't fail here; marking them
    // is left to SetGrid below.
    const bool fits = CheckGridSize(node, xv, yv);
    if (!fits)
        engine::Log::Warning("item " + item->gameObject().name + " failed checkGridSize with an xValidate " +
                                 std::to_string(xv) + " and yValidate " + std::to_string(yv) +
                                 " and is in state : " + std::string(engine::EnumName(item->m_state)),
                             this);
    AddItem(item);
    // A shelf item enters the row at its saved index and marks no nodes of its own here. For the
    // others the fits test stands before SetGrid, so a footprint that failed is not marked and
    // brings no second warning.
    if (shelf) shelf->SimpleAddAtIndex(item, _data.stackOrder);
    else if (fits && !SetGrid(node, xv, yv, true, item->sizeValidate()))
        engine::Log::Warning(item->gameObject().name + " failed SetGrid on restore", this);
    // Contents of a drawer that is not active are switched off at once, matching the drawer they
    // lie in.
    if (drawer && !drawer->isActive()) item->Activate(false);
    if (!_data.movable) RestoreFixed(item);
    // The values are only put aside here, as the items they concern may come later in the record.
    if (_data.attachmentStates && !_data.attachmentStates->empty())
        _deferred.emplace_back(item, *_data.attachmentStates);
}

void zoneScript::RestoreFixed(itemScript* _item) {
    m_itemsUnmovable.emplace_back(_item);
    // An unmovable item whose place is not valid is added to the count here; a valid one leaves it
    // alone. RestoreItem calls this after Position, so the answer belongs to the restored place.
    if (!_item->isValid()) ++m_validItems;
    _item->set_unmovable(true);
}

// Finds the services and the pin state of the node, then hands over to the overload below. Without
// services the item gets no pins.
void zonePlacement::AddSavedPins(const zoneScript& _zone, itemScript* _item, int32_t _node, const saveDataItem& _data) {
    const stageServices* g = _zone.game ? _zone.game.get() : stageServices::Find();
    if (g) AddSavedPins(*g, _item, _zone.GetPinState(_node), _data, &_zone);
}

// Two pin states are in play: the one in the record selects the table of pictures, while _state,
// taken from the present node, is what AddPins receives.
void zonePlacement::AddSavedPins(const stageServices& _game, itemScript* _item, itemScript::pinState _state,
                                 const saveDataItem& _data, const engine::Component* _asker) {
    if (!_data.pinTypes || _data.pinTypes->empty()) return;
    const std::string type = _data.type ? *_data.type : std::string();
    const auto savedPins = static_cast<itemScript::pinState>(_data.pinState);
    const std::vector<stageServices::pinType>* table = savedPins == itemScript::pinState::pinboard
                                                           ? &_game.m_pinboardPins
                                                       : savedPins == itemScript::pinState::fridge
                                                           ? &_game.m_fridgeMagnets
                                                           : nullptr;
    // One entry per saved pin, in the same order, each starting bare. An unknown pin state or a
    // bad index leaves its entry so, and the indexes of the others don't shift.
    std::vector<stageServices::pinType> art(_data.pinTypes->size());
    for (size_t k = 0; k < art.size(); ++k) {
        const int32_t index = (*_data.pinTypes)[k];
        if (!table) continue;
        if (index >= 0 && index < static_cast<int32_t>(table->size())) art[k] = (*table)[static_cast<size_t>(index)];
        else
            engine::Log::Warning("item " + type + " has an invalid pin index " + std::to_string(index) +
                                     ", the pin stays bare",
                                 _asker);
    }
    // The saved indexes go along unchanged, even those without a picture, so both lists have the
    // same length.
    _item->AddPins(_state, *_data.pinTypes, art);
}
