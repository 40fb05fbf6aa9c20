// Item stacks: whether an item may rest on another, where it goes, and making and undoing the link
// with the art, collider, level numbers and mask values that change with it.
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "props/boxScript.h"
#include "stage/stageServices.h"

namespace {
constexpr int kMaxChain = 4096;  // chains come from data; a cyclic one must not hang the game

using stackId = itemScript::stackId;

// Picks the items whose capsule Stack shrinks and Unstack restores. Both use this same test, so
// the two changes stay paired.
bool PlateLike(stackId id) { return id == stackId::plateSmall || id == stackId::plateLarge || id == stackId::bowl; }

void ShowOnRenderers(itemScript& item, const itemScript::SpriteRef& sprite) {
    for (const auto& r : item.m_renderers)
        if (r) r->set_sprite(sprite);
    // Until Init has filled m_renderers, the sprite goes to the main renderer alone.
    if (item.m_renderers.empty() && item.m_renderer) item.m_renderer->set_sprite(sprite);
}
}  // namespace

// ---- tests ----------------------------------------------------------------------------------------

namespace {
// The rules both stack checks share: the base takes things now, stands on the floor, has a family
// the item accepts; one-only items rest only on a bottom item and are not carried.
bool SharedStackRules(const itemScript& _base, const itemScript& _item, bool _checkActive) {
    // StackOn clears m_canStackOn while something rests on the base, so passing false for
    // _checkActive lets an occupied base through.
    if (_checkActive && !_base.m_canStackOn) return false;
    if (!itemScript::IsFloorState(_base.m_state)) return false;
    const int32_t id = static_cast<int32_t>(_base.m_stackID);
    // The id works as a bit mask: every bit of it must be in the item's allowed set. Id 4 with
    // allowed 6 passes, id 4 with allowed 3 fails, and id 0 is refused outright.
    if (id == 0 || (id & ~static_cast<int32_t>(_item.m_stackAllowed)) != 0) return false;
    // A count above zero means the base itself rests on something, so a one-only item is turned
    // away.
    if (_base.m_stackCount > 0 && _item.m_stackOneOnly) return false;
    if (const itemScript* c = _item.m_stackChild.get(); c && c->m_stackOneOnly) return false;
    return true;
}
}  // namespace

bool itemScript::StackCheck(const itemScript* _item, bool _checkActive) const {
    if (!_item || !SharedStackRules(*this, *_item, _checkActive)) return false;
    if (m_stackStateMatch) {
        // An item not in a floor pose is judged by the last flat pose it had.
        const itemState pose = IsFloorState(_item->m_state) ? _item->m_state : _item->m_lastFlatState;
        if (m_state != pose) return false;
    }
    if (m_stackAllowLarger) return true;
    const auto [bx, by] = FlatFootprint();
    const auto [ix, iy] = _item->FlatFootprint();
    // Both axes must fit as the item lies now: a 1 by 3 item on a 3 by 1 base is refused here but
    // can pass StackCheckIncludeTurned.
    return ix <= bx && iy <= by;
}

bool itemScript::StackCheckIncludeTurned(const itemScript* _item, bool _checkActive) const {
    if (!_item || !SharedStackRules(*this, *_item, _checkActive)) return false;
    if (m_stackAllowLarger) return true;
    const auto [bx, by] = FlatFootprint();
    const auto [ix, iy] = _item->FlatFootprint();
    const bool fits = ix <= bx && iy <= by;
    // The flip type and widths tested are the base's. A square base gains nothing from swapping
    // the axes.
    const bool fitsTurned = m_flipType != flipType::none && m_xWidth != m_yWidth && iy <= bx && ix <= by;
    return fits || fitsTurned;
}

// True when the other item's footprint, with its axes swapped, covers this one on both axes: this
// 1 by 3 and the other 3 by 1 pass. With m_stackAllowLarger the answer is true even for a null
// item.
bool itemScript::CanStackTurn(const itemScript* _item) const {
    if (m_stackAllowLarger) return true;
    if (!_item) return false;
    const auto [x, y] = FlatFootprint();
    const auto [ix, iy] = _item->FlatFootprint();
    return iy >= x && ix >= y;
}

// Tests height limits only, so it complements the stack checks rather than replacing them. The
// item must be the top of its stack and in a floor pose.
bool itemScript::StackValid(int32_t _size, const itemScript* _stackItem) const {
    if (!_stackItem) return false;
    if (m_stackChild || !IsFloorState(m_state)) return false;
    const int32_t sum = m_stackCount + _stackItem->fullStackCount();
    switch (m_stackID) {
        case stackId::plateSmall:
        case stackId::plateLarge:
        case stackId::teaTowel:
            // The first group refuses at 12, the second only above 7: a plate at level 8 takes 3
            // more (11) but not 4 (12), while a bowl may reach exactly 7.
            if (sum >= 12) return false;
            break;
        case stackId::bowl:
        case stackId::tray:
        case stackId::clothing:
            if (sum > 7) return false;
            break;
        default: break;
    }
    int32_t cap = 4;
    switch (m_stackID) {
        case stackId::clothing: cap = 3; break;
        case stackId::toiletPaper:
        case stackId::towel: cap = 6; break;
        case stackId::babyBlocks: cap = 5; break;
        default: break;
    }
    // The caller's size can tighten the cap for the family but not raise it.
    return GetStackSize(_stackItem) <= std::min(_size, cap);
}

