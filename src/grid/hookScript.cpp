#include "grid/hookScript.h"

ENGINE_REGISTER_COMPONENT(hookScript)

void hookScript::Register(zoneScript* zone) { m_zone = zone; }

void hookScript::fields(engine::Fields& f) {
    f("m_size", m_size);
    f("m_groundPosition", m_groundPosition);
    f("m_hookType", m_hookType);
    f("m_nodeType", m_nodeType);
}
