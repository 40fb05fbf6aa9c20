// A mask area: sets the sprite-mask level of the rectangle of nodes its ground anchor names.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class simpleLayerMaskScript : public engine::Component {
    ENGINE_COMPONENT(simpleLayerMaskScript)
public:
    // Called once by the zone's set-up: registers the anchor on the same object and writes the
    // mask level into its rectangle, re-applied to the items already standing there.
    void Init(zoneScript* zone);

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    int32_t m_maskLevel = -1;
};
