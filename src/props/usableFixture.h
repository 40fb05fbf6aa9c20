// The part every operable fixture of a room shares: its zone and its usable index, given once by the
// zone's set-up. Each kind of fixture brings its own motion, saving and replay.
#pragma once

#include <cstdint>

#include "grid/zoneTypes.h"

class zoneScript;

class usableFixture : public engine::Component {
public:
    // Called once by the zone's set-up, before any other call, with this fixture's usable index.
    virtual void Register(zoneScript* zone, int32_t usableIndex);
    int32_t usableIndex() const { return m_usableIndex; }
    // A recorded use replayed; a fixture that records none takes none.
    virtual bool PlaybackUse(int32_t _index, bool _animate) {
        (void)_index, (void)_animate;
        return false;
    }
    zoneScript* zone() const { return m_zone.get(); }

    engine::Ref<zoneScript> m_zone;
    int32_t m_usableIndex = -1;
};
