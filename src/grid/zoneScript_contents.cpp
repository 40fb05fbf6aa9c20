// What a zone holds: its items with the valid-item counter, boxes, items without a place, the
// computers and plush toys among its items; the validity rule; lookups by index; clearing before a
// load; shelf and stack hover; replay of fixture use.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "grid/itemScript.h"
#include "grid/zonePlacement.h"
#include "grid/limitedHeightAreaScript.h"
#include "grid/shelfStandScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "grid/validAreaScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/computerScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "props/environmentLampScript.h"
#include "props/televisionDisplayScript.h"
#include "stage/stageServices.h"
#include "stage/stageServices.h"

using itemState = itemScript::itemState;

namespace {

template <class T> void EraseRef(std::vector<engine::Ref<T>>& list, const T* value) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == value) {
            list.erase(it);
            return;
        }
}

// The entry a recorded step names by index; one naming none is reported the same way for every list.
template <class T>
T* ByIndex(const std::vector<engine::Ref<T>>& list, int32_t index, const char* operation, const zoneScript* zone) {
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        engine::Log::Warning(std::string(operation) + " out of range", zone);
        return nullptr;
    }
    return list[static_cast<size_t>(index)].get();
}

template <class T> int32_t IndexOf(const std::vector<engine::Ref<T>>& list, const T* value) {
    if (!value) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == value) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

int32_t zoneScript::RoomMask(zoneType _type, zoneKitchen _kitchen, zoneBedroom _bedroom, zoneBathroom _bathroom,
                             zoneLivingRoom _livingRoom, zoneDiningRoom _diningRoom, zoneOffice _office,
                             zoneNursery _nursery, zoneWall _wall) {
    switch (_type) {
        case zoneType::kitchen: return static_cast<int32_t>(_kitchen);
        case zoneType::bedroom:
        case zoneType::closet: return static_cast<int32_t>(_bedroom);
        case zoneType::livingroom:
        case zoneType::foyer: return static_cast<int32_t>(_livingRoom);
        case zoneType::bathroom:
        case zoneType::toilet: return static_cast<int32_t>(_bathroom);
        case zoneType::wall: return static_cast<int32_t>(_wall);
        case zoneType::diningroom: return static_cast<int32_t>(_diningRoom);
        case zoneType::office: return static_cast<int32_t>(_office);
        case zoneType::nursery: return static_cast<int32_t>(_nursery);
    }
    return 0;
}

// ---- items in and out -------------------------------------------------------------------------------

void zoneScript::AddItem(itemScript* _item) {
    if (!_item || ItemInZone(_item)) return;  // counted once, however often it is handed in
    m_items.emplace_back(_item);
    if (_item->isValid()) {
        engine::Log::Info(gameObject().name + " AddItem valid " + _item->TypeName(), this);
        ++m_validItems;
        if (_item->IsComputer()) {
            if (computerScript* c = _item->GetComputer()) {
                m_computers.emplace_back(c);
                const bool tv = c->usesTelevision();
                if (tv && m_television) c->SetTelevision(m_television.get());
                for (const auto& r : m_items)
                    if (itemScript* it = r.get(); it && (it->isValid() || tv)) c->AddItem(it);
            }
        } else {
            for (const auto& c : m_computers)
                if (c) c->AddItem(_item);
        }
        if (_item->IsProximity()) {
            if (!m_proximityItems.empty() && CheckGridTouch(_item))
                stageServices::AwardSticker(stageServices::stickers::sticker_plushToys);
            m_proximityItems.emplace_back(_item);
        }
    } else {
        for (const auto& c : m_computers)
            if (c && c->usesTelevision()) c->AddItem(_item);
    }
    if (!m_fileOpen)
        for (const auto& a : m_stickerUnlockAreas)
            if (a) a->Check(_item);
    if (game && game->m_state == stageServices::gameState::arrange && !m_fileOpen) {
        ValidatePack();
        if (zoneScript* other = _item->m_boxZone.get(); other && other != this) other->ValidatePack();
    }
}

void zoneScript::RemoveItem(itemScript* _item) {
    // An item the zone does not hold changes nothing: the counter must not go below what stands here.
    if (!_item || !ItemInZone(_item)) return;
    EraseRef(m_items, _item);
    if (_item->isValid()) {
        engine::Log::Info(gameObject().name + " RemoveItem valid " + _item->TypeName(), this);
        --m_validItems;
        if (_item->IsComputer()) {
            if (computerScript* c = _item->GetComputer()) {
                EraseRef(m_computers, c);
                c->PickedUp();
            }
        } else {
            for (const auto& c : m_computers)
                if (c) c->RemoveItem(_item);
        }
        EraseRef(m_proximityItems, _item);
    } else {
        for (const auto& c : m_computers)
            if (c && c->usesTelevision()) c->RemoveItem(_item);
    }
    if (game && game->m_state == stageServices::gameState::arrange && !m_fileOpen) {
        ValidatePack();
        if (zoneScript* other = _item->m_boxZone.get(); other && other != this) other->ValidatePack();
    }
}

