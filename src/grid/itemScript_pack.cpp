// An item's side of the packing: its moving box, the looks of the box and pack editing, showing
// and hiding in the pack views, and the pack ghost that shows a movable item's start position.
#include <algorithm>

#include "engine/core/core.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zonePlacement.h"
#include "props/boxScript.h"
#include "props/drawerScript.h"
#include "stage/stageServices.h"

using engine::Color;
using engine::Color32;
using engine::Vector3;

namespace {
const Color kLineStart = Color32(55, 255, 255, 96);
// Also the colour PackMovableBright goes back to, so the line's normal end colour is changed here
// alone.
const Color kLineEnd = Color32(55, 255, 55, 96);
}  // namespace

// ---- box membership -----------------------------------------------------------------------------

void itemScript::DrawerMaskForPacking() {
    // Drawer contents stay visible over the drawer's own mask while the packing looks show.
    if (m_inDrawer) PropagateMaskInteraction(maskInteraction::VisibleOutsideMask, false);
}

// Without a box the item looks unpacked and keeps its pack collision whatever _active says. With a
// box, _active switches both look and collision.
void itemScript::BoxMode(bool _active) {
    DrawerMaskForPacking();
    if (!m_box) {
        SetDisplay(displayType::unpacked, false);
        m_packModeCollision = true;
    } else {
        SetDisplay(_active ? displayType::packed : displayType::none, false);
        m_packModeCollision = _active;
    }
    EvaluateEnabled();
}

boxScript* itemScript::GetBox() const { return m_box.get(); }

zoneScript* itemScript::GetBoxZone() const { return m_boxZone.get(); }

int32_t itemScript::GetBoxState() const {
    const boxScript* box = m_box.get();
    return box ? box->GetItemState(this) : 0;
}

// Gives -1 without a box, because 0 would read as an index; GetBoxState gives 0 in the same case.
int32_t itemScript::GetBoxIndex() const {
    const boxScript* box = m_box.get();
    return box ? box->FindItem(this) : -1;
}

// ---- pack views ---------------------------------------------------------------------------------

void itemScript::PackingMode(int32_t _mode) {
    DrawerMaskForPacking();
    // Indexed directly by _mode, so the order of the entries is the meaning of modes 0 to 3.
    static constexpr displayType kLooks[] = {displayType::unpacked, displayType::packed, displayType::packedUnmovable,
                                             displayType::packedMovable};
    // Mode 4 takes look and collision away. Any other number leaves both as they were, though the
    // drawer mask and EvaluateEnabled still run.
    if (_mode >= 0 && _mode <= 3) {
        SetDisplay(kLooks[_mode], false);
        m_packModeCollision = true;
    } else if (_mode == 4) {
        SetDisplay(displayType::none, false);
        m_packModeCollision = false;
    }
    EvaluateEnabled();
}

// Hides or shows the item without touching the items stacked on it. With no stack child or no art
// pivot the whole object can simply be switched.
void itemScript::PackingModeShow(bool _value) {
    if (const itemScript* child = m_stackChild.get(); child && m_artPivot) {
        // The items above live under this one's art pivot: hide only this item's own parts.
        for (engine::Transform* t : m_artPivot->children())
            if (t != &child->transform()) t->gameObject().SetActive(_value);
        // Showing the item must not bring back a shadow that SetShadow turned off. This comes
        // after the loop, so a shadow among the pivot's children also ends in the right state.
        const bool shadow = _value && m_showShadow;
        if (m_rendererShadow) m_rendererShadow->gameObject().SetActive(shadow);
        // The grid shadow hangs on the item and not on its art pivot, so the loop above does not
        // reach it.
        if (m_gridShadowPivot) m_gridShadowPivot->gameObject().SetActive(shadow);
        m_visibleEnabled = _value;
        EvaluateEnabled();
    } else {
        gameObject().SetActive(_value);
    }
    // Ghost and line are objects of their own and not children of the item, so they have to be
    // switched separately.
    if (!m_packMovable) return;
    if (m_packMovableLine) m_packMovableLine->gameObject().SetActive(_value);
    if (m_packMovableVisual) m_packMovableVisual->gameObject().SetActive(_value);
}

