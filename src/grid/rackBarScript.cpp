#include "grid/rackBarScript.h"

ENGINE_REGISTER_COMPONENT(rackBarScript)

void rackBarScript::Register(zoneScript* zone) { m_zone = zone; }

void rackBarScript::fields(engine::Fields& f) {
    f("m_rackBar", m_rackBar);
    f("m_direction", m_direction);
    f("m_type", m_type);
    f("m_segments", m_segments);
    f("m_height", m_height);
    f("m_size", m_size);
    f("m_groundPosition", m_groundPosition);
    f("m_groundDepth", m_groundDepth);
}
