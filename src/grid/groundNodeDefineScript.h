// A ground anchor: names a rectangle of existing nodes by its corner node, for doors, drawer stacks
// and mask areas.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class groundNodeDefineScript : public engine::Component {
    ENGINE_COMPONENT(groundNodeDefineScript)
public:
    enum class type : int32_t { flat = 0, wallLeft = 1, wallRight = 2 };

    // Called by the fixture that owns the anchor when the zone sets it up.
    // LATER: ground anchors: find the corner node (m_index) from the object's position.
    void Register(zoneScript* zone) { m_zone = zone; }
    int32_t index() const { return m_index; }

    void fields(engine::Fields& f) override {
        f("m_xWidth", m_xWidth);
        f("m_yWidth", m_yWidth);
        f("m_type", m_type);
    }

    engine::Ref<zoneScript> m_zone;
    int32_t m_xWidth = 1;
    int32_t m_yWidth = 1;
    type m_type = type::flat;
    int32_t m_index = -1;
};

ENGINE_ENUM(groundNodeDefineScript::type, flat, wallLeft, wallRight)