// ---- the pack ghost -----------------------------------------------------------------------------

void itemScript::PackMovablePlace(Vector3 _position, bool _valid, engine::Transform* _parent) {
    m_packMovable = _valid;
    // The ghost is made on first use, and the lines below rely on it being there.
    if (!m_packMovableVisual) CreatePackGhost();
    auto* ghost = m_packMovableVisual->gameObject().GetComponent<engine::SpriteRenderer>();
    const drawerScript* drawer = zonePlacement::DrawerOf(_parent, *this);
    const Vector3 offset = drawer ? drawer->GetOffset() : Vector3{};
    ghost->set_maskInteraction(drawer ? maskInteraction::VisibleOutsideMask : maskInteraction::None);
    // Kept without the drawer's offset; only the drawn ghost is shifted.
    m_packMovablePosition = _position;
    // The parent is set before the world position, so the position below holds whatever the
    // parent's own place is.
    m_packMovableVisual->SetParent(_parent, true);
    // An invalid place puts the ghost at depth -9, the depth Position gives a carried item; a
    // valid one keeps its own depth plus the drawer's.
    const Vector3 at{_position.x + offset.x, _position.y + offset.y, _valid ? _position.z + offset.z : -9.0f};
    m_packMovableVisual->set_position(at);
    if (m_packMovableLine) m_packMovableLine->SetPosition(1, {at.x, at.y, 0});
    ghost->set_color({1, 1, 1, _valid ? 0.75f : 0.25f});
    const auto* parentArt = _parent ? _parent->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    // The order of the parent's sprite wins even for an invalid place. Without one the ghost gets
    // 0 when valid and 20, the order of carried items, when not.
    ghost->set_sortingOrder(parentArt ? parentArt->sortingOrder() : _valid ? 0 : 20);
}

void itemScript::CreatePackGhost() {
    engine::Object* o = engine::World::get().CreateObject("m_packMovableVisual");
    auto* ghost = o->AddComponent<engine::SpriteRenderer>();
    // The ghost gets its own copy of the material, as the outline tag and colours set below would
    // otherwise change the item's material too.
    m_packMovableMat = m_mat ? std::make_shared<engine::Material>(*m_mat) : std::make_shared<engine::Material>();
    ghost->set_sharedMaterial(m_packMovableMat);
    // Has to be set before PackMovableSetSprite, which returns at once while there is no ghost.
    m_packMovableVisual = &o->transform();
    m_packMovableMat->SetOverrideTag("Outline", "Outline");
    m_packMovableMat->SetColor("_OutlineColor1", Color(0, 0.5f, 0, 1));
    m_packMovableMat->SetColor("_OutlineColor2", Color(0.1f, 0.6f, 0.1f, 1));
    PackMovableSetSprite();

    const stageServices* game = stageServices::Find();
    engine::Object* lineTemplate = game ? game->m_lineTemplate.get() : nullptr;
    engine::Object* line = nullptr;
    if (lineTemplate) {
        line = engine::Instantiate(lineTemplate);
    } else {
        engine::Log::Warning(gameObject().name +
                                 " : no line template for the start position line; a plain line is drawn",
                             this);
        line = engine::World::get().CreateObject("m_packMovableLine");
    }
    auto* renderer = line->GetComponent<engine::LineRenderer>();
    // A template without a line renderer gets one added, so from here on the line exists in either
    // case.
    if (!renderer) renderer = line->AddComponent<engine::LineRenderer>();
    m_packMovableLine = renderer;
    const Vector3 p = transform().position();
    // Two points: 0 at the item, set here, and 1 at the ghost, set by PackMovablePlace.
    renderer->set_positionCount(2);
    renderer->SetPosition(0, {p.x, p.y, 0});
    renderer->set_startColor(kLineStart);
    renderer->set_endColor(kLineEnd);
    renderer->set_widthMultiplier(0.025f);
    SetDisplay(displayType::packedMovable, false, true);
}

