// Switching an item's collider with its surroundings, and the mask interaction of its renderers.
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

engine::Collider2D* itemScript::collider() const { return GetComponent<engine::Collider2D>(); }

void itemScript::EvaluateEnabled() {
    // An unmovable item keeps no live collider unless a shelf offset lets it, or it is a combine
    // base that cannot itself be combined (it must still take children).
    const bool combineBase = m_combineType != combineType::none && !m_usesCombine;
    const bool enabled = m_environmentEnabled && (!m_unmovable || m_offsetEnabled || combineBase) &&
                         m_packModeCollision && m_visibleEnabled;
    if (engine::Collider2D* c = collider()) c->set_enabled(enabled);
}

void itemScript::ShelfOffset(engine::Vector2 _offset, bool _enableUnmovable) {
    if (m_unmovable) {
        m_offsetEnabled = _enableUnmovable;
        EvaluateEnabled();
    }
    if (auto* poly = GetComponent<engine::PolygonCollider2D>()) poly->set_offset({-_offset.x, -_offset.y});
    else if (auto* capsule = GetComponent<engine::CapsuleCollider2D>(); capsule && m_defaultCollision)
        capsule->set_offset(m_defaultCollision->offset() - _offset);
}

static void SetInteraction(engine::SpriteRenderer* r, itemScript::maskInteraction m) {
    if (r) r->set_maskInteraction(m);
}

static void SetChildInteractions(engine::Transform* pivot, itemScript::maskInteraction m) {
    if (!pivot) return;
    for (engine::Transform* child : pivot->children())
        if (auto* r = child->gameObject().GetComponent<engine::SpriteRenderer>()) SetInteraction(r, m);
}

void itemScript::SetMaskInteraction(maskInteraction _maskInteraction, bool _shadow) {
    for (auto& r : m_renderers) SetInteraction(r.get(), _maskInteraction);
    for (auto& r : m_renderersBack) SetInteraction(r.get(), _maskInteraction);
    if (_shadow) SetInteraction(m_rendererShadow.get(), _maskInteraction);
    SetChildInteractions(m_gridPivot.get(), _maskInteraction);
    SetChildInteractions(m_gridShadowPivot.get(), _maskInteraction);  // the grid shadow always follows
}
