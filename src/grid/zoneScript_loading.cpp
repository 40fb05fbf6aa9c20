// Level contents loading: the room's authored items, boxes and packed entries become live items
// and boxes, differently in play and in the two authoring states.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/fields.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zonePlacement.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/drawerScript.h"
#include "stage/stageServices.h"

using itemState = itemScript::itemState;
using nodeStyle = itemScript::nodeStyle;
using gameState = stageServices::gameState;

namespace {

// "type|variant": the type, and the variant name when there is one.
struct SplitName {
    std::string type;
    std::string variant;
    bool hasVariant = false;
};

SplitName Split(const std::string& _name) {
    SplitName out;
    const size_t bar = _name.find('|');
    out.type = _name.substr(0, bar);
    if (bar != std::string::npos) {
        out.hasVariant = true;
        const size_t next = _name.find('|', bar + 1);
        out.variant = _name.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    }
    return out;
}

std::string PositionText(float _x, float _y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(_x), static_cast<double>(_y));
    return buf;
}

// A pose field: an item pose name or its number.
void PoseField(engine::Fields& f, const char* _key, int32_t& _value) {
    if (f.reading()) {
        const engine::Json& node = f.node();
        if (!node.contains(_key)) return;
        itemState pose = static_cast<itemState>(_value);
        f(_key, pose);
        _value = static_cast<int32_t>(pose);
    } else {
        f(_key, _value);
    }
}

bool IsCombinedPose(itemState _s) { return _s == itemState::combined || _s == itemState::combinedFlipped; }

}  // namespace

// ---- records --------------------------------------------------------------------------------------

zoneScript::itemData::itemData(std::string _name, float _x, float _y, int32_t _state, int32_t _stackCount,
                               int32_t _boxIndex, int32_t _boxState, int32_t _boxOrder, int32_t _moveState,
                               engine::Vector3 _move, std::string _zonePack)
    : name(std::move(_name)),
      x(_x),
      y(_y),
      state(_state),
      stackCount(_stackCount),
      zonePack(std::move(_zonePack)),
      boxIndex(_boxIndex),
      boxState(_boxState),
      boxOrder(_boxOrder),
      move(_move),
      moveState(_moveState) {}

zoneScript::itemPackType zoneScript::itemData::packState() const {
    if (boxIndex >= 0) return itemPackType::box;
    switch (boxIndex) {
        case -2: return itemPackType::unmovable;
        case -3: return itemPackType::movable;
        case -4: return itemPackType::zone;
        default: return itemPackType::none;
    }
}

void zoneScript::itemData::fields(engine::Fields& f) {
    f("name", name);
    f("x", x);
    f("y", y);
    PoseField(f, "state", state);
    f("stackCount", stackCount);
    f("zonePack", zonePack);
    f("boxIndex", boxIndex);
    PoseField(f, "boxState", boxState);
    f("boxOrder", boxOrder);
    f("zone", zone);
    f("move", move);
    PoseField(f, "moveState", moveState);
}

zoneScript::boxData::boxData(std::string _name, float _x, float _y, int32_t _state, int32_t _stackPosition)
    : name(std::move(_name)), x(_x), y(_y), state(_state), stackPosition(_stackPosition) {}

void zoneScript::boxData::fields(engine::Fields& f) {
    f("name", name);
    f("x", x);
    f("y", y);
    f("state", state);
    f("stackPosition", stackPosition);
}

zoneScript::zonePackedData::zonePackedData(std::string _name, int32_t _boxIndex, int32_t _boxState, int32_t _boxOrder)
    : name(std::move(_name)), boxIndex(_boxIndex), boxState(_boxState), boxOrder(_boxOrder) {}

void zoneScript::zonePackedData::fields(engine::Fields& f) {
    f("name", name);
    f("boxIndex", boxIndex);
    PoseField(f, "boxState", boxState);
    f("boxOrder", boxOrder);
}

zoneScript::boxEntry::boxEntry(int32_t _boxID, int32_t _itemID, itemScript* _item, int32_t _itemVariant,
                               int32_t _itemState, int32_t _boxOrder, bool _zonePacked)
    : boxID(_boxID),
      itemID(_itemID),
      item(_item),
      itemVariant(_itemVariant),
      itemState(_itemState),
      boxOrder(_boxOrder),
      zonePacked(_zonePacked) {}