void itemScript::PackMovableSetSprite() {
    if (!m_packMovableVisual) return;
    auto* ghost = m_packMovableVisual->gameObject().GetComponent<engine::SpriteRenderer>();
    // The ghost has pictures for the four floor poses only, so any other pose is turned into
    // normal and stored that way.
    if (!IsFloorState(m_packMovableState)) m_packMovableState = itemState::normal;
    SpriteRef sprite;
    bool mirrored = false;
    if (!m_variants.empty()) {
        // The index is clamped, so a variant number outside the list picks the nearest entry. With
        // no variants at all the ghost's sprite is cleared.
        const artVariant& v = m_variants[static_cast<size_t>(
            std::clamp<int32_t>(m_currentVariant, 0, static_cast<int32_t>(m_variants.size()) - 1))];
        switch (m_packMovableState) {
            case itemState::flipped:
                // Without a flipped picture the main one is mirrored; a real flipped picture is
                // drawn as it is. The reverseFlipped case does the same with reverse.
                sprite = v.flipped ? v.flipped : v.main;
                mirrored = !v.flipped;
                break;
            case itemState::reverse: sprite = v.reverse; break;
            case itemState::reverseFlipped:
                sprite = v.reverseFlipped ? v.reverseFlipped : v.reverse;
                mirrored = !v.reverseFlipped;
                break;
            default: sprite = v.main; break;
        }
    }
    ghost->set_sprite(sprite);
    ghost->set_flipX(mirrored);
}

// Returns false, with nothing changed, for an item that cannot flip. The new pose lives in
// m_packMovableState alone; the item's own m_state is left as it is.
bool itemScript::PackMovableAdvanceState() {
    if (m_flipType == flipType::none) return false;
    const itemState s = IsFloorState(m_packMovableState) ? m_packMovableState : itemState::normal;
    // Right-facing items step the cycle forwards, left-facing ones back.
    m_packMovableState = NextFloorState(m_flipType, s, m_rotateType == RotateType::rightFacing);
    PackMovableSetSprite();
    return true;
}

// Switches the connecting line and the ghost's outline together; the ghost's sprite stays visible.
void itemScript::PackMovableLine(bool _value) {
    if (m_packMovableLine) m_packMovableLine->set_enabled(_value);
    if (m_packMovableMat) m_packMovableMat->SetOverrideTag("Outline", _value ? "Outline" : "");
}

void itemScript::PackMovableBright(bool _value) {
    if (m_packMovableLine) m_packMovableLine->set_endColor(_value ? Color::white() : kLineEnd);
}

void itemScript::PackMovableUpdate() {
    engine::Transform* ghost = m_packMovableVisual.get();
    engine::LineRenderer* line = m_packMovableLine.get();
    if (!ghost || !line) return;
    // The item's end of the line was fixed when the line was made; it is moved only for an item in
    // a drawer, which can shift with it.
    if (m_inDrawer) {
        const Vector3 p = transform().position();
        line->SetPosition(0, {p.x, p.y, 0});
    }
    // A ghost without a parent stays where PackMovablePlace put it, so its end needs no update.
    if (ghost->parent()) {
        const Vector3 p = ghost->position();
        line->SetPosition(1, {p.x, p.y, 0});
    }
}

void itemScript::PackMovableRemove() {
    if (!m_packMovableVisual) return;
    engine::Destroy(&m_packMovableVisual->gameObject());
    if (m_packMovableLine) engine::Destroy(&m_packMovableLine->gameObject());
    // Cleared at once rather than when the objects are gone, so the next PackMovablePlace builds a
    // new ghost and line.
    m_packMovableVisual = nullptr;
    m_packMovableLine = nullptr;
    m_packMovable = false;
    SetDisplay(displayType::packedMovable, false, true);
}
