// An area of a room whose floor nodes limit the height of what stands on them.
#pragma once

#include "grid/zoneScript.h"

class limitedHeightAreaScript : public engine::Component {
    ENGINE_COMPONENT(limitedHeightAreaScript)
public:
    // Called once by the zone's set-up. Collecting the floor nodes comes with the placement areas; until then it keeps the zone only.
    void Register(zoneScript* zone);
    zoneScript* zone() const { return m_zone.get(); }

    engine::Ref<zoneScript> m_zone;
};
