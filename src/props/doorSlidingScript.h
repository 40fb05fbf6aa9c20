// A sliding door of a room: an operable fixture that switches the nodes behind it.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class doorSlidingScript : public engine::Component {
    ENGINE_COMPONENT(doorSlidingScript)
public:
    // Called once by the zone's set-up, before any other call, with this fixture's usable index.
    // Node sets, art and motion come with the fixture's own behaviour; until then it keeps both.
    void Register(zoneScript* zone, int32_t usableIndex);
    int32_t usableIndex() const { return m_usableIndex; }
    zoneScript* zone() const { return m_zone.get(); }

    engine::Ref<zoneScript> m_zone;
    int32_t m_usableIndex = -1;
};
