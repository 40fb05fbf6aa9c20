// A moving box holding packed items. Its contents, opening and fold-up come with the box's own
// behaviour; the stage controller's catalogue and the zone's box list name it now.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class zoneScript;

class boxScript : public engine::Component {
    ENGINE_COMPONENT(boxScript)
public:
    // LATER: handing the packed items to the zone, with the box contents.
    void UpdateZoneForContents(zoneScript* _zone) { (void)_zone; }
    // Frees the box's place and destroys it. LATER: freeing the footprint and the top nodes.
    void DestroyBox(zoneScript* _zone);
    // LATER: the packed items still inside, with the box contents.
    int32_t GetFullItemCount() const { return 0; }
    // LATER: normalising the packed poses, with the packing tools; until then nothing changes.
    bool FixItemStates(int32_t _hangPref, bool _tops, bool _bottoms) {
        (void)_hangPref, (void)_tops, (void)_bottoms;
        return false;
    }

    void fields(engine::Fields& f) override;

    int32_t m_node = -1;
    int32_t m_stackPosition = 0;
    bool m_active = true;  // still has items to hand out
};
