// An area of a room that decides validity for the items on its nodes.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class itemScript;

class validAreaScript : public engine::Component {
    ENGINE_COMPONENT(validAreaScript)
public:
    // Called once by the zone's set-up. Collecting the node set comes with the placement areas; until then it keeps the zone only.
    void Register(zoneScript* zone);
    zoneScript* zone() const { return m_zone.get(); }
    // Whether the area decides for this item at this node. LATER: the node set and the item list
    // come with the placement areas; until then no area decides.
    bool Check(int32_t _node, const itemScript* _item) const {
        (void)_node, (void)_item;
        return false;
    }

    engine::Ref<zoneScript> m_zone;
    bool m_forceValid = true;
};