// ---- LoadItems ------------------------------------------------------------------------------------

void zoneScript::LoadItems(bool _auto, bool _saveLoad) {
    (void)_auto;
    stageServices* g = game.get();
    if (!g) g = stageServices::Find();
    if (!g) {
        engine::Log::Warning(gameObject().name + " LoadItems : no stage controller", this);
        return;
    }
    const gameState state = g->m_state;

    // 1. An inactive zone loads at its local origin, active.
    const bool wasActive = gameObject().activeSelf();
    const engine::Vector3 oldPosition = transform().localPosition();
    if (!wasActive) {
        transform().set_localPosition({0, 0, 0});
        gameObject().SetActive(true);
    }

    // 2.
    ClearItems();
    m_fileOpen = true;
    std::vector<boxEntry> entries;

    // 3. Item records.
    for (const itemData& d : m_loadedItemData) {
        const SplitName name = Split(d.name);
        itemScript* tpl = g->GetItemType(name.type);
        if (!tpl) {
            engine::Log::Warning("item type '" + name.type + "' could not be found", this);
            continue;
        }
        const int32_t variant = name.hasVariant ? tpl->FindVariant(name.variant) : 0;
        const int32_t node = GetClosestGrid(engine::Vector2{d.x, d.y});
        const itemPackType pack = d.packState();
        if (node < 0) {
            engine::Log::Warning("item position " + PositionText(d.x, d.y) +
                                     " does not fit any grid nodes : " + name.type,
                                 this);
            itemScript* parked = ItemLimbo(tpl, variant, d.state);
            if (d.boxIndex >= 0)
                entries.emplace_back(d.boxIndex, g->GetItemIndex(name.type), parked, variant, d.boxState, d.boxOrder,
                                     false);
            continue;
        }
        itemScript* item = nullptr;
        if (!_saveLoad &&
            (state != gameState::play || pack == itemPackType::unmovable || pack == itemPackType::movable))
            item = PlaceAuthored(d, tpl, variant, node);
        // A copy parked out of sight has no place: it is neither fixed nor started anywhere.
        const bool parked = item && InLimbo(item);
        switch (pack) {
            case itemPackType::box:
                entries.emplace_back(d.boxIndex, g->GetItemIndex(name.type), item, variant, d.boxState, d.boxOrder,
                                     false);
                break;
            case itemPackType::unmovable:
                if (_saveLoad || !item || parked) break;
                AddItemUnmovable(item);
                if (state == gameState::pack && GetIsFlatSurface(node) && !item->Stacked())
                    SetGrid(node, item->xWidth(), item->yWidth(), true, item->size());
                break;
            case itemPackType::movable:
                if (_saveLoad || !item || parked) break;
                AddItemMovable(item);
                if (d.moveState != -1) {
                    item->PackMovableSet(d.moveState, d.move);
                    if (state == gameState::pack) {
                        int32_t ghost = GetClosestGridNoCheck(engine::Vector2{d.move.x, d.move.y}, true);
                        if (ghost >= 0 && engine::Vector3::Distance(d.move, GetGrid(ghost)) > 0.01f) ghost = -1;
                        item->PackMovablePlace(d.move, true, GetParent(ghost));
                        if (ghost >= 0 &&
                            !SetGrid(ghost, item->packMovableX(), item->packMovableY(), true, item->packMovableSize()))
                            engine::Log::Warning(gameObject().name + " | " + item->gameObject().name +
                                                     " failed SetGrid (A)",
                                                 this);
                    }
                } else if (state == gameState::pack && GetIsFlatSurface(node) && !item->Stacked() && !item->Shelved()) {
                    if (!SetGrid(node, item->xWidth(), item->yWidth(), true, item->size()))
                        engine::Log::Warning(gameObject().name + " | " + item->gameObject().name +
                                                 " failed SetGrid (B)",
                                             this);
                }
                break;
            case itemPackType::zone:
            case itemPackType::none:
                if (pack == itemPackType::zone && item && state != gameState::play)
                    item->BoxAssign(g->GetZoneFromName(d.zonePack), nullptr);
                break;
        }
    }

    // 4. Other rooms' items packed in this room's boxes.
    for (const zonePackedData& d : m_loadedZonePacked) {
        if (d.boxIndex < 0) continue;
        const SplitName name = Split(d.name);
        int32_t variant = 0;
        if (name.hasVariant)
            if (const itemScript* tpl = g->GetItemType(name.type)) variant = tpl->FindVariant(name.variant);
        entries.emplace_back(d.boxIndex, g->GetItemIndex(name.type), nullptr, variant, d.boxState, d.boxOrder, true);
    }

    // 5. Box records.
    for (const boxData& d : m_loadedBoxData) {
        boxScript* tpl = g->GetBoxType(d.name);
        if (!tpl) {
            engine::Log::Warning("box type '" + d.name + "' could not be found", this);
            continue;
        }
        const int32_t node = GetClosestGrid(engine::Vector2{d.x, d.y});
        if (node < 0) {
            engine::Log::Warning("box position " + PositionText(d.x, d.y) + " does not fit any grid nodes", this);
            continue;
        }
        boxScript* parent = nullptr;
        if (d.stackPosition != 0) {
            parent = FindTopBoxStack(node);
            if (!parent) {
                engine::Log::Warning("no stack parent could be found for a box", this);
                continue;
            }
        }
        engine::Object* copy = engine::Instantiate(&tpl->gameObject(), &transform());
        boxScript* box = copy ? copy->GetComponent<boxScript>() : nullptr;
        if (!box) continue;
        if (d.state == 1) box->Turn();
        if (parent) {
            box->Place(parent->GetStackPosition(), node, parent, &transform());
        } else {
            box->Place(GetGrid(node), node, nullptr, &transform());
            if (state != gameState::arrange) SetGrid(node, box->xWidth(), box->yWidth(), true, box->size());
        }
        AddBox(box);
    }

    // 6. The packed entries, in the order they were gathered.
    for (const boxEntry& e : entries) {
        if (e.boxID < 0 || e.boxID >= static_cast<int32_t>(m_boxes.size()) || !m_boxes[static_cast<size_t>(e.boxID)]) {
            const itemScript* type = (e.itemID >= 0 && e.itemID < static_cast<int32_t>(g->m_itemTypes.size()))
                                         ? g->m_itemTypes[static_cast<size_t>(e.itemID)].get()
                                         : nullptr;
            engine::Log::Warning((type ? type->gameObject().name : std::string("unknown item")) +
                                     " cannot be packed in a " + gameObject().name +
                                     " box because the box does not exist! (boxID : " + std::to_string(e.boxID) + " )",
                                 this);
            continue;
        }
        m_boxes[static_cast<size_t>(e.boxID)]->AddContents(this, e.item.get(), e.itemID, e.itemVariant, e.itemState,
                                                           e.boxOrder, e.zonePacked);
    }

    // 7.
    for (const auto& r : m_boxes) {
        boxScript* box = r.get();
        if (!box) continue;
        if (state == gameState::play) {
            box->SettleContents();
            box->Init(this);
        } else if (state == gameState::arrange) {
            box->gameObject().SetActive(false);
        }
    }

    // 8. Play: fixed items count as valid, movable items go to their start positions.
    if (state == gameState::play) {
        for (const auto& s : m_shelves)
            if (s) s->RemoveGaps();
        MoveToStartPositions();
        for (const auto& r : m_itemsUnmovable) {
            itemScript* it = r.get();
            if (!it) continue;
            if (it->isValid()) it->StartValid();
            else
                ++m_validItems;
            it->set_unmovable(true);
        }
    }

    // 9.
    for (const auto& r : m_shelves) {
        shelfStandScript* s = r.get();
        if (!s) continue;
        s->RemoveGaps();
        if (state != gameState::pack) s->SetGrid();
        if (state == gameState::pack) s->SetCollision(false);
        else if (state == gameState::arrange)
            s->SetCollision(true);
        else
            s->SetCollisionIfUnmovable();
    }

    // 10.
    m_fileOpen = false;
    if (state == gameState::pack) SetItemShow();
    if (!wasActive) {
        transform().set_localPosition(oldPosition);
        gameObject().SetActive(false);
    }
}

