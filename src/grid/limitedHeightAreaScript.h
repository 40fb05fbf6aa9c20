// An area of a room whose floor nodes limit the height of what stands on them.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class limitedHeightAreaScript : public engine::Component {
    ENGINE_COMPONENT(limitedHeightAreaScript)
public:
    // Called once by the zone's set-up. Collecting the floor nodes comes with the placement areas; until then it keeps the zone only.
    void Register(zoneScript* zone);
    zoneScript* zone() const { return m_zone.get(); }
    // Whether the node lies in the area. LATER: the node set comes with the placement areas.
    bool Check(int32_t _node) const {
        (void)_node;
        return false;
    }

    engine::Ref<zoneScript> m_zone;
};