bool zoneScript::CheckGridTouch(const itemScript* _item) const {
    // The footprint's nodes and their direct neighbours.
    std::vector<int32_t> touched;
    const int walk = WalkRect(_item->Node(), _item->xWidth(), _item->yWidth(), [&](int32_t idx, int32_t, int32_t) {
        const auto& c = m_nodes[static_cast<size_t>(idx)].m_connections;
        touched.insert(touched.end(), c.begin(), c.end());
        return true;
    });
    if (walk == kWalkLeft) {
        engine::Log::Warning(gameObject().name + " (CheckGridTouch) bad index encountered", this);
        return false;
    }
    for (const auto& r : m_proximityItems) {
        const itemScript* other = r.get();
        if (!other) continue;
        bool touch = false;
        const int w = WalkRect(other->Node(), other->xWidth(), other->yWidth(), [&](int32_t idx, int32_t, int32_t) {
            touch = std::find(touched.begin(), touched.end(), idx) != touched.end();
            return !touch;
        });
        if (touch) return true;
        if (w == kWalkLeft) {
            engine::Log::Warning(gameObject().name + " (CheckGridTouch) bad index encountered", this);
            return false;
        }
    }
    return false;
}

// ---- validity ---------------------------------------------------------------------------------------

bool zoneScript::IsItemValid(itemScript* _item, itemScript* _baseItem, int32_t _node, int32_t _style) const {
    if (!_item || _node == -1) return false;
    if (!NodeAt(_node, "IsItemValid")) return false;
    const auto style = static_cast<itemScript::nodeStyle>(_style);
    if (style == itemScript::nodeStyle::flat && _item->oversize())
        for (const auto& a : m_limitedHeightAreas)
            if (a && a->Check(_node)) return false;
    for (const auto& a : m_validAreas)
        if (a && a->Check(_node, _item)) return a->m_forceValid;
    const itemScript* base = _baseItem ? _baseItem : _item;
    const itemNode::nodeType types = CheckType(_node, base->XValidate(style), base->YValidate(style));
    return _item->Validate(GetType(_node), types);
}

bool zoneScript::IsAllPlantsValid() const {
    for (const auto& r : m_items)
        if (const itemScript* it = r.get(); it && it->m_plant && !it->isValid()) return false;
    return true;
}

bool zoneScript::CheckOffscreenInvalid() const {
    const stageServices* g = game.get();
    const engine::Camera* cam = g ? g->GetComponent<engine::Camera>() : nullptr;
    const int w = engine::Graphics::width(), h = engine::Graphics::height();
    if (!cam || h <= 0) {
        engine::Log::Warning(gameObject().name + " (CheckOffscreenInvalid) " +
                                 (cam ? "the screen has no height" : "no stage camera"),
                             this);
        return false;
    }
    const float o = cam->orthographicSize();
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const engine::Vector3 c = cam->transform().position();
    const float halfW = o * aspect - 0.01f * o, halfH = o - 0.01f * o;
    for (const auto& r : m_items) {
        itemScript* it = r.get();
        if (!it || it->isValid()) continue;
        const engine::Bounds b = it->GetScreenBounds();
        const engine::Vector3 lo = b.min(), hi = b.max();
        const bool overlaps = lo.x <= c.x + halfW && hi.x >= c.x - halfW && lo.y <= c.y + halfH && hi.y >= c.y - halfH;
        if (!overlaps) return true;
    }
    return false;
}

// ---- lookups ----------------------------------------------------------------------------------------

int32_t zoneScript::GetItemIndex(const itemScript* _item) const { return IndexOf(m_items, _item); }

itemScript* zoneScript::GetItemByIndex(int32_t _index) const {
    return ByIndex(m_items, _index, "GetItemByIndex", this);
}

bool zoneScript::ItemInZone(const itemScript* _item) const { return IndexOf(m_items, _item) != -1; }

