/*
 * Registers the component, destroys the box's object without using the zone, and binds two
 * placement fields.
 */
#include "props/boxScript.h"

ENGINE_REGISTER_COMPONENT(boxScript)

void boxScript::DestroyBox(zoneScript* _zone) {
    (void)_zone;
    engine::Destroy(&gameObject());
}

void boxScript::fields(engine::Fields& f) {
    f("m_node", m_node);
    f("m_stackPosition", m_stackPosition);
}
