// A ground anchor: names a rectangle of existing nodes by its corner node, for doors, drawer stacks
// and mask areas.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class groundNodeDefineScript : public engine::Component {
    ENGINE_COMPONENT(groundNodeDefineScript)
public:
    // Whether the rectangle lies on the floor or on a wall.
    enum class type : int32_t { flat = 0, wallLeft = 1, wallRight = 2 };

    // Called by the fixture that owns the anchor when the zone sets it up: the corner node is the
    // nearest floor node (wall node for the wall types) strictly within 0.14 of the anchor, else -1
    // with an error.
    void Register(zoneScript* zone);
    int32_t index() const { return m_index; }

    void fields(engine::Fields& f) override {
        f("m_xWidth", m_xWidth);
        f("m_yWidth", m_yWidth);
        f("m_type", m_type);
    }

    engine::Ref<zoneScript> m_zone;
    int32_t m_xWidth = 1;  // columns and rows of the rectangle, read by the anchor's users
    int32_t m_yWidth = 1;
    type m_type = type::flat;
    int32_t m_index = -1;
};

ENGINE_ENUM(groundNodeDefineScript::type, flat, wallLeft, wallRight)