itemScript* zoneScript::PlaceAuthored(const itemData& _data, itemScript* _template, int32_t _variant, int32_t _node) {
    const itemState pose = static_cast<itemState>(_data.state);
    // 1. Carrier.
    engine::Transform* parent = GetParent(_node);
    engine::Vector3 offset{0, 0, 0};
    bool drawerOpen = true;
    const drawerScript* drawer = zonePlacement::DrawerOf(parent, *this);
    if (drawer) {
        offset = drawer->GetOffset();
        drawerOpen = drawer->isActive();
    }
    // 2.
    shelfStandScript* shelf = (pose == itemState::standing || pose == itemState::standingFlipped) ? FindShelf(_node)
                                                                                                  : nullptr;
    itemScript* base = (_data.stackCount != 0 && !shelf) ? FindTopStack(_node) : nullptr;
    itemScript* hanger = (pose == itemState::hanger || pose == itemState::hangerFlipped) ? FindHanger(_node) : nullptr;
    const nodeStyle nodeKind = GetStyle(_node);
    const bool hookPlace = nodeKind == nodeStyle::hooked || nodeKind == nodeStyle::hookedFlipped ||
                           nodeKind == nodeStyle::holder || nodeKind == nodeStyle::holderFlipped;
    // 3.
    if ((_data.stackCount != 0 && !shelf && !base) || !CanItemUseNode(_node, _template)) {
        engine::Log::Warning("no stack parent could be found", this);
        return ItemLimbo(_template, _variant, _data.state);
    }
    // 4.
    engine::Object* copy = engine::Instantiate(&_template->gameObject(), &transform());
    itemScript* item = copy ? copy->GetComponent<itemScript>() : nullptr;
    if (!item) return nullptr;
    item->SetVariant(_variant);
    item->SetState(_data.state);
    // 5. A stacked record takes the base's front sorting order as its mask level.
    int32_t maskLevel = 0;
    if (!hookPlace && !shelf && GetIsFlatSurface(_node))
        maskLevel = base ? base->m_maskFrontSortingOrder : GetMaskLevel(_node, item->xWidth(), item->yWidth());
    // 6-8.
    const zonePlacement::Support support{shelf, base, hanger};
    const zonePlacement::Place place = zonePlacement::Frame(*this, item, pose, _node, parent, offset, support);
    const nodeStyle style = place.style;
    const engine::Vector3 position = place.position;
    parent = place.parent;
    // 9, 10.
    itemScript* judged = base ? base : item;
    const bool valid = IsItemValid(item, judged, _node, style);
    const int32_t foreground = GetGridForeground(_node, judged->xValidate(), judged->yValidate());
    // 11.
    item->Position(position,
                   valid ? itemScript::positionAction::placedValid : itemScript::positionAction::placedInvalid, false,
                   base, _node, maskLevel, foreground, parent, style, GetBoxSize(_node));
    // 12.
    zonePlacement::Link(*this, item, pose, _node, support);
    // 13.
    if (style == nodeStyle::wallRight || style == nodeStyle::wallLeft)
        if (stageServices* g = game.get()) g->SetItemPins(GetPinState(_node), item);
    // 14.
    const int32_t xv = item->xValidate(), yv = item->yValidate();
    if (CheckGridSize(_node, xv, yv)) {
        AddItem(item);
        if (shelf) {
            shelf->SimpleAddAtIndex(item, _data.stackCount);
        } else {
            const gameState state = game ? game->m_state : gameState::play;
            const bool startsElsewhere = _data.packState() == itemPackType::movable && _data.moveState != -1;
            const bool mark = state == gameState::arrange ||
                              (state == gameState::play && !(startsElsewhere && GetIsFlatSurface(_node)));
            if (mark && !SetGrid(_node, xv, yv, true, item->sizeValidate()))
                engine::Log::Warning(item->gameObject().name + " failed SetGrid on load", this);
        }
        if ((drawer && !drawerOpen) || !GetGridActive(_node, xv, yv)) item->Activate(false);
    } else {
        // 15.
        engine::Log::Warning("item " + item->gameObject().name + " failed checkGridSize with an xValidate " +
                                 std::to_string(xv) + " and yValidate " + std::to_string(yv) +
                                 " and is in state : " + std::string(engine::EnumName(item->m_state)),
                             this);
        m_itemsLimbo.emplace_back(item);
        copy->SetActive(false);
    }
    return item;
}

