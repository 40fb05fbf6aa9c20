// A wall or ceiling lamp of a room with a pull cord: an operable fixture.
#pragma once

#include <cstdint>

#include "grid/zoneTypes.h"

class zoneScript;

class environmentLampScript : public engine::Component {
    ENGINE_COMPONENT(environmentLampScript)
public:
    // Called once by the zone's set-up; the lamp keeps its usable index, not the zone.
    // LATER: its glow, cord and sound anchor, with the lamp's own behaviour.
    void Register(zoneScript* zone, int32_t usableIndex);
    int32_t usableIndex() const { return m_usableIndex; }
    // LATER: replaying a recorded use comes with the zone lamps; until then nobody takes it.
    virtual bool PlaybackUse(int32_t _index, bool _animate) {
        (void)_index, (void)_animate;
        return false;
    }

    // LATER: the glow and cord follow the flag with the zone lamps; until then the flag is what the
    // zone's restore last set (off at start).
    bool GetSaveData() const { return m_active; }
    void SetSaveData(bool _active) { m_active = _active; }

    int32_t m_usableIndex = -1;
    bool m_active = false;
};
