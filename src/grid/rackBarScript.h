// A rack or bar strip on furniture: a row of nodes added to the zone's grid at set-up.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class rackBarScript : public engine::Component {
    ENGINE_COMPONENT(rackBarScript)
public:
    enum class rackBar : int32_t { rack = 0, bar = 1 };

    // Called once by the zone's set-up after every hook. Expanding the grid by the strip comes with
    // the rack and bar strips; until then the strip keeps the zone only.
    void Register(zoneScript* zone);

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    rackBar m_rackBar = rackBar::rack;
    zoneScript::direction m_direction = zoneScript::direction::xAxisNeg;
    zoneScript::itemNode::nodeType m_type = zoneScript::itemNode::nodeType::zone8;
    int32_t m_segments = 1;
    int32_t m_height = 0;
    int32_t m_size = 1;
    engine::Vector3 m_groundPosition;
    int32_t m_groundDepth = 0;
    engine::Ref<rackBarScript> m_parent;  // the editor outline only
};

ENGINE_ENUM(rackBarScript::rackBar, rack, bar)