void zoneScript::MoveToStartPositions() {
    const std::vector<engine::Ref<itemScript>> movable = m_itemsMovable;
    for (const auto& r : movable) {
        itemScript* item = r.get();
        if (!item) continue;
        // 1.
        if (!item->m_packMovable) {
            if (item->isValid()) item->StartValid();
            continue;
        }
        // 2.
        const engine::Vector3 start = item->m_packMovablePosition;
        const int32_t target = GetClosestGridNoCheck(engine::Vector2{start.x, start.y}, true);
        const int32_t px = item->packMovableX(), py = item->packMovableY();
        if (target >= 0 && !GetGridUsed(target, px, py) && GetStyle(target) == nodeStyle::flat) {
            const int32_t node = item->Node();
            // 2.1 It leaves its authored place.
            const nodeStyle from = GetStyle(node);
            if (item->Stacked()) {
                int32_t sx = 0, sy = 0;
                item->GetStackDimentions(sx, sy);
                const int32_t size = item->isOnCombine() ? item->Uncombine() : item->Unstack();
                SetGrid(node, sx, sy, true, size);
            } else if (item->m_hangerParent) {
                const int32_t size = item->Unhanger();
                SetGrid(node, 1, 1, true, size);
            } else if (item->m_hook) {
                item->Unhook();
                SetGrid(node, 1, 1, false, 0);
            } else if (item->Shelved()) {
                item->Unshelf();
            } else if (GetWall(node)) {
                SetGrid(node, item->m_xWall, item->m_yWall, false, 0);
            } else if (from == nodeStyle::bar) {
                SetGrid(node, 1, item->m_barWidth, false, 0);
            } else if (from == nodeStyle::barFlipped) {
                SetGrid(node, item->m_barWidth, 1, false, 0);
            } else if (from == nodeStyle::rack || from == nodeStyle::rackFlipped) {
                SetGrid(node, 1, 1, false, 0);
            }
            // 2.2
            if (drawerScript* d = zonePlacement::DrawerOf(item->Parent(), *this)) d->RemoveItem(item);
            // 2.3
            engine::Transform* parent = GetParent(target);
            engine::Vector3 offset{0, 0, 0};
            if (drawerScript* d = zonePlacement::DrawerOf(parent, *this)) offset = d->GetOffset();
            // 2.4
            RemoveItem(item);
            // 2.5
            const nodeStyle style = GetStyle(target);
            const bool valid = item->Validate(GetType(target), CheckType(target, px, py));
            // 2.6
            item->SetState(static_cast<int32_t>(item->m_packMovableState));
            // 2.7
            item->Position(offset + GetGrid(target),
                           valid ? itemScript::positionAction::placedValid : itemScript::positionAction::placedInvalid,
                           false, nullptr, target, GetMaskLevel(target, px, py), GetGridForeground(target, px, py),
                           parent, style, GetBoxSize(target));
            // 2.8
            SetGrid(target, item->xWidth(), item->yWidth(), true, item->size());
            AddItem(item);
            item->Activate(GetGridActive(target, item->xValidate(), item->yValidate()));
            if (item->isValid()) item->StartValid();
        } else {
            // 3.
            engine::Log::Warning(item->gameObject().name + " could not be set to its itemMovable position! (node : " +
                                     std::to_string(target) + ")",
                                 this);
            if (GetIsFlatSurface(item->Node()) && !item->Stacked())
                SetGrid(item->Node(), item->xWidth(), item->yWidth(), true, item->size());
            if (item->isValid()) item->StartValid();
        }
    }
}

