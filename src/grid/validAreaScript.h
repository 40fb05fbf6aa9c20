// An area of a room that gives listed items a fixed verdict on its nodes, whatever the room rule says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/itemScript.h"
#include "grid/placementArea.h"
#include "grid/zoneScript.h"

class validAreaScript : public engine::Component {
    ENGINE_COMPONENT(validAreaScript)
public:
    using areaType = placementArea::areaType;

    // Called once by the zone's set-up: collects the area's nodes.
    void Register(zoneScript* zone);
    zoneScript* zone() const { return m_zone.get(); }
    // Whether the area decides for this item at this node: the node is the area's and the item is
    // listed (in the pose asked for, when one is). The verdict is then m_forceValid.
    bool Check(int32_t _node, const itemScript* _item) const;

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    areaType m_areaType = areaType::polygon;
    bool m_useState = false;
    itemScript::itemState m_state = itemScript::itemState::normal;
    bool m_forceValid = true;
    // Item names less their "item" prefix: the item "itemMannequin" is listed as Mannequin.
    std::vector<std::string> m_items;
    bool m_includeWalls = false;
    std::vector<int32_t> m_nodes;
};
