// Item links: hanging on a hanger or rack, sitting in a combine base, and standing on a shelf stand.
// Each link is made by one call and undone by its partner; hooks are in itemScript_stacks.cpp.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"

using engine::Vector3;

namespace {
// The shaders a combinable item swaps between (indexes into the stage's material table).
constexpr size_t kMatSingle = 2;
constexpr size_t kMatSplit = 3;
constexpr size_t kMatMasked = 7;

// Copies just the shader out of the table's material; mat keeps its identity. A missing material,
// an index past the table or an empty entry leaves the present shader in place.
void TakeShader(const itemScript::MaterialRef& mat, size_t index) {
    const auto& table = itemScript::s_materials;
    if (!mat || index >= table.size() || !table[index]) return;
    mat->set_shader(table[index]->shader());
}
}  // namespace

// ---- hangers ----------------------------------------------------------------------------------------

itemScript::nodeStyle itemScript::HangerStyle() const {
    if (m_state == itemState::rack) return nodeStyle::hanger;
    if (m_state == itemState::rackFlipped) return nodeStyle::hangerFlipped;
    return nodeStyle::flat;
}

// Called on the parent, with the garment as _item. On a rack, or without a garment, the pivot
// position moved by -0.01 in z is the answer.
Vector3 itemScript::HangerPosition(const itemScript* _item) const {
    const engine::Transform* pivot = m_artPivot.get();
    Vector3 p = pivot ? pivot->position() : transform().position();
    p.z -= 0.01f;
    if (isOnRack() || !_item) return p;
    // A parent lying flat: the garment is centred on the parent's longer footprint.
    const auto [ix, iy] = _item->FlatFootprint();
    const auto [px, py] = FlatFootprint();
    const float dX = static_cast<float>(ix - px), dY = static_cast<float>(iy - py);
    // Grid differences become a diagonal offset. A 1 by 1 garment on a 1 by 3 parent has dX 0 and
    // dY -2, so it moves by -0.14 in x and +0.07 in y.
    return {p.x - 0.07f * (dX - dY), p.y - 0.035f * (dX + dY), p.z};
}

// Moves the item from a stack link to a hanger link and sets both ends, m_hangerParent here and
// m_hangerChild on the parent. Node and GetStackSize read one end each, so the two must agree. A
// null or self parent is refused before anything changes, as a self link would make a ring.
void itemScript::Hanger(itemScript* _hangerParent) {
    if (!_hangerParent || _hangerParent == this) {
        engine::Log::Warning(TypeName() + " : Hanger needs another item to hang on", this);
        return;
    }
    // 1. Off the stack it rested on; its stacked art and collider stay as they are.
    if (itemScript* below = m_stackParent.get()) {
        m_stackCount = 0;
        below->StackOn(nullptr);
        m_stackParent = nullptr;
    }
    // 2., 3.
    transform().set_localScale({1, 1, 1});
    m_hangerParent = _hangerParent;
    _hangerParent->m_hangerChild = this;
}

// Returns the height left at the parent, for marking its node. The parent's child link has to go
// first, because GetStackSize would otherwise still answer with this item's m_sizeHanger. The link
// is cleared only if it points here, so another item that has since taken the place stays.
int32_t itemScript::Unhanger() {
    itemScript* parent = m_hangerParent.get();
    if (!parent) {
        // Nothing to leave: the caller marks the item's own node with its own height.
        engine::Log::Warning(TypeName() + " : Unhanger on an item that hangs on nothing", this);
        return GetStackSize(nullptr);
    }
    if (parent->m_hangerChild.get() == this) parent->m_hangerChild = nullptr;
    const int32_t h = parent->GetStackSize(nullptr);
    m_hangerParent = nullptr;
    return h;
}

// Sets the parent's end alone; the child's m_hangerParent is left to the caller.
void itemScript::HangerOn(itemScript* _hangerChild) { m_hangerChild = _hangerChild; }

// ---- combine slots ----------------------------------------------------------------------------------

bool itemScript::CombineCheck(const itemScript* _item) const {
    // Asked of the base. The base must not itself be a part, both must share a combine type, and
    // the candidate may not carry a stack.
    if (!_item || m_combineType == combineType::none || m_usesCombine || _item->m_combineType != m_combineType ||
        _item->m_stackChild)
        return false;
    // Each depth is a slot for one part: a base holding depth 1 refuses another depth 1 but still
    // takes depth 2.
    const int32_t depth = _item->combineDepth();
    return std::none_of(m_combineChild.begin(), m_combineChild.end(),
                        [depth](const engine::Ref<itemScript>& c) { return c && c->combineDepth() == depth; });
}

itemScript::nodeStyle itemScript::CombineStyle() const {
    return m_state == itemState::flipped || m_state == itemState::reverseFlipped ? nodeStyle::combinedFlipped
                                                                                 : nodeStyle::combined;
}

// The offset belongs to the base's current state, so it has to be asked again after the base
// turns. A state without a slot, or art with too few offsets, falls back to 0, 0. Depth 2 gives z
// -0.02; as CombineCheck keeps depths distinct, parts do not share a z.
Vector3 itemScript::CombineLocalPosition(int32_t _combineDepth) const {
    const std::vector<engine::Vector2>& offsets = art().combineMaskOffsets;
    size_t slot = offsets.size();  // none
    switch (m_state) {
        case itemState::normal: slot = 0; break;
        case itemState::flipped: slot = 1; break;
        case itemState::reverse: slot = 2; break;
        case itemState::reverseFlipped: slot = 3; break;
        default: break;
    }
    const engine::Vector2 o = slot < offsets.size() ? offsets[slot] : engine::Vector2{0, 0};
    return {o.x, o.y, -0.01f * static_cast<float>(_combineDepth)};
}