// ---- the arrange state's links and the editor aids --------------------------------------------------

void zoneScript::ConnectZonePackedItems() {
    stageServices* g = game ? game.get() : stageServices::Find();
    if (!g) return;
    for (itemScript* item : g->GetItemsFromOtherZones(this)) {
        if (!item || item->m_box) continue;
        const int32_t index = g->GetItemIndex(item->TypeName());
        for (const auto& b : m_boxes)
            if (b && b->MatchOrphan(this, item, index, item->m_currentVariant)) break;
    }
    for (const auto& b : m_boxes)
        if (b) b->SettleContents();
}

float zoneScript::GetItemsVolume(const std::vector<int32_t>& _itemIndexes) const {
    const stageServices* g = game ? game.get() : stageServices::Find();
    return g ? g->GetItemsVolume(_itemIndexes) : 0.0f;
}

void zoneScript::ForceActivateBoxes() {
    for (const auto& b : m_boxes)
        if (boxScript* box = b.get()) {
            box->gameObject().SetActive(true);
            box->Init(this);
        }
}

void zoneScript::ForceMovable() {
    for (const auto& r : m_itemsUnmovable)
        if (itemScript* it = r.get()) it->set_unmovable(false);
}

std::string zoneScript::PreloadStatus() const {
    return std::to_string(m_loadedItemData.size()) + " items and " + std::to_string(m_loadedBoxData.size()) +
           " boxes loaded | node count : " + std::to_string(m_nodeDataHorizontal.size());
}