engine::Vector3 itemScript::StackPosition(const itemScript* _item) const {
    const engine::Vector3 p = transform().position();
    // Turns pixels into world units at 0.01 each, so 12 pixels lift by 0.12.
    const float lift = static_cast<float>(stackPixelSize()) * 0.01f;
    float ox = 0, oy = 0;
    switch (m_stackID) {
        case stackId::plateSmall:
        // Plates and the other cases with a fixed rise ignore both the footprints and the pixel
        // lift.
        case stackId::plateLarge: oy = 0.04f; break;
        case stackId::tray: oy = 0.05f; break;
        case stackId::teaTowel: oy = 0.06f; break;
        default: {
            const auto [bx, by] = FlatFootprint();
            // A null item counts as having the base's own footprint, so the difference-based cases
            // add no sideways shift.
            const auto [ix, iy] = _item ? _item->FlatFootprint() : std::pair<int32_t, int32_t>{bx, by};
            if (m_stackAllowLarger) {
                const bool reverse = _item && (_item->m_state == itemState::reverse ||
                                               _item->m_state == itemState::reverseFlipped);
                // Uses the whole footprint difference instead of half: a 1 by 1 item on a 3 by 1
                // base moves 0.28 right and 0.14 above the lift. Reverse poses stay at the base's
                // origin.
                const float dx = reverse ? 0.0f : static_cast<float>(bx - ix);
                const float dy = reverse ? 0.0f : static_cast<float>(by - iy);
                ox = 0.14f * (dx - dy);
                oy = lift + 0.07f * (dx + dy);
            } else if (_item && _item->m_usesRack) {
                const float hx = 0.5f * static_cast<float>(bx), hy = 0.5f * static_cast<float>(by);
                ox = 0.14f * (hx - hy);
                // The rise is rounded up to a whole hundredth: a 2 by 1 base gives 10.5, so 0.11,
                // and then 0.18 is added.
                oy = lift + std::ceil((hx + hy) * 0.07f * 100.0f) * 0.01f + 0.18f;
            } else {
                // Half the difference centres the item: 1 by 1 on 3 by 1 moves 0.14 right and 0.07
                // above the lift.
                const float dx = static_cast<float>(bx - ix) * 0.5f;
                const float dy = static_cast<float>(by - iy) * 0.5f;
                ox = 0.14f * (dx - dy);
                oy = lift + 0.07f * (dx + dy);
            }
        }
    }
    // The small step in z keeps the item from sharing a depth with its base.
    return {p.x + ox, p.y + oy, p.z - 0.002f};
}

// ---- links ----------------------------------------------------------------------------------------

int32_t itemScript::Stack(itemScript* _stackParent) {
    // Only a null or self link is refused, and the links then stay untouched. The family,
    // footprint and height rules are not tested here, so callers check them first.
    if (!_stackParent || _stackParent == this) {
        engine::Log::Warning(TypeName() + " : Stack needs another item to rest on", this);
        return GetStackSize(nullptr);
    }
    // 1.
    m_stackParent = _stackParent;
    // Needs the new parent link, since the level is read from it. Two items placed on a base at
    // level 2 become levels 3 and 4.
    PropagateStackCountUp();
    // 2.
    if (const SpriteRef& stacked = art().stacked) {
        ShowOnRenderers(*this, stacked);
        const bool plain = m_state == itemState::normal || m_state == itemState::reverse;
        SetPolyCollision(plain ? itemState::stacked : itemState::stackedFlipped);
    }
    // 3.
    if (PlateLike(m_stackID))
        if (auto* capsule = GetComponent<engine::CapsuleCollider2D>()) {
            const engine::Vector2 sz = capsule->size();
            // Taking 0.1 off the height and moving the centre up by 0.05 keeps the top edge in
            // place and raises the bottom edge by 0.1.
            capsule->set_size({sz.x, sz.y - 0.1f});
            const engine::Vector2 off = capsule->offset();
            capsule->set_offset({off.x, off.y + 0.05f});
        }
    // 4.
    transform().set_localScale({1, 1, 1});
    // 5.
    _stackParent->StackOn(this);
    // 6.
    NotifyStack(fullStackCount());
    // 7.
    return GetStackSize(nullptr);
}

