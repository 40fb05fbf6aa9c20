/*
 * Decides, for listed items, whether an area has a say at a node. Register gathers the area's
 * nodes once and Check then only searches that list, so Check answers false while m_nodes is still
 * empty.
 */
#include "grid/validAreaScript.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/registry.h"

ENGINE_REGISTER_COMPONENT(validAreaScript)

namespace {
// The layer the stage's ray casts skip: a polygon area never hides items from the cursor.
constexpr int kIgnoreRaycastLayer = 2;
}  // namespace

void validAreaScript::fields(engine::Fields& f) {
    f("m_areaType", m_areaType);
    f("m_useState", m_useState);
    f("m_state", m_state);
    f("m_forceValid", m_forceValid);
    f("m_items", m_items);
    f("m_includeWalls", m_includeWalls);
}

void validAreaScript::Register(zoneScript* zone) {
    m_zone = zone;
    m_nodes = placementArea::Nodes(zone, *this, m_areaType, m_includeWalls);
    if (m_areaType == areaType::polygon) gameObject().layer = kIgnoreRaycastLayer;
}

bool validAreaScript::Check(int32_t _node, const itemScript* _item) const {
    if (!_item || std::find(m_nodes.begin(), m_nodes.end(), _node) == m_nodes.end()) return false;
    const std::optional<std::string> name = placementArea::ListName(_item);
    if (!name || std::find(m_items.begin(), m_items.end(), *name) == m_items.end()) return false;
    // Without m_useState the pose is ignored; with it, a listed item in a state other than m_state
    // gets no verdict here.
    return !m_useState || _item->m_state == m_state;
}
