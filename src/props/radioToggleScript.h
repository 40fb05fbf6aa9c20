// The tape deck's player: the stage controller makes one radio at a time the stage's music player.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class radioToggleScript : public engine::Component {
    ENGINE_COMPONENT(radioToggleScript)
public:
    // Stops the radio's playback.
    // LATER: the deck's own behaviour, with the tape deck.
    virtual void Stop() { ++m_stopCount; }
    int32_t stopCount() const { return m_stopCount; }

private:
    int32_t m_stopCount = 0;
};