Vector3 itemScript::CombinePosition(int32_t _combineDepth) const {
    return transform().position() + CombineLocalPosition(_combineDepth);
}

// Puts the item into a base and returns the base's new height. The base is kept in m_stackParent,
// the same link a pile uses, which is what lets Node and StackRoot walk through it; m_combined
// tells the two cases apart. CombineWith must run before the height is read, or the new part would
// be missing from it.
int32_t itemScript::Combine(itemScript* _combineParent) {
    if (!_combineParent || _combineParent == this) {
        engine::Log::Warning(TypeName() + " : Combine needs a base to go into", this);
        return GetStackSize(nullptr);
    }
    // 1.
    m_stackParent = _combineParent;
    m_combined = true;
    transform().set_localScale({1, 1, 1});
    // 2.
    _combineParent->CombineWith(this);
    // 3.
    m_stackCount = _combineParent->m_stackCount + 1;
    // 4.
    return _combineParent->GetStackSize(nullptr);
}

void itemScript::CombineWith(itemScript* _combineChild) {
    const bool known = std::any_of(m_combineChild.begin(), m_combineChild.end(),
                                   [_combineChild](const engine::Ref<itemScript>& c) {
                                       return c.get() == _combineChild;
                                   });
    // A part already listed is not added again, so repeating the call does no harm to the list.
    if (!known) m_combineChild.emplace_back(_combineChild);
    // The mask id stays, but its front sorting order depends on the height, which the new part may
    // have raised.
    SetMaskLevel(m_maskId, GetStackSize(nullptr));
}

// Reverses Combine. The base's height is read after UncombineWith has dropped this part, so it
// covers just what remains, and the local pointer keeps the base reachable until m_stackParent is
// cleared.
int32_t itemScript::Uncombine() {
    itemScript* base = m_stackParent.get();
    if (!base) {
        // Also reached by the start pass for items that never made it into a base.
        engine::Log::Warning(TypeName() + " : Uncombine on an item in no base", this);
        return GetStackSize(nullptr);
    }
    base->UncombineWith(this);
    m_combined = false;
    const int32_t height = base->GetStackSize(nullptr);
    m_stackParent = nullptr;
    m_stackCount = 0;
    return height;
}

void itemScript::UncombineWith(itemScript* _combineChild) {
    std::erase_if(m_combineChild,
                  [_combineChild](const engine::Ref<itemScript>& c) { return c.get() == _combineChild; });
    SetMaskLevel(m_maskId, GetStackSize(nullptr));
}

// Flipped states use their own mask if the art has one and otherwise share the ordinary mask.
itemScript::SpriteRef itemScript::GetCombineMask() const {
    const artVariant& a = art();
    const bool flipped = m_state == itemState::flipped || m_state == itemState::reverseFlipped;
    return flipped && a.combineMaskFlipped ? a.combineMaskFlipped : a.combineMask;
}

// A mask switches the item to being drawn as a sorting group; an empty one switches it back.
void itemScript::SetCombineMask(const SpriteRef& _mask) {
    engine::SortingGroup* group = m_combineGroup.get();
    engine::SpriteRenderer* first = m_renderers.empty() ? nullptr : m_renderers[0].get();
    if (_mask) {
        const engine::Transform* pivot = m_artPivot.get();
        const Vector3 lift = pivot ? pivot->localPosition() : Vector3{0, 0, 0};
        for (const auto& r : m_combineMask)
            if (engine::SpriteRenderer* m = r.get()) {
                m->set_sprite(_mask);
                // The negated pivot offset cancels the lift of the art: a pivot at 0, 0.5, 0 puts
                // the mask at 0, -0.5, 0.
                m->transform().set_localPosition({-lift.x, -lift.y, -lift.z});
                m->set_enabled(true);
            }
        if (group) {
            group->set_sortingOrder(m_sortingLayer);
            group->set_enabled(true);
        }
        // The group now carries the item's sorting layer, so the first renderer needs just its
        // order inside the group.
        if (first) first->set_sortingOrder(0);
        TakeShader(m_mat, kMatMasked);
        return;
    }
    // An enabled group is the sign that a mask is showing. Without it there is nothing to undo,
    // and sorting order and shader are left alone.
    if (!group || !group->enabled()) return;
    for (const auto& r : m_combineMask)
        if (engine::SpriteRenderer* m = r.get()) m->set_enabled(false);
    group->set_enabled(false);
    if (first) first->set_sortingOrder(m_sortingLayer);
    TakeShader(m_mat, m_renderers.size() > 1 ? kMatSplit : kMatSingle);
}

// ---- shelf stands -----------------------------------------------------------------------------------

void itemScript::Shelf(shelfStandScript* _shelf) {
    // On a stand m_stackCount holds the item's index there instead of its place in a pile; a null
    // stand resets it to 0.
    m_shelf = _shelf;
    m_stackCount = _shelf ? _shelf->GetIndex(this) : 0;
}

void itemScript::Unshelf() {
    // The stand is told while m_shelf still points to it; clearing the link first would leave the
    // item in its list.
    if (shelfStandScript* stand = m_shelf.get()) stand->RemoveItem(this);
    m_shelf = nullptr;
    m_stackCount = 0;
    // Takes back any collider offset: a polygon returns to zero, a capsule to the offset of its
    // default collision. The capsule is looked at only when there is no polygon.
    if (auto* poly = GetComponent<engine::PolygonCollider2D>()) poly->set_offset({0, 0});
    else if (auto* capsule = GetComponent<engine::CapsuleCollider2D>(); capsule && m_defaultCollision)
        capsule->set_offset(m_defaultCollision->offset());
}
