// An area of a room whose floor nodes make oversize items placed flat on them invalid.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/zoneScript.h"

class limitedHeightAreaScript : public engine::Component {
    ENGINE_COMPONENT(limitedHeightAreaScript)
public:
    // Called once by the zone's set-up: the floor nodes inside the area's polygon collider.
    void Register(zoneScript* zone);
    zoneScript* zone() const { return m_zone.get(); }
    // Whether the node lies in the area.
    bool Check(int32_t _node) const;

    engine::Ref<zoneScript> m_zone;
    std::vector<int32_t> m_nodes;
};