void zoneScript::PreloadStatus(int32_t& _loadedItemCount, int32_t& _loadedBoxCount, int32_t& _nodeCount) const {
    _loadedItemCount += static_cast<int32_t>(m_loadedItemData.size());
    _loadedBoxCount += static_cast<int32_t>(m_loadedBoxData.size());
    _nodeCount += static_cast<int32_t>(m_nodeDataHorizontal.size());
}

// ---- shared with the save restore ------------------------------------------------------------------

zonePlacement::Place zonePlacement::Frame(const zoneScript& _zone, itemScript* _item, itemState _pose, int32_t _node,
                                          engine::Transform* _carrier, engine::Vector3 _offset,
                                          const Support& _support) {
    Place out;
    itemScript* base = _support.base;
    itemScript* hanger = _support.hanger;
    out.parent = _carrier;
    if (base && base->m_artPivot) out.parent = base->m_artPivot.get();
    else if (hanger && hanger->m_artPivot)
        out.parent = hanger->m_artPivot.get();
    const bool combined = IsCombinedPose(_pose) && base;
    if (combined) out.style = base->CombineStyle();
    else if (_support.shelf)
        out.style = static_cast<nodeStyle>(_support.shelf->NodeStyle());
    else if (hanger)
        out.style = hanger->HangerStyle();
    else
        out.style = _zone.GetStyle(_node);
    if (_support.shelf) out.position = {0, 0, 0};
    else if (combined)
        out.position = base->CombinePosition(_item->combineDepth());
    else if (hanger)
        out.position = hanger->HangerPosition(_item);
    else if (base)
        out.position = base->StackPosition(_item);
    else
        out.position = _offset + _zone.GetGrid(_node);
    return out;
}

drawerScript* zonePlacement::DrawerOf(engine::Transform* _carrier, const engine::Component& _asker) {
    if (!_carrier || !_carrier->gameObject().CompareTag("drawer")) return nullptr;
    drawerScript* d = _carrier->gameObject().GetComponent<drawerScript>();
    if (!d)
        engine::Log::Warning(_asker.gameObject().name + " : \"" + _carrier->gameObject().name +
                                 "\" is tagged drawer but has no drawerScript",
                             &_asker);
    return d;
}

void zonePlacement::Link(const zoneScript& _zone, itemScript* _item, itemState _pose, int32_t _node,
                         const Support& _support) {
    const nodeStyle kind = _zone.GetStyle(_node);
    if (kind == nodeStyle::hooked || kind == nodeStyle::hookedFlipped || kind == nodeStyle::holder ||
        kind == nodeStyle::holderFlipped) {
        engine::Transform* carrier = _zone.GetParent(_node);
        _item->Hook(carrier ? carrier->gameObject().GetComponent<hookScript>() : nullptr);
    } else if (_support.base) {
        if (IsCombinedPose(_pose)) _item->Combine(_support.base);
        else
            _item->Stack(_support.base);
    } else if (_support.hanger) {
        _item->Hanger(_support.hanger);
    }
}
