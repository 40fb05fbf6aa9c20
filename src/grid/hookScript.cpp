#include "grid/hookScript.h"

#include "engine/render/sprite_renderer.h"

ENGINE_REGISTER_COMPONENT(hookScript)

void hookScript::Register(zoneScript* zone) { m_zone = zone; }

void hookScript::fields(engine::Fields& f) {
    f("m_size", m_size);
    f("m_groundPosition", m_groundPosition);
    f("m_sprite", m_sprite);
    f("m_states", m_states);
    f("m_hookType", m_hookType);
    f("m_nodeType", m_nodeType);
}
