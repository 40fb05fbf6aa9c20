// An area of a room that decides validity for the items on its nodes.
#pragma once

#include "grid/zoneScript.h"

class validAreaScript : public engine::Component {
    ENGINE_COMPONENT(validAreaScript)
public:
    // Called once by the zone's set-up. Collecting the node set comes with the placement areas; until then it keeps the zone only.
    void Register(zoneScript* zone);
    zoneScript* zone() const { return m_zone.get(); }

    engine::Ref<zoneScript> m_zone;
};
