/*
 * Stores the zone nodes inside the area's polygon, wall nodes excluded, and answers lookups from
 * that list.
 */
#include "grid/limitedHeightAreaScript.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "grid/placementArea.h"

ENGINE_REGISTER_COMPONENT(limitedHeightAreaScript)

void limitedHeightAreaScript::Register(zoneScript* zone) {
    m_zone = zone;
    m_nodes = placementArea::Nodes(zone, *this, placementArea::areaType::polygon, false);
}

// Before Register the list is empty, so no node matches.
bool limitedHeightAreaScript::Check(int32_t _node) const {
    return std::find(m_nodes.begin(), m_nodes.end(), _node) != m_nodes.end();
}
