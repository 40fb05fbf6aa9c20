/*
 * Turns the anchor's position relative to its zone into a node index; an index of -1, as without a
 * zone, is logged.
 */
#include "grid/groundNodeDefineScript.h"

ENGINE_REGISTER_COMPONENT(groundNodeDefineScript)

void groundNodeDefineScript::Register(zoneScript* zone) {
    m_zone = zone;
    m_index = -1;
    if (zone) {
        const engine::Vector3 at = transform().position() - zone->transform().position();
        m_index = zone->FindClosestGrid(engine::Vector2{at.x, at.y}, m_type == type::flat);
    }
    if (m_index == -1) engine::Log::Error(gameObject().name + " could not find an index", this);
}
