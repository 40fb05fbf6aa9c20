// A shelf stand: a row of slots in which standing items are kept side by side.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class shelfStandScript : public engine::Component {
    ENGINE_COMPONENT(shelfStandScript)
public:
    // Called once by the zone's set-up. Finding the stand's node and span comes with node picking;
    // until then it keeps the zone and its index stays -1.
    void Register(zoneScript* zone);
    int32_t index() const { return m_index; }

    engine::Ref<zoneScript> m_zone;
    int32_t m_index = -1;
};
