/*
 * Gives a wall or furniture hook one node in the zone's grid and switches it between free and
 * occupied. Register comes first, since it finds the collider that Collision switches and stores
 * the node's index and position. Without a zone it still sets position and collider but adds no
 * node.
 */
#include "grid/hookScript.h"

#include "engine/core/bindings.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

ENGINE_REGISTER_COMPONENT(hookScript)

using engine::Vector3;

void hookScript::Register(zoneScript* zone) {
    m_zone = zone;
    // Hooks sit on whole pixels, as placed items do.
    const Vector3 snapped = itemScript::Snap(transform().position());
    const bool hangs = m_hookType == hookType::hook || m_hookType == hookType::hookFlipped;
    m_position = hangs ? Vector3{snapped.x, snapped.y - 0.5f, snapped.z} : snapped;
    m_collision = GetComponent<engine::Collider2D>();

    // Data may lack parts of a hook: the node still comes, the missing part is skipped later.
    const std::string& name = gameObject().name;
    if (!m_collision) engine::Log::Warning("hook " + name + " has no collider", this);
    if (m_states.size() == 1) engine::Log::Warning("hook " + name + " has only its free art, no occupied art", this);

    if (!zone) return;
    // A size below 1, the default 0 included, is passed on as 99.
    const int32_t size = m_size < 1 ? 99 : m_size;
    // The ground point is measured from the snapped point, not from the node lowered by 0.5.
    m_index = zone->AddGrid(m_position, &transform(), static_cast<int32_t>(m_hookType), m_nodeType, size,
                            snapped + m_groundPosition);
}

void hookScript::Collision(bool _value) {
    if (engine::Collider2D* c = m_collision.get()) c->set_enabled(_value);
    engine::SpriteRenderer* sprite = m_sprite.get();
    const size_t state = _value ? 0 : 1;
    // With only free art, going occupied asks for state 1 of a list of 1, so the free sprite
    // stays.
    if (sprite && state < m_states.size()) sprite->set_sprite(m_states[state]);
}

void hookScript::fields(engine::Fields& f) {
    f("m_size", m_size);
    f("m_groundPosition", m_groundPosition);
    f("m_sprite", m_sprite);
    f("m_states", m_states);
    f("m_hookType", m_hookType);
    f("m_nodeType", m_nodeType);
}

void hookScript::bindings(engine::Bindings& b) { b.method("Collision", &hookScript::Collision); }