// Takes this item off its base together with whatever it carries. Returns the size of the stack
// left behind, or -1 when there was no base.
int32_t itemScript::Unstack() {
    itemScript* base = m_stackParent.get();
    if (!base) {
        engine::Log::Warning(TypeName() + " : Unstack on an item that rests on nothing", this);
        return -1;
    }
    // 1.
    m_stackCount = 0;
    // 2.
    if (art().stacked) {
        ShowOnRenderers(*this, art().main);
        SetPolyCollision();
    }
    // 3. The lifted look.
    if (engine::Transform* pivot = m_artPivot.get()) {
        // Only y is replaced, with a height chosen by family; x and z of the pivot stay as they
        // were.
        engine::Vector3 lp = pivot->localPosition();
        lp.y = m_stackID == stackId::bowl ? 0.09f : (m_stackID == stackId::plantPot ? 0.21f : 0.04f);
        pivot->set_localPosition(lp);
    }
    // 4.
    if (PlateLike(m_stackID))
        if (auto* capsule = GetComponent<engine::CapsuleCollider2D>(); capsule && m_defaultCollision) {
            capsule->set_size(m_defaultCollision->size());
            // Stack changed only the y offset, so the current x is kept.
            capsule->set_offset({capsule->offset().x, m_defaultCollision->offset().y});
        }
    // 5.
    const int32_t h = GetStackSize(nullptr);
    // h was read before the base lets go and s is read after, so s - h is the change in size. A
    // positive front order shifts by it: 10 with h = 5 and s = 3 becomes 8, while zero or a
    // negative value passes unchanged.
    base->StackOn(nullptr);
    const int32_t s = base->GetStackSize(nullptr);
    // 6.
    base->PropagateMaskDown(m_maskId,
                            m_maskFrontSortingOrder <= 0 ? m_maskFrontSortingOrder : m_maskFrontSortingOrder + s - h);
    // 7.
    m_stackParent = nullptr;
    // This item's level is already 0, so the items it carries are renumbered from 1 upward.
    if (itemScript* above = m_stackChild.get()) above->PropagateStackCountUp();
    // 8.
    return s;
}

// Updates the base's side of a link; Stack and Unstack set the other side, m_stackParent. Null
// means the carried item was removed and brings back the main sprite.
void itemScript::StackOn(itemScript* _stackChild) {
    // 1.
    m_stackChild = _stackChild;
    // Free again once empty, but an item without a stack family stays closed.
    m_canStackOn = !_stackChild && m_stackID != stackId::none;
    // 2.
    if (art().stackedOn) ShowOnRenderers(*this, _stackChild ? art().stackedOn : art().main);
    // 3.
    PropagateMaskDown(m_maskId, m_maskFrontSortingOrder);
    // 4. Linking and unlinking alike; the sticker counts once.
    if (m_stackID == stackId::foamHead) stageServices::AwardSticker(stageServices::stickers::sticker_fashion);
}

// Walks from this item to the top of the stack, working out each level from the one below, so the
// level under the starting item must already be right.
void itemScript::PropagateStackCountUp() {
    itemScript* it = this;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackChild.get()) {
        const itemScript* below = it->m_stackParent.get();
        it->m_stackCount = below ? below->m_stackCount + 1 : 0;
    }
}

// Walks the other way, from this item to the bottom; items resting on it keep their values. Both
// fields are written before UpdateMask is called on each item.
void itemScript::PropagateMaskDown(int32_t _maskId, int32_t _maskFrontSortingOrder) {
    itemScript* it = this;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackParent.get()) {
        it->m_maskFrontSortingOrder = _maskFrontSortingOrder;
        it->m_maskId = _maskId;
        it->UpdateMask();
    }
}

engine::Vector2 itemScript::GetStackDimentions() const {
    int32_t x = 0, y = 0;
    GetStackDimentions(x, y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The bottom item's footprint stands for the whole stack, even if something larger rests on it.
void itemScript::GetStackDimentions(int32_t& _xWidth, int32_t& _yWidth) const {
    const auto [x, y] = StackRoot()->FlatFootprint();
    _xWidth = x;
    _yWidth = y;
}

// ---- hooks and boxes ------------------------------------------------------------------------------

void itemScript::Hook(hookScript* _hook) {
    m_hook = _hook;
    // Only the new hook is notified. Passing null drops the link without telling the previous
    // hook.
    if (_hook) _hook->Collision(false);
}

// Zone and box are replaced together, so passing null for both clears the assignment.
void itemScript::BoxAssign(zoneScript* _boxZone, boxScript* _box) {
    m_box = _box;
    m_boxZone = _boxZone;
}

void itemScript::PackMovableSet(int32_t _state, engine::Vector3 _position) {
    // The number is cast without a range check, so the caller must pass a valid itemState value.
    m_packMovableState = static_cast<itemState>(_state);
    m_packMovablePosition = _position;
    m_packMovable = true;
}
