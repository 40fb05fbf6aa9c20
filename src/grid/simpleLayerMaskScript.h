// Raises the sprite-mask level of a rectangle of nodes.
#pragma once

#include "grid/zoneScript.h"

class simpleLayerMaskScript : public engine::Component {
    ENGINE_COMPONENT(simpleLayerMaskScript)
public:
    // Called once by the zone's set-up. Setting the mask level of its rectangle comes with the
    // placement areas and small zone components; until then it keeps the zone only.
    void Init(zoneScript* zone);

    engine::Ref<zoneScript> m_zone;
};
