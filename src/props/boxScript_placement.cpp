// Putting a box on its node or on another box, and turning it.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "props/boxScript.h"

using engine::Vector3;

void boxScript::Place(Vector3 _position, int32_t _node, boxScript* _stackParent, engine::Transform* _zone) {
    Create();
    // 1.
    const int32_t a = std::min(xWidth(), yWidth());
    // 2.
    if (engine::SpriteRenderer* art = m_art.get()) {
        art->set_color(engine::Color::white());
        art->set_sortingOrder(0);
    }
    // 3. Whole pixels, y half a pixel lower, as items are snapped.
    Vector3 p = itemScript::Snap(_position);
    // 4. A smaller box is centred on the larger box below it.
    if (!_stackParent) {
        p.z = _position.z + static_cast<float>(a - 1) * 0.08f;
    } else {
        const float f = static_cast<float>(xWidth() - _stackParent->xWidth()) * 0.5f;
        const float g = static_cast<float>(yWidth() - _stackParent->yWidth()) * 0.5f;
        p.x += (f - g) * -0.14f;
        p.y += (f + g) * -0.07f;
        p.z = _position.z;
    }
    // 5.
    transform().SetParent(_zone, true);
    transform().set_position(p);
    if (m_art) m_art->transform().set_localPosition({0, 0, 0});
    if (engine::PolygonCollider2D* c = Collider()) c->set_enabled(true);
    // 6.
    if (_stackParent) {
        m_stackParent = _stackParent;
        m_stackPosition = _stackParent->m_stackPosition + 1;
        _stackParent->m_stackChild = this;
    } else {
        m_stackPosition = 0;
    }
    // 7.
    if (m_shadow) m_shadow->set_enabled(true);
    m_node = _node;
}

void boxScript::Turn() {
    Create();
    // 1.
    m_turned = !m_turned;
    // 2.
    if (m_artClosedFlipped) {
        set_ArtSprite(m_turned ? m_artClosedFlipped : m_artClosed);
    } else {
        if (m_art) m_art->set_flipX(m_turned);
        if (m_artSplit) m_artSplit->set_flipX(m_turned);
    }
    // 3.
    if (m_shadow) m_shadow->set_flipX(m_turned);
    // 4.
    if (engine::SpriteMask* mask = m_mask.get(); mask && m_art) {
        mask->set_sprite(m_art->sprite());
        mask->transform().set_localScale({m_art->flipX() ? -1.0f : 1.0f, 1, 1});
    }
    // 5.
    if (m_contents)
        if (engine::Transform* holder = m_contents->transform().parent())
            holder->set_localScale({m_turned ? -1.0f : 1.0f, 1, 1});
    // 6.
    if (engine::PolygonCollider2D* c = Collider()) {
        std::vector<engine::Vector2> points = m_polyPoints;
        if (m_turned)
            for (auto& pt : points) pt.x = -pt.x;
        c->set_points(points);
    }
}

Vector3 boxScript::GetStackPosition() const {
    const Vector3 p = transform().position();
    return {p.x, p.y + static_cast<float>(m_pixelHeight) * 0.01f, p.z - 0.005f};
}