bool zoneScript::IsItemLastAddition(itemScript* _item) const {
    if (!_item || m_items.empty()) return false;
    if (!_item->MultiItem()) return m_items.back().get() == _item;
    const std::vector<itemScript*> chain = _item->GetMultiItems();
    if (chain.size() > m_items.size()) return false;
    const size_t first = m_items.size() - chain.size();
    for (size_t i = 0; i < chain.size(); ++i)
        if (m_items[first + i].get() != chain[i]) return false;
    return true;
}

int32_t zoneScript::GetBoxIndex(const boxScript* _box) const { return IndexOf(m_boxes, _box); }

boxScript* zoneScript::GetBoxByIndex(int32_t _index) const { return ByIndex(m_boxes, _index, "GetBoxByIndex", this); }

bool zoneScript::BoxInZone(const boxScript* _box) const { return IndexOf(m_boxes, _box) != -1; }

void zoneScript::GetZonePackedItems(const zoneScript* _zone, std::vector<itemScript*>& _result) const {
    for (const auto& r : m_items)
        if (itemScript* it = r.get(); it && it->m_boxZone.get() == _zone) _result.push_back(it);
}

shelfStandScript* zoneScript::FindShelf(int32_t _index) const {
    for (const auto& s : m_shelves)
        if (s && s->index() == _index) return s.get();
    return nullptr;
}

itemScript* zoneScript::FindTopStack(int32_t _index) const {
    itemScript* best = nullptr;
    for (const auto& r : m_items) {
        itemScript* it = r.get();
        if (!it || it->Node() != _index || it->isOnCombine()) continue;
        if (!best || it->m_stackCount > best->m_stackCount) best = it;
    }
    return best;
}

itemScript* zoneScript::FindHanger(int32_t _index) const {
    for (const auto& r : m_items)
        if (itemScript* it = r.get(); it && it->Node() == _index && it->isOnRack()) return it;
    return nullptr;
}

boxScript* zoneScript::FindTopBoxStack(int32_t _index) const {
    boxScript* best = nullptr;
    for (const auto& r : m_boxes) {
        boxScript* b = r.get();
        if (!b || b->m_node != _index) continue;
        if (!best || b->m_stackPosition > best->m_stackPosition) best = b;
    }
    return best;
}

// ---- boxes ------------------------------------------------------------------------------------------

void zoneScript::AddBox(boxScript* _box) {
    if (!_box) return;
    m_boxes.emplace_back(_box);
    _box->UpdateZoneForContents(this);
    if (game && game->m_state == stageServices::gameState::pack && !m_fileOpen) ValidatePack();
}

void zoneScript::RemoveBox(boxScript* _box) {
    EraseRef(m_boxes, _box);
    if (game && game->m_state == stageServices::gameState::pack && !m_fileOpen) ValidatePack();
}

void zoneScript::BoxEffect(engine::Vector3 _pos) {
    engine::Transform* t = m_boxParticles.get();
    if (!t) return;
    t->set_position(_pos);
    if (auto* p = t->gameObject().GetComponent<engine::ParticleSystem>()) p->Emit(20);
}

bool zoneScript::BoxesRemain() const {
    return std::any_of(m_boxes.begin(), m_boxes.end(), [](const auto& b) { return b && b->m_active; });
}

int32_t zoneScript::GetFullItemCount() const {
    int32_t n = 0;
    for (const auto& b : m_boxes)
        if (b) n += b->GetFullItemCount();
    return n;
}

void zoneScript::FixBoxStates(bool _tops, bool _bottoms) {
    bool changed = false;
    for (const auto& b : m_boxes)
        if (b) changed = b->FixItemStates(0, _tops, _bottoms) || changed;
    if (changed) ValidatePack();
}

void zoneScript::BoxModeItems() {
    for (const auto& r : m_items)
        if (itemScript* it = r.get()) it->BoxMode(false);
}

// ---- limbo ------------------------------------------------------------------------------------------

itemScript* zoneScript::ItemLimbo(itemScript* _template, int32_t _variant, int32_t _state) {
    if (!_template) return nullptr;
    engine::Object* copy = engine::Instantiate(&_template->gameObject(), &transform());
    itemScript* item = copy ? copy->GetComponent<itemScript>() : nullptr;
    if (!item) return nullptr;
    item->SetVariant(_variant);
    item->SetState(_state);
    m_itemsLimbo.emplace_back(item);
    copy->SetActive(false);
    return item;
}

bool zoneScript::InLimbo(const itemScript* _item) const { return IndexOf(m_itemsLimbo, _item) != -1; }

std::vector<std::string> zoneScript::ItemLimboList() const {
    std::vector<std::string> out;
    for (const auto& r : m_itemsLimbo)
        if (const itemScript* it = r.get()) out.push_back(it->TypeName() + it->VariantString());
    return out;
}

