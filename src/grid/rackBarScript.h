// A rack or bar strip on furniture: a row of nodes added to the zone's grid at set-up, and the
// furniture's sprite cut into one slice per segment so that hung items sort between the slices.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/zoneScript.h"

class rackBarScript : public engine::Component {
    ENGINE_COMPONENT(rackBarScript)
public:
    enum class rackBar : int32_t { rack = 0, bar = 1 };

    // Called once by the zone's set-up after every hook.
    void Register(zoneScript* zone);

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    rackBar m_rackBar = rackBar::rack;
    zoneScript::direction m_direction = zoneScript::direction::xAxisNeg;
    zoneScript::itemNode::nodeType m_type = zoneScript::itemNode::nodeType::zone8;
    int32_t m_segments = 1;
    int32_t m_height = 0;
    int32_t m_size = 1;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_renderers;  // the slices, m_segments + 1
    engine::Ref<rackBarScript> m_parent;                           // the editor outline only
    engine::Vector3 m_groundPosition;
    int32_t m_groundDepth = 0;

private:
    void MakeSlices();
};

ENGINE_ENUM(rackBarScript::rackBar, rack, bar)
