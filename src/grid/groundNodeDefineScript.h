// A ground anchor: names a rectangle of existing nodes by its corner node, for doors, drawer stacks
// and mask areas.
#pragma once

#include "grid/zoneScript.h"

class groundNodeDefineScript : public engine::Component {
    ENGINE_COMPONENT(groundNodeDefineScript)
public:
    // Called by the fixture that owns the anchor when the zone sets it up.
    // LATER: ground anchors: find the corner node (m_index) from the object's position.
    void Register(zoneScript* zone) { (void)zone; }
};