itemScript* zoneScript::GetItemLimbo(int32_t _index) {
    if (_index < 0 || _index >= static_cast<int32_t>(m_itemsLimbo.size())) return nullptr;
    itemScript* it = m_itemsLimbo[static_cast<size_t>(_index)].get();
    m_itemsLimbo.erase(m_itemsLimbo.begin() + _index);
    return it;
}

// ---- clearing ---------------------------------------------------------------------------------------

void zoneScript::ClearItems() {
    // 1.
    for (const auto& r : m_items) {
        itemScript* it = r.get();
        if (!it) continue;
        if (it->isOnHook() || it->isOnHolder()) it->Unhook();
        if (drawerScript* d = zonePlacement::DrawerOf(it->transform().parent(), *this)) d->RemoveItem(it);
        it->DestroyItem();
    }
    // 2.
    m_items.clear();
    m_itemsUnmovable.clear();
    m_itemsMovable.clear();
    m_computers.clear();
    m_proximityItems.clear();
    m_validItems = 0;
    // 3.
    for (const auto& r : m_itemsLimbo)
        if (itemScript* it = r.get()) engine::Destroy(&it->gameObject());
    m_itemsLimbo.clear();
    // 4.
    for (const auto& b : m_boxes)
        if (boxScript* box = b.get()) box->DestroyBox(this);
    RemoveMarkedNodes();
    m_boxes.clear();
    // 5.
    std::erase_if(m_keepAlive, [](const keepAlivePair& p) { return !p.transform; });
    // 6.
    for (itemNode& n : m_nodes) n.m_used = false;
    // 7.
    for (drawerManagerScript* d : GetComponentsInChildren<drawerManagerScript>(true)) d->ClearItems();
}

// ---- shelf and stack hover --------------------------------------------------------------------------

void zoneScript::ShelfOffset(int32_t _value) {
    for (const auto& s : m_shelves)
        if (s) s->AdjustAllOffsets(_value);
}

void zoneScript::ShelfSetPoints(itemScript* _item) {
    for (const auto& s : m_shelves)
        if (s) s->SetPolyPoints(_item);
}

void zoneScript::OffsetByStackID(int32_t _stackAllowed, bool _active) {
    const engine::Vector2 offset = _active ? engine::Vector2{0, -0.0075f} : engine::Vector2{0, 0};
    for (const auto& r : m_items) {
        itemScript* it = r.get();
        if (!it || !itemScript::IsFloorState(it->m_state)) continue;
        const int32_t id = static_cast<int32_t>(it->m_stackID);
        if (id == 0 || (id & ~_stackAllowed) != 0) continue;
        if (_active && it->m_stackChild) continue;
        it->ShelfOffset(offset * static_cast<float>(it->stackPixelSize()), _active);
    }
}

// ---- replay of fixture use --------------------------------------------------------------------------

bool zoneScript::PlaybackUseStage(int32_t _index, bool _animate) {
    for (const auto& d : m_drawers)
        if (d && d->PlaybackUse(_index, _animate)) return true;
    // A door or a lamp takes the use at once: the replay need not wait.
    auto offer = [&](const auto& list) {
        for (const auto& f : list)
            if (f && f->PlaybackUse(_index, _animate)) return true;
        return false;
    };
    if (offer(m_doors) || offer(m_doorsFolding) || offer(m_doorsSliding) || offer(m_lamps)) return false;
    return false;
}

bool zoneScript::PlaybackMoving() const {
    return std::any_of(m_drawers.begin(), m_drawers.end(), [](const auto& d) { return d && d->PlaybackMoving(); });
}

// ---- formatting -------------------------------------------------------------------------------------

std::string zoneScript::Vec32String(engine::Vector3 _input) {
    // Three decimals and a "." whatever the locale.
    std::string out;
    for (float v : {_input.x, _input.y, _input.z}) {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
        if (!out.empty()) out += ",";
        out.append(buf, res.ptr);
    }
    return out;
}

engine::Vector3 zoneScript::String2Vec3(const std::string& _input) {
    float v[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = std::min(_input.find(',', start), _input.size());
        if (start > _input.size()) break;
        const char* b = _input.data() + start;
        const char* e = _input.data() + end;
        while (b < e && (*b == ' ' || *b == '\t')) ++b;
        if (b < e && *b == '+') ++b;
        if (std::from_chars(b, e, v[i]).ec != std::errc())
            engine::Log::Warning("String2Vec3 : \"" + _input + "\" is not three numbers");
        start = end + 1;
    }
    return {v[0], v[1], v[2]};
}
